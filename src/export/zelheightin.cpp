// zelheightin: height maps read back as heights (see zelheightin.h).
// Depends on the grid layers (zeldef), safe reading (core/zelfile), libpng's
// row reader and OpenEXR. The header is read first and the size checked
// against the file before anything is allocated; the map is then read a row
// at a time (only the rows the grid samples for EXR and raw maps), so an
// import holds two map rows and one grid-sized block of heights, whatever the
// map's size. The land changes only once every row the grid needs was read.
#include "export/zelheightin.h"

#include <png.h>
#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfIO.h>
#include <OpenEXR/ImfInputFile.h>
#include <sys/stat.h>  // fstat: the file's size before it is read

#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/zelfile.h"
#include "core/zelstop.h"  // safe points between rows
#include "terrain/zeldef.h"

namespace {

constexpr long ZEL_SIDE_FILE_MAX_BYTES = 1 << 20;  // a side file is a few hundred bytes
// An interlaced PNG cannot be read by rows: it is decoded whole when its
// samples take no more than this many bytes a grid vertex (or 16 MiB).
constexpr size_t ZEL_INTERLACED_BYTES_PER_VERTEX = 16;

// An open file, closed when it goes out of scope.
struct zelFileCloser {
  void operator()(FILE* fp) const { std::fclose(fp); }
};
using zelFilePtr = std::unique_ptr<FILE, zelFileCloser>;

// Opens path for reading; null with the reason ("no such file", "not a
// regular file", ...) in *why.
zelFilePtr zelOpenMapFile(const std::string& path, std::string* why) {
  zelFilePtr fp(zelOpenRead(path.c_str(), "rb"));
  if (!fp) *why = std::strcmp(zelFileError(), "not a regular file") == 0 ? "not a regular file" : "no such readable file";
  return fp;
}

long long zelFileSize(FILE* fp) {
  struct stat st;
  return fstat(fileno(fp), &st) == 0 ? (long long)st.st_size : -1;
}

// ---- the side file ----

// The side file's numbers, NaN when absent, each checked before use.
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

std::string zelJsonStringOf(const std::string& text, const char* key) {
  std::string quoted = std::string("\"") + key + "\"";
  size_t at = text.find(quoted);
  if (at == std::string::npos) return "";
  size_t colon = text.find(':', at + quoted.size());
  size_t open = colon == std::string::npos ? colon : text.find('"', colon + 1);
  size_t close = open == std::string::npos ? open : text.find('"', open + 1);
  return close == std::string::npos ? "" : text.substr(open + 1, close - open - 1);
}

// Reads "PATH.json". A missing one is no error (s->present stays false); one
// that is no regular file, unreadable or far too large for a side file is.
bool zelReadSideFile(const std::string& mapPath, zelSideInfo* s, std::string* why) {
  const std::string side = mapPath + ".json";
  FILE* raw = zelOpenRead(side.c_str(), "rb");
  if (!raw) {
    if (std::strcmp(zelFileError(), std::strerror(ENOENT)) == 0) return true;
    *why = "its side file '" + side + "' cannot be read (" + zelFileError() + ")";
    return false;
  }
  zelFilePtr fp(raw);
  const long long size = zelFileSize(raw);
  if (size < 0 || size > ZEL_SIDE_FILE_MAX_BYTES) {
    *why = "its side file '" + side + "' is no side file (" + std::to_string(size) + " bytes)";
    return false;
  }
  std::string text((size_t)size, '\0');
  if (std::fread(text.data(), 1, text.size(), raw) != text.size()) {
    *why = "its side file '" + side + "' cannot be read";
    return false;
  }
  s->present = true;
  s->format = zelJsonStringOf(text, "format");
  s->width = zelJsonNumberOf(text, "width");
  s->height = zelJsonNumberOf(text, "height");
  s->minHeight = zelJsonNumberOf(text, "min_height");
  s->step = zelJsonNumberOf(text, "height_step");
  return true;
}

bool zelIsSide(double x) { return x >= 1 && x <= ZEL_IMPORT_MAX_SIDE && x == std::floor(x); }

// The side file's width and height: whole numbers of 1 to the largest side.
bool zelSideSizeUsable(const zelSideInfo& s, std::string* why) {
  if (zelIsSide(s.width) && zelIsSide(s.height)) return true;
  *why = "its side file gives no usable width and height (whole numbers of 1 to " +
         std::to_string(ZEL_IMPORT_MAX_SIDE) + ")";
  return false;
}

// A side file beside an image must give the image's own size.
bool zelSideSizeOk(const zelSideInfo& s, int w, int h, std::string* why) {
  if (!s.present) return true;
  if (!zelSideSizeUsable(s, why)) return false;
  if (s.width == w && s.height == h) return true;
  *why = "the map is " + std::to_string(w) + " x " + std::to_string(h) + " but its side file says " +
         std::to_string((int)s.width) + " x " + std::to_string((int)s.height);
  return false;
}

// How 16-bit samples become heights: the side file's range, or 0 .. the default range.
struct zelSampleScale {
  double lo = 0, step = ZEL_IMPORT_DEFAULT_RANGE / 65535.0;
};

bool zelScaleOf(const zelSideInfo& s, zelSampleScale* k, std::string* why) {
  if (!s.present) return true;
  const double top = s.minHeight + 65535.0 * s.step;
  if (!std::isfinite(s.minHeight) || !std::isfinite(s.step) || s.step < 0 || !std::isfinite(top) ||
      std::fabs(s.minHeight) > 1e30 || std::fabs(top) > 1e30) {
    *why = "its side file gives no usable min_height and height_step";
    return false;
  }
  k->lo = s.minHeight, k->step = s.step;
  return true;
}

// ---- map rows ----

// A map read row by row from the top (north) one: row(r) for r never
// decreasing gives the heights of row r.
class zelMapRows {
 public:
  virtual ~zelMapRows() = default;
  int w = 0, h = 0;
  virtual bool row(int r, std::vector<double>* z, std::string* why) = 0;
};

void zelScaleRow(const std::vector<uint16_t>& q, const zelSampleScale& k, std::vector<double>* z) {
  z->resize(q.size());
  for (size_t i = 0; i < q.size(); i++) (*z)[i] = k.lo + q[i] * k.step;
}

// ---- PNG ----

struct zelPngErrorState {
  std::string error;
};

void zelPngReadError(png_structp png, png_const_charp msg) {
  static_cast<zelPngErrorState*>(png_get_error_ptr(png))->error = msg;
  png_longjmp(png, 1);
}
void zelPngReadWarning(png_structp, png_const_charp) {}

// What a PNG holds, in words: "an 8-bit PNG", "a grey-and-alpha PNG".
std::string zelPngKindRefused(int depth, int type) {
  if (depth != 16) return std::string(depth == 8 ? "an " : "a ") + std::to_string(depth) + "-bit PNG";
  if (type == PNG_COLOR_TYPE_GRAY_ALPHA) return "a grey-and-alpha PNG";
  return "a colour PNG";
}

class zelPngRows : public zelMapRows {
 public:
  zelPngRows(FILE* fp, const zelSampleScale& k) : fp_(fp), k_(k) {}
  ~zelPngRows() override { png_destroy_read_struct(&png_, &info_, nullptr); }

  // Reads and checks the header; false with the reason.
  bool open(std::string* why) {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &err_, zelPngReadError, zelPngReadWarning);
    info_ = png_ ? png_create_info_struct(png_) : nullptr;
    if (!info_) return (*why = "out of memory"), false;
    if (setjmp(png_jmpbuf(png_))) return failed(why);
    png_init_io(png_, fp_);
    png_set_user_limits(png_, PNG_UINT_31_MAX, PNG_UINT_31_MAX);  // the side is checked below
    png_read_info(png_, info_);
    const png_uint_32 pw = png_get_image_width(png_, info_), ph = png_get_image_height(png_, info_);
    const int depth = png_get_bit_depth(png_, info_), type = png_get_color_type(png_, info_);
    if (depth != 16 || type != PNG_COLOR_TYPE_GRAY) {
      *why = "it is " + zelPngKindRefused(depth, type) + "; a height map needs 16-bit grey samples";
      return false;
    }
    if (pw > ZEL_IMPORT_MAX_SIDE || ph > ZEL_IMPORT_MAX_SIDE) {
      *why = "it is larger than " + std::to_string(ZEL_IMPORT_MAX_SIDE) + " samples a side";
      return false;
    }
    w = (int)pw, h = (int)ph;
    return png_get_interlace_type(png_, info_) == PNG_INTERLACE_NONE || readInterlaced(why);
  }

  bool row(int r, std::vector<double>* z, std::string* why) override {
    if (!whole_.empty()) return take(&whole_[(size_t)r * w * 2], z), true;
    bytes_.resize((size_t)w * 2);
    if (setjmp(png_jmpbuf(png_))) return failed(why);
    for (; next_ <= r; next_++) png_read_row(png_, bytes_.data(), nullptr);
    take(bytes_.data(), z);
    return true;
  }

 private:
  bool failed(std::string* why) {
    *why = err_.error.empty() ? "it is no valid PNG" : "it is no valid PNG (" + err_.error + ")";
    return false;
  }
  // An interlaced image comes whole or not at all: only a small one is read.
  bool readInterlaced(std::string* why) {
    const size_t bytes = (size_t)w * h * 2, grid = (size_t)zelGridSide() * zelGridSide();
    if (bytes > std::max(grid * ZEL_INTERLACED_BYTES_PER_VERTEX, (size_t)16 << 20)) {
      *why = "it is an interlaced PNG of " + std::to_string(w) + " x " + std::to_string(h) +
             ", too large to be read whole for this grid; save it without interlacing";
      return false;
    }
    whole_.resize(bytes);
    std::vector<png_bytep> rows((size_t)h);
    for (int r = 0; r < h; r++) rows[(size_t)r] = &whole_[(size_t)r * w * 2];
    if (setjmp(png_jmpbuf(png_))) return failed(why);
    png_read_image(png_, rows.data());
    return true;
  }
  void take(const unsigned char* b, std::vector<double>* z) {
    q_.resize((size_t)w);
    for (int i = 0; i < w; i++) q_[(size_t)i] = (uint16_t)(b[2 * i] << 8 | b[2 * i + 1]);
    zelScaleRow(q_, k_, z);
  }

  FILE* fp_;
  zelSampleScale k_;
  zelPngErrorState err_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  int next_ = 0;                       // the next row libpng gives
  std::vector<unsigned char> bytes_;   // one row as read
  std::vector<unsigned char> whole_;   // an interlaced image, read whole
  std::vector<uint16_t> q_;
};

// ---- raw 16-bit ----

class zelRawRows : public zelMapRows {
 public:
  zelRawRows(FILE* fp, const zelSampleScale& k) : fp_(fp), k_(k) {}
  bool row(int r, std::vector<double>* z, std::string* why) override {
    bytes_.resize((size_t)w * 2);
    if (fseeko(fp_, (off_t)r * w * 2, SEEK_SET) != 0 || std::fread(bytes_.data(), 1, bytes_.size(), fp_) != bytes_.size()) {
      *why = "it cannot be read";
      return false;
    }
    q_.resize((size_t)w);
    for (int i = 0; i < w; i++) q_[(size_t)i] = (uint16_t)(bytes_[2 * i] | bytes_[2 * i + 1] << 8);
    zelScaleRow(q_, k_, z);
    return true;
  }

 private:
  FILE* fp_;
  zelSampleScale k_;
  std::vector<unsigned char> bytes_;
  std::vector<uint16_t> q_;
};

// ---- OpenEXR ----

// OpenEXR input from the open file; a read past its end throws.
class zelExrFile : public Imf::IStream {
 public:
  explicit zelExrFile(FILE* fp) : Imf::IStream("height map"), fp_(fp), size_(zelFileSize(fp)) {}
  // True while more bytes follow.
  bool read(char c[], int n) override {
    if (n < 0 || std::fread(c, 1, (size_t)n, fp_) != (size_t)n) throw std::runtime_error("the file is truncated");
    return ftello(fp_) < size_;
  }
  uint64_t tellg() override { return (uint64_t)ftello(fp_); }
  void seekg(uint64_t pos) override {
    if (fseeko(fp_, (off_t)pos, SEEK_SET) != 0) throw std::runtime_error("the file is truncated");
  }

 private:
  FILE* fp_;
  long long size_;
};

// Tiles are read a row of tiles at a time: no taller or wider than this.
constexpr int ZEL_EXR_MAX_TILE = 1024;

class zelExrRows : public zelMapRows {
 public:
  explicit zelExrRows(FILE* fp) : stream_(fp) {}
  bool open(std::string* why) {
    return guarded(why, [&] {
      // The header is checked against these before anything is allocated.
      Imf::Header::setMaxImageSize(ZEL_IMPORT_MAX_SIDE, ZEL_IMPORT_MAX_SIDE);
      Imf::Header::setMaxTileSize(ZEL_EXR_MAX_TILE, ZEL_EXR_MAX_TILE);
      file_ = std::make_unique<Imf::InputFile>(stream_);
      const Imath::Box2i dw = file_->header().dataWindow();
      const long long cw = (long long)dw.max.x - dw.min.x + 1, ch = (long long)dw.max.y - dw.min.y + 1;
      if (cw < 1 || ch < 1 || cw > ZEL_IMPORT_MAX_SIDE || ch > ZEL_IMPORT_MAX_SIDE) {
        *why = "its size is unusable";
        return false;
      }
      w = (int)cw, h = (int)ch, top_ = dw.min.y;
      const Imf::ChannelList& list = file_->header().channels();
      const char* name = list.findChannel("Y") ? "Y" : nullptr;
      if (!name && list.begin() != list.end() && ++list.begin() == list.end()) name = list.begin().name();
      if (!name) {
        *why = "it has no channel \"Y\" and more than one other";
        return false;
      }
      // Every line lands in the one row buffer (no step between lines).
      line_.resize((size_t)w);
      Imf::FrameBuffer frame;
      frame.insert(name, Imf::Slice(Imf::FLOAT, (char*)(line_.data() - dw.min.x), sizeof(float), 0));
      file_->setFrameBuffer(frame);
      return true;
    });
  }
  bool row(int r, std::vector<double>* z, std::string* why) override {
    return guarded(why, [&] {
      file_->readPixels(top_ + r, top_ + r);
      z->assign(line_.begin(), line_.end());
      return true;
    });
  }

 private:
  template <class F>
  bool guarded(std::string* why, F step) {
    try {
      return step();
    } catch (const std::exception& e) {
      *why = std::string("it is no valid EXR (") + e.what() + ")";
      return false;
    }
  }
  zelExrFile stream_;
  std::unique_ptr<Imf::InputFile> file_;
  std::vector<float> line_;
  int top_ = 0;
};

// ---- onto the grid ----

// The map resampled bilinearly to the grid, corner to corner (sample for
// sample at the grid's own size), into z[u * S + v]; false when a row cannot
// be read or holds a height that is not finite or huge.
bool zelResample(zelMapRows& map, std::vector<float>* z, std::string* why) {
  const int S = zelGridSide();
  const double sx = S > 1 ? double(map.w - 1) / (S - 1) : 0, sy = S > 1 ? double(map.h - 1) / (S - 1) : 0;
  const bool same = map.w == S && map.h == S;
  std::vector<double> rows[2];
  int held[2] = {-1, -1};  // the map rows in rows[0] and rows[1]
  auto need = [&](int r, int slot) {
    if (held[slot] == r) return true;
    if (held[1 - slot] == r) return rows[slot] = rows[1 - slot], held[slot] = r, true;
    if (!map.row(r, &rows[slot], why)) return false;
    for (double x : rows[slot])
      if (!std::isfinite(x) || std::fabs(x) > 1e30) return (*why = "it holds non-finite or huge heights"), false;
    held[slot] = r;
    return true;
  };
  z->assign((size_t)S * S, 0.0f);
  for (int row = 0; row < S; row++) {
    zelStopPoint();  // a turn for the viewer's frames; the import itself goes on
    const double y = row * sy;
    const int y0 = same ? row : std::min((int)y, map.h - 1), y1 = std::min(y0 + 1, map.h - 1);
    if (!need(y0, 0) || !need(y1, 1)) return false;
    const double fy = y - y0;
    const int v = S - 1 - row;
    for (int u = 0; u < S; u++) {
      if (same) {
        (*z)[(size_t)u * S + v] = (float)rows[0][(size_t)u];
        continue;
      }
      const double x = u * sx;
      const int x0 = std::min((int)x, map.w - 1), x1 = std::min(x0 + 1, map.w - 1);
      const double fx = x - x0;
      auto at = [&](int c, int r) { return rows[r][(size_t)c]; };
      (*z)[(size_t)u * S + v] =
          (float)((1 - fy) * ((1 - fx) * at(x0, 0) + fx * at(x1, 0)) + fy * ((1 - fx) * at(x0, 1) + fx * at(x1, 1)));
    }
  }
  return true;
}

// The PNG path: the header, then the side file that must agree with it.
bool zelOpenPNG(const std::string& path, FILE* fp, std::unique_ptr<zelMapRows>* map, std::string* why) {
  zelSideInfo s;
  zelSampleScale k;
  if (!zelReadSideFile(path, &s, why) || !zelScaleOf(s, &k, why)) return false;
  auto png = std::make_unique<zelPngRows>(fp, k);
  if (!png->open(why) || !zelSideSizeOk(s, png->w, png->h, why)) return false;
  *map = std::move(png);
  return true;
}

// The raw path: the side file gives the size, which the file's length must match.
bool zelOpenRaw(const std::string& path, FILE* fp, std::unique_ptr<zelMapRows>* map, std::string* why) {
  zelSideInfo s;
  if (!zelReadSideFile(path, &s, why)) return false;
  if (!s.present || s.format != "raw-uint16-le") {
    *why = "it is no PNG or EXR, and a raw 16-bit map needs its side file '" + path + ".json'";
    return false;
  }
  zelSampleScale k;
  if (!zelSideSizeUsable(s, why) || !zelScaleOf(s, &k, why)) return false;
  auto raw = std::make_unique<zelRawRows>(fp, k);
  raw->w = (int)s.width, raw->h = (int)s.height;
  const long long want = 2LL * raw->w * raw->h, size = zelFileSize(fp);
  if (size != want) {
    *why = "it holds " + std::to_string(size) + " bytes, not the " + std::to_string(want) + " of " +
           std::to_string(raw->w) + " x " + std::to_string(raw->h) + " samples";
    return false;
  }
  *map = std::move(raw);
  return true;
}

// The reader of the map's format, told by its first bytes, its header read.
bool zelOpenMap(const std::string& path, FILE* fp, std::unique_ptr<zelMapRows>* map, std::string* why) {
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  static const unsigned char kExr[4] = {0x76, 0x2F, 0x31, 0x01};
  unsigned char head[8] = {0};
  const size_t got = std::fread(head, 1, sizeof head, fp);
  std::rewind(fp);
  if (got == 8 && std::memcmp(head, kPng, 8) == 0) return zelOpenPNG(path, fp, map, why);
  if (got >= 4 && std::memcmp(head, kExr, 4) == 0) {
    auto exr = std::make_unique<zelExrRows>(fp);
    if (!exr->open(why)) return false;
    *map = std::move(exr);
    return true;
  }
  return zelOpenRaw(path, fp, map, why);
}

}  // namespace

bool zelImportHeightMap(const char* path, std::string* why) {
  zelFilePtr fp;
  std::unique_ptr<zelMapRows> map;
  {
    // The map and its side file are opened as one pair, never between the
    // renames of a writer of the pair.
    const zelFolderLock pair(path, false);
    fp = zelOpenMapFile(path, why);
    if (!fp || !zelOpenMap(path, fp.get(), &map, why)) return false;
  }
  std::vector<float> z;
  if (!zelResample(*map, &z, why)) return false;
  const int S = zelGridSide();
  for (int u = 0; u < S; u++)
    for (int v = 0; v < S; v++) terrain[u][v].z = z[(size_t)u * S + v];
  return true;
}
