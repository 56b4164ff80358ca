// Placeholder bodies: replaced by the real implementation.
#include "terrain/zelshadw.h"

float zelGetH(float x, float y) { return {}; }
zelv3 zelGetNormal(float x, float y) { return {}; }
bool zelIsOutOfBounds(float x, float y, float z) { return {}; }
float zelIsVertexCov(int i, int j) { return {}; }
void zelShadowsAntialias() {}
void zelTerrainUpdShadows() {}
