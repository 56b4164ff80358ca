// zelmesh: mesh lines, texture coordinates and the Wavefront OBJ mesh of the
// terrain (see zelmesh.h). Depends on the grid layers, the colour and normal
// helpers of zelmaps, the worker pool and the safe writer of zelfile.
#include "export/zelmesh.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <functional>
#include <future>

#include "core/zelfile.h"  // zelWriteFileSafely
#include "core/zelpool.h"  // the rows of text made on every core
#include "export/zelmaps.h"

static const int& M = zelSide;  // the grid side in use

std::vector<int> zelMeshLines(int step) {
  if (step < 1) step = 1;
  std::vector<int> lines;
  for (long long i = 0; i < M; i += step) lines.push_back((int)i);
  if (lines.back() != M - 1) lines.push_back(M - 1);
  return lines;
}

zelTX zelMeshTexCoord(int u, int v) {
  return {(float)((u + 0.5) / M), (float)((zelMapRowV(v) + 0.5) / M)};
}

namespace {

// ---- OBJ ----

// Appends floats in their shortest exact decimal form, separated by blanks.
void zelAppendFloats(std::string* line, const char* tag, std::initializer_list<float> values) {
  line->append(tag);
  char buf[32];
  for (float x : values) {
    std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, x);
    line->push_back(' ');
    line->append(buf, r.ptr);
  }
  line->push_back('\n');
}

// Writes the text of `rows` rows in order, each made by row(i, &text). The
// rows are made in bands on the worker pool, so the whole file is never held
// in memory and the bytes are those of a row-by-row write on one thread; a
// band is written out while the next one is made (on the calling thread
// when no thread can be started).
constexpr int ZEL_OBJ_BAND_ROWS = 64;

using zelObjBand = std::vector<std::string>;

// 0, or the errno of the failed write (errno is the writing thread's own, so
// it goes back to the caller as a value).
int zelWriteBand(FILE* fp, const zelObjBand& band, int n) {
  for (int i = 0; i < n; i++)
    if (std::fwrite(band[i].data(), 1, band[i].size(), fp) != band[i].size()) return errno ? errno : EIO;
  return 0;
}

// Waits for the band being written; false, with errno set, when it failed.
bool zelBandWritten(std::future<int>* writing) {
  if (!writing->valid()) return true;
  const int err = writing->get();
  if (err) errno = err;
  return err == 0;
}

bool zelWriteRowsPooled(FILE* fp, int rows, const std::function<void(int, std::string*)>& row) {
  zelObjBand bands[2] = {zelObjBand(ZEL_OBJ_BAND_ROWS), zelObjBand(ZEL_OBJ_BAND_ROWS)};
  std::future<int> writing;
  bool ok = true;
  for (int b0 = 0, k = 0; b0 < rows && ok; b0 += ZEL_OBJ_BAND_ROWS, k ^= 1) {
    const int n = std::min(ZEL_OBJ_BAND_ROWS, rows - b0);
    zelObjBand& band = bands[k];
    zelParallelFor(n, 1, [&](int i0, int i1) {
      for (int i = i0; i < i1; i++) {
        band[i].clear();
        row(b0 + i, &band[i]);
      }
    });
    ok = zelBandWritten(&writing);
    if (ok) writing = std::async(std::launch::async | std::launch::deferred, zelWriteBand, fp, std::cref(band), n);
  }
  return zelBandWritten(&writing) && ok;
}

// Appends one corner, "i/i/i" with i counted from 1.
void zelAppendCorner(std::string* t, uint32_t i) {
  char buf[16];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, i + 1);
  const size_t n = (size_t)(r.ptr - buf);
  t->append(buf, n).append(1, '/').append(buf, n).append(1, '/').append(buf, n);
}

// The face lines of one row of cells: two triangles per cell,
// counter-clockwise seen from above, as in the glTF file.
void zelAppendFaces(std::string* t, uint32_t b, uint32_t n) {
  for (uint32_t a = 0; a + 1 < n; a++) {
    const uint32_t i00 = b * n + a, i10 = i00 + 1, i01 = i00 + n, i11 = i01 + 1;
    const uint32_t corners[6] = {i00, i10, i11, i00, i11, i01};
    for (int k = 0; k < 6; k++) {
      t->append(k % 3 == 0 ? "f " : " ");
      zelAppendCorner(t, corners[k]);
      if (k % 3 == 2) t->push_back('\n');
    }
  }
}

// The OBJ straight from the layers, a band of rows at a time: vertices,
// texture coordinates and normals in rows of constant v, then the faces.
bool zelWriteOBJ(FILE* fp, int step, bool shadows) {
  const std::vector<int> lines = zelMeshLines(step);
  const int n = (int)lines.size();
  const std::string head = "# Zelmora terrain, " + std::to_string(M) + " x " + std::to_string(M) +
                           " vertices, step " + std::to_string(step) +
                           ".\n# Y up: Zelmora's (x, y, z) is written as (x, z, -y).\n"
                           "# v: position and colour (r g b); vt: place on the exported maps; vn: unit normal.\n"
                           "o terrain\n";
  auto everyVertex = [&](auto vertex) {
    return zelWriteRowsPooled(fp, n, [&](int row, std::string* t) {
      for (int u : lines) vertex(u, lines[row], t);
    });
  };
  return std::fwrite(head.data(), 1, head.size(), fp) == head.size() &&
         everyVertex([&](int u, int v, std::string* t) {
           const zelv3 p = terrain[u][v];
           const float m = zelExportScale;  // metres per world unit
           const grgba c = zelShownColor(u, v, shadows);
           zelAppendFloats(t, "v", {p.x * m, p.z * m, -p.y * m, c.r, c.g, c.b});
         }) &&
         // OBJ texture coordinates start at the bottom of the image.
         everyVertex([&](int u, int v, std::string* t) {
           const zelTX x = zelMeshTexCoord(u, v);
           zelAppendFloats(t, "vt", {x.u, 1.0f - x.v});
         }) &&
         everyVertex([&](int u, int v, std::string* t) {
           const zelv3 q = zelUnitNormal(u, v);
           zelAppendFloats(t, "vn", {q.x, q.z, -q.y});
         }) &&
         zelWriteRowsPooled(fp, n - 1, [&](int b, std::string* t) { zelAppendFaces(t, (uint32_t)b, (uint32_t)n); });
}

}  // namespace

bool zelExportOBJ(const char* path, int step, bool shadows, std::string* why) {
  return zelWriteFileSafely(path, [&](FILE* fp, std::string*) { return zelWriteOBJ(fp, step, shadows); }, why);
}
