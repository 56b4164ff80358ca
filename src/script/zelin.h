// zelin: the script language. zelReadInFile finds a named script in a file and
// runs its sections in file order; each section reader applies its keywords the
// moment they are read.
//
// Lexical rules: a token ends at the first whitespace character, a word at the
// first non-letter; that one ending character is consumed. A carriage return
// directly followed by a line feed counts as one line end, so CR LF files read
// exactly like LF files. A token or word holds at most 127 characters; the
// 128th is lost. A token that runs into the end of the file keeps the end-of-file
// mark '\xFF' after its characters, so it equals no name or keyword. Numbers
// are read with fscanf; a malformed number stays in the stream.
#pragma once
#include <cstdio>

constexpr int ZEL_TOKEN_LEN = 128;  // token buffer of every reader, terminator included

extern char zelLastFile[ZEL_TOKEN_LEN];    // file of the last script file that could be opened
extern char zelLastScript[ZEL_TOKEN_LEN];  // its script name
extern FILE* finp;                         // stream of the script being run; null between runs

void zelReadInFile(const char* filename, const char* scriptname);
void zelScanString(FILE* fp, char* s);       // one whitespace-delimited token
void zelScanAlphaString(FILE* fp, char* s);  // one word of letters

// What ended the last token or word: a character on the same line, a line
// end, the 128-character cap (the rest stays in the stream), the file's end.
enum zelTokenEnd { ZEL_END_SPACE, ZEL_END_LINE, ZEL_END_CUT, ZEL_END_FILE };
zelTokenEnd zelLastTokenEnd();

FILE* zelReadGeneral(FILE* fp);
FILE* zelReadCam(FILE* fp);
FILE* zelReadTerrain(FILE* fp);
FILE* zelReadEnv(FILE* fp);
FILE* zelReadPhysics(FILE* fp);
FILE* zelReadVeget(FILE* fp);
FILE* zelReadExport(FILE* fp);
FILE* zelReadGen(FILE* fp);
FILE* zelReadErosion(FILE* fp);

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

// Value readers shared by the section readers: each reads with fscanf and
// stores into its target only when the number was well formed (then true).
bool zelScanInt(FILE* fp, int* target);
bool zelScanFloat(FILE* fp, float* target);
void zelScanFloats(FILE* fp, float* target, int n);  // n floats, each kept on failure
bool zelScanULong(FILE* fp, unsigned long* target);
