// zeltga: reads uncompressed TGA images (true-colour or greyscale, sides a
// power of two from 2 to 512, 8/24/32 bits) and uploads them through the
// graphics hooks. The decoding is GL-free.
#pragma once
#include <cstdio>

#include "core/zelgfx.h"

enum { TGA_OK = 1, TGA_NO_FILE = 13, TGA_BAD_TYPE = 14, TGA_BAD_SIZE = 15, TGA_BAD_BITS = 16,
       TGA_BAD_DATA = 17 };

extern zelTexFormat texFormat;  // format of the image read last

int loadTGA(const char* name, int id);
int checkSize(int x);
unsigned char* getData(FILE* s, int sz, int iBits);
unsigned char* getRGBA(FILE* s, int size);
unsigned char* getRGB(FILE* s, int size);
unsigned char* getGray(FILE* s, int size);
int returnError(FILE* s, int error);
