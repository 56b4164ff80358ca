// zelinterpol: scalar and vector blending used by noise smoothing, vertex
// adaption and the camera animation.
#pragma once
#include "core/zelvect.h"

// (1-x)a + xb, extrapolates. Inline: the shadow rays take three per sample.
inline float zelLinearInterpolate(float a, float b, float x) { return (float)((1.0 - x) * a + (double)x * b); }
zelv3 zelLinearInterpolateVect(zelv3 A, zelv3 B, float x);
float zelCosineInterpolate(float a, float b, float x);          // zero slope at both ends
zelv3 zelCosineInterpolateVect(zelv3 A, zelv3 B, float x);
float zelCubicInterpolate(float y0, float y1, float y2, float y3, float x);  // y1 at 0, y2 at 1
