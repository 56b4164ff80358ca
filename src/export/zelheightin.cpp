// zelheightin: height maps read back as heights (see zelheightin.h).
// Depends on the grid layers (zeldef), safe reading (core/zelfile), libpng's
// full reader and OpenEXR. The whole file is read into memory first (a FIFO
// or device is refused by zelOpenRead), decoded, checked, and only then put
// on the grid.
#include "export/zelheightin.h"

#include <png.h>
#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfIO.h>
#include <OpenEXR/ImfInputFile.h>

#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <vector>

#include "core/zelfile.h"
#include "terrain/zeldef.h"

namespace {

constexpr size_t ZEL_IMPORT_MAX_BYTES = (size_t)1 << 31;  // 2 GiB: far past any usable map
// Caps each side before any decode buffer is sized from it: at 16384 x 16384, the two-byte samples
// of a PNG take 512 MiB.
constexpr int ZEL_IMPORT_MAX_SIDE = 16384;

// Heights of a decoded map, first row the top (north) one.
struct zelHeightGrid {
  // z holds w x h values, row after row from the north, so column c of row r is z[r * w + c].
  int w = 0, h = 0;
  std::vector<double> z;
};

// Appends to *bytes, so callers pass an empty vector. False means the file could not be opened or
// a read failed; an empty file is a success with no bytes.
bool zelReadAll(const std::string& path, std::vector<unsigned char>* bytes) {
  FILE* fp = zelOpenRead(path.c_str(), "rb");
  if (!fp) return false;
  unsigned char buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, fp)) > 0 && bytes->size() < ZEL_IMPORT_MAX_BYTES;)
    bytes->insert(bytes->end(), buf, buf + n);
  // fread gives a zero count both at the end of the file and on an error, so the error flag tells
  // them apart; it must be read before fclose.
  bool ok = !std::ferror(fp);
  std::fclose(fp);
  return ok;
}

// The side file: the numbers the importer needs, NaN when absent.
struct zelSideInfo {
  bool present = false;
  std::string format;
  double width = NAN, height = NAN, minHeight = NAN, step = NAN;
};

// The key is searched with both its quotes, so looking for "height" does not stop inside
// "min_height". The first match counts, and NaN comes back when the key, the colon or a number
// after it is missing.
double zelJsonNumberOf(const std::string& text, const char* key) {
  std::string quoted = std::string("\"") + key + "\"";
  size_t at = text.find(quoted);
  if (at == std::string::npos) return NAN;
  at = text.find(':', at + quoted.size());
  if (at == std::string::npos) return NAN;
  char* end = nullptr;
  double x = std::strtod(text.c_str() + at + 1, &end);
  return end == text.c_str() + at + 1 ? NAN : x;
}

// Takes the text between the next two quotes after the colon and leaves escapes undecoded, which
// is enough for a plain format name such as raw-uint16-le.
std::string zelJsonStringOf(const std::string& text, const char* key) {
  std::string quoted = std::string("\"") + key + "\"";
  size_t at = text.find(quoted);
  if (at == std::string::npos) return "";
  size_t open = text.find('"', text.find(':', at + quoted.size()) + 1);
  size_t close = open == std::string::npos ? open : text.find('"', open + 1);
  return close == std::string::npos ? "" : text.substr(open + 1, close - open - 1);
}

zelSideInfo zelReadSideFile(const std::string& mapPath) {
  zelSideInfo s;
  std::vector<unsigned char> bytes;
  if (!zelReadAll(mapPath + ".json", &bytes)) return s;
  const std::string text(bytes.begin(), bytes.end());
  // Set as soon as the file is readable, even if keys are missing. Their NaN values then make the
  // importers refuse the map instead of falling back to the default range.
  s.present = true;
  s.format = zelJsonStringOf(text, "format");
  s.width = zelJsonNumberOf(text, "width");
  s.height = zelJsonNumberOf(text, "height");
  s.minHeight = zelJsonNumberOf(text, "min_height");
  s.step = zelJsonNumberOf(text, "height_step");
  return s;
}

bool zelSideSizeOk(const zelSideInfo& s, int w, int h, std::string* why) {
  // NaN equals nothing, so a side file without a width or height counts as a mismatch; no side
  // file at all passes.
  if (!s.present || (s.width == w && s.height == h)) return true;
  *why = "the map is " + std::to_string(w) + " x " + std::to_string(h) + " but its side file says " +
         std::to_string((long long)s.width) + " x " + std::to_string((long long)s.height);
  return false;
}

// 16-bit samples to heights: the side file's range, or 0 .. the default range.
bool zelScaleSamples(const std::vector<uint16_t>& q, const zelSideInfo& s, zelHeightGrid* g, std::string* why) {
  double lo = 0, step = ZEL_IMPORT_DEFAULT_RANGE / 65535.0;
  if (s.present) {
    // A step of 0 is allowed: the exporter writes it for flat land, and each sample then becomes
    // min_height.
    if (!std::isfinite(s.minHeight) || !std::isfinite(s.step) || s.step < 0) {
      *why = "its side file gives no usable min_height and height_step";
      return false;
    }
    lo = s.minHeight, step = s.step;
  }
  g->z.resize(q.size());
  // With min_height -5 and a step of 0.001, sample 1000 becomes -4. Without a side file, sample
  // 65535 becomes 32.
  for (size_t i = 0; i < q.size(); i++) g->z[i] = lo + q[i] * step;
  return true;
}

struct zelPngReadState {
  const std::vector<unsigned char>* bytes;
  size_t at;
  std::string error;
};

// libpng requires that its error handler not return. The message is saved first, because the jump
// lands at the setjmp in zelDecodePNG16, which builds the reason from it.
void zelPngReadError(png_structp png, png_const_charp msg) {
  static_cast<zelPngReadState*>(png_get_error_ptr(png))->error = msg;
  png_longjmp(png, 1);
}
void zelPngReadWarning(png_structp, png_const_charp) {}
void zelPngReadBytes(png_structp png, png_bytep out, png_size_t n) {
  zelPngReadState* s = static_cast<zelPngReadState*>(png_get_io_ptr(png));
  // at never passes the size, so the subtraction cannot wrap. png_error does not return, so the
  // copy below runs only when n bytes are left.
  if (s->bytes->size() - s->at < n) png_error(png, "the file is truncated");
  std::memcpy(out, s->bytes->data() + s->at, n);
  s->at += n;
}

// Reads a 16-bit greyscale PNG's samples; anything else is refused.
bool zelDecodePNG16(const std::vector<unsigned char>& bytes, int* w, int* h, std::vector<uint16_t>* q,
                    std::string* why) {
  zelPngReadState st{&bytes, 0, ""};
  png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, &st, zelPngReadError, zelPngReadWarning);
  png_infop info = p ? png_create_info_struct(p) : nullptr;
  if (!info) {
    // Covers both failures: with p null this call does nothing, and with only info null it frees
    // p.
    png_destroy_read_struct(&p, nullptr, nullptr);
    *why = "out of memory";
    return false;
  }
  // Both vectors are declared before setjmp so that an error jump out of libpng does not skip
  // their destructors.
  std::vector<png_bytep> rows;
  std::vector<unsigned char> pixels;
  if (setjmp(png_jmpbuf(p))) {
    png_destroy_read_struct(&p, &info, nullptr);
    *why = st.error.empty() ? "it is no valid PNG" : "it is no valid PNG (" + st.error + ")";
    return false;
  }
  png_set_read_fn(p, &st, zelPngReadBytes);
  png_read_info(p, info);
  *w = (int)png_get_image_width(p, info);
  *h = (int)png_get_image_height(p, info);
  const int depth = png_get_bit_depth(p, info), type = png_get_color_type(p, info);
  // Checked before the pixels are allocated, so a header claiming a huge size costs no memory.
  if (depth != 16 || type != PNG_COLOR_TYPE_GRAY || *w > ZEL_IMPORT_MAX_SIDE || *h > ZEL_IMPORT_MAX_SIDE) {
    png_destroy_read_struct(&p, &info, nullptr);
    *why = depth != 16 ? "it is a " + std::to_string(depth) + "-bit PNG; a height map needs 16-bit grey samples"
                       : (type != PNG_COLOR_TYPE_GRAY ? "it is a colour PNG; a height map needs 16-bit grey samples"
                                                      : "it is larger than 16384 samples a side");
    return false;
  }
  pixels.resize((size_t)*w * *h * 2);
  // The row pointers point into pixels, which must not be resized from here until the image is
  // read.
  for (int r = 0; r < *h; r++) rows.push_back(&pixels[(size_t)r * *w * 2]);
  png_read_image(p, rows.data());
  png_destroy_read_struct(&p, &info, nullptr);
  q->resize((size_t)*w * *h);
  // PNG stores the high byte first: 0x12 then 0x34 gives 0x1234, which is 4660.
  for (size_t i = 0; i < q->size(); i++) (*q)[i] = (uint16_t)(pixels[2 * i] << 8 | pixels[2 * i + 1]);
  return true;
}

bool zelImportPNG(const std::string& path, const std::vector<unsigned char>& bytes, zelHeightGrid* g,
                  std::string* why) {
  std::vector<uint16_t> q;
  if (!zelDecodePNG16(bytes, &g->w, &g->h, &q, why)) return false;
  zelSideInfo s = zelReadSideFile(path);
  return zelSideSizeOk(s, g->w, g->h, why) && zelScaleSamples(q, s, g, why);
}

bool zelImportRaw(const std::string& path, const std::vector<unsigned char>& bytes, zelHeightGrid* g,
                  std::string* why) {
  zelSideInfo s = zelReadSideFile(path);
  if (!s.present || s.format != "raw-uint16-le") {
    *why = "it is no PNG or EXR, and a raw 16-bit map needs its side file '" + path + ".json'";
    return false;
  }
  // Written as a negated "all in range" test so that NaN from a missing key fails too. It must
  // come before the casts to int below.
  if (!(s.width >= 1 && s.height >= 1 && s.width <= ZEL_IMPORT_MAX_SIDE && s.height <= ZEL_IMPORT_MAX_SIDE)) {
    *why = "its side file gives no usable width and height";
    return false;
  }
  g->w = (int)s.width, g->h = (int)s.height;
  const size_t want = (size_t)g->w * g->h * 2;
  // The size must match exactly, as raw data has no header to check against: 1025 x 1025 samples
  // need 2101250 bytes.
  if (bytes.size() != want) {
    *why = "it holds " + std::to_string(bytes.size()) + " bytes, not the " + std::to_string(want) + " of " +
           std::to_string(g->w) + " x " + std::to_string(g->h) + " samples";
    return false;
  }
  std::vector<uint16_t> q((size_t)g->w * g->h);
  // Low byte first, the reverse of PNG: 0x34 then 0x12 gives 0x1234.
  for (size_t i = 0; i < q.size(); i++) q[i] = (uint16_t)(bytes[2 * i] | bytes[2 * i + 1] << 8);
  return zelScaleSamples(q, s, g, why);
}

// OpenEXR input from the bytes in memory; a read past the end throws.
class zelExrMemory : public Imf::IStream {
 public:
  // Keeps a reference, not a copy, so the byte vector must outlive the stream.
  explicit zelExrMemory(const std::vector<unsigned char>& b) : Imf::IStream("height map"), b_(b) {}
  bool read(char c[], int n) override {
    if (n < 0 || b_.size() - at_ < (size_t)n) throw std::runtime_error("the file is truncated");
    std::memcpy(c, b_.data() + at_, (size_t)n);
    at_ += (size_t)n;
    // False here means that the last byte has just been read, not that the read failed.
    return at_ < b_.size();
  }
  uint64_t tellg() override { return at_; }
  // Clamping to the end keeps at_ within the size, which the subtraction in read() relies on; a
  // later read of one or more bytes there throws.
  void seekg(uint64_t pos) override { at_ = pos <= b_.size() ? (size_t)pos : b_.size(); }

 private:
  const std::vector<unsigned char>& b_;
  size_t at_ = 0;
};

bool zelImportEXR(const std::vector<unsigned char>& bytes, zelHeightGrid* g, std::string* why) {
  try {
    // Declared before the InputFile that reads through it, so it is destroyed after it.
    zelExrMemory stream(bytes);
    Imf::InputFile file(stream);
    const Imath::Box2i dw = file.header().dataWindow();
    g->w = dw.max.x - dw.min.x + 1, g->h = dw.max.y - dw.min.y + 1;
    if (g->w < 1 || g->h < 1 || g->w > ZEL_IMPORT_MAX_SIDE || g->h > ZEL_IMPORT_MAX_SIDE) {
      *why = "its size is unusable";
      return false;
    }
    const Imf::ChannelList& ch = file.header().channels();
    const char* name = ch.findChannel("Y") ? "Y" : nullptr;
    // Without "Y", a lone channel is taken whatever its name. The test for an empty list comes
    // first, so begin() is not stepped past the end.
    if (!name && ch.begin() != ch.end() && ++ch.begin() == ch.end()) name = ch.begin().name();
    if (!name) {
      *why = "it has no channel \"Y\" and more than one other";
      return false;
    }
    std::vector<float> z((size_t)g->w * g->h);
    Imf::FrameBuffer frame;
    // OpenEXR addresses pixels by their data window coordinates, so the base is shifted back by
    // the window's origin. With a 100-wide window starting at (10, 20), the base lies 2010 floats
    // before z, and pixel (10, 20) lands on z[0].
    char* base = (char*)(z.data() - dw.min.x - (size_t)dw.min.y * g->w);
    frame.insert(name, Imf::Slice(Imf::FLOAT, base, sizeof(float), sizeof(float) * g->w));
    file.setFrameBuffer(frame);
    file.readPixels(dw.min.y, dw.max.y);
    g->z.assign(z.begin(), z.end());
  } catch (const std::exception& e) {
    *why = std::string("it is no valid EXR (") + e.what() + ")";
    return false;
  }
  return true;
}

// Bilinear sample of the map at (x, y) in pixels, (0, 0) the top-left centre.
double zelSampleAt(const zelHeightGrid& g, double x, double y) {
  // x and y must not be negative, so the cast rounds down; the min keeps a position rounded past
  // the last pixel inside the map.
  int x0 = std::min((int)x, g.w - 1), y0 = std::min((int)y, g.h - 1);
  // On the last column or row the neighbour is the pixel itself, so nothing is read outside the
  // map.
  int x1 = std::min(x0 + 1, g.w - 1), y1 = std::min(y0 + 1, g.h - 1);
  double fx = x - x0, fy = y - y0;
  auto at = [&](int c, int r) { return g.z[(size_t)r * g.w + c]; };
  // At x = 1.25, y = 0 this gives 0.75 of column 1 plus 0.25 of column 2.
  return (1 - fy) * ((1 - fx) * at(x0, y0) + fx * at(x1, y0)) + fy * ((1 - fx) * at(x0, y1) + fx * at(x1, y1));
}

void zelPutOnGrid(const zelHeightGrid& g) {
  const int S = zelGridSide();
  // Scales corner to corner, so the edges of map and grid coincide: a 1025-wide map on a 513 grid
  // steps 1024 / 512 = 2 pixels per vertex. A grid of one vertex would divide by zero, hence the
  // 0.
  const double sx = S > 1 ? double(g.w - 1) / (S - 1) : 0, sy = S > 1 ? double(g.h - 1) / (S - 1) : 0;
  for (int u = 0; u < S; u++)
    for (int v = 0; v < S; v++) {
      // Map rows run from the north and v from the south: on a 513 grid, v = 0 reads row 512.
      const int row = S - 1 - v;
      double z = (g.w == S && g.h == S) ? g.z[(size_t)row * S + u] : zelSampleAt(g, u * sx, row * sy);
      terrain[u][v].z = (float)z;
    }
}

}  // namespace

// Everything is decoded into a local grid and checked there; the terrain is written only by the
// last step, so each refusal leaves it as it was.
bool zelImportHeightMap(const char* path, std::string* why) {
  std::vector<unsigned char> bytes;
  if (!zelReadAll(path, &bytes)) {
    *why = "no such readable file";
    return false;
  }
  zelHeightGrid g;
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  static const unsigned char kExr[4] = {0x76, 0x2F, 0x31, 0x01};
  bool ok;
  // The length is tested first so that memcmp does not read past a short file. Data with neither
  // signature is tried as raw samples, which need a side file.
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPng, 8) == 0)
    ok = zelImportPNG(path, bytes, &g, why);
  else if (bytes.size() >= 4 && std::memcmp(bytes.data(), kExr, 4) == 0)
    ok = zelImportEXR(bytes, &g, why);
  else
    ok = zelImportRaw(path, bytes, &g, why);
  if (!ok) return false;
  // Also catches extreme ranges from a side file. The limit of 1e30 lies well below the largest
  // float, about 3.4e38, so the narrowing in zelPutOnGrid cannot overflow.
  for (double z : g.z)
    if (!std::isfinite(z) || std::fabs(z) > 1e30) {
      *why = "it holds non-finite or huge heights";
      return false;
    }
  zelPutOnGrid(g);
  return true;
}
