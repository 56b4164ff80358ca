// Placeholder bodies: replaced by the real implementation.
#include "render/zeltga.h"

zelTexFormat texFormat = ZEL_TEX_RGBA;

int loadTGA(const char* name, int id) { return {}; }
int checkSize(int x) { return {}; }
unsigned char* getData(FILE* s, int sz, int iBits) { return {}; }
unsigned char* getRGBA(FILE* s, int size) { return {}; }
unsigned char* getRGB(FILE* s, int size) { return {}; }
unsigned char* getGray(FILE* s, int size) { return {}; }
int returnError(FILE* s, int error) { return {}; }
