// zeltfil: whole-terrain filters and the magnetic vertex adaption (see
// zeltfil.h). Most filters sweep the grid and apply local perturbations of
// zelpert where a vertex meets their condition, so later tests see the
// heights already changed by earlier perturbations.
#include "terrain/zeltfil.h"

#include <algorithm>
#include <cmath>

#include "core/zelinterpol.h"  // zelCosineInterpolateVect
#include "core/zelvect.h"      // vAngle
#include "terrain/zeldef.h"    // terrain, terrainNorm, terrainWeight, zwater, bounds, adaption settings
#include "terrain/zelnoise.h"  // zelTerrainVertexVarUV
#include "terrain/zelpert.h"   // zelTerrainPerturbate
#include "terrain/zelworld.h"  // the side over the own side

// Smoothing range from a filter parameter, truncated toward zero; saturated so
// that any float converts to a defined int (a range past the grid acts alike).
static int zelFilterRange(float p) {
  const float limit = 1 << 24;
  if (!(p == p)) return 0;
  if (p > limit) return (int)limit;
  if (p < -limit) return -(int)limit;
  return (int)p;
}

// Angle between the vertex normal and the vertical, degrees.
static float zelSlopeAngle(int u, int v) { return vAngle(terrainNorm[u][v], zelv3{0, 0, 1}); }

// The filters' ranges are vertices of the program's own grid; on a grid of
// another side (zelworld) they cover the same share of the land, and the
// sweeps visit every stride-th vertex, so as many perturbations fall on a
// piece of the land at every side.
static int zelOwnRange(float p) { return zelScaleOwnSteps(zelFilterRange(p)); }
static int zelSweepStride() { return std::max(1, (int)std::lround(zelSideScale())); }

// Shore, underwater and peak erosion: SMOOTH wherever the condition holds,
// centred at least `range` vertices from the border (a negative range still
// sweeps only the grid).
enum { ZEL_ERODE_SHORE, ZEL_ERODE_UNDERWATER, ZEL_ERODE_PEAK };

static bool zelErodeHere(int kind, int u, int v, float tol) {
  double z = terrain[u][v].z;
  switch (kind) {
    case ZEL_ERODE_SHORE: return (double)zwater - tol <= z && z <= (double)zwater + tol;
    case ZEL_ERODE_UNDERWATER: return z <= (double)zwater + tol;
    default: return zelSlopeAngle(u, v) <= tol && z > zwater;
  }
}

static void zelErode(int kind, const float* par) {
  float tol = par[0];
  int range = zelOwnRange(par[1]), stride = zelSweepStride();
  int lo = range < 0 ? 0 : range;
  int hi = zelGridSide() - 1 - range > zelGridSide() - 1 ? zelGridSide() - 1 : zelGridSide() - 1 - range;
  for (int v = lo; v <= hi; v += stride)
    for (int u = lo; u <= hi; u += stride)
      if (zelErodeHere(kind, u, v, tol)) zelTerrainPerturbate(u, v, range, range, PERT_SMOOTH);
}

static void zelUnderwaterDeposit(float fill) {
  for (int v = 0; v < zelGridSide(); v++)
    for (int u = 0; u < zelGridSide(); u++) {
      float& z = terrain[u][v].z;
      if (z <= zwater) z = (float)(z + ((double)zwater - z) * fill);
    }
}

// Everything above the level is folded back by the factor: 1 mirrors, 0.5 cuts flat.
static void zelRidge(float level, float factor) {
  float h = (float)(zelHmin + ((double)zelHmax - zelHmin) * level);
  for (int v = 0; v < zelGridSide(); v++)
    for (int u = 0; u < zelGridSide(); u++) {
      float& z = terrain[u][v].z;
      if (z > h) z = (float)(z - 2.0 * factor * ((double)z - h));
    }
}

// 3 x 3 box mean of the interior heights, all taken before any is replaced;
// `share` of the way to the mean (1: all of it).
static void zelSmoothPass(double share) {
  zelLayer<float>& scratch = terrainScratch;
  for (int u = 1; u < zelGridSide() - 1; u++)
    for (int v = 1; v < zelGridSide() - 1; v++) {
      double sum = 0;
      for (int i = u - 1; i <= u + 1; i++)
        sum += (double)terrain[i][v - 1].z + terrain[i][v].z + terrain[i][v + 1].z;
      scratch[u][v] = (float)(sum / 9.0);
    }
  for (int u = 1; u < zelGridSide() - 1; u++)
    for (int v = 1; v < zelGridSide() - 1; v++) {
      float& z = terrain[u][v].z;
      z = share == 1 ? scratch[u][v] : (float)(z + ((double)scratch[u][v] - z) * share);
    }
}

// One pass on the program's own grid spreads the heights over a square of its
// cells; a grid s times as fine needs s^2 passes for the same spread on the
// land (the spreads of passes add up), the last one a part of a pass.
static void zelSmooth() {
  const double s = zelSideScale(), passes = s * s;
  int whole = (int)passes;
  for (int i = 0; i < whole; i++) zelSmoothPass(1);
  if (passes > whole) zelSmoothPass(passes - whole);
}

// A VALLEY of the current magnitude and height filter wherever the slope is steep enough.
static void zelCanyonize(const float* par) {
  int range = zelOwnRange(par[1]), stride = zelSweepStride();
  for (int v = 0; v < zelGridSide(); v += stride)
    for (int u = 0; u < zelGridSide(); u += stride)
      if (zelSlopeAngle(u, v) >= par[0]) zelTerrainPerturbate(u, v, range, range, PERT_VALLEY);
}

void zelApplyTerrainFilter(int filter, float* par) {
  switch (filter) {
    case TF_SHORE: zelErode(ZEL_ERODE_SHORE, par); break;
    case TF_UNDERWAT: zelErode(ZEL_ERODE_UNDERWATER, par); break;
    case TF_UWATDEP: zelUnderwaterDeposit(par[0]); break;
    case TF_PEAK: zelErode(ZEL_ERODE_PEAK, par); break;
    case TF_SHAKE: zelTerrainVertexVarUV(); break;
    case TF_RIDGED: zelRidge(par[0], par[1]); break;
    case TF_SMOOTH: zelSmooth(); break;
    case TF_CANYONIZE: zelCanyonize(par); break;
    default: break;  // TF_CUT and TF_AGE are reserved; other values are no filter
  }
}

// Each interior vertex pulls its eight neighbours towards itself by its
// importance relative to the largest; in place, so pulls accumulate. Without
// any importance (flat terrain, weights never updated) nothing moves.
void zelVertexAdapt() {
  if (zelMaxImportance == 0) return;
  static const int du[8] = {1, -1, 0, 0, 1, 1, -1, -1};
  static const int dv[8] = {0, 0, 1, -1, 1, -1, 1, -1};
  double maxImp = zelMaxImportance;
  for (int v = 1; v < zelGridSide() - 1; v++)
    for (int u = 1; u < zelGridSide() - 1; u++) {
      float k = (float)((terrainWeight[u][v] / maxImp - zelAdaptBias) * zelAdaptForce);
      for (int n = 0; n < 8; n++) {
        zelv3& q = terrain[u + du[n]][v + dv[n]];
        q = zelCosineInterpolateVect(q, terrain[u][v], k);
      }
    }
}
