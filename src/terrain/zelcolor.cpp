// Placeholder bodies: replaced by the real implementation.
#include "terrain/zelcolor.h"

void zelTerrVertexCol(int u, int v) {}
void zelTerrainUpdateCol() {}
void zelInitTerColorLayers() {}
void zelClearTerColorLayers() {}
void zelInitDepositionMap(int id) {}
void zelInitDepMaps() {}
void zelApplyDepositionMap(int map_ind) {}
void zelApplyDepMaps() {}
