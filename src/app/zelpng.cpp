// zelpng: PNG writing and reading with libpng's simplified API.
#include "app/zelpng.h"

#include <png.h>

#include <cerrno>
#include <cstring>

#include "core/zelfile.h"  // write beside the target, rename when complete

bool zelWritePNG(const char* path, int w, int h, const unsigned char* rgbBottomUp, std::string* why) {
  std::string reason;
  if (!why) why = &reason;
  if (w <= 0 || h <= 0 || rgbBottomUp == nullptr) {
    *why = "no picture to write";
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGB;
  // Screenshots favour speed: the fast setting writes an 800 x 600 frame
  // several times quicker for a somewhat larger file (the exported maps keep
  // libpng's default, smaller files for what is kept and shipped).
  image.flags = PNG_IMAGE_FLAG_FAST;
  // A negative stride tells libpng the rows are stored bottom row first.
  png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
  // libpng's own file writer removes the target path when a write fails
  // (whatever it is): the picture goes to a temporary file instead, and only a
  // complete one replaces the target.
  auto write = [&](FILE* fp, std::string* failure) {
    errno = 0;
    if (png_image_write_to_stdio(&image, fp, 0, rgbBottomUp, stride, nullptr) != 0) return true;
    // A full disk says so, rather than libpng's "Write Error".
    *failure = std::ferror(fp) && errno ? std::strerror(errno) : image.message;
    return false;
  };
  bool ok = zelWriteFileSafely(path, write, why);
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
