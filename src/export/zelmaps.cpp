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

#include "core/zelfile.h"

static const int& M = zelSide;  // the grid side in use

bool zelWriteFileSafely(const char* path, const std::function<bool(FILE*, std::string*)>& write,
                        std::string* why) {
  zelSafeFile sf;
  if (!zelSafeBegin(&sf, path)) {
    *why = zelFileError();
    return false;
  }
  std::string reason;
  errno = 0;
  if (!write(sf.fp, &reason)) {
    if (reason.empty()) reason = errno ? std::strerror(errno) : "write error";
    zelSafeAbort(&sf);
    *why = reason;
    return false;
  }
  if (!zelSafeCommit(&sf)) {
    *why = zelFileError();
    return false;
  }
  return true;
}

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

// ---- side file of the 16-bit maps ----

// The text as a JSON string body: quotes, backslashes and control characters escaped.
static std::string zelJsonEscape(const char* text) {
  std::string out;
  for (const char* p = text; *p; p++) {
    unsigned char c = (unsigned char)*p;
    if (c == '"' || c == '\\') {
      out += '\\';
      out += (char)c;
    } else if (c < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      out += esc;
    } else {
      out += (char)c;
    }
  }
  return out;
}

static bool zelWriteHeightSideFile(const char* mapPath, const char* format, const zelHeightRange& r,
                                   std::string* why) {
  std::string side = std::string(mapPath) + ".json";
  const char* slash = std::strrchr(mapPath, '/');
  const std::string base = zelJsonEscape(slash ? slash + 1 : mapPath);
  return zelWriteFileSafely(
      side.c_str(),
      [&](FILE* fp, std::string*) {
        std::fprintf(fp,
                     "{\n  \"file\": \"%s\",\n  \"format\": \"%s\",\n  \"width\": %d,\n  \"height\": %d,\n"
                     "  \"min_height\": %.9g,\n  \"max_height\": %.9g,\n  \"height_step\": %.9g,\n"
                     "  \"spacing_x\": %.9g,\n  \"spacing_y\": %.9g,\n"
                     "  \"first_row\": \"north edge, v = %d (largest y)\",\n"
                     "  \"vertex_0_0\": \"bottom-left pixel, at x = %.9g, y = %.9g\",\n"
                     "  \"up_axis\": \"z\"\n}\n",
                     base.c_str(), format, M, M, (double)r.min, (double)r.max, ((double)r.max - r.min) / 65535.0,
                     (double)Ustretch, (double)Vstretch, M - 1, -(M / 2) * (double)Ustretch,
                     -(M / 2) * (double)Vstretch);
        return true;
      },
      why);
}

// The 16-bit heights in map order.
static std::vector<uint16_t> zelHeights16(const zelHeightRange& r) {
  std::vector<uint16_t> q((size_t)M * M);
  for (int row = 0; row < M; row++)
    for (int u = 0; u < M; u++) q[(size_t)row * M + u] = zelHeightToU16(terrain[u][zelMapRowV(row)].z, r);
  return q;
}

// ---- PNG ----

static bool zelWritePNGImage(FILE* fp, png_uint_32 format, const void* pixels, std::string* why) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = M;
  image.height = M;
  image.format = format;
  bool ok = png_image_write_to_stdio(&image, fp, 0, pixels, 0, nullptr) != 0;
  if (!ok) *why = image.message;
  png_image_free(&image);
  return ok;
}

static bool zelWritePNGFile(const char* path, png_uint_32 format, const void* pixels, std::string* why) {
  return zelWriteFileSafely(
      path, [&](FILE* fp, std::string* w) { return zelWritePNGImage(fp, format, pixels, w); }, why);
}

bool zelWriteBytesFile(const char* path, const void* bytes, size_t size, std::string* why) {
  return zelWriteFileSafely(
      path, [&](FILE* fp, std::string*) { return std::fwrite(bytes, 1, size, fp) == size; }, why);
}

bool zelExportHeightPNG16(const char* path, std::string* why) {
  zelHeightRange r = zelMeasureHeights();
  std::vector<uint16_t> q = zelHeights16(r);
  // Linear 16-bit grey: libpng writes the samples unchanged (gamma 1.0).
  return zelWritePNGFile(path, PNG_FORMAT_LINEAR_Y, q.data(), why) &&
         zelWriteHeightSideFile(path, "png-gray16", r, why);
}

bool zelExportHeightRaw16(const char* path, std::string* why) {
  zelHeightRange r = zelMeasureHeights();
  std::vector<uint16_t> q = zelHeights16(r);
  std::vector<unsigned char> bytes(q.size() * 2);
  for (size_t i = 0; i < q.size(); i++) {
    bytes[2 * i] = (unsigned char)(q[i] & 0xFF);
    bytes[2 * i + 1] = (unsigned char)(q[i] >> 8);
  }
  return zelWriteBytesFile(path, bytes.data(), bytes.size(), why) &&
         zelWriteHeightSideFile(path, "raw-uint16-le", r, why);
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
bool zelExportNormalPNG(const char* path, std::string* why) {
  std::vector<unsigned char> rgb((size_t)M * M * 3);
  for (int row = 0; row < M; row++)
    for (int u = 0; u < M; u++) {
      zelv3 n = zelUnitNormal(u, zelMapRowV(row));
      unsigned char* p = &rgb[((size_t)row * M + u) * 3];
      p[0] = zelByte(n.x * 0.5f + 0.5f), p[1] = zelByte(n.y * 0.5f + 0.5f), p[2] = zelByte(n.z * 0.5f + 0.5f);
    }
  return zelWritePNGFile(path, PNG_FORMAT_RGB, rgb.data(), why);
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
