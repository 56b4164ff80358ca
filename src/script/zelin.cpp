// zelin: the scanners of the script language and the master parser that finds
// a named script in a file and hands its sections to their readers (see zelin.h).
#include "script/zelin.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/zelfile.h"  // zelOpenRead: only regular files, never blocking
#include "core/zellog.h"
#include "core/zelstop.h"      // a stopped script reads no further
#include "script/zelvocab.h"   // zelNearestSection: misspelt section names

zelScriptState zelScript = {"", "", nullptr, false, 0};

// What the last scan saw, written by every token, word and number scan.
struct zelScanState {
  zelTokenEnd tokenEnd = ZEL_END_SPACE;  // what ended the last token or word
  bool consumed = false;                 // the last value reader took a number
  int ownMissing = 0;                    // zelOwnMissingNumber guards alive
  int line = 1;                          // line of the next character of the stream
  int tokenLine = 1;                     // line where the last token or word began
  int keywordLine = 0;                   // line of the last keyword a reader marked
  const char* runFile = nullptr;         // the file and script being run, for error
  const char* runScript = nullptr;       // places; null outside a run
  struct {
    const char* name = nullptr;  // the section being run; null outside one
    int line = 0;                // the line of its name
    bool unendedReported = false;
  } section;                     // for the error of a missing END
};
static zelScanState zelScan;

void zelMixSeeds(uint32_t n) {
  zelScript.seedMixOn = true;
  zelScript.seedMix = n;
}

uint32_t zelMixedSeed(uint32_t s) {
  return zelScript.seedMixOn ? s ^ (uint32_t)(zelScript.seedMix * 2654435761u) : s;
}

void zelMarkKeyword(const char* kw) {
  if (!kw[0]) return;  // the empty word or token between two blanks
  zelScan.keywordLine = zelScan.tokenLine;
  if (!zelScan.section.name || zelScan.section.unendedReported) return;
  if (!zelSectionReader(kw) && std::strcmp(kw, "ENDSCRIPT") != 0) return;
  zelScan.section.unendedReported = true;
  zelError(ZEL_TO_LOG, "section %s of line %d has no END before '%s': its reader takes the rest as its own.\n",
           zelScan.section.name, zelScan.section.line, kw);
}

void zelSectionRanOut() {
  if (!zelScan.section.name || zelScan.section.unendedReported) return;
  zelScan.section.unendedReported = true;
  zelError(ZEL_TO_LOG, "section %s of line %d has no END before the end of the file.\n", zelScan.section.name,
           zelScan.section.line);
}

// Counts a line end read from the stream: a line feed, a carriage return,
// and a carriage return and line feed together once.
static void zelCountLine(int c, int before) {
  if (c == '\r' || (c == '\n' && before != '\r')) zelScan.line++;
}

// "FILE:LINE" of the keyword being run, for error lines.
static std::string zelScriptPlace() {
  if (!zelScan.runFile || zelScan.keywordLine <= 0) return "";
  return std::string(zelScan.runFile) + ":" + std::to_string(zelScan.keywordLine) + " (script " +
         zelScan.runScript + ")";
}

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
  zelScan.tokenLine = zelScan.line;
  for (int reads = 0; reads < ZEL_TOKEN_LEN; reads++) {
    int c = std::fgetc(fp);
    if (c == EOF) {
      *atEnd = true;
      zelScan.tokenEnd = ZEL_END_FILE;
      break;
    }
    if (!keep(c)) {
      zelCountLine(c, 0);  // the line feed of a CR LF is consumed uncounted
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

bool zelScanLineValue(FILE* fp, const char* kw, const char* what, char* value) {
  value[0] = '\0';
  if (zelLastTokenEnd() == ZEL_END_LINE || zelLastTokenEnd() == ZEL_END_FILE) {
    zelError(ZEL_TO_LOG, "%s needs its %s on the same line.\n", kw, what);
    return false;
  }
  const long mark = std::ftell(fp);
  const int line = zelScan.line;
  zelScanString(fp, value);
  if (zelLastTokenEnd() == ZEL_END_CUT) {
    char rest[ZEL_TOKEN_LEN];
    do zelScanString(fp, rest);
    while (zelLastTokenEnd() == ZEL_END_CUT);
    zelError(ZEL_TO_LOG, "%s: %ss of more than %d characters are refused ('%.40s...').\n", kw, what,
             ZEL_TOKEN_LEN - 1, value);
    return false;
  }
  if (value[0] == '\0' || std::strchr(value, ZEL_EOF_MARK)) {
    zelError(ZEL_TO_LOG, "%s needs a %s.\n", kw, what);
    return false;
  }
  if (std::strcmp(value, "END") == 0) {
    if (mark >= 0 && std::fseek(fp, mark, SEEK_SET) == 0) {
      zelScan.line = line;  // END is read again, by the section
      zelScan.tokenEnd = ZEL_END_SPACE;
    }
    zelError(ZEL_TO_LOG, "%s needs a %s before END.\n", kw, what);
    return false;
  }
  return true;
}

void zelScanOnOff(FILE* fp, const char* kw, bool* target) {
  char value[ZEL_TOKEN_LEN];
  if (!zelScanLineValue(fp, kw, "value", value)) return;
  if (std::strcmp(value, "on") == 0 || std::strcmp(value, "off") == 0)
    *target = value[1] == 'n';
  else
    zelError(ZEL_TO_LOG, "%s takes on or off, not '%s'.\n", kw, value);
}

// ---- numbers ----

static bool zelIsNumberChar(int c) {
  return (c >= '0' && c <= '9') || zelIsLetter(c) || c == '.' || c == '+' || c == '-';
}

bool zelScanConsumed() { return zelScan.consumed; }

// The text that stands at `mark` up to the next blank (at most 40
// characters), left in the stream: what an error line shows for a number
// that is not one.
static std::string zelTextAt(FILE* fp, long mark) {
  std::string seen;
  if (mark < 0 || std::fseek(fp, mark, SEEK_SET) != 0) return seen;
  for (int c; seen.size() < 40 && (c = std::fgetc(fp)) != EOF && !zelIsBlank(c);) seen += (char)c;
  std::fseek(fp, mark, SEEK_SET);
  return seen;
}

// Reads the text of one number into `text` (capacity ZEL_TOKEN_LEN) and its
// value. Blanks before it are consumed; of the run of characters that could
// belong to a number, only the prefix that reads as one is, so "INIT" after a
// missing number stays whole in the stream. False when no number stands
// there; then *seen holds the text that does ("" at the end of the file).
static bool zelScanNumber(FILE* fp, char* text, double* value, std::string* seen) {
  zelScan.consumed = false;
  int c = 0, before;
  do {
    before = c;
    c = std::fgetc(fp);
    zelCountLine(c, before);
  } while (zelIsBlank(c));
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
  if (used == 0) *seen = zelTextAt(fp, mark);
  return used > 0;
}

// zelScanNumber for the value `name`, with an error line when no number
// stands there: the target keeps `kept`.
static bool zelScanNumberFor(FILE* fp, const char* name, const char* kept, char* text, double* value) {
  std::string seen;
  if (zelScanNumber(fp, text, value, &seen)) return true;
  if (zelScan.ownMissing > 0) return false;
  if (seen.empty())
    zelError(ZEL_TO_LOG, "%s has no value before the end of the script: %s kept.\n", name, kept);
  else if (seen == "END")
    zelError(ZEL_TO_LOG, "%s has no value before END: %s kept.\n", name, kept);
  else
    zelError(ZEL_TO_LOG, "%s %s is not a number: %s kept.\n", name, seen.c_str(), kept);
  return false;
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
  std::snprintf(kept, sizeof kept, "%.0f", *target);
  if (!zelScanNumberFor(fp, name, kept, text, &v)) return false;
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
  std::snprintf(kept, sizeof kept, "%u", (unsigned)*target);
  if (!zelScanNumberFor(fp, name, kept, text, &v)) return false;
  if (!zelScanWholeValue(name, text, &v, {-ulongEnd, ulongEnd, ZEL_RANGE_ERROR}, kept)) return false;
  // As an unsigned long: a negative seed counts back from 2^64.
  unsigned long long size = (unsigned long long)std::fabs(v);
  *target = (uint32_t)(v < 0 ? 0 - size : size);
  return true;
}

bool zelScanFloatIn(FILE* fp, const char* name, float* target, const zelRange& range) {
  char text[ZEL_TOKEN_LEN], kept[32];
  double v;
  std::snprintf(kept, sizeof kept, "%g", (double)*target);
  if (!zelScanNumberFor(fp, name, kept, text, &v)) return false;
  if (!zelInRange(name, text, &v, range, kept)) return false;
  *target = (float)v;
  return true;
}

void zelScanFloatsIn(FILE* fp, const char* name, float* target, int n, const zelRange& range) {
  for (int i = 0; i < n; i++) zelScanFloatIn(fp, name, &target[i], range);
}

zelOwnMissingNumber::zelOwnMissingNumber() { zelScan.ownMissing++; }
zelOwnMissingNumber::~zelOwnMissingNumber() { zelScan.ownMissing--; }

bool zelScanInt(FILE* fp, int* target) {
  zelOwnMissingNumber own;
  return zelScanInt(fp, "value", target);
}
bool zelScanFloat(FILE* fp, float* target) {
  zelOwnMissingNumber own;
  return zelScanFloat(fp, "value", target);
}

bool zelScanInt(FILE* fp, const char* name, int* target) { return zelScanIntIn(fp, name, target, ZEL_INT_RANGE); }
bool zelScanFloat(FILE* fp, const char* name, float* target) {
  return zelScanFloatIn(fp, name, target, ZEL_FLOAT_RANGE);
}
void zelScanFloats(FILE* fp, const char* name, float* target, int n) {
  zelScanFloatsIn(fp, name, target, n, ZEL_FLOAT_RANGE);
}

void zelResetScriptState() {
  zelScript = {"", "", nullptr, false, 0};
  zelScan.section = {};
  zelScan.keywordLine = 0;
  zelScan.runFile = zelScan.runScript = nullptr;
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

// A word between sections that is written nearly like a section name (one
// or two letters off, or in another case) is most likely a misspelt one: the
// parser skips it as free text, with an error line.
static void zelCheckFreeWord(const char* word) {
  if (const char* near = zelNearestSection(word))
    zelError(ZEL_TO_LOG, "'%s' is no section name (did you mean '%s'?): it and its keywords are skipped as text.\n",
             word, near);
}

static FILE* zelRunSection(FILE* fp, const zelSection& section) {
  zelScan.section = {section.name, zelScan.tokenLine, false};
  fp = section.reader(fp);
  zelScan.section = {};
  return fp;
}

// Reads words up to "ENDSCRIPT", running every section met; other words are
// skipped. A stop request ends the script after the section it came in.
static void zelRunScript(FILE* fp) {
  char word[ZEL_TOKEN_LEN];
  while (!zelStreamEnded(fp) && !zelStopRequested()) {
    zelScanAlphaString(fp, word);
    if (std::strcmp(word, "ENDSCRIPT") == 0) return;
    const zelSection* found = nullptr;
    for (const zelSection& section : zelSections)
      if (std::strcmp(word, section.name) == 0) found = &section;
    if (found) {
      fp = zelRunSection(fp, *found);
    } else {
      zelScan.keywordLine = zelScan.tokenLine;
      zelCheckFreeWord(word);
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
  zelScan.line = 1;
  if (zelFindScript(zelScript.finp, scriptname)) {
    zelScan.runFile = filename;
    zelScan.runScript = scriptname;
    zelLogSetErrorPlace(zelScriptPlace);
    zelRunScript(zelScript.finp);
    zelLogSetErrorPlace(nullptr);
    zelScan.runFile = zelScan.runScript = nullptr;
    zelScan.keywordLine = 0;
  } else {
    zelError(ZEL_TO_LOG, "Script '%s' NOT FOUND in file '%s'.\n", scriptname, filename);
  }
  std::fclose(zelScript.finp);
  zelScript.finp = nullptr;
  zelCopyName(zelScript.zelLastFile, filename);
  zelCopyName(zelScript.zelLastScript, scriptname);
  zelOut("MASTER PARSER : Done.\n");
}
