// Placeholder bodies: replaced by the real implementation.
#include "terrain/zelnoise.h"

void zelTerrainVertexGen(int u, int v) {}
void zelTerrainInitRandom() {}
void zelTerrainInterpolNoise(int wavelen) {}
void zelInterpolateU(int u, int U, int v) {}
void zelInterpolateV(int v, int V, int u) {}
void zelTerrainVertexVarUV() {}
