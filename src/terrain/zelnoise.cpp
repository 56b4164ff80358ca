// zelnoise: white noise, value-noise smoothing and vertex jitter (see zelnoise.h).
// Depends on zelrng for every draw (global seed seedTerr) and on zelinterpol
// for the cosine blend.
#include "terrain/zelnoise.h"

#include "core/zelinterpol.h"  // zelCosineInterpolate
#include "core/zellog.h"       // error line for a bad wavelength
#include "core/zelrng.h"       // rndf, xrndf
#include "terrain/zeldef.h"    // terrain, seedTerr, Umaxvar, Vmaxvar

void zelTerrainVertexGen(int u, int v) { terrain[u][v].z = rndf(&seedTerr, 1.0f); }

void zelTerrainInitRandom() {
  for (int v = 0; v < zelGridSide(); v++)
    for (int u = 0; u < zelGridSide(); u++) zelTerrainVertexGen(u, v);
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

void zelTerrainVertexVarUV() {
  for (int v = 0; v < zelGridSide(); v++)
    for (int u = 0; u < zelGridSide(); u++) {
      zelv3& p = terrain[u][v];
      p.x = (float)((double)p.x + xrndf(&seedTerr, 0, Umaxvar));
      p.y = (float)((double)p.y + xrndf(&seedTerr, 0, Vmaxvar));
    }
}
