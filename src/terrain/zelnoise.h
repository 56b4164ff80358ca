// zelnoise: white noise, value-noise smoothing by cosine interpolation, and
// random x/y jitter of the vertices. All draws come from seedTerr.
#pragma once

void zelTerrainVertexGen(int u, int v);       // height := rndf(seedTerr, 1.0)
void zelTerrainInitRandom();                  // every height, v-major
void zelTerrainInterpolNoise(int wavelen);    // lattice spacing wavelen; below 1: error line, no change
void zelInterpolateU(int u, int U, int v);    // re-blends the vertices strictly between [u][v] and [U][v]
void zelInterpolateV(int v, int V, int u);    // the same along v
void zelTerrainVertexVarUV();                 // x += xrndf(0, Umaxvar), y += xrndf(0, Vmaxvar)
