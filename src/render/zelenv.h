// zelenv: applies the environment settings (clear colour, fog, lights) through
// the graphics hooks and refreshes texture coordinates and colours.
#pragma once

void zelInitEnv();
void zelInitLights();
