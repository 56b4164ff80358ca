// zelexpcmd: export commands of the Generation section (see zelexpcmd.h).
// Bad values are reported with an "ERROR : " line, so unattended runs fail.
#include "script/zelexpcmd.h"

#include <cstring>

#include "core/zellog.h"
#include "export/zelexports.h"
#include "script/zelin.h"
#include "terrain/zeldef.h"

// Runs the export commands of a script. zelGenExportCommand looks the word up among the
// single-format commands first, then tries the three general ones, and file names are read here
// for both kinds of export. EXPORT_LOD and EXPORT_SHADOWS write no file; they change shared
// settings that last until set again.
bool zelScanFileName(FILE* fp, const char* cmd, char* file) {
  return zelScanLineValue(fp, cmd, "file name", file);
}

static void zelGenExportLod(FILE* fp) {
  int step = 0;
  // The value goes into a local first, so a missing or too small step leaves zelExportLod as it
  // was.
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
    // Only YES and NO get here, so the first letter decides.
    BzelExportShadows = value[0] == 'Y';
    zelLog("Export colours with shadows: %s.\n", value);
  } else {
    zelError(ZEL_TO_LOG, "EXPORT_SHADOWS takes YES or NO, not '%s'.\n", value);
  }
}

// EXPORT format file: both on the line of the command.
static void zelGenExportByName(FILE* fp) {
  char name[ZEL_TOKEN_LEN], file[ZEL_TOKEN_LEN];
  // Tested before reading, since the next read would otherwise take a word from the following line
  // as the format.
  if (zelLastTokenEnd() == ZEL_END_LINE) {
    zelError(ZEL_TO_LOG, "EXPORT needs a format and a file name on its line.\n");
    return;
  }
  zelScanString(fp, name);
  // The name is read before the format is looked up, so even with an unknown format it is not left
  // behind to run as a command.
  if (!zelScanFileName(fp, "EXPORT", file)) return;
  if (const zelExportFormat* f = zelFindExportFormat(name))
    zelExportTerrain(*f, file);
  else
    zelError(ZEL_TO_LOG, "Unknown export format '%s' (known: %s).\n", name, zelExportFormatNames().c_str());
}

bool zelGenExportCommand(FILE* fp, const char* cmd) {
  char file[ZEL_TOKEN_LEN];
  if (const zelExportFormat* f = zelFindExportCommand(cmd)) {
    if (zelScanFileName(fp, cmd, file)) zelExportTerrain(*f, file);
  } else if (std::strcmp(cmd, "EXPORT") == 0) {
    zelGenExportByName(fp);
  } else if (std::strcmp(cmd, "EXPORT_LOD") == 0) {
    zelGenExportLod(fp);
  } else if (std::strcmp(cmd, "EXPORT_SHADOWS") == 0) {
    zelGenExportShadows(fp);
  } else {
    return false;
  }
  // True means the command was recognised, even if its value was refused.
  return true;
}
