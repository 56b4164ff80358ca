// A frozen copy of the shadow march and its height sampling as they were
// before the sampling was made inline and typed float/double per step: the
// layer computed by zelshadw must stay bit for bit what this copy gives, on
// every land, sun and side. Used by the shadow tests and by the shading
// benchmark, which times this copy against the module.
#pragma once
#include <algorithm>
#include <cmath>

#include "core/zelinterpol.h"
#include "core/zelvect.h"
#include "terrain/zeldef.h"
#include "terrain/zelworld.h"

namespace zelref {

inline int cellIndex(float c, float stretch) {
  double t = zelGridCentre() + (stretch == 1.0f ? (double)c : (double)c / stretch);
  if (!(t >= 1.0)) return 0;
  if (t >= zelGridSide() - 2) return zelGridSide() - 2;
  return (int)t;
}

inline float ratio(double num, double den) { return (float)(den == 1.0 ? num : num / den); }

// Kept out of line, as the compiler left it before.
[[gnu::noinline]] inline float heightAt(float x, float y) {
  int i = cellIndex(x, (float)zelCellSpacingU());
  int j = cellIndex(y, (float)zelCellSpacingV());
  const zelv3 &p00 = terrain[i][j], &p10 = terrain[i + 1][j];
  const zelv3 &p01 = terrain[i][j + 1], &p11 = terrain[i + 1][j + 1];
  float h00 = p00.z + terrainVeg[i][j], h10 = p10.z + terrainVeg[i + 1][j];
  float h01 = p01.z + terrainVeg[i][j + 1], h11 = p11.z + terrainVeg[i + 1][j + 1];
  float rx0 = ratio((double)x - p00.x, (double)p10.x - p00.x);
  float rx1 = ratio((double)x - p01.x, (double)p11.x - p01.x);
  float ry = ratio((double)y - p00.y, (double)p01.y - p00.y);
  return zelLinearInterpolate(zelLinearInterpolate(h00, h10, rx0), zelLinearInterpolate(h01, h11, rx1), ry);
}

struct Box {
  float xlo, xhi, ylo, yhi, zlo, zhi;
};

// The comparisons are strict, so a point lying on a face, such as a vertex at the lowest height,
// is still inside.
inline bool outside(const Box& b, zelv3 p) {
  return p.z > b.zhi || p.z < b.zlo || p.y > b.yhi || p.y < b.ylo || p.x > b.xhi || p.x < b.xlo;
}

struct Ray {
  Box box;
  zelv3 step;
  float maxDist;
  long maxSteps;
  bool usable;
};

// Adds the tallest vegetation anywhere to the highest terrain, even if they are at different
// vertices, which gives an upper bound for the box.
inline float ceiling() {
  float tallest = 0.0f;
  for (float h : terrainVeg.cells())
    if (h > tallest) tallest = h;
  return zelHmax + tallest;
}

// Bounds the samples of a march. Each float addition may lose up to half a unit in the last place
// per axis, so the real advance can be a little under len; it is taken as no less than half of it.
// With reach 100, len 1 and largest 100, the slip is about 1e-5 and the cap 104.
inline long sampleCap(const Box& b, double reach, double len) {
  double largest = std::max({std::fabs(b.xlo), std::fabs(b.xhi), std::fabs(b.ylo), std::fabs(b.yhi),
                             std::fabs(b.zlo), std::fabs(b.zhi)});
  double slip = std::sqrt(3.0) * (largest + len) * std::ldexp(1.0, -24);
  double advance = std::max(len - slip, 0.5 * len);
  return (long)(reach / advance * 1.001) + 4;
}

inline Ray makeRay() {
  const int n = zelGridSide();
  Ray r;
  // Where the vertices lie (zelworld): the land's placement is an input of the march.
  const double c = zelGridCentre(), su = (float)zelCellSpacingU(), sv = (float)zelCellSpacingV();
  r.box = {(float)((0 - c) * su), (float)((n - c) * su), (float)((0 - c) * sv), (float)((n - c) * sv), zelHmin,
           ceiling()};
  r.step = {SunLightPos[0] / zelShadowsPrec, SunLightPos[1] / zelShadowsPrec, SunLightPos[2] / zelShadowsPrec};
  r.maxDist = zelShadowMaxDist;
  const Box& b = r.box;
  double diag = std::sqrt((double)(b.xhi - b.xlo) * (b.xhi - b.xlo) + (double)(b.yhi - b.ylo) * (b.yhi - b.ylo) +
                          (double)(b.zhi - b.zlo) * (b.zhi - b.zlo));
  double len = std::sqrt((double)r.step.x * r.step.x + (double)r.step.y * r.step.y + (double)r.step.z * r.step.z);
  double reach = std::min(diag, (double)zelShadowMaxDist);
  double steps = reach / len;
  r.usable = zelShadowsPrec > 0.0f && zelShadowMaxDist > 0.0f && std::isfinite(len) && len > 0.0 &&
             steps <= 1e6;
  r.maxSteps = r.usable ? sampleCap(b, reach, len) : 0;
  return r;
}

// Walks from the vertex toward the sun and returns the shadow strength, fading with the distance
// to the first blocking sample: a hit at 5 with maxDist 20 gives 0.75. Leaving the box, running
// out of reach or an unusable ray gives 0.
inline float march(const Ray& r, int i, int j) {
  if (!r.usable) return 0.0f;
  const zelv3 start = terrain[i][j];
  zelv3 p = start;
  if (outside(r.box, p)) return 0.0f;
  // Comparing squares spares most samples the exact distance; the small margin leaves those near
  // the limit to zelPointDist, so rounding here cannot change the outcome.
  const double surelyInReach = (double)r.maxDist * r.maxDist * (1.0 - 1e-6);
  bool inReach = true;
  for (long k = 0; k < r.maxSteps && inReach; k++) {
    p = {p.x + r.step.x, p.y + r.step.y, p.z + r.step.z};
    if (outside(r.box, p)) return 0.0f;
    float h = heightAt(p.x, p.y);
    float dx = p.x - start.x, dy = p.y - start.y, dz = p.z - start.z;
    double squared = (double)dx * dx + (double)dy * dy + (double)dz * dz;
    if (h < p.z && squared < surelyInReach) continue;
    float dist = zelPointDist(start, p);
    if (h >= p.z) return dist <= r.maxDist ? (float)(1.0 - (double)dist / r.maxDist) : 0.0f;
    inReach = dist <= r.maxDist;
  }
  return 0.0f;
}

}  // namespace zelref
