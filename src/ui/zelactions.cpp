// zelactions: the actions shared by keys and menu entries (see zelactions.h).
#include "ui/zelactions.h"

#include <cstring>

#include "core/zelgfx.h"          // quit, redisplay, GL capabilities
#include "core/zellog.h"          // messages
#include "render/zelenv.h"        // zelInitEnv
#include "script/zelin.h"         // zelReadInFile
#include "terrain/zelcolor.h"     // zelTerrainUpdateCol
#include "terrain/zeldef.h"       // switches, camera and settings
#include "terrain/zelgrid.h"      // store, bounds, flat terrain, plant layer
#include "terrain/zelnormals.h"   // normals and weights
#include "terrain/zelshadw.h"     // zelTerrainUpdShadows
#include "terrain/zeltexcoord.h"  // texture coordinates
#include "terrain/zeltfil.h"      // zelVertexAdapt
#include "terrain/zelworld.h"
#include "vegetation/zelveg.h"  // zelGrowShownVegetation

namespace {

// Keys and menu entries reach these small actions through the zelActions table, by id in
// zelRunAction or by name in zelFindAction. Each works on shared globals such as BzelShowHM and
// the camera variables, or calls the terrain layers in a fixed order. Some end by requesting a
// redisplay; textures, gravity and centerCamera request none.
void redisplay() { zelGfx.postRedisplay(); }

void quit() { zelGfx.quit(); }

void heightMap() {
  zelToggleHeightMap();
  redisplay();
}

void textures() {
  BzelTexture = !BzelTexture;
  zelOut(BzelTexture ? "Textures ON.\n" : "Textures OFF.\n");
}

void adaptTexture() {
  zelAdaptTexCoords(0.5f);
  redisplay();
  zelOut("Terrain-Texture (U,V) Adapted.\n");
}

void resetTexture() {
  zelInitTexCoords();
  redisplay();
  zelOut("Terrain-Texture Restored.\n");
}

void gravity() {
  BzelGravity = !BzelGravity;
  zelOut("Gravity ON/OFF.\n");
}

// Normals, weights and height bounds are recomputed before zelVertexAdapt, so whatever it reads of
// them matches the current heights.
void adaptVertices() {
  zelComputeTerrainNormals();
  zelTerrainUpdateWeights();
  zelTerrainUpdateMinMaxH();
  zelVertexAdapt();
  redisplay();
  zelOut("Terrain Vertex Adapted.\n");
}

// Target at the origin; in the 3D view the up vector points up again, in the
// height map the camera goes back over the map's centre.
void centerCamera() {
  targx = targy = targz = 0;
  // The commas make each branch one statement; a semicolon inside the first would cut the else off
  // from its if.
  if (!BzelShowHM)
    upx = 0, upy = 0, upz = 1;
  else
    camx = hmx, camy = hmy, camz = hmz;
}

}  // namespace

// Rows must stay in zelActionId order, because zelRunAction indexes by id and doesn't compare the
// id field: ZEL_ACTION_GRAVITY is 5, so it runs the sixth row. A missing row would leave a null
// run pointer at the end.
const zelAction zelActions[ZEL_ACTION_COUNT] = {
    {ZEL_ACTION_QUIT, "quit", quit},
    {ZEL_ACTION_HEIGHT_MAP, "height-map", heightMap},
    {ZEL_ACTION_TEXTURES, "textures", textures},
    {ZEL_ACTION_ADAPT_TEXTURE, "adapt-texture", adaptTexture},
    {ZEL_ACTION_RESET_TEXTURE, "reset-texture", resetTexture},
    {ZEL_ACTION_GRAVITY, "gravity", gravity},
    {ZEL_ACTION_ADAPT_VERTICES, "adapt-vertices", adaptVertices},
    {ZEL_ACTION_CENTER_CAMERA, "center-camera", centerCamera},
    {ZEL_ACTION_REBUILD_VEGETATION, "rebuild-vegetation", zelRebuildVegetation},
    {ZEL_ACTION_NEW_RANDOM_TERRAIN, "new-random-terrain", zelNewRandomTerrain},
};

// An id outside 0 to 9, ZEL_ACTION_COUNT included, is ignored.
void zelRunAction(zelActionId id) {
  if (id >= 0 && id < ZEL_ACTION_COUNT) zelActions[id].run();
}

// The match is exact and case-sensitive, and name must not be null. The result points into the
// static table, so the caller doesn't free it.
const zelAction* zelFindAction(const char* name) {
  for (const zelAction& a : zelActions)
    if (std::strcmp(a.name, name) == 0) return &a;
  return nullptr;
}

void zelToggleHeightMap() {
  if (!BzelShowHM) {
    zelAnimHM = 0.0f;
    BzelFog = false;
    BzelLit = false;
    zelGfx.setCap(ZEL_CAP_FOG, false);
    zelGfx.setCap(ZEL_CAP_LIGHTING, false);
    pcampos = {camx, camy, camz};
    ptargpos = {targx, targy, targz};
    BzelShowHM = true;
    // Automatic flight and gravity stay off after the switch back; the other branch doesn't set
    // them.
    BzelAutoCam = false;
    BzelGravity = false;
    zelOut("View HeightMap.\n");
  } else {
    zelAnim3D = 0.0f;
    BzelFog = true;
    BzelLit = true;
    zelGfx.setCap(ZEL_CAP_FOG, true);
    zelGfx.setCap(ZEL_CAP_LIGHTING, true);
    upx = 0.0f, upy = 0.0f, upz = 1.0f;
    BzelShowHM = false;
    zelOut("View Terrain.\n");
  }
}

void zelRebuildVegetation() { zelGrowShownVegetation(); }

void zelNewRandomTerrain() {
  // The old land must be stored before zelInitTerrain and the script replace it. The last index is
  // side - 1, so a side of 257 stores 0 to 256.
  zelStoreRegion(0, 0, zelGridSide() - 1, zelGridSide() - 1);
  zelInitTerrain((float)zelCellSpacingU(), (float)zelCellSpacingV());
  zelReadInFile("zm_generation.txt", "STANDARD_PERLIN");
  zelInitEnv();
  zelComputeTerrainNormals();
  zelTerrainUpdateCol();
  zelTerrainUpdateMinMaxH();
  zelTerrainUpdShadows();
}
