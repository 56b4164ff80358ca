// zelpngenc: PNG encoding through libpng's full writer (see zelpngenc.h).
#include "export/zelpngenc.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>

#include "core/zelstop.h"  // safe points between rows

namespace {

// Ties libpng's C callbacks to the caller: zelStreamPNG hands the same instance to libpng as error
// pointer and as io pointer, so the error text is still there after the jump back.
struct zelPngSink {
  const zelPngSinkFn* sink;
  std::string error;
};

// libpng requires that an error handler does not return, so this one jumps to the setjmp in
// zelStreamPNG, copying the message first.
void zelPngError(png_structp png, png_const_charp msg) {
  static_cast<zelPngSink*>(png_get_error_ptr(png))->error = msg;
  png_longjmp(png, 1);
}

// With a null handler libpng would print its warnings to stderr.
void zelPngWarning(png_structp, png_const_charp) {}

void zelPngWrite(png_structp png, png_bytep data, png_size_t size) {
  zelPngSink* s = static_cast<zelPngSink*>(png_get_io_ptr(png));
  // Cleared so that a value left by an earlier call is not reported as the reason; a sink that
  // fails without setting errno gives "write error".
  errno = 0;
  if (!(*s->sink)(data, size)) png_error(png, errno ? std::strerror(errno) : "write error");
}

// Must exist though empty: given a null flush function, libpng falls back to one that treats the
// io pointer as a FILE*.
void zelPngFlush(png_structp) {}

// What is written: size, samples and how the colour space is marked.
enum zelPngSpace { ZEL_PNG_SRGB, ZEL_PNG_LINEAR, ZEL_PNG_LINEAR_SRGB_PRIMARIES };
struct zelPngShape {
  int width, height, bitDepth, colorType;
  zelPngSpace space;
  size_t rowBytes;
};

void zelPngMarkSpace(png_structp p, png_infop info, zelPngSpace space) {
  if (space == ZEL_PNG_SRGB) return png_set_sRGB_gAMA_and_cHRM(p, info, PNG_sRGB_INTENT_PERCEPTUAL);
  // libpng's fixed-point values are scaled by 100000: linear gamma 1.0 is 100000, and the white
  // point x of 31270 below means 0.3127.
  png_set_gAMA_fixed(p, info, PNG_GAMMA_LINEAR);
  if (space == ZEL_PNG_LINEAR_SRGB_PRIMARIES)
    png_set_cHRM_fixed(p, info, 31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000);
}

// Header and colour space chunks, then every row; longjmps to the caller's setjmp on failure.
void zelPngWriteAll(png_structp p, png_infop info, const zelPngShape& s, const zelPngRowFn& row,
                    std::vector<unsigned char>* line) {
  png_set_IHDR(p, info, (png_uint_32)s.width, (png_uint_32)s.height, s.bitDepth, s.colorType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Has to precede png_write_info, which writes the chunks set so far.
  zelPngMarkSpace(p, info, s.space);
  png_write_info(p, info);
  for (int r = 0; r < s.height; r++) {
    row(r, line->data());
    png_write_row(p, line->data());
    zelStopPoint();  // a turn for the viewer's frames between rows; the file is always finished
  }
  png_write_end(p, info);
}

bool zelStreamPNG(const zelPngShape& shape, const zelPngRowFn& row, const zelPngSinkFn& sink, std::string* why) {
  zelPngSink s{&sink, {}};
  std::vector<unsigned char> line(shape.rowBytes);
  png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s, zelPngError, zelPngWarning);
  png_infop info = p ? png_create_info_struct(p) : nullptr;
  // info is also null when p is, so one test covers both failures; the destroy call accepts a null
  // p.
  if (!info) {
    png_destroy_write_struct(&p, nullptr);
    *why = "out of memory";
    return false;
  }
  // Reached again with a nonzero value on any libpng error; p and info are not changed after this
  // point, so they are still valid to destroy.
  if (setjmp(png_jmpbuf(p))) {
    png_destroy_write_struct(&p, &info);
    *why = s.error;
    return false;
  }
  png_set_write_fn(p, &s, zelPngWrite, zelPngFlush);
  zelPngWriteAll(p, info, shape, row, &line);
  png_destroy_write_struct(&p, &info);
  return true;
}

}  // namespace

bool zelStreamPNG8(int width, int height, int channels, bool linear, const zelPngRowFn& row,
                   const zelPngSinkFn& sink, std::string* why) {
  // Any channel count but 4 is declared as RGB while the row size follows channels, so callers
  // must pass 3 or 4.
  const zelPngShape shape{width,  height, 8, channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                          linear ? ZEL_PNG_LINEAR : ZEL_PNG_SRGB, (size_t)width * (size_t)channels};
  return zelStreamPNG(shape, row, sink, why);
}

// PNG's 16-bit samples are big-endian.
bool zelStreamPNG16Gray(int width, int height, const zelPng16RowFn& row, const zelPngSinkFn& sink,
                        std::string* why) {
  const zelPngShape shape{width, height, 16, PNG_COLOR_TYPE_GRAY, ZEL_PNG_LINEAR_SRGB_PRIMARIES, (size_t)width * 2};
  std::vector<uint16_t> samples((size_t)width);
  // Adapts 16-bit rows to the byte rows of zelStreamPNG: sample 0x1234 becomes bytes 0x12, 0x34 on
  // any host.
  auto bytes = [&](int r, unsigned char* out) {
    row(r, samples.data());
    for (size_t i = 0; i < samples.size(); i++)
      out[2 * i] = (unsigned char)(samples[i] >> 8), out[2 * i + 1] = (unsigned char)(samples[i] & 0xFF);
  };
  return zelStreamPNG(shape, bytes, sink, why);
}

bool zelEncodePNG8(int width, int height, int channels, const std::vector<unsigned char>& pixels, bool linear,
                   std::vector<unsigned char>* png, std::string* why) {
  // Output is appended piece by piece, so after a failure partway *png holds an incomplete file.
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
