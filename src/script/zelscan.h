// zelscan: the scanners of the script language, shared by the master parser
// (zelin) and every section and command reader.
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

void zelScanString(FILE* fp, char* s);       // one whitespace-delimited token
void zelScanAlphaString(FILE* fp, char* s);  // one word of letters

// What ended the last token or word: a character on the same line, a line
// end, the 128-character cap (the rest stays in the stream), the file's end.
enum zelTokenEnd { ZEL_END_SPACE, ZEL_END_LINE, ZEL_END_CUT, ZEL_END_FILE };
zelTokenEnd zelLastTokenEnd();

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
// Older two-argument forms, naming the value "value" in their error lines.
inline bool zelScanInt(FILE* fp, int* target) { return zelScanInt(fp, "value", target); }
inline bool zelScanFloat(FILE* fp, float* target) { return zelScanFloat(fp, "value", target); }
inline void zelScanFloats(FILE* fp, float* target, int n) { zelScanFloats(fp, "value", target, n); }
