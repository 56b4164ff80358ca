// Placeholder bodies: replaced by the real implementation.
#include "render/zelscene_gl.h"

void zelDisplay3D() {}
void zelShowHorizonPlane(float us, float vs) {}
void zelShowSky(float us, float vs) {}
void zelPuts(int x, int y, int z, const char* format, ...) {}
void zelShowInfo(float x, float y, float z) {}
