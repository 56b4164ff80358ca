// zelwater: the water level's wave. Every timer tick moves the level zwater
// by zwatervar x sin(4 t), so the surface rises and falls; the level a script
// or a key set is the rest level of that wave. This module keeps what the
// wave added since the level was last set, so the keys can say which level
// they set rather than where the wave happened to be.
#pragma once

// What the wave added since the level was last set, and the level this module
// last left (another value in zwater means someone else set it). Written by
// zelWaterTick and zelWaterRaise only.
struct zelWaterState {
  double wave = 0.0;
  float left = 0.0f;
};
extern zelWaterState zelWater;

// The tick's step of the wave at clock time t (seconds).
void zelWaterTick(double t);
// The level that was set: zwater without the wave.
float zelWaterRestLevel();
// Moves the water by `by` (the wave goes on around the new level) and returns
// the new rest level.
float zelWaterRaise(float by);
