// Placeholder bodies: replaced by the real implementation.
#include "render/zelshow_gl.h"

void zelShowTerrainNormals(float r, float g, float b) {}
void zelShowCamPath() {}
void zelShowTerrBox() {}
void zelShowPointer() {}
void zelShowZeroPlane(float us, float vs) {}
void zelShowHMap(float x, float y, float z, float aspect) {}
void zelDisplayHM() {}
