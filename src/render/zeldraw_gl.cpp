// Placeholder bodies: replaced by the real implementation.
#include "render/zeldraw_gl.h"

void zelDrawTerrain() {}
void zelDrawWater(float us, float vs, int planes) {}
