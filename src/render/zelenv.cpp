// zelenv: environment and lights applied through the graphics hooks (see zelenv.h).
#include "render/zelenv.h"

#include "core/zelgfx.h"
#include "core/zellog.h"
#include "terrain/zelcolor.h"
#include "terrain/zeldef.h"
#include "terrain/zeltexcoord.h"

// Sets the lights through zelInitLights, so a caller needs no separate call for them; the lights'
// message comes before this one's.
void zelInitEnv() {
  zelGfx.clearColor(skyMat.data());
  zelGfx.fog(zelFogDens, zelFogColor.data());
  zelInitLights();
  zelInitTexCoords();
  zelTerrainUpdateCol();
  zelLog("Environment Updated.\n");
}

// Passes only a position and a diffuse colour per light, the sun's as 0, the water's as 1.
void zelInitLights() {
  zelGfx.light(0, SunLightPos.data(), SunLightDiff.data());
  zelGfx.light(1, WaterLightPos.data(), WaterLightDiff.data());
  zelLogOut("Lights Initialized.\n");
}
