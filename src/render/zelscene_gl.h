// zelscene_gl: one 3D frame (terrain, ground plane, plants, overlays, water,
// sky, text), and the bitmap text helpers.
#pragma once

// frameRate and working are the frame loop's frame-rate and layer-progress
// texts, shown by the information overlay.
void zelDisplay3D(const char* frameRate, const char* working);
void zelShowHorizonPlane(float us, float vs);
void zelShowSky(float us, float vs);
void zelPuts(int x, int y, int z, const char* format, ...) __attribute__((format(printf, 4, 5)));
void zelShowInfo(float x, float y, float z, const char* frameRate, const char* working);
