// zelgfx: no-op defaults of the graphics hooks (see zelgfx.h).
#include "core/zelgfx.h"

namespace {
void noCap(zelCap, bool) {}
void noColor(const float*) {}
void noFog(float, const float*) {}
void noLight(int, const float*, const float*) {}
void noLightPos(int, const float*) {}
void noTexture(int, int, int, zelTexFormat, const unsigned char*) {}
void noLookAt(zelv3, zelv3, zelv3) {}
void noList(int) {}
void noArgs() {}
void noXYZ(float, float, float) {}
void noRotate(float, float, float, float) {}
void noMaterial(zelMaterialParam, const float*) {}
void noWidth(float) {}
void noLine(zelv3, zelv3) {}
void noSphere(float, int, int) {}
void noCylinder(float, float, float, int, int) {}
void noCone(float, float, int, int) {}

const zelGfxHooks kNoGfx = {noCap,   noColor,  noFog,    noLight,    noLightPos, noTexture,
                            noLookAt, noList,  noArgs,   noArgs,     noArgs,     noXYZ,
                            noRotate, noXYZ,   noXYZ,    noMaterial, noWidth,    noLine,
                            noSphere, noCylinder, noCone};
}  // namespace

zelGfxHooks zelGfx = kNoGfx;

void zelGfxReset() { zelGfx = kNoGfx; }
