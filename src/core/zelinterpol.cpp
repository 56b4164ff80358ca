// zelinterpol: linear, cosine and cubic interpolation (see zelinterpol.h).
#include "core/zelinterpol.h"

#include <cmath>  // cos

zelv3 zelLinearInterpolateVect(zelv3 A, zelv3 B, float x) {
  return {zelLinearInterpolate(A.x, B.x, x), zelLinearInterpolate(A.y, B.y, x),
          zelLinearInterpolate(A.z, B.z, x)};
}

float zelCosineInterpolate(float a, float b, float x) {
  float ft = (float)(x * 3.141592653589793);
  float f = (float)((1.0 - std::cos((double)ft)) * 0.5);
  return (float)(a * (1.0 - f) + (double)b * f);
}

zelv3 zelCosineInterpolateVect(zelv3 A, zelv3 B, float x) {
  return {zelCosineInterpolate(A.x, B.x, x), zelCosineInterpolate(A.y, B.y, x),
          zelCosineInterpolate(A.z, B.z, x)};
}

float zelCubicInterpolate(float y0, float y1, float y2, float y3, float x) {
  // The differences are formed wide; only P, Q and R are rounded to float.
  double d01 = (double)y0 - y1;
  float p = (float)(((double)y3 - y2) - d01);
  float q = (float)(d01 - p);
  float r = (float)((double)y2 - y0);
  double xd = x;
  return (float)(p * xd * xd * xd + q * xd * xd + r * xd + y1);
}
