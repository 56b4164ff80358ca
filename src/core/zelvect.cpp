// zelvect: value-type 3-vector operations (see zelvect.h).
#include "core/zelvect.h"

#include <cmath>  // sqrt, acos

zelv3 vVect(float x, float y, float z) { return {x, y, z}; }

zelv3 vNeg(zelv3 a) { return {-a.x, -a.y, -a.z}; }

zelv3 vSub(zelv3 a, zelv3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

zelv3 vMult(zelv3 a, float p) {
  return {(float)((double)a.x * p), (float)((double)a.y * p), (float)((double)a.z * p)};
}

zelv3 vAdd(zelv3 a, zelv3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// The cast on the first term makes each whole left-to-right sum double, so 1e8 + 1 - 1e8 + 0 gives
// 1, where float steps would lose the 1.
zelv3 vAdd4(zelv3 a, zelv3 b, zelv3 c, zelv3 d) {
  return {(float)((double)a.x + b.x + c.x + d.x), (float)((double)a.y + b.y + c.y + d.y),
          (float)((double)a.z + b.z + c.z + d.z)};
}

// Right-handed: (1,0,0) with (0,1,0) gives (0,0,1), and swapping the arguments flips the sign.
zelv3 vCross(zelv3 a, zelv3 b) {
  return {(float)((double)a.y * b.z - (double)a.z * b.y),
          (float)((double)a.z * b.x - (double)a.x * b.z),
          (float)((double)a.x * b.y - (double)a.y * b.x)};
}

float vInnerProd(zelv3 a, zelv3 b) {
  return (float)((double)a.x * b.x + (double)a.y * b.y + (double)a.z * b.z);
}

// Squares are formed in double because a component of 1e30 squares to 1e60, beyond float, though
// its length fits.
static float zelLength(zelv3 a) {
  return (float)std::sqrt((double)a.x * a.x + (double)a.y * a.y + (double)a.z * a.z);
}

float vAngle(zelv3 a, zelv3 b) {
  float ip = vInnerProd(a, b);
  float m1 = zelLength(a);
  float m2 = zelLength(b);
  // For (1,0,0) and (1,1,0) this is 1 / 1.414214, about 0.7071, hence 45 degrees.
  float cosine = (float)(ip / ((double)m1 * m2));
  return (float)(std::acos((double)cosine) * 57.295779);
}

zelv3 vNormalize(zelv3 a) {
  float m = zelLength(a);
  return {a.x / m, a.y / m, a.z / m};
}

float zelPointDist(zelv3 p, zelv3 q) { return zelLength(vSub(q, p)); }
