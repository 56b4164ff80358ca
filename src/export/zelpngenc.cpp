// zelpngenc: PNG encoding in memory through libpng's full writer (see zelpngenc.h).
#include "export/zelpngenc.h"

#include <png.h>

#include <csetjmp>

namespace {

struct zelPngSink {
  std::vector<unsigned char>* out;
  std::string error;
};

void zelPngError(png_structp png, png_const_charp msg) {
  static_cast<zelPngSink*>(png_get_error_ptr(png))->error = msg;
  png_longjmp(png, 1);
}

void zelPngWarning(png_structp, png_const_charp) {}

void zelPngWrite(png_structp png, png_bytep data, png_size_t size) {
  std::vector<unsigned char>* out = static_cast<zelPngSink*>(png_get_io_ptr(png))->out;
  out->insert(out->end(), data, data + size);
}

void zelPngFlush(png_structp) {}

}  // namespace

bool zelEncodePNG8(int width, int height, int channels, const std::vector<unsigned char>& pixels, bool linear,
                   std::vector<unsigned char>* png, std::string* why) {
  png->clear();
  zelPngSink sink{png, {}};
  png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, zelPngError, zelPngWarning);
  png_infop info = p ? png_create_info_struct(p) : nullptr;
  if (!info) {
    png_destroy_write_struct(&p, nullptr);
    *why = "out of memory";
    return false;
  }
  if (setjmp(png_jmpbuf(p))) {
    png_destroy_write_struct(&p, &info);
    *why = sink.error;
    return false;
  }
  png_set_write_fn(p, &sink, zelPngWrite, zelPngFlush);
  png_set_IHDR(p, info, width, height, 8, channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (linear)
    png_set_gAMA(p, info, 1.0);
  else
    png_set_sRGB_gAMA_and_cHRM(p, info, PNG_sRGB_INTENT_PERCEPTUAL);
  png_write_info(p, info);
  for (int row = 0; row < height; row++)
    png_write_row(p, const_cast<png_bytep>(&pixels[(size_t)row * width * channels]));
  png_write_end(p, info);
  png_destroy_write_struct(&p, &info);
  return true;
}
