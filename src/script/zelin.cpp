// zelin: the master parser that finds a named script in a file and hands its
// sections to their readers (see zelin.h).
#include "script/zelin.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/zelfile.h"  // zelOpenRead: only regular files, never blocking
#include "core/zellog.h"
#include "core/zelstop.h"      // a stopped script reads no further
#include "script/zelnatcmd.h"  // the Landform section

zelScriptState zelScript = {"", "", nullptr};

void zelResetScriptState() {
  zelScript.zelLastFile[0] = '\0';
  zelScript.zelLastScript[0] = '\0';
  zelScript.finp = nullptr;
}

// Reads tokens up to the first one equal to the script name.
static bool zelFindScript(FILE* fp, const char* scriptname) {
  char token[ZEL_TOKEN_LEN];
  while (!zelStreamEnded(fp)) {
    zelScanString(fp, token);
    if (std::strcmp(token, scriptname) == 0) return true;
  }
  return false;
}

struct zelSection {
  const char* name;
  FILE* (*reader)(FILE*);
};

static const zelSection zelSections[] = {
    {"General", zelReadGeneral},       {"Export", zelReadExport},
    {"Camera", zelReadCam},            {"Terrain", zelReadTerrain},
    {"WorldEnvironment", zelReadEnv},  {"Physics", zelReadPhysics},
    {"Vegetation", zelReadVeget},      {"Generation", zelReadGen},
    {"Erosion", zelReadErosion},       {"Landform", zelReadLandform},
};

zelSectionReaderFn zelSectionReader(const char* name) {
  for (const zelSection& section : zelSections)
    if (std::strcmp(name, section.name) == 0) return section.reader;
  return nullptr;
}

// Reads words up to "ENDSCRIPT", running every section met; other words are
// skipped. A stop request ends the script after the section it came in.
static void zelRunScript(FILE* fp) {
  char word[ZEL_TOKEN_LEN];
  while (!zelStreamEnded(fp) && !zelStopRequested()) {
    zelScanAlphaString(fp, word);
    if (std::strcmp(word, "ENDSCRIPT") == 0) return;
    for (const zelSection& section : zelSections)
      if (std::strcmp(word, section.name) == 0) {
        fp = section.reader(fp);
        break;
      }
  }
}

// Copies at most 127 characters; the reload passes zelScript.zelLastFile itself,
// which is left as it is.
static void zelCopyName(char* dst, const char* src) {
  if (dst == src) return;
  std::strncpy(dst, src, ZEL_TOKEN_LEN - 1);
  dst[ZEL_TOKEN_LEN - 1] = '\0';
}

void zelReadInFile(const char* filename, const char* scriptname) {
  zelScript.finp = zelOpenRead(filename, "r");
  if (!zelScript.finp) {
    zelError(ZEL_TO_BOTH, "Input File '%s' not found.\n", filename);
    return;
  }
  zelLog("MASTER PARSER : Reading Inputs...\n");
  zelOut("MASTER PARSER : Reading Inputs... ");
  if (zelFindScript(zelScript.finp, scriptname))
    zelRunScript(zelScript.finp);
  else
    zelError(ZEL_TO_LOG, "Script '%s' NOT FOUND in file '%s'.\n", scriptname, filename);
  std::fclose(zelScript.finp);
  zelScript.finp = nullptr;
  zelCopyName(zelScript.zelLastFile, filename);
  zelCopyName(zelScript.zelLastScript, scriptname);
  zelOut("MASTER PARSER : Done.\n");
}
