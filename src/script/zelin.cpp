// zelin: the scanners of the script language and the master parser that finds
// a named script in a file and hands its sections to their readers (see zelin.h).
#include "script/zelin.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/zelfile.h"  // zelOpenRead: only regular files, never blocking
#include "core/zellog.h"
#include "core/zelstop.h"      // a stopped script reads no further

zelScriptState zelScript = {"", "", nullptr};

// What the last scan saw, written by every token, word and number scan.
struct zelScanState {
  zelTokenEnd tokenEnd = ZEL_END_SPACE;  // what ended the last token or word
  bool consumed = false;                 // the last value reader took a number
};
static zelScanState zelScan;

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

zelTokenEnd zelLastTokenEnd() { return zelScan.tokenEnd; }

// Reads at most ZEL_TOKEN_LEN characters while keep(c) holds; the character
// that stops the run (or the 128th) is consumed and dropped. Returns the
// number of characters stored and whether the end of the file stopped it.
static int zelScanRun(FILE* fp, char* s, bool (*keep)(int), bool* atEnd) {
  int n = 0;
  *atEnd = false;
  zelScan.tokenEnd = ZEL_END_CUT;
  for (int reads = 0; reads < ZEL_TOKEN_LEN; reads++) {
    int c = std::fgetc(fp);
    if (c == EOF) {
      *atEnd = true;
      zelScan.tokenEnd = ZEL_END_FILE;
      break;
    }
    if (!keep(c)) {
      if (c == '\r') zelSkipLineFeed(fp);
      zelScan.tokenEnd = c == '\n' || c == '\r' ? ZEL_END_LINE : ZEL_END_SPACE;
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

// ---- numbers ----

static bool zelIsNumberChar(int c) {
  return (c >= '0' && c <= '9') || zelIsLetter(c) || c == '.' || c == '+' || c == '-';
}

bool zelScanConsumed() { return zelScan.consumed; }

// Reads the text of one number into `text` (capacity ZEL_TOKEN_LEN) and its
// value. Blanks before it are consumed; of the run of characters that could
// belong to a number, only the prefix that reads as one is, so "INIT" after a
// missing number stays whole in the stream. False when no number stands there.
static bool zelScanNumber(FILE* fp, char* text, double* value) {
  zelScan.consumed = false;
  int c;
  do c = std::fgetc(fp);
  while (zelIsBlank(c));
  if (c == EOF) return false;
  std::ungetc(c, fp);
  long mark = std::ftell(fp);
  int n = 0;
  while (n < ZEL_TOKEN_LEN - 1 && (c = std::fgetc(fp)) != EOF && zelIsNumberChar(c)) text[n++] = (char)c;
  text[n] = '\0';
  char* end = text;
  if (n > 0) *value = std::strtod(text, &end);
  int used = (int)(end - text);
  text[used] = '\0';
  if (mark >= 0) {
    std::fseek(fp, mark + used, SEEK_SET);  // gives back all the run did not use
  } else if (c != EOF && n == used) {
    std::ungetc(c, fp);  // unseekable stream: only the character that stopped the run
  }
  zelScan.consumed = used > 0;
  return used > 0;
}

// Brings a value read for `name` into its range; false for a NaN (no value).
static bool zelInRange(const char* name, const char* text, double* v, const zelRange& r, const char* keptText) {
  if (*v != *v) {
    zelError(ZEL_TO_LOG, "%s %s is not a number: %s kept.\n", name, text, keptText);
    return false;
  }
  double used = *v < r.lo ? r.lo : *v > r.hi ? r.hi : *v;
  if (used != *v && r.rule == ZEL_RANGE_ERROR)
    zelError(ZEL_TO_LOG, "%s %s outside %.10g .. %.10g: %.10g used.\n", name, text, r.lo, r.hi, used);
  *v = used;
  return true;
}

// A value read for a whole-number setting: a fraction takes its integer part
// (with an error line), then the range applies.
static bool zelScanWholeValue(const char* name, const char* text, double* v, const zelRange& range,
                              const char* kept) {
  if (*v == *v && std::isfinite(*v) && *v != std::trunc(*v)) {
    zelError(ZEL_TO_LOG, "%s %s is not a whole number: %.0f used.\n", name, text, std::trunc(*v));
    *v = std::trunc(*v);
  }
  return zelInRange(name, text, v, range, kept);
}

static bool zelScanWhole(FILE* fp, const char* name, double* target, const zelRange& range) {
  char text[ZEL_TOKEN_LEN], kept[32];
  double v;
  if (!zelScanNumber(fp, text, &v)) return false;
  std::snprintf(kept, sizeof kept, "%.0f", *target);
  if (!zelScanWholeValue(name, text, &v, range, kept)) return false;
  *target = v;
  return true;
}

bool zelScanIntIn(FILE* fp, const char* name, int* target, const zelRange& range) {
  double v = *target;
  if (!zelScanWhole(fp, name, &v, range)) return false;
  *target = (int)v;  // the range lies within int
  return true;
}

bool zelScanSeed(FILE* fp, const char* name, uint32_t* target) {
  const double ulongEnd = 18446744073709549568.0;  // the last double below 2^64
  char text[ZEL_TOKEN_LEN], kept[32];
  double v;
  if (!zelScanNumber(fp, text, &v)) return false;
  std::snprintf(kept, sizeof kept, "%u", (unsigned)*target);
  if (!zelScanWholeValue(name, text, &v, {-ulongEnd, ulongEnd, ZEL_RANGE_ERROR}, kept)) return false;
  // As an unsigned long: a negative seed counts back from 2^64.
  unsigned long long size = (unsigned long long)std::fabs(v);
  *target = (uint32_t)(v < 0 ? 0 - size : size);
  return true;
}

bool zelScanFloatIn(FILE* fp, const char* name, float* target, const zelRange& range) {
  char text[ZEL_TOKEN_LEN], kept[32];
  double v;
  if (!zelScanNumber(fp, text, &v)) return false;
  std::snprintf(kept, sizeof kept, "%g", (double)*target);
  if (!zelInRange(name, text, &v, range, kept)) return false;
  *target = (float)v;
  return true;
}

void zelScanFloatsIn(FILE* fp, const char* name, float* target, int n, const zelRange& range) {
  for (int i = 0; i < n; i++) zelScanFloatIn(fp, name, &target[i], range);
}

bool zelScanInt(FILE* fp, const char* name, int* target) { return zelScanIntIn(fp, name, target, ZEL_INT_RANGE); }
bool zelScanFloat(FILE* fp, const char* name, float* target) {
  return zelScanFloatIn(fp, name, target, ZEL_FLOAT_RANGE);
}
void zelScanFloats(FILE* fp, const char* name, float* target, int n) {
  zelScanFloatsIn(fp, name, target, n, ZEL_FLOAT_RANGE);
}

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
