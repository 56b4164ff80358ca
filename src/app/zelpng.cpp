// zelpng: PNG writing and reading with libpng's simplified API.
#include "app/zelpng.h"

#include <png.h>

#include <cstring>

bool zelWritePNG(const char* path, int w, int h, const unsigned char* rgbBottomUp) {
  if (w <= 0 || h <= 0 || rgbBottomUp == nullptr) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGB;
  // A negative stride tells libpng the rows are stored bottom row first.
  png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
  bool ok = png_image_write_to_file(&image, path, 0, rgbBottomUp, stride, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

bool zelReadPNG(const char* path, int* w, int* h, std::vector<unsigned char>* rgbTopDown) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  *w = static_cast<int>(image.width);
  *h = static_cast<int>(image.height);
  rgbTopDown->swap(pixels);
  return true;
}
