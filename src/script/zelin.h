// zelin: the script language. zelReadInFile finds a named script in a file and
// runs its sections in file order; each section reader applies its keywords the
// moment they are read.
#pragma once
#include <cstdio>

constexpr int ZEL_TOKEN_LEN = 128;  // token buffer of every reader, terminator included

extern char zelLastFile[ZEL_TOKEN_LEN];    // file of the last script file that could be opened
extern char zelLastScript[ZEL_TOKEN_LEN];  // its script name

void zelReadInFile(const char* filename, const char* scriptname);
void zelScanString(FILE* fp, char* s);       // one whitespace-delimited token
void zelScanAlphaString(FILE* fp, char* s);  // one word of letters

FILE* zelReadGeneral(FILE* fp);
FILE* zelReadCam(FILE* fp);
FILE* zelReadTerrain(FILE* fp);
FILE* zelReadEnv(FILE* fp);
FILE* zelReadPhysics(FILE* fp);
FILE* zelReadVeget(FILE* fp);
FILE* zelReadExport(FILE* fp);
FILE* zelReadGen(FILE* fp);

void zelResetScriptState();  // empties zelLastFile and zelLastScript
