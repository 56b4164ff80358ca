// zelshadw: sun shadows by ray marching over the height field, their blur,
// and the terrain queries at world positions shared with camera and physics.
// Rays step SunLightPos / zelShadowsPrec from each vertex until they meet the
// ground plus plants (shadow 1 - D / zelShadowMaxDist), leave the terrain's
// box (raised by the tallest plant) or pass zelShadowMaxDist (lit). Settings
// that give no usable step (a zero sun, zelShadowsPrec <= 0, a step too short
// to cover the reach in 10^6 samples, zelShadowMaxDist <= 0) leave every vertex
// lit and log one "ERROR : ..." line per computation. The rays of a pass and
// the blur rows run on the worker threads; each value is the one thread's.
#pragma once
#include "core/zelvect.h"

float zelGetH(float x, float y);               // ground plus plants, bilinear in the cell (edge cells clamped)
zelv3 zelGetNormal(float x, float y);          // normalised sum of the cell's four normals
bool zelIsOutOfBounds(float x, float y, float z);  // outside grid extent or zelHmin..zelHmax; faces inside
// zelHmax raised by the tallest plant: above it a shadow ray has escaped
// (zelHmax measures the ground only, and plants above it still cast shadows).
float zelShadowCeiling();
float zelIsVertexCov(int i, int j);            // shadow amount of one vertex, 0 lit .. 1
void zelShadowsAntialias();                    // zelShadowBlur levels of 3 x 3 box blur, borders kept
void zelTerrainUpdShadows();                   // one pass of the shadow layer (starts it when idle)
