// zelin: the script language. zelReadInFile finds a named script in a file and
// runs its sections in file order; each section reader applies its keywords the
// moment they are read.
//
// The tokens, words and values are read by the scanners of zelscan.h.
#pragma once
#include <cstdio>

#include "script/zelscan.h"

// The master parser's state, written only by zelReadInFile (one run at a time)
// and zelResetScriptState; the reload command and the information overlay
// read the names.
struct zelScriptState {
  char zelLastFile[ZEL_TOKEN_LEN];    // file of the last script file that could be opened
  char zelLastScript[ZEL_TOKEN_LEN];  // its script name
  FILE* finp;                         // stream of the script being run; null between runs
};
extern zelScriptState zelScript;

void zelReadInFile(const char* filename, const char* scriptname);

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
