// Placeholder bodies: replaced by the real implementation.
#include "script/zelin.h"

char zelLastFile[ZEL_TOKEN_LEN];
char zelLastScript[ZEL_TOKEN_LEN];

void zelReadInFile(const char* filename, const char* scriptname) {}
void zelScanString(FILE* fp, char* s) {}
void zelScanAlphaString(FILE* fp, char* s) {}
FILE* zelReadGeneral(FILE* fp) { return {}; }
FILE* zelReadCam(FILE* fp) { return {}; }
FILE* zelReadTerrain(FILE* fp) { return {}; }
FILE* zelReadEnv(FILE* fp) { return {}; }
FILE* zelReadPhysics(FILE* fp) { return {}; }
FILE* zelReadVeget(FILE* fp) { return {}; }
FILE* zelReadExport(FILE* fp) { return {}; }
FILE* zelReadGen(FILE* fp) { return {}; }
void zelResetScriptState() {}
