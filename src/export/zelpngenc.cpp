// zelpngenc: PNG encoding through libpng's full writer (see zelpngenc.h).
#include "export/zelpngenc.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>

namespace {

struct zelPngSink {
  const zelPngSinkFn* sink;
  std::string error;
};

void zelPngError(png_structp png, png_const_charp msg) {
  static_cast<zelPngSink*>(png_get_error_ptr(png))->error = msg;
  png_longjmp(png, 1);
}

void zelPngWarning(png_structp, png_const_charp) {}

void zelPngWrite(png_structp png, png_bytep data, png_size_t size) {
  zelPngSink* s = static_cast<zelPngSink*>(png_get_io_ptr(png));
  errno = 0;
  if (!(*s->sink)(data, size)) png_error(png, errno ? std::strerror(errno) : "write error");
}

void zelPngFlush(png_structp) {}

// Header and colour space chunks, then every row; longjmps to the caller's setjmp on failure.
void zelPngWriteAll(png_structp p, png_infop info, int width, int height, int channels, bool linear,
                    const zelPngRowFn& row, std::vector<unsigned char>* line) {
  png_set_IHDR(p, info, (png_uint_32)width, (png_uint_32)height, 8,
               channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (linear)
    png_set_gAMA(p, info, 1.0);
  else
    png_set_sRGB_gAMA_and_cHRM(p, info, PNG_sRGB_INTENT_PERCEPTUAL);
  png_write_info(p, info);
  for (int r = 0; r < height; r++) {
    row(r, line->data());
    png_write_row(p, line->data());
  }
  png_write_end(p, info);
}

}  // namespace

bool zelStreamPNG8(int width, int height, int channels, bool linear, const zelPngRowFn& row,
                   const zelPngSinkFn& sink, std::string* why) {
  zelPngSink s{&sink, {}};
  std::vector<unsigned char> line((size_t)width * (size_t)channels);
  png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s, zelPngError, zelPngWarning);
  png_infop info = p ? png_create_info_struct(p) : nullptr;
  if (!info) {
    png_destroy_write_struct(&p, nullptr);
    *why = "out of memory";
    return false;
  }
  if (setjmp(png_jmpbuf(p))) {
    png_destroy_write_struct(&p, &info);
    *why = s.error;
    return false;
  }
  png_set_write_fn(p, &s, zelPngWrite, zelPngFlush);
  zelPngWriteAll(p, info, width, height, channels, linear, row, &line);
  png_destroy_write_struct(&p, &info);
  return true;
}

bool zelEncodePNG8(int width, int height, int channels, const std::vector<unsigned char>& pixels, bool linear,
                   std::vector<unsigned char>* png, std::string* why) {
  png->clear();
  const size_t rowBytes = (size_t)width * (size_t)channels;
  return zelStreamPNG8(
      width, height, channels, linear,
      [&](int row, unsigned char* out) { std::memcpy(out, &pixels[(size_t)row * rowBytes], rowBytes); },
      [&](const unsigned char* bytes, size_t size) {
        png->insert(png->end(), bytes, bytes + size);
        return true;
      },
      why);
}
