// zelnoise: white noise, value-noise smoothing and vertex jitter (see zelnoise.h).
// Depends on zelrng for every draw (global seed seedTerr) and on zelinterpol
// for the cosine blend.
#include "terrain/zelnoise.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/zelinterpol.h"  // zelCosineInterpolate
#include "core/zellog.h"       // error line for a bad wavelength
#include "core/zelrng.h"       // rndf, xrndf
#include "terrain/zeldef.h"    // terrain, seedTerr, Umaxvar, Vmaxvar
#include "terrain/zelworld.h"  // the vertex spacing

void zelTerrainVertexGen(int u, int v) { terrain[u][v].z = rndf(&seedTerr, 1.0f); }

// On a grid of another side the draws are those of the program's own grid, in
// its order, and each vertex takes the one of the own vertex nearest its place
// on the land: the same seed gives the same noise, and the value noise made
// from it at a wavelength scaled with the side the same land.
void zelTerrainInitRandom() {
  const int n = zelGridSide(), own = zelOwnSide();
  if (n == own) {
    for (int v = 0; v < n; v++)
      for (int u = 0; u < n; u++) zelTerrainVertexGen(u, v);
    return;
  }
  std::vector<float> drawn((size_t)own * own);
  for (int v = 0; v < own; v++)
    for (int u = 0; u < own; u++) drawn[(size_t)u * own + v] = rndf(&seedTerr, 1.0f);
  std::vector<int> nearest(n);
  for (int i = 0; i < n; i++) nearest[i] = std::min(own - 1, (int)std::lround(i / zelSideScale()));
  for (int u = 0; u < n; u++)
    for (int v = 0; v < n; v++) terrain[u][v].z = drawn[(size_t)nearest[u] * own + nearest[v]];
}

// Lattice spans are laid from index 0 while a whole span fits; the vertices
// after the last lattice index keep their heights.
void zelTerrainInterpolNoise(int wavelen) {
  if (wavelen < 1) {
    zelError(ZEL_TO_LOG, "Noise wavelength %d is below 1: terrain left unchanged.\n", wavelen);
    return;
  }
  for (int u = 0; u < zelGridSide(); u++)
    for (int i = 0; i < zelGridSide() - wavelen; i += wavelen) zelInterpolateV(i, i + wavelen, u);
  for (int v = 0; v < zelGridSide(); v++)
    for (int i = 0; i < zelGridSide() - wavelen; i += wavelen) zelInterpolateU(i, i + wavelen, v);
}

// The blend parameter of each vertex is the x fraction of the vertex before it,
// so the first interior vertex takes z1 and the step to z2 falls in the last interval.
void zelInterpolateU(int u, int U, int v) {
  float z1 = terrain[u][v].z, z2 = terrain[U][v].z;
  float x0 = terrain[u][v].x;
  float dx = terrain[U][v].x - x0;
  float s = 0;
  for (int i = u + 1; i < U; i++) {
    terrain[i][v].z = zelCosineInterpolate(z1, z2, s);
    s = (float)(((double)terrain[i][v].x - x0) / dx);
  }
}

void zelInterpolateV(int v, int V, int u) {
  float z1 = terrain[u][v].z, z2 = terrain[u][V].z;
  float y0 = terrain[u][v].y;
  float dy = terrain[u][V].y - y0;
  float s = 0;
  for (int j = v + 1; j < V; j++) {
    terrain[u][j].z = zelCosineInterpolate(z1, z2, s);
    s = (float)(((double)terrain[u][j].y - y0) / dy);
  }
}

// Umaxvar and Vmaxvar are world units, but never a larger share of a cell
// than at a spacing of 1: on a finer grid of the same world (zelworld) they
// shrink with the spacing, so no vertex passes its neighbour.
void zelTerrainVertexVarUV() {
  const double h = zelCellSpacing();
  const float Umax = h >= 1 ? Umaxvar : (float)(Umaxvar * h), Vmax = h >= 1 ? Vmaxvar : (float)(Vmaxvar * h);
  for (int v = 0; v < zelGridSide(); v++)
    for (int u = 0; u < zelGridSide(); u++) {
      zelv3& p = terrain[u][v];
      p.x = (float)((double)p.x + xrndf(&seedTerr, 0, Umax));
      p.y = (float)((double)p.y + xrndf(&seedTerr, 0, Vmax));
    }
}
