// zelcolor: vertex colours, computed pass by pass (see zelcolor.h).
// Depends on the grid layers and colour settings (zeldef), the random
// generator (every base component with a positive variation and every
// deposition map draws once per vertex, in loop order), vectors and
// interpolation, and the control record of the colour layer (zeldistrib).
#include "terrain/zelcolor.h"

#include <algorithm>  // std::clamp

#include "core/zelinterpol.h"
#include "core/zellog.h"
#include "core/zelrng.h"
#include "core/zelvect.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"
#include "terrain/zelerode.h"

// Visits the vertices of the colour layer's current pass: v outer, u inner,
// u = currPass, currPass + P, ... (P the layer's stride).
template <typename F>
static void zelForColorPass(F&& visit) {
  int first = DL_control[L_COLOR].currPass;
  int stride = zelLayerStride(L_COLOR);
  if (first < 0) return;
  for (int v = 0; v < MAXTERR; v++)
    for (int u = first; u < MAXTERR; u += stride) visit(u, v);
}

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

void zelTerrVertexCol(int u, int v) {
  grgba& c = terrainCol[u][v];
  float h = terrain[u][v].z;
  c.r = xrndf(&seedTerr, baseTerrainCol.r, baseTerrainColVar.r);
  c.g = xrndf(&seedTerr, baseTerrainCol.g, baseTerrainColVar.g);
  c.b = xrndf(&seedTerr, baseTerrainCol.b, baseTerrainColVar.b);
  if (h < zshallows) zelShallowsTint(c, h);
  zelHeightLayers(c, h);
  zelErosionTint(c, u, v);
}

// Darkens the vertices of the current pass by their shadow amount.
static void zelSubtractShadows() {
  zelForColorPass([](int u, int v) {
    float s = terrainShdw[u][v];
    if (!(s > 0.0f)) return;
    grgba& c = terrainCol[u][v];
    c.r = (float)(c.r - (double)ShadowsSubCol.r * s);
    c.g = (float)(c.g - (double)ShadowsSubCol.g * s);
    c.b = (float)(c.b - (double)ShadowsSubCol.b * s);
  });
}

void zelTerrainUpdateCol() {
  if (DL_control[L_COLOR].completed) zelStartComputation(L_COLOR);
  zelOut("Computing Vertex-Colors...\n");
  zelForColorPass([](int u, int v) { zelTerrVertexCol(u, v); });
  zelApplyDepMaps();
  if (BzelShdw) zelSubtractShadows();
  if (zelIsCompleted(L_COLOR)) zelLogOut("Terrain Vertex Colors Updated.\n");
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

// Weight of the vertex's own colour for a slope angle outside the map's range:
// 0 at the range edge, 1 at the end of the fade band and beyond (and for NaN).
static float zelFadeWeight(const deposition_map& m, float ang) {
  if (ang < m.minAngle && ang >= (double)m.minAngle - m.angTol)
    return (float)(((double)m.minAngle - ang) / m.angTol);
  if (ang > m.maxAngle && ang <= (double)m.maxAngle + m.angTol)
    return (float)(((double)ang - m.maxAngle) / m.angTol);
  return 1.0f;
}

static void zelPaintDeposition(const deposition_map& m, int u, int v) {
  float f = rndf(&seedTerr, m.fuzzy);  // drawn for every vertex, before any test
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

void zelApplyDepositionMap(int map_ind) {
  if (map_ind < 0 || map_ind >= ZEL_MAX_DEP_MAPS) return;
  const deposition_map& m = zelDepMaps[map_ind];
  zelForColorPass([&m](int u, int v) { zelPaintDeposition(m, u, v); });
  zelOut("Deposition Map %d applied.\n", map_ind);
}

void zelApplyDepMaps() {
  int n = std::clamp(currdepmaps, 0, ZEL_MAX_DEP_MAPS);
  for (int i = 0; i < n; i++) zelApplyDepositionMap(i);
}
