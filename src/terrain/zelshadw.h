// zelshadw: sun shadows by ray marching over the height field, their blur,
// and the terrain queries at world positions shared with camera and physics.
#pragma once
#include "core/zelvect.h"

float zelGetH(float x, float y);               // ground plus plants, bilinear in the cell
zelv3 zelGetNormal(float x, float y);          // normalised sum of the cell's four normals
bool zelIsOutOfBounds(float x, float y, float z);
float zelIsVertexCov(int i, int j);            // shadow amount of one vertex
void zelShadowsAntialias();
void zelTerrainUpdShadows();                   // one pass of the shadow layer (starts it when idle)
