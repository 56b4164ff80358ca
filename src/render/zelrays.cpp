// zelrays: shadow rays of a vertex lattice (see zelrays.h).
// Depends on the grid layers and settings (zeldef) and the terrain queries
// of the shadow computation (zelshadw), whose stepping it repeats.
#include "render/zelrays.h"

#include <algorithm>
#include <cstring>

#include "terrain/zeldef.h"
#include "terrain/zelshadw.h"

zelRayState zelRays;

static bool zelRayLeftBox(zelv3 p, float ceiling) {
  return p.z > ceiling || zelIsOutOfBounds(p.x, p.y, std::min(p.z, zelHmax));
}

static zelShadowRay zelTrace(int i, int j, float ceiling) {
  const zelv3 start = terrain[i][j];
  zelShadowRay ray = {start, start, 0.0f, false};
  zelv3 step = {SunLightPos[0] / zelShadowsPrec, SunLightPos[1] / zelShadowsPrec,
                SunLightPos[2] / zelShadowsPrec};
  bool still = step.x == 0.0f && step.y == 0.0f && step.z == 0.0f;
  if (!(zelShadowsPrec > 0.0f) || !(zelShadowMaxDist > 0.0f) || still) return ray;
  zelv3 p = start;
  float dist = 0.0f;
  while (!zelRayLeftBox(p, ceiling) && dist <= zelShadowMaxDist) {
    zelv3 next = vAdd(p, step);
    if (next.x == p.x && next.y == p.y && next.z == p.z) break;  // step lost in rounding
    p = next;
    ray.to = p;
    if (zelRayLeftBox(p, ceiling)) break;  // escaped: lit
    dist = zelPointDist(start, p);
    if (zelGetH(p.x, p.y) >= p.z) {
      // an occluder beyond the longest ray casts no shadow
      if (dist <= zelShadowMaxDist) {
        ray.hit = true;
        ray.amount = (float)(1.0 - (double)dist / zelShadowMaxDist);
      }
      break;
    }
  }
  return ray;
}

zelShadowRay zelTraceShadowRay(int i, int j) { return zelTrace(i, j, zelShadowCeiling()); }

int zelRayLatticeIndex(int k) {
  const int spacing = zelGridSide() / ZEL_RAY_LATTICE;
  return spacing / 2 + k * spacing;
}

void zelComputeShadowRays() {
  zelRays.count = 0;
  float ceiling = zelShadowCeiling();
  for (int kj = 0; kj < ZEL_RAY_LATTICE; kj++)
    for (int ki = 0; ki < ZEL_RAY_LATTICE; ki++)
      zelRays.rays[zelRays.count++] = zelTrace(zelRayLatticeIndex(ki), zelRayLatticeIndex(kj), ceiling);
  zelRays.traced = true;
  zelRays.tracedFrom = zelShadowRaysInputs();
}

// FNV-1a over 32-bit words: cheap enough to run once per frame.
static inline void zelHashWord(uint64_t& h, float f) {
  uint32_t w;
  std::memcpy(&w, &f, sizeof w);
  h = (h ^ w) * 1099511628211ull;
}

uint64_t zelShadowRaysInputs() {
  uint64_t h = 14695981039346656037ull;
  for (int c = 0; c < 3; c++) zelHashWord(h, SunLightPos[c]);
  for (float f : {zelShadowsPrec, zelShadowMaxDist, zelHmin, zelHmax, Ustretch, Vstretch, zelWorldExtentSet}) zelHashWord(h, f);
  for (int u = 0; u < zelGridSide(); u++)
    for (int v = 0; v < zelGridSide(); v++) {
      zelHashWord(h, terrain[u][v].x);
      zelHashWord(h, terrain[u][v].y);
      zelHashWord(h, terrain[u][v].z);
      zelHashWord(h, terrainVeg[u][v]);
    }
  return h;
}

bool zelShadowRaysStale() { return !zelRays.traced || zelShadowRaysInputs() != zelRays.tracedFrom; }
