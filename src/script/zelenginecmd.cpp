// zelenginecmd: IMPORT_HEIGHTMAP and GROW_VEGETATION (see zelenginecmd.h).
#include "script/zelenginecmd.h"

#include <cstring>
#include <string>

#include "core/zellog.h"
#include "export/zelheightin.h"
#include "script/zelin.h"
#include "vegetation/zelplants.h"

bool zelImportHeightMapLogged(const char* path) {
  std::string why;
  if (!zelImportHeightMap(path, &why)) {
    zelError(ZEL_TO_BOTH, "Height map '%s' not imported: %s; the land stays as it was.\n", path, why.c_str());
    return false;
  }
  zelLogOut("Height map '%s' imported.\n", path);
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
