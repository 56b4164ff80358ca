// zelin: the scanners of the script language and the master parser that finds
// a named script in a file and hands its sections to their readers (see zelin.h).
#include "script/zelin.h"

#include <cstring>

#include "core/zelfile.h"  // zelOpenRead: only regular files, never blocking
#include "core/zellog.h"
#include "script/zelnatcmd.h"  // the Landform section

char zelLastFile[ZEL_TOKEN_LEN];
char zelLastScript[ZEL_TOKEN_LEN];
FILE* finp = nullptr;

static const char ZEL_EOF_MARK = '\xFF';  // ends a token cut by the end of the file

bool zelStreamEnded(FILE* fp) { return std::feof(fp) || std::ferror(fp); }

static bool zelIsBlank(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

static bool zelIsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// After a carriage return that ended a token or word: a line feed right after
// it belongs to the same line end and is consumed too.
static void zelSkipLineFeed(FILE* fp) {
  int c = std::fgetc(fp);
  if (c == '\n') return;
  if (c == EOF) {
    // Seeing the end here must not end the file earlier than for "\n"; a
    // read error shows again on the next read.
    std::clearerr(fp);
    return;
  }
  std::ungetc(c, fp);
}

static zelTokenEnd lastTokenEnd = ZEL_END_SPACE;

zelTokenEnd zelLastTokenEnd() { return lastTokenEnd; }

// Reads at most ZEL_TOKEN_LEN characters while keep(c) holds; the character
// that stops the run (or the 128th) is consumed and dropped. Returns the
// number of characters stored and whether the end of the file stopped it.
static int zelScanRun(FILE* fp, char* s, bool (*keep)(int), bool* atEnd) {
  int n = 0;
  *atEnd = false;
  lastTokenEnd = ZEL_END_CUT;
  for (int reads = 0; reads < ZEL_TOKEN_LEN; reads++) {
    int c = std::fgetc(fp);
    if (c == EOF) {
      *atEnd = true;
      lastTokenEnd = ZEL_END_FILE;
      break;
    }
    if (!keep(c)) {
      if (c == '\r') zelSkipLineFeed(fp);
      lastTokenEnd = c == '\n' || c == '\r' ? ZEL_END_LINE : ZEL_END_SPACE;
      break;
    }
    if (reads == ZEL_TOKEN_LEN - 1) break;  // the 128th character is lost
    s[n++] = (char)c;
  }
  s[n] = '\0';
  return n;
}

static bool zelNotBlank(int c) { return !zelIsBlank(c); }

void zelScanString(FILE* fp, char* s) {
  bool atEnd;
  int n = zelScanRun(fp, s, zelNotBlank, &atEnd);
  if (!atEnd) return;
  if (n > ZEL_TOKEN_LEN - 2) n = ZEL_TOKEN_LEN - 2;
  s[n] = ZEL_EOF_MARK;
  s[n + 1] = '\0';
}

void zelScanAlphaString(FILE* fp, char* s) {
  bool atEnd;
  zelScanRun(fp, s, zelIsLetter, &atEnd);
}

bool zelScanInt(FILE* fp, int* target) {
  int value;
  if (std::fscanf(fp, "%d", &value) != 1) return false;
  *target = value;
  return true;
}

bool zelScanFloat(FILE* fp, float* target) {
  float value;
  if (std::fscanf(fp, "%f", &value) != 1) return false;
  *target = value;
  return true;
}

void zelScanFloats(FILE* fp, float* target, int n) {
  for (int i = 0; i < n; i++) zelScanFloat(fp, &target[i]);
}

bool zelScanULong(FILE* fp, unsigned long* target) {
  unsigned long value;
  if (std::fscanf(fp, "%lu", &value) != 1) return false;
  *target = value;
  return true;
}

void zelResetScriptState() {
  zelLastFile[0] = '\0';
  zelLastScript[0] = '\0';
  finp = nullptr;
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

// Reads words up to "ENDSCRIPT", running every section met; other words are skipped.
static void zelRunScript(FILE* fp) {
  char word[ZEL_TOKEN_LEN];
  while (!zelStreamEnded(fp)) {
    zelScanAlphaString(fp, word);
    if (std::strcmp(word, "ENDSCRIPT") == 0) return;
    for (const zelSection& section : zelSections)
      if (std::strcmp(word, section.name) == 0) {
        fp = section.reader(fp);
        break;
      }
  }
}

// Copies at most 127 characters; the reload passes zelLastFile itself.
static void zelCopyName(char* dst, const char* src) {
  if (dst == src) return;
  std::strncpy(dst, src, ZEL_TOKEN_LEN - 1);
  dst[ZEL_TOKEN_LEN - 1] = '\0';
}

void zelReadInFile(const char* filename, const char* scriptname) {
  finp = zelOpenRead(filename, "r");
  if (!finp) {
    zelError(ZEL_TO_BOTH, "Input File '%s' not found.\n", filename);
    return;
  }
  zelLog("MASTER PARSER : Reading Inputs...\n");
  zelOut("MASTER PARSER : Reading Inputs... ");
  if (zelFindScript(finp, scriptname))
    zelRunScript(finp);
  else
    zelError(ZEL_TO_LOG, "Script '%s' NOT FOUND in file '%s'.\n", scriptname, filename);
  std::fclose(finp);
  finp = nullptr;
  zelCopyName(zelLastFile, filename);
  zelCopyName(zelLastScript, scriptname);
  zelOut("MASTER PARSER : Done.\n");
}
