// zelenginecmd: IMPORT_HEIGHTMAP and GROW_VEGETATION (see zelenginecmd.h).
#include "script/zelenginecmd.h"

#include <cstring>
#include <string>

#include "core/zellog.h"
#include "export/zelheightin.h"
#include "script/zelin.h"
#include "terrain/zelcolor.h"
#include "terrain/zeldef.h"
#include "terrain/zelerode.h"
#include "terrain/zelgrid.h"
#include "terrain/zelnormals.h"
#include "terrain/zelrivers.h"
#include "terrain/zelshadw.h"
#include "vegetation/zelveg.h"

// Every layer derived from the heights is made again for the imported land,
// so an export right after the import never shows the previous land's
// normals, colours or shadows; its rain and rivers are gone with it. Shadows
// are cast again where the previous land had any (a land never shadowed, or
// under no usable sun, stays lit as it was).
static void zelImportedLandLayers() {
  bool shadowed = false;
  for (float s : terrainShdw.cells()) shadowed = shadowed || s != 0;
  zelInitErosionLayers();
  zelInitDrainageLayer();
  zelComputeTerrainNormals();
  zelTerrainUpdateMinMaxH();
  zelTerrainUpdateWeights();
  zelTerrainUpdateCol();
  if (shadowed) zelTerrainUpdShadows();
}

bool zelImportHeightMapLogged(const char* path) {
  std::string why;
  if (!zelImportHeightMap(path, &why)) {
    zelError(ZEL_TO_BOTH, "Height map '%s' not imported: %s; the land stays as it was.\n", path, why.c_str());
    return false;
  }
  zelLogOut("Height map '%s' imported.\n", path);
  zelImportedLandLayers();
  return true;
}

bool zelGenEngineCommand(FILE* fp, const char* cmd) {
  if (std::strcmp(cmd, "IMPORT_HEIGHTMAP") == 0) {
    char file[ZEL_TOKEN_LEN];
    if (zelScanLineValue(fp, cmd, "file name", file)) zelImportHeightMapLogged(file);
  } else if (std::strcmp(cmd, "GROW_VEGETATION") == 0) {
    zelGrowShownVegetation();
  } else {
    return false;
  }
  return true;
}
