// Placeholder bodies: replaced by the real implementation.
#include "terrain/zelnormals.h"

void zelComputeLocalNormal(int u, int v) {}
void zelComputeTerrainNormals() {}
void zelTerrainUpdateWeights() {}
void zelInitAdapt() {}
void zelSetAdaptVertex(int u, int v) {}
void zelComputeAdaptMesh(float tol) {}
