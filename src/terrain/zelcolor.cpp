// zelcolor: vertex colours, computed pass by pass (see zelcolor.h).
// Depends on the grid layers and colour settings (zeldef), the random
// generator (every base component with a positive variation and every
// deposition map draws once per vertex, in loop order), vectors and
// interpolation, the worker pool, and the control record of the colour layer
// (zeldistrib), which calls its pass (registered by zellayers).
#include "terrain/zelcolor.h"

#include <algorithm>  // std::clamp, std::max

#include "core/zelinterpol.h"
#include "core/zellog.h"
#include "core/zelpool.h"
#include "core/zelrng.h"
#include "core/zelvect.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"
#include "terrain/zelerode.h"
#include "terrain/zelrivers.h"

// Shallow-water tint; a depth limit of 0 makes the tint a step at zwater
// (depth colour strictly below the water, shallows colour above) instead of
// dividing by zero.
static void zelShallowsTint(grgba& c, float h) {
  float d;
  if (maxWaterDepth != 0.0f)
    d = (float)(((double)zwater - h) / maxWaterDepth);
  else
    d = h < zwater ? 1.0f : 0.0f;
  c.r = zelLinearInterpolate(shallowsCol.r, waterMaxDepthCol[0], d);
  c.g = zelLinearInterpolate(shallowsCol.g, waterMaxDepthCol[1], d);
  c.b = zelLinearInterpolate(shallowsCol.b, waterMaxDepthCol[2], d);
}

// The highest layer below h wins, blended towards the next one above it.
static void zelHeightLayers(grgba& c, float h) {
  int n = std::clamp(currTColorLayers, 0, ZEL_MAX_COLOR_LAYERS);
  for (int i = 0; i < n; i++) {
    const zelColorLayer& lo = terrainColorLayers[i];
    if (!(h > lo.h)) continue;
    if (i == n - 1) {
      c.r = lo.r, c.g = lo.g, c.b = lo.b;
      continue;
    }
    const zelColorLayer& hi = terrainColorLayers[i + 1];
    float dh = (float)(((double)h - lo.h) / ((double)hi.h - lo.h));
    c.r = zelLinearInterpolate(lo.r, hi.r, dh);
    c.g = zelLinearInterpolate(lo.g, hi.g, dh);
    c.b = zelLinearInterpolate(lo.b, hi.b, dh);
  }
}

static void zelVertexColour(int u, int v, uint32_t* seed) {
  grgba& c = terrainCol[u][v];
  float h = terrain[u][v].z;
  c.r = xrndf(seed, baseTerrainCol.r, baseTerrainColVar.r);
  c.g = xrndf(seed, baseTerrainCol.g, baseTerrainColVar.g);
  c.b = xrndf(seed, baseTerrainCol.b, baseTerrainColVar.b);
  if (h < zshallows) zelShallowsTint(c, h);
  zelHeightLayers(c, h);
  zelErosionTint(c, u, v);
  zelRiverTint(c, u, v);
}

void zelTerrVertexCol(int u, int v) { zelVertexColour(u, v, &seedTerr); }

// Darkens one vertex by its shadow amount.
static void zelSubtractShadow(int u, int v) {
  float s = terrainShdw[u][v];
  if (!(s > 0.0f)) return;
  grgba& c = terrainCol[u][v];
  c.r = (float)(c.r - (double)ShadowsSubCol.r * s);
  c.g = (float)(c.g - (double)ShadowsSubCol.g * s);
  c.b = (float)(c.b - (double)ShadowsSubCol.b * s);
}

void zelInitTerColorLayers() {
  for (zelColorLayer& l : terrainColorLayers) l = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
}

void zelClearTerColorLayers() {
  currTColorLayers = 0;
  zelInitTerColorLayers();
}

void zelInitDepositionMap(int id) {
  if (id < 0 || id >= ZEL_MAX_DEP_MAPS) return;
  zelDepMaps[id] = {{0.0f, 0.0f, 1.0f}, 0.0f, 0.0f, 10.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
}

void zelInitDepMaps() {
  for (int id = 0; id < ZEL_MAX_DEP_MAPS; id++) zelInitDepositionMap(id);
  zelLog("Deposition Maps initialized.\n");
  currdepmaps = 0;
}

float zelFadeWeight(const deposition_map& m, float ang) {
  if (ang < m.minAngle && ang >= (double)m.minAngle - m.angTol)
    return (float)(((double)m.minAngle - ang) / m.angTol);
  if (ang > m.maxAngle && ang <= (double)m.maxAngle + m.angTol)
    return (float)(((double)ang - m.maxAngle) / m.angTol);
  return 1.0f;
}

static void zelPaintDeposition(const deposition_map& m, int u, int v, uint32_t* seed) {
  float f = rndf(seed, m.fuzzy);  // drawn for every vertex, before any test
  float h = terrain[u][v].z;
  if (h < (double)m.zmin - f || h > (double)m.zmax + f) return;
  float ang = vAngle(terrainNorm[u][v], m.depdir);
  grgba& c = terrainCol[u][v];
  if (m.minAngle <= ang && ang <= m.maxAngle) {
    c.r = m.r, c.g = m.g, c.b = m.b;
    return;
  }
  float p = zelFadeWeight(m, ang);
  c.r = zelLinearInterpolate(m.r, c.r, p);
  c.g = zelLinearInterpolate(m.g, c.g, p);
  c.b = zelLinearInterpolate(m.b, c.b, p);
}

// What one sweep over the current pass's vertices does, stage by stage in the
// order of the serial pass: base colour (with tint and bands), the maps
// mapFirst..mapEnd-1, shadow darkening. Draws of the stages, serially: every
// vertex's base draws, then every vertex's draw of the first map, and so on.
struct zelColourSweep {
  bool base;
  int mapFirst, mapEnd;
  bool shadows;
  int first, stride;  // u = first, first + stride, ... below zelGridSide()
  int perRow;         // vertices of the pass in one row of constant v
  int baseDraws;      // draws of one vertex's base colour (0..3)
  uint32_t seed;      // seedTerr before the sweep
};

static zelColourSweep zelMakeSweep(bool base, int mapFirst, int mapEnd, bool shadows) {
  zelColourSweep w{base, mapFirst, mapEnd, shadows, DL_control[L_COLOR].currPass, zelLayerStride(L_COLOR), 0,
                   0, seedTerr};
  if (w.first >= 0 && w.first < zelGridSide()) w.perRow = (zelGridSide() - 1 - w.first) / w.stride + 1;
  // xrndf draws unless its range is <= 0 (so a not-a-number range draws too).
  if (base) w.baseDraws = !(baseTerrainColVar.r <= 0) + !(baseTerrainColVar.g <= 0) + !(baseTerrainColVar.b <= 0);
  return w;
}

static long long zelSweepDraws(const zelColourSweep& w) {
  return (long long)zelGridSide() * w.perRow * (w.baseDraws + (w.mapEnd - w.mapFirst));
}

// Sweeps rows v0..v1-1, every vertex through all stages in turn. Each stage
// keeps its own generator, started where the serial sweep would draw for
// vertex [first][v0] in that stage, so any split into row ranges draws
// exactly the serial sequence.
static void zelColourRows(const zelColourSweep& w, int v0, int v1) {
  if (w.perRow == 0) return;
  const long long all = (long long)zelGridSide() * w.perRow, before = (long long)v0 * w.perRow;
  uint32_t baseSeed = zelRngSkip(w.seed, before * w.baseDraws);
  uint32_t mapSeed[ZEL_MAX_DEP_MAPS];
  for (int i = w.mapFirst; i < w.mapEnd; i++)
    mapSeed[i] = zelRngSkip(w.seed, all * w.baseDraws + all * (i - w.mapFirst) + before);
  for (int v = v0; v < v1; v++)
    for (int u = w.first; u < zelGridSide(); u += w.stride) {
      if (w.base) zelVertexColour(u, v, &baseSeed);
      for (int i = w.mapFirst; i < w.mapEnd; i++) zelPaintDeposition(zelDepMaps[i], u, v, &mapSeed[i]);
      if (w.shadows) zelSubtractShadow(u, v);
    }
}

// Runs the sweep over all rows on the worker pool; seedTerr ends where the
// serial sweep leaves it.
static void zelRunSweep(const zelColourSweep& w) {
  if (w.perRow > 0) {
    int grain = std::max(1, 1024 / w.perRow);  // at least ~1000 vertices a range
    zelParallelFor(zelGridSide(), grain, [&w](int v0, int v1) { zelColourRows(w, v0, v1); });
  }
  seedTerr = zelRngSkip(w.seed, (uint64_t)zelSweepDraws(w));
}

static int zelMapsInUse() { return std::clamp(currdepmaps, 0, ZEL_MAX_DEP_MAPS); }

void zelTerrainUpdateCol() {
  if (DL_control[L_COLOR].completed) zelStartComputation(L_COLOR);
  zelOut("Computing Vertex-Colors...\n");
  int maps = zelMapsInUse();
  zelRunSweep(zelMakeSweep(true, 0, maps, BzelShdw));
  for (int i = 0; i < maps; i++) zelOut("Deposition Map %d applied.\n", i);
  if (zelIsCompleted(L_COLOR)) zelLogOut("Terrain Vertex Colors Updated.\n");
}

void zelApplyDepositionMap(int map_ind) {
  if (map_ind < 0 || map_ind >= ZEL_MAX_DEP_MAPS) return;
  zelRunSweep(zelMakeSweep(false, map_ind, map_ind + 1, false));
  zelOut("Deposition Map %d applied.\n", map_ind);
}

void zelApplyDepMaps() {
  int n = zelMapsInUse();
  for (int i = 0; i < n; i++) zelApplyDepositionMap(i);
}
