// zelin: the script language. zelReadInFile finds a named script in a file and
// runs its sections in file order; each section reader applies its keywords the
// moment they are read.
//
// Lexical rules: a token ends at the first whitespace character, a word at the
// first non-letter; that one ending character is consumed. A carriage return
// directly followed by a line feed counts as one line end, so CR LF files read
// exactly like LF files. A token or word holds at most 127 characters; the
// 128th is lost. A token that runs into the end of the file keeps the end-of-file
// mark '\xFF' after its characters, so it equals no name or keyword. A
// malformed number stays in the stream (see the value readers below).
#pragma once
#include <cstdint>
#include <cstdio>

constexpr int ZEL_TOKEN_LEN = 128;  // token buffer of every reader, terminator included

// The master parser's state, written only by zelReadInFile (one run at a time)
// and zelResetScriptState; the reload command and the information overlay
// read the names. The seed mix is set by the --seed option (zelMixSeeds).
struct zelScriptState {
  char zelLastFile[ZEL_TOKEN_LEN];    // file of the last script file that could be opened
  char zelLastScript[ZEL_TOKEN_LEN];  // its script name
  FILE* finp;                         // stream of the script being run; null between runs
  bool seedMixOn;                     // every SETSEED mixes its seed with seedMix
  uint32_t seedMix;                   // the --seed N of the command line
};
extern zelScriptState zelScript;

// From now on every SETSEED s sets the seed zelMixedSeed(s) instead of s.
void zelMixSeeds(uint32_t n);
// s XOR (n x 2654435761) modulo 2^32 while a mix is on, else s: for one n
// each script seed gives its own seed, and n = 0 leaves the seeds as written.
uint32_t zelMixedSeed(uint32_t s);

// While a script runs, every error line is followed by the place of the
// keyword or command being run, "  at FILE:LINE (script NAME)" (zellog).
//
// Section readers call this right after reading each keyword: it notes the
// keyword's line, and a section name or ENDSCRIPT read as a keyword means the
// section has no END: one error line for the section (it still reads on).
void zelMarkKeyword(const char* kw);
// A section reader that met the end of the file before END calls this.
void zelSectionRanOut();

void zelReadInFile(const char* filename, const char* scriptname);
void zelScanString(FILE* fp, char* s);       // one whitespace-delimited token
void zelScanAlphaString(FILE* fp, char* s);  // one word of letters

// What ended the last token or word: a character on the same line, a line
// end, the 128-character cap (the rest stays in the stream), the file's end.
enum zelTokenEnd { ZEL_END_SPACE, ZEL_END_LINE, ZEL_END_CUT, ZEL_END_FILE };
zelTokenEnd zelLastTokenEnd();

// The value of a keyword that takes one word or file name (`what`, for the
// error lines) on the keyword's own line, as the newer keywords and commands
// do: false with an error line when the keyword ended its line, when no value
// stands there or the end of the file cuts it, when it is longer than 127
// characters (the rest is read too), or when it is END, which is then left
// in the stream so the section still ends there.
bool zelScanLineValue(FILE* fp, const char* kw, const char* what, char* value);

// "on" or "off" on the keyword's line into *target; otherwise an error line
// and the target keeps its value.
void zelScanOnOff(FILE* fp, const char* kw, bool* target);

FILE* zelReadGeneral(FILE* fp);
FILE* zelReadCam(FILE* fp);
FILE* zelReadTerrain(FILE* fp);
FILE* zelReadEnv(FILE* fp);
FILE* zelReadPhysics(FILE* fp);
FILE* zelReadVeget(FILE* fp);
FILE* zelReadExport(FILE* fp);
FILE* zelReadGen(FILE* fp);
FILE* zelReadErosion(FILE* fp);
FILE* zelReadLandform(FILE* fp);  // zelnatcmd.cpp, with the commands it sets up

void zelResetScriptState();  // empties zelLastFile and zelLastScript

// The reader of the section of that name ("General", "Terrain", ...); nullptr
// for a word that names no section.
using zelSectionReaderFn = FILE* (*)(FILE*);
zelSectionReaderFn zelSectionReader(const char* name);

// Loads the image file `name` as texture `id`; returns ZEL_TEXTURE_LOADED or
// the loader's error code. The texture keywords call it; the application
// installs the image reader (the TGA loader) at start-up, tests likewise.
// While none is installed the keywords report the file as not loaded.
using zelTextureLoader = int (*)(const char* name, int id);
extern zelTextureLoader zelLoadTexture;
constexpr int ZEL_TEXTURE_LOADED = 1;

// True at the end of the file or after a read error (a directory opened as a
// script file reads nothing but never reaches its end).
bool zelStreamEnded(FILE* fp);

// Value readers shared by the section readers. A number is the longest
// prefix of the text after any blanks that reads as one (decimal, exponent,
// hexadecimal, "inf", "nan"); when the text there is no number, nothing of it
// is consumed, so the next keyword is read whole. Each reader stores into its
// target only when a number was read (then true).
//
// Every value has a range. Past it, the value is brought to the nearest end:
// with an error line naming the keyword, the value typed and the value used
// (ZEL_RANGE_ERROR), or silently where that is the rule (ZEL_RANGE_NEAREST).
// An integer that overflows int is out of range like any other. A NaN is no
// value: an error line, and the target keeps what it held. An integer setting
// given a fraction takes the integer part, with an error line.
enum zelRangeRule { ZEL_RANGE_ERROR, ZEL_RANGE_NEAREST };
struct zelRange {
  double lo, hi;
  zelRangeRule rule;
};
constexpr zelRange ZEL_INT_RANGE = {-2147483648.0, 2147483647.0, ZEL_RANGE_ERROR};
constexpr zelRange ZEL_FLOAT_RANGE = {-3.4028234663852886e38, 3.4028234663852886e38, ZEL_RANGE_ERROR};

bool zelScanIntIn(FILE* fp, const char* name, int* target, const zelRange& range);
bool zelScanFloatIn(FILE* fp, const char* name, float* target, const zelRange& range);
// n floats of one range, each kept when it does not read.
void zelScanFloatsIn(FILE* fp, const char* name, float* target, int n, const zelRange& range);
// The seed: read as an unsigned long (a negative one counts back from 2^64),
// of which the generator keeps the low 32 bits.
bool zelScanSeed(FILE* fp, const char* name, uint32_t* target);
// Whether the last value reader took a number from the stream, stored or not
// (a NaN is taken but not stored): a list reading on after a NaN stays in step.
bool zelScanConsumed();

// The same over the whole range of the type.
bool zelScanInt(FILE* fp, const char* name, int* target);
bool zelScanFloat(FILE* fp, const char* name, float* target);
void zelScanFloats(FILE* fp, const char* name, float* target, int n);
// A value reader reports a missing number (a word, END or the end of the
// file where the number should stand) with an error line naming the value,
// unless one of these lives: then the caller says it in its own words.
struct zelOwnMissingNumber {
  zelOwnMissingNumber();
  ~zelOwnMissingNumber();
};
// Older two-argument forms, naming the value "value" in their error lines;
// a missing number is left to the caller to report.
bool zelScanInt(FILE* fp, int* target);
bool zelScanFloat(FILE* fp, float* target);
