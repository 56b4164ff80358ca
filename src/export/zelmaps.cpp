// zelmaps: height, colour and normal maps of the terrain (see zelmaps.h).
// Depends on the grid layers (zeldef), safe file writing (core/zelfile),
// libpng's simplified writer and OpenEXR.
#include "export/zelmaps.h"

#include <png.h>
#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfIO.h>
#include <OpenEXR/ImfOutputFile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <exception>
#include <vector>

#include "core/zelfile.h"  // written beside the target, renamed when complete
#include "export/zelengineside.h"
#include "export/zelmadeby.h"  // the made_by field of the side file
#include "export/zelmasks.h"  // zelJsonText: file names in the side file
#include "terrain/zelworld.h"  // the vertex spacing

static const int& M = zelSide;  // the grid side in use

zelHeightRange zelMeasureHeights() {
  bool any = false;
  zelHeightRange r = {0.0f, 0.0f};
  for (int u = 0; u < M; u++)
    for (int v = 0; v < M; v++) {
      float h = terrain[u][v].z;
      if (!std::isfinite(h)) continue;
      if (!any || h < r.min) r.min = h;
      if (!any || h > r.max) r.max = h;
      any = true;
    }
  return r;
}

uint16_t zelHeightToU16(float h, const zelHeightRange& r) {
  if (!(r.max > r.min)) return 0;
  double q = std::round(((double)h - r.min) / ((double)r.max - r.min) * 65535.0);
  if (!(q >= 0.0)) return 0;  // also NaN
  return (uint16_t)std::min(q, 65535.0);
}

static float zelClamp01(float x) { return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f; }

// A colour pass subtracts ShadowsSubCol x shadow when BzelShdw is set; the
// exported colour adds or subtracts that term where the wish differs.
grgba zelShownColor(int u, int v, bool shadows) {
  grgba c = terrainCol[u][v];
  float s = terrainShdw[u][v];
  if (s > 0.0f && shadows != BzelShdw) {
    double sign = shadows ? -1.0 : 1.0;
    c.r = (float)(c.r + sign * ShadowsSubCol.r * s);
    c.g = (float)(c.g + sign * ShadowsSubCol.g * s);
    c.b = (float)(c.b + sign * ShadowsSubCol.b * s);
  }
  return {zelClamp01(c.r), zelClamp01(c.g), zelClamp01(c.b), zelClamp01(c.a)};
}

zelv3 zelUnitNormal(int u, int v) {
  const zelv3& n = terrainNorm[u][v];
  double len = std::sqrt((double)n.x * n.x + (double)n.y * n.y + (double)n.z * n.z);
  if (!(len > 0.0) || !std::isfinite(len)) return {0.0f, 0.0f, 1.0f};
  return {(float)(n.x / len), (float)(n.y / len), (float)(n.z / len)};
}

// ---- non-finite data ----

static bool zelFinite3(const zelv3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The first layer value of vertex (u, v) that `data` reads and is not finite; null if none.
static const char* zelNonFiniteAt(int u, int v, unsigned data) {
  const zelv3& p = terrain[u][v];
  if ((data & (ZEL_DATA_HEIGHTS | ZEL_DATA_POSITIONS)) && !std::isfinite(p.z)) return "height";
  if ((data & ZEL_DATA_POSITIONS) && !zelFinite3(p)) return "position";
  if ((data & ZEL_DATA_NORMALS) && !zelFinite3(terrainNorm[u][v])) return "normal";
  if (data & ZEL_DATA_COLOURS) {
    const grgba& c = terrainCol[u][v];
    if (!std::isfinite(c.r) || !std::isfinite(c.g) || !std::isfinite(c.b) || !std::isfinite(c.a) ||
        !std::isfinite(terrainShdw[u][v]))
      return "colour";
  }
  if ((data & ZEL_DATA_SHADOWS) && !std::isfinite(terrainShdw[u][v])) return "shadow";
  if ((data & ZEL_DATA_EROSION) && (!std::isfinite(terrainFlow[u][v]) || !std::isfinite(terrainSediment[u][v])))
    return "erosion value";
  return nullptr;
}

std::string zelFindNonFinite(unsigned data) {
  const int side = zelGridSide();
  for (int v = 0; v < side; v++)
    for (int u = 0; u < side; u++)
      if (const char* what = zelNonFiniteAt(u, v, data))
        return std::string("a non-finite ") + what + " at vertex (" + std::to_string(u) + ", " + std::to_string(v) + ")";
  return "";
}

// ---- side file of the 16-bit maps ----

// The side file of a 16-bit map, as the second file of its set.
static zelFileJob zelHeightSideFile(const char* mapPath, const char* format, const zelHeightRange& r) {
  std::string side = std::string(mapPath) + ".json";
  const char* slash = std::strrchr(mapPath, '/');
  const std::string base = zelJsonText(slash ? slash + 1 : mapPath);
  // The spacing the vertices were placed with (zelworld).
  const double su = (float)zelCellSpacingU(), sv = (float)zelCellSpacingV();
  auto write = [base, format, r, su, sv](FILE* fp, std::string*) {
    std::fprintf(fp,
                 "{\n  \"file\": \"%s\",\n  \"format\": \"%s\",\n  \"width\": %d,\n  \"height\": %d,\n"
                 "  \"min_height\": %.9g,\n  \"max_height\": %.9g,\n  \"height_step\": %.9g,\n"
                 "  \"spacing_x\": %.9g,\n  \"spacing_y\": %.9g,\n"
                 "  \"first_row\": \"north edge, v = %d (largest y)\",\n"
                 "  \"vertex_0_0\": \"bottom-left pixel, at x = %.9g, y = %.9g\",\n%s"
                 "  \"up_axis\": \"z\",\n%s}\n",
                 base.c_str(), format, M, M, (double)r.min, (double)r.max, ((double)r.max - r.min) / 65535.0,
                 su, sv, M - 1, (double)zelGridCoord(0, (float)su), (double)zelGridCoord(0, (float)sv),
                 zelEngineSideFields(r.min, r.max, su, sv).c_str(), zelMadeByField().c_str());
    return true;
  };
  return {side, write, "its side file '" + side + "'"};
}

// The 16-bit heights in map order.
static std::vector<uint16_t> zelHeights16(const zelHeightRange& r) {
  std::vector<uint16_t> q((size_t)M * M);
  for (int row = 0; row < M; row++)
    for (int u = 0; u < M; u++) q[(size_t)row * M + u] = zelHeightToU16(terrain[u][zelMapRowV(row)].z, r);
  return q;
}

// ---- PNG ----

// A failed write says what the system said (a full disk) rather than libpng's "Write Error".
static std::string zelPNGReason(FILE* fp, const char* message) {
  return std::ferror(fp) && errno ? std::strerror(errno) : message;
}

static bool zelWritePNGImage(FILE* fp, png_uint_32 format, const void* pixels, std::string* why) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = M;
  image.height = M;
  image.format = format;
  errno = 0;
  bool ok = png_image_write_to_stdio(&image, fp, 0, pixels, 0, nullptr) != 0;
  if (!ok) *why = zelPNGReason(fp, image.message);
  png_image_free(&image);
  return ok;
}

// libpng's error handler for the full writer: keeps the message, jumps back.
static void zelPNGError(png_structp png, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(png)) = message;
  png_longjmp(png, 1);
}
static void zelPNGWarning(png_structp, png_const_charp) {}

// 8-bit RGB rows marked linear (gAMA 1.0, no sRGB chunk), which libpng's
// simplified writer cannot do at 8 bits. No C++ object lives in this frame:
// libpng's errors return here by longjmp.
static bool zelWriteLinearRGB8(FILE* fp, png_bytepp rows, std::string* why) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, why, zelPNGError, zelPNGWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    *why = "out of memory";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, fp);
  png_set_IHDR(png, info, M, M, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_gAMA_fixed(png, info, PNG_GAMMA_LINEAR);
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

static bool zelWriteLinearRGB8File(const char* path, std::vector<unsigned char>* rgb, std::string* why) {
  std::vector<png_bytep> rows(M);
  for (int r = 0; r < M; r++) rows[r] = rgb->data() + (size_t)r * M * 3;
  auto write = [&rows](FILE* fp, std::string* w) {
    errno = 0;
    if (zelWriteLinearRGB8(fp, rows.data(), w)) return true;
    *w = zelPNGReason(fp, w->c_str());
    return false;
  };
  return zelWriteFilesTogether({{path, write, ""}}, why);
}

static zelFileJob zelPNGJob(const char* path, png_uint_32 format, const void* pixels) {
  return {path, [format, pixels](FILE* fp, std::string* w) { return zelWritePNGImage(fp, format, pixels, w); }, ""};
}

static bool zelWritePNGFile(const char* path, png_uint_32 format, const void* pixels, std::string* why) {
  return zelWriteFilesTogether({zelPNGJob(path, format, pixels)}, why);
}

static zelFileJob zelBytesJob(const char* path, const void* bytes, size_t size) {
  return {path, [bytes, size](FILE* fp, std::string*) { return std::fwrite(bytes, 1, size, fp) == size; }, ""};
}

bool zelWriteBytesFile(const char* path, const void* bytes, size_t size, std::string* why) {
  return zelWriteFilesTogether({zelBytesJob(path, bytes, size)}, why);
}

// The map and its side file are written in full before either replaces an
// older file, so a map never stands beside the side file of another land.
bool zelExportHeightPNG16(const char* path, std::string* why) {
  zelHeightRange r = zelMeasureHeights();
  std::vector<uint16_t> q = zelHeights16(r);
  // Linear 16-bit grey: libpng writes the samples unchanged (gamma 1.0).
  return zelWriteFilesTogether({zelPNGJob(path, PNG_FORMAT_LINEAR_Y, q.data()), zelHeightSideFile(path, "png-gray16", r)},
                               why);
}

bool zelExportHeightRaw16(const char* path, std::string* why) {
  zelHeightRange r = zelMeasureHeights();
  std::vector<uint16_t> q = zelHeights16(r);
  std::vector<unsigned char> bytes(q.size() * 2);
  for (size_t i = 0; i < q.size(); i++) {
    bytes[2 * i] = (unsigned char)(q[i] & 0xFF);
    bytes[2 * i + 1] = (unsigned char)(q[i] >> 8);
  }
  return zelWriteFilesTogether(
      {zelBytesJob(path, bytes.data(), bytes.size()), zelHeightSideFile(path, "raw-uint16-le", r)}, why);
}

unsigned char zelByte(float x) { return (unsigned char)std::lround(zelClamp01(x) * 255.0f); }

bool zelExportColorPNG(const char* path, bool shadows, std::string* why) {
  std::vector<unsigned char> rgb((size_t)M * M * 3);
  for (int row = 0; row < M; row++)
    for (int u = 0; u < M; u++) {
      grgba c = zelShownColor(u, zelMapRowV(row), shadows);
      unsigned char* p = &rgb[((size_t)row * M + u) * 3];
      p[0] = zelByte(c.r), p[1] = zelByte(c.g), p[2] = zelByte(c.b);
    }
  return zelWritePNGFile(path, PNG_FORMAT_RGB, rgb.data(), why);
}

// Each component from -1 .. 1 to 0 .. 255: red east (+x), green north (+y), blue up.
// The bytes are data, not colours: the file is marked linear, as the height map.
bool zelExportNormalPNG(const char* path, std::string* why) {
  std::vector<unsigned char> rgb((size_t)M * M * 3);
  for (int row = 0; row < M; row++)
    for (int u = 0; u < M; u++) {
      zelv3 n = zelUnitNormal(u, zelMapRowV(row));
      unsigned char* p = &rgb[((size_t)row * M + u) * 3];
      p[0] = zelByte(n.x * 0.5f + 0.5f), p[1] = zelByte(n.y * 0.5f + 0.5f), p[2] = zelByte(n.z * 0.5f + 0.5f);
    }
  return zelWriteLinearRGB8File(path, &rgb, why);
}

// ---- EXR ----

namespace {

// OpenEXR output into the open temporary file. Write errors are not thrown
// (the file's destructor writes too and must not throw): they stay in the
// stream's error flag, which the commit checks.
class zelExrStream : public Imf::OStream {
 public:
  explicit zelExrStream(FILE* fp) : Imf::OStream("height map"), fp_(fp) {}
  void write(const char c[], int n) override { std::fwrite(c, 1, (size_t)n, fp_); }
  uint64_t tellp() override { return (uint64_t)ftello(fp_); }
  void seekp(uint64_t pos) override { fseeko(fp_, (off_t)pos, SEEK_SET); }

 private:
  FILE* fp_;
};

}  // namespace

// One FLOAT channel "Y" (grey) with the exact heights, lossless ZIP compression.
static bool zelWriteEXR(FILE* fp, const std::vector<float>& heights, std::string* why) {
  try {
    Imf::Header header(M, M);
    header.compression() = Imf::ZIP_COMPRESSION;
    header.channels().insert("Y", Imf::Channel(Imf::FLOAT));
    zelExrStream stream(fp);
    Imf::OutputFile file(stream, header);
    Imf::FrameBuffer frame;
    frame.insert("Y", Imf::Slice(Imf::FLOAT, (char*)heights.data(), sizeof(float), sizeof(float) * M));
    file.setFrameBuffer(frame);
    file.writePixels(M);
  } catch (const std::exception& e) {
    *why = e.what();
    return false;
  }
  return !std::ferror(fp);
}

bool zelExportHeightEXR(const char* path, std::string* why) {
  std::vector<float> heights((size_t)M * M);
  for (int row = 0; row < M; row++)
    for (int u = 0; u < M; u++) heights[(size_t)row * M + u] = terrain[u][zelMapRowV(row)].z;
  return zelWriteFileSafely(path, [&](FILE* fp, std::string* w) { return zelWriteEXR(fp, heights, w); }, why);
}
