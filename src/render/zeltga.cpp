// zeltga: uncompressed TGA reader (see zeltga.h). The pixel buffer lives only
// for one load: it is uploaded through zelGfx.uploadTexture and freed.
#include "render/zeltga.h"

#include <cstdlib>

#include "core/zelfile.h"  // zelOpenRead: a FIFO or device must not block the load

zelTexFormat texFormat = ZEL_TEX_RGBA;

int checkSize(int x) {
  for (int side = 2; side <= 512; side *= 2)
    if (x == side) return 1;
  return 0;
}

// Reads size pixels of bpp bytes; null when the file holds fewer bytes or
// memory runs out.
static unsigned char* zelReadPixels(FILE* s, int size, int bpp) {
  size_t bytes = (size_t)size * bpp;
  unsigned char* data = (unsigned char*)std::malloc(bytes ? bytes : 1);
  if (!data) return nullptr;
  if (std::fread(data, 1, bytes, s) != bytes) {
    std::free(data);
    return nullptr;
  }
  return data;
}

// TGA stores blue first: exchange bytes 0 and 2 of every pixel.
static void zelSwapRedBlue(unsigned char* data, int size, int bpp) {
  for (int i = 0; i < size; i++) {
    unsigned char* p = data + (size_t)i * bpp;
    unsigned char t = p[0];
    p[0] = p[2];
    p[2] = t;
  }
}

unsigned char* getRGBA(FILE* s, int size) {
  unsigned char* data = zelReadPixels(s, size, 4);
  if (!data) return nullptr;
  zelSwapRedBlue(data, size, 4);
  texFormat = ZEL_TEX_RGBA;
  return data;
}

unsigned char* getRGB(FILE* s, int size) {
  unsigned char* data = zelReadPixels(s, size, 3);
  if (!data) return nullptr;
  zelSwapRedBlue(data, size, 3);
  texFormat = ZEL_TEX_RGB;
  return data;
}

unsigned char* getGray(FILE* s, int size) {
  unsigned char* data = zelReadPixels(s, size, 1);
  if (!data) return nullptr;
  texFormat = ZEL_TEX_ALPHA;
  return data;
}

unsigned char* getData(FILE* s, int sz, int iBits) {
  if (iBits == 32) return getRGBA(s, sz);
  if (iBits == 24) return getRGB(s, sz);
  if (iBits == 8) return getGray(s, sz);
  return nullptr;
}

int returnError(FILE* s, int error) {
  std::fclose(s);
  return error;
}

int loadTGA(const char* name, int id) {
  FILE* s = zelOpenRead(name, "rb");
  if (!s) return TGA_NO_FILE;
  unsigned char head[3];
  unsigned char info[6];  // offsets 12..17: width, height, bits, descriptor
  if (std::fread(head, 1, 3, s) != 3 || std::fseek(s, 12, SEEK_SET) != 0 ||
      std::fread(info, 1, 6, s) != 6)
    return returnError(s, TGA_BAD_TYPE);  // too short to hold a header
  if (head[1] != 0 || (head[2] != 2 && head[2] != 3)) return returnError(s, TGA_BAD_TYPE);
  int width = info[0] + 256 * info[1];
  int height = info[2] + 256 * info[3];
  if (!checkSize(width) || !checkSize(height)) return returnError(s, TGA_BAD_SIZE);
  int bits = info[4];
  if (bits != 32 && bits != 24 && bits != 8) return returnError(s, TGA_BAD_BITS);
  unsigned char* data = getData(s, width * height, bits);
  if (!data) return returnError(s, TGA_BAD_DATA);
  std::fclose(s);
  zelGfx.uploadTexture(id, width, height, texFormat, data);
  std::free(data);
  return TGA_OK;
}
