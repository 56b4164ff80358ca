// zelmask: island, border and image masks, placed features (see zelmask.h).
#include "terrain/zelmask.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "core/zelfile.h"  // zelOpenRead: only regular files, never blocking
#include "core/zelpool.h"
#include "terrain/zeldef.h"  // the grid side, for what a mask image may cost
#include "terrain/zelgnoise.h"

constexpr int ZEL_MAX_MASK_PIXELS = 8192 * 8192;
// An image of more pixels than this a grid vertex (or than 2048 x 2048) is not
// decoded whole: a plain grey one is read by rows, keeping only the rows the
// grid's vertices sample; any other is refused.
constexpr long long ZEL_MASK_WHOLE_PER_VERTEX = 16;
constexpr long long ZEL_MASK_WHOLE_LEAST = 2048LL * 2048;

static double zelSmoothStep(double e0, double e1, double x) {
  // A zero or negative width makes a hard step, which also avoids dividing by 0.
  if (!(e1 > e0)) return x < e0 ? 0.0 : 1.0;
  double t = (x - e0) / (e1 - e0);
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  return t * t * (3 - 2 * t);
}

// The coast noise: five octaves from a quarter of the land down.
static const zelNoiseParams zelCoastNoise = {ZEL_NOISE_FBM, 5, 0.25, 2.0, 0.5, 0.0, 1.0};

double zelIslandMask(double x, double y, const zelIslandShape& s) {
  double wander = s.roughness != 0 ? s.roughness * zelFractalNoise(x, y, zelCoastNoise, s.seed) : 0.0;
  if (s.shape == ZEL_MASK_BORDER) {
    // The sea reaches `radius` in from the nearest edge, the land rises beyond.
    double e = std::fmin(std::fmin(x, 1 - x), std::fmin(y, 1 - y));
    return zelSmoothStep(s.radius, s.radius + s.width, e + wander);
  }
  double d = std::hypot(x - 0.5, y - 0.5);
  return 1 - zelSmoothStep(s.radius, s.radius + s.width, d + wander);
}

// Runs f(index, x, y) over every vertex, rows on the worker pool.
template <class F>
static void zelEachVertex(int side, F f) {
  if (side < 1) return;
  double step = side > 1 ? 1.0 / (side - 1) : 0.0;
  zelParallelFor(side, 8, [&](int begin, int end) {
    for (int u = begin; u < end; u++)
      for (int v = 0; v < side; v++) f((long)u * side + v, u * step, v * step);
  });
}

// m = 1 keeps the height and m = 0 gives the sea level. Ground below the sea is raised: -20 with
// sea 0 and m = 0.5 becomes -10.
static float zelTowardsSea(float z, float sea, double m) { return (float)(sea + ((double)z - sea) * m); }

void zelApplyIslandMask(float* z, int side, const zelIslandShape& s, float sea) {
  zelEachVertex(side, [&](long i, double x, double y) { z[i] = zelTowardsSea(z[i], sea, zelIslandMask(x, y, s)); });
}

static double zelClampSide(double t) { return !(t > 0) ? 0.0 : t > 1 ? 1.0 : t; }

// The image row position (0 the north row) that land side y samples.
static double zelMaskRowAt(int height, double y) { return (1 - zelClampSide(y)) * (height - 1); }

// Whether the PNG is decoded whole: small enough for this grid.
static bool zelMaskFitsWhole(long long pixels) {
  const long long grid = (long long)zelGridSide() * zelGridSide();
  return pixels <= std::max(ZEL_MASK_WHOLE_LEAST, grid * ZEL_MASK_WHOLE_PER_VERTEX);
}

struct zelMaskPngError {
  std::string message;
};

static void zelMaskPngFail(png_structp png, png_const_charp msg) {
  static_cast<zelMaskPngError*>(png_get_error_ptr(png))->message = msg;
  png_longjmp(png, 1);
}
static void zelMaskPngWarn(png_structp, png_const_charp) {}

// A grey PNG whose samples are the mask as they are: 8 or 16 bits, no
// colour-space, gamma or transparency chunk, not interlaced.
static bool zelMaskPlainGrey(png_structp p, png_infop info) {
  const int depth = png_get_bit_depth(p, info);
  return png_get_color_type(p, info) == PNG_COLOR_TYPE_GRAY && (depth == 8 || depth == 16) &&
         png_get_interlace_type(p, info) == PNG_INTERLACE_NONE &&
         !png_get_valid(p, info, PNG_INFO_gAMA | PNG_INFO_sRGB | PNG_INFO_iCCP | PNG_INFO_cHRM | PNG_INFO_tRNS);
}

// The rows of the image that the grid's vertices sample, in img.rowSlot.
static void zelMaskKeptRows(zelMaskImage& img) {
  img.rowSlot.assign((size_t)img.height, -1);
  const int side = zelGridSide();
  const double step = side > 1 ? 1.0 / (side - 1) : 0.0;
  int kept = 0;
  for (int v = side - 1; v >= 0; v--) {
    const int y0 = (int)zelMaskRowAt(img.height, v * step), y1 = y0 + 1 < img.height ? y0 + 1 : y0;
    for (int r : {y0, y1})
      if (img.rowSlot[(size_t)r] < 0) img.rowSlot[(size_t)r] = kept++;
  }
  img.value.assign((size_t)kept * img.width, 0.0f);
}

// Reads a plain grey PNG a row at a time, keeping the rows the grid samples.
static bool zelReadMaskRows(FILE* fp, zelMaskImage& img, std::string& why) {
  zelMaskPngError err;
  png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, &err, zelMaskPngFail, zelMaskPngWarn);
  png_infop info = p ? png_create_info_struct(p) : nullptr;
  std::vector<png_byte> row;
  if (!info || setjmp(png_jmpbuf(p)) != 0) {
    why = err.message.empty() ? "out of memory" : err.message;
    png_destroy_read_struct(&p, &info, nullptr);
    return false;
  }
  png_init_io(p, fp);
  png_read_info(p, info);
  if (!zelMaskPlainGrey(p, info)) {
    why = "image too large for this grid unless it is plain grey (8 or 16 bits, no alpha, not interlaced)";
    png_destroy_read_struct(&p, &info, nullptr);
    return false;
  }
  const bool deep = png_get_bit_depth(p, info) == 16;
  row.resize(png_get_rowbytes(p, info));
  zelMaskKeptRows(img);
  for (int r = 0; r < img.height; r++) {
    png_read_row(p, row.data(), nullptr);
    const int slot = img.rowSlot[(size_t)r];
    for (int c = 0; slot >= 0 && c < img.width; c++)
      img.value[(size_t)slot * img.width + c] =
          deep ? (row[2 * (size_t)c] << 8 | row[2 * (size_t)c + 1]) / 65535.0f : row[(size_t)c] / 255.0f;
  }
  png_destroy_read_struct(&p, &info, nullptr);
  return true;
}

// Reads the opened PNG stream into img: whole when it is small enough for
// this grid, otherwise by rows.
static bool zelReadMaskPng(FILE* fp, zelMaskImage& img, std::string& why) {
  png_image im;
  std::memset(&im, 0, sizeof im);
  im.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_stdio(&im, fp)) {
    why = im.message;
    return false;
  }
  if ((long long)im.width * im.height > ZEL_MAX_MASK_PIXELS) {
    png_image_free(&im);
    why = "image too large";
    return false;
  }
  if (!zelMaskFitsWhole((long long)im.width * im.height)) {
    png_image_free(&im);
    img.width = (int)im.width;
    img.height = (int)im.height;
    std::rewind(fp);
    return zelReadMaskRows(fp, img, why);
  }
  bool deep = (im.format & PNG_FORMAT_FLAG_LINEAR) != 0;  // 16 bits per channel
  im.format = deep ? PNG_FORMAT_LINEAR_Y : PNG_FORMAT_GRAY;
  size_t n = (size_t)im.width * im.height;
  std::vector<png_uint_16> wide(deep ? n : 0);
  std::vector<png_byte> narrow(deep ? 0 : n);
  void* buffer = deep ? (void*)wide.data() : (void*)narrow.data();
  if (!png_image_finish_read(&im, nullptr, buffer, 0, nullptr)) {
    why = im.message;
    png_image_free(&im);
    return false;
  }
  img.width = (int)im.width;
  img.height = (int)im.height;
  img.value.resize(n);
  for (size_t i = 0; i < n; i++) img.value[i] = deep ? wide[i] / 65535.0f : narrow[i] / 255.0f;
  return true;
}

bool zelLoadMaskImage(const char* path, zelMaskImage& img, std::string& why) {
  FILE* fp = zelOpenRead(path, "rb");
  if (!fp) {
    why = "no such regular file";
    return false;
  }
  bool ok = zelReadMaskPng(fp, img, why);
  std::fclose(fp);
  return ok;
}

double zelMaskImageAt(const zelMaskImage& img, double x, double y) {
  if (img.width < 1 || img.height < 1) return 0.0;
  double px = zelClampSide(x) * (img.width - 1), py = zelMaskRowAt(img.height, y);
  int x0 = (int)px, y0 = (int)py;
  int x1 = x0 + 1 < img.width ? x0 + 1 : x0, y1 = y0 + 1 < img.height ? y0 + 1 : y0;
  double fx = px - x0, fy = py - y0;
  auto at = [&](int a, int b) {
    const int slot = img.rowSlot.empty() ? b : img.rowSlot[(size_t)b];
    return slot < 0 ? 0.0 : (double)img.value[(size_t)slot * img.width + a];
  };
  double top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * fx;
  double bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * fx;
  return top + (bottom - top) * fy;
}

void zelApplyImageMask(float* z, int side, const zelMaskImage& img, float sea) {
  zelEachVertex(side, [&](long i, double x, double y) { z[i] = zelTowardsSea(z[i], sea, zelMaskImageAt(img, x, y)); });
}

double zelFeatureProfile(int kind, double t) {
  t = std::fabs(t);
  switch (kind) {
    case ZEL_FEATURE_PLATEAU: return 1 - zelSmoothStep(0.65, 1.0, t);
    case ZEL_FEATURE_CRATER: {
      // The bowl rises from -1 at the centre to 0 at t = 0.8. The rim peaks at 0.3 at t = 0.85 and
      // fades out between 1 and 1.3, so a crater reaches beyond its radius r.
      double bowl = t < 0.8 ? -(1 - (t / 0.8) * (t / 0.8)) : 0.0;
      double rim = 0.3 * std::exp(-((t - 0.85) / 0.12) * ((t - 0.85) / 0.12));
      return t < 1.3 ? bowl + rim * (1 - zelSmoothStep(1.0, 1.3, t)) : 0.0;
    }
    default: {
      double q = t < 1 ? 1 - t * t : 0.0;
      return kind == ZEL_FEATURE_VALLEY ? -q * q : q * q;
    }
  }
}

void zelAddFeature(float* z, int side, int kind, double x, double y, double r, double h) {
  // The negated test refuses a NaN radius as well as zero, which would divide by 0 below.
  if (!(r > 0)) return;
  zelEachVertex(side, [&](long i, double px, double py) {
    double p = zelFeatureProfile(kind, std::hypot(px - x, py - y) / r);
    if (p != 0) z[i] = (float)(z[i] + h * p);
  });
}
