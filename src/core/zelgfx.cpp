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
// Shared by the hooks without arguments, quit included: by default quit returns, and the caller's
// next statement runs.
void noArgs() {}
void noXYZ(float, float, float) {}
void noRotate(float, float, float, float) {}
void noMaterial(zelMaterialParam, const float*) {}
void noWidth(float) {}
void noLine(zelv3, zelv3) {}
void noSphere(float, int, int) {}
void noCylinder(float, float, float, int, int) {}
void noCone(float, float, int, int) {}
bool noIsEnabled(zelCap) { return false; }
void noBool(bool) {}
void noPolyMode(zelPolyMode) {}
void noFloat(float) {}
void noTwoInts(int, int) {}
int noElapsed() { return 0; }
// Writes nothing, so a caller must give both sizes a value before asking.
void noSize(int*, int*) {}

// Designated initialisers must follow the declaration order in zelGfxHooks. A hook left out here
// would be a null pointer and crash when called, so a new one needs its entry at the matching
// place.
const zelGfxHooks kNoGfx = {
    .setCap = noCap,           .clearColor = noColor,    .fog = noFog,
    .light = noLight,          .lightPosition = noLightPos, .uploadTexture = noTexture,
    .lookAt = noLookAt,        .beginList = noList,      .endList = noArgs,
    .pushMatrix = noArgs,      .popMatrix = noArgs,      .translate = noXYZ,
    .rotate = noRotate,        .scale = noXYZ,           .color3f = noXYZ,
    .material = noMaterial,    .lineWidth = noWidth,     .line = noLine,
    .solidSphere = noSphere,   .cylinder = noCylinder,   .solidCone = noCone,
    .isEnabled = noIsEnabled,  .shadeModel = noBool,     .polygonMode = noPolyMode,
    .fogDensity = noFloat,     .deleteLists = noTwoInts, .elapsedMs = noElapsed,
    .fullScreen = noArgs,      .reshapeWindow = noTwoInts, .postRedisplay = noArgs,
    .quit = noArgs,            .windowSize = noSize,     .projection = noTwoInts};
}  // namespace

// A copy, so replacing single hooks leaves kNoGfx intact for zelGfxReset. It must stay below
// kNoGfx, as globals in one source file are initialised in order.
zelGfxHooks zelGfx = kNoGfx;

// Assigns the whole table, so hooks set one by one do not survive.
void zelGfxReset() { zelGfx = kNoGfx; }
