// zelhmap: the colour rules and vertex positions of the height-map view,
// free of OpenGL so they are tested directly; zelshow_gl.cpp draws them.
#pragma once
#include "core/zelvect.h"
#include "terrain/zeldef.h"

constexpr float ZEL_HM_BACKDROP_HALF = 200.0f;  // half-size of the black backdrop, world units, every build

struct zelHMapVertex {
  zelv3 pos;  // map position: offset plus the vertex's real x, y scaled; height z
  grgba col;  // components may leave 0..1; OpenGL clamps them (alpha is 1)
};

// Grey level of a height between the last measured bounds; with zelHmax
// equal to zelHmin (a flat terrain) it is a mid grey 0.5.
float zelHMapGrey(float z);
// Share of a vertex weight in zelMaxImportance; 0 (green) when it is 0.
float zelHMapWeightShare(uint8_t weight);
// Colour of vertex [i][k] under the switches BzelShdw, BzelWeights,
// BzelShowAdapt and BzelWater; with BzelHMErosion, the erosion layers instead.
grgba zelHMapColor(int i, int k);
// Map vertex of [i][k] for a map at offset (x, y), height z, scaled by aspect.
zelHMapVertex zelHMapVertexAt(int i, int k, float x, float y, float z, float aspect);
