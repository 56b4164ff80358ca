// Placeholder bodies: replaced by the real implementation.
#include "terrain/zeltfil.h"

void zelApplyTerrainFilter(int filter, float* par) {}
void zelVertexAdapt() {}
