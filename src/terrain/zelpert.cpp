// Placeholder bodies: replaced by the real implementation.
#include "terrain/zelpert.h"

void zelTerrainPerturbate(int u, int v, int urange, int vrange, int mode) {}
float zelApplyPertFilter(float H, int filter) { return {}; }
