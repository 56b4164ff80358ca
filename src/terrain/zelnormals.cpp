// zelnormals: vertex normals, importance weights and the adaptive mesh (see
// zelnormals.h). Depends on zelvect for the cross products and angles and on
// the worker pool for the whole-grid sweeps.
#include "terrain/zelnormals.h"

#include <atomic>
#include <climits>  // INT_MAX, INT_MIN
#include <cmath>    // isnan
#include <vector>

#include "core/zelpool.h"    // zelParallelFor

#include "core/zellog.h"     // status lines
#include "core/zelvect.h"    // vSub, vCross, vAdd4, vNormalize, vAngle
#include "terrain/zeldef.h"  // terrain, terrainNorm, terrainWeight, terrainAdapt, zelMaxImportance

// Sum of the four fan cross products around [u][v]; each counts with its area.
void zelComputeLocalNormal(int u, int v) {
  zelv3 p = terrain[u][v];
  zelv3 e = terrain[u + 1][v], w = terrain[u - 1][v];
  zelv3 nb = terrain[u][v + 1], s = terrain[u][v - 1];
  zelv3 c1 = vCross(vSub(p, e), vSub(e, nb));
  zelv3 c2 = vCross(vSub(p, s), vSub(s, e));
  zelv3 c3 = vCross(vSub(p, w), vSub(w, s));
  zelv3 c4 = vCross(vSub(p, nb), vSub(nb, w));
  terrainNorm[u][v] = vNormalize(vAdd4(c1, c2, c3, c4));
}

// Interior columns 1 + u0 .. u1 (u counted from the first interior column).
// Normals do not depend on each other, so the sweep runs along the memory
// order [u][v] and the columns are split among the threads.
static void zelNormalColumns(int u0, int u1) {
  for (int u = 1 + u0; u < 1 + u1; u++)
    for (int v = 1; v < zelGridSide() - 1; v++) zelComputeLocalNormal(u, v);
}

void zelComputeTerrainNormals() {
  zelOut("Computing Normals...\n");
  zelParallelFor(zelGridSide() - 2, 8, zelNormalColumns);
  zelLogOut("Terrain Normals Computed.\n");
}

// Angle between the normals at the two ends of each grid edge, the edge
// [u][v]-[u+1][v] in alongU[u][v] and [u][v]-[u][v+1] in alongV[u][v]. vAngle
// is symmetric bit for bit (its products and sums commute), so every vertex
// reads the angles it shares with its neighbours instead of taking each arc
// cosine twice. Working storage of the weight update only.
static zelLayer<float>& zelEdgeAlongU = terrainScratch;
static zelLayer<float>& zelEdgeAlongV = terrainScratch2;

// Edge angles of columns u0..u1-1 that the interior weights read: along u
// for columns 0..zelGridSide()-2 and v 1..zelGridSide()-2, along v for columns
// 1..zelGridSide()-2 and v 0..zelGridSide()-2.
static void zelEdgeAngleColumns(int u0, int u1) {
  for (int u = u0; u < u1; u++)
    for (int v = 0; v < zelGridSide() - 1; v++) {
      if (v >= 1) zelEdgeAlongU[u][v] = vAngle(terrainNorm[u][v], terrainNorm[u + 1][v]);
      if (u >= 1) zelEdgeAlongV[u][v] = vAngle(terrainNorm[u][v], terrainNorm[u][v + 1]);
    }
}

// Half the sum of the angles to the four neighbour normals, in degrees, kept
// in 8 bits (a larger value wraps); a not-a-number angle gives 0.
static uint8_t zelVertexWeight(int u, int v) {
  float angu = (float)((double)zelEdgeAlongU[u - 1][v] + zelEdgeAlongU[u][v]);
  float angv = (float)((double)zelEdgeAlongV[u][v - 1] + zelEdgeAlongV[u][v]);
  float imp = (float)(((double)angu + angv) * 0.5);
  if (std::isnan(imp)) return 0;
  return (uint8_t)((int16_t)imp & 0xFF);
}

// Weights of interior columns 1 + u0 .. u1; returns the largest.
static uint8_t zelWeightColumns(int u0, int u1) {
  uint8_t maxImp = 0;
  for (int u = 1 + u0; u < 1 + u1; u++)
    for (int v = 1; v < zelGridSide() - 1; v++) {
      uint8_t w = zelVertexWeight(u, v);
      terrainWeight[u][v] = w;
      if (w > maxImp) maxImp = w;
    }
  return maxImp;
}

void zelTerrainUpdateWeights() {
  zelParallelFor(zelGridSide() - 1, 8, zelEdgeAngleColumns);
  std::atomic<int> maxImp{0};
  zelParallelFor(zelGridSide() - 2, 8, [&maxImp](int u0, int u1) {
    int w = zelWeightColumns(u0, u1);
    for (int seen = maxImp.load(); w > seen && !maxImp.compare_exchange_weak(seen, w);) {
    }
  });
  zelMaxImportance = (uint8_t)maxImp.load();
  zelLogOut("Terrain Weights Updated.\n");
}

void zelInitAdapt() {
  terrainAdapt.clear();
  terrainAdapt[0][0] = true;
  terrainAdapt[0][zelGridSide() - 1] = true;
  terrainAdapt[zelGridSide() - 1][0] = true;
  terrainAdapt[zelGridSide() - 1][zelGridSide() - 1] = true;
}

static void zelMarkLineU(int u) {
  for (int i = 0; i < zelGridSide(); i++) terrainAdapt[u][i] = true;
}

static void zelMarkLineV(int v) {
  for (int i = 0; i < zelGridSide(); i++) terrainAdapt[i][v] = true;
}

void zelSetAdaptVertex(int u, int v) {
  zelMarkLineV(v);
  zelMarkLineU(u);
}

// The threshold saturates at the int range so that any tolerance is defined.
static int zelAdaptThreshold(float tol) {
  double t = (double)zelMaxImportance * tol;
  if (!(t < (double)INT_MAX)) return INT_MAX;  // also a not-a-number tolerance
  if (t < (double)INT_MIN) return INT_MIN;
  return (int)t;
}

// The mesh is a union of full grid lines: the lines are collected first and
// marked once each, which gives the same layer as marking per vertex.
void zelComputeAdaptMesh(float tol) {
  std::vector<char> lineU(zelGridSide(), 0), lineV(zelGridSide(), 0);
  zelInitAdapt();
  int threshold = zelAdaptThreshold(tol);
  for (int v = 1; v < zelGridSide() - 1; v++)
    for (int u = 1; u < zelGridSide() - 1; u++)
      if ((int)terrainWeight[u][v] > threshold) lineU[u] = lineV[v] = true;
  for (int i = 0; i < zelGridSide(); i++) {
    if (lineU[i]) zelMarkLineU(i);
    if (lineV[i]) zelMarkLineV(i);
  }
  zelLogOut("Adaptive Terrain Computed. Tol = %.2f (Clamped = %d).\n", tol, threshold);
}
