// zelexpcmd: export commands of the Generation section (see zelexpcmd.h).
// Bad values are reported with an "ERROR : " line, so unattended runs fail.
#include "script/zelexpcmd.h"

#include <cstring>

#include "core/zellog.h"
#include "export/zelexports.h"
#include "script/zelin.h"
#include "terrain/zeldef.h"

// A token cut by the end of the file carries the end mark: no file name.
static void zelExportTo(const zelExportFormat& f, const char* cmd, const char* file) {
  if (file[0] == '\0' || std::strchr(file, '\xFF')) {
    zelError(ZEL_TO_LOG, "%s needs a file name.\n", cmd);
    return;
  }
  zelExportTerrain(f, file);
}

static void zelGenExportLod(FILE* fp) {
  int step = 0;
  if (!zelScanInt(fp, &step) || step < 1) {
    zelError(ZEL_TO_LOG, "EXPORT_LOD needs a step of at least 1; it stays %d.\n", zelExportLod);
    return;
  }
  zelExportLod = step;
  zelLog("Export mesh step set to %d.\n", zelExportLod);
}

static void zelGenExportShadows(FILE* fp) {
  char value[ZEL_TOKEN_LEN];
  zelScanString(fp, value);
  if (std::strcmp(value, "YES") == 0 || std::strcmp(value, "NO") == 0) {
    BzelExportShadows = value[0] == 'Y';
    zelLog("Export colours with shadows: %s.\n", value);
  } else {
    zelError(ZEL_TO_LOG, "EXPORT_SHADOWS takes YES or NO, not '%s'.\n", value);
  }
}

bool zelGenExportCommand(FILE* fp, const char* cmd) {
  char file[ZEL_TOKEN_LEN];
  if (const zelExportFormat* f = zelFindExportCommand(cmd)) {
    zelScanString(fp, file);
    zelExportTo(*f, cmd, file);
  } else if (std::strcmp(cmd, "EXPORT") == 0) {
    char name[ZEL_TOKEN_LEN];
    zelScanString(fp, name);
    zelScanString(fp, file);
    const zelExportFormat* g = zelFindExportFormat(name);
    if (g)
      zelExportTo(*g, cmd, file);
    else
      zelError(ZEL_TO_LOG, "Unknown export format '%s' (known: %s).\n", name, zelExportFormatNames().c_str());
  } else if (std::strcmp(cmd, "EXPORT_LOD") == 0) {
    zelGenExportLod(fp);
  } else if (std::strcmp(cmd, "EXPORT_SHADOWS") == 0) {
    zelGenExportShadows(fp);
  } else {
    return false;
  }
  return true;
}
