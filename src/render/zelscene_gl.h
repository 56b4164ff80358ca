// zelscene_gl: one 3D frame (terrain, ground plane, plants, overlays, water,
// sky, text), and the bitmap text helpers.
#pragma once

void zelDisplay3D();
void zelShowHorizonPlane(float us, float vs);
void zelShowSky(float us, float vs);
void zelPuts(int x, int y, int z, const char* format, ...) __attribute__((format(printf, 4, 5)));
void zelShowInfo(float x, float y, float z);
