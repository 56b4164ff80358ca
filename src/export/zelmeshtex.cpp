// zelmeshtex: tangents, colour map and tangent-space normal map of a glTF
// terrain mesh (see zelmeshtex.h). Depends on the colour and normal helpers
// of zelmaps, on zelpngenc and on the worker pool.
#include "export/zelmeshtex.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/zelpool.h"
#include "export/zelmaps.h"
#include "terrain/zeldef.h"

namespace {

struct zelV {
  double x, y, z;
};

zelV operator+(zelV a, zelV b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
zelV operator*(double s, zelV a) { return {s * a.x, s * a.y, s * a.z}; }
double zelDot(zelV a, zelV b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
zelV zelCross(zelV a, zelV b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
zelV zelUnit(zelV a, zelV fallback) {
  double len = std::sqrt(zelDot(a, a));
  return len > 1e-12 && std::isfinite(len) ? (1.0 / len) * a : fallback;
}
// The part of t orthogonal to n, made unit.
zelV zelOrtho(zelV t, zelV n) { return zelUnit(t + (-zelDot(t, n)) * n, {0, 0, -1}); }

zelV zelOf(const zelv3& f) { return {f.x, f.y, f.z}; }

// The normal and tangent a mesh vertex stores, as the file holds them (floats).
struct zelFrame {
  zelV n, t;
};

zelFrame zelStoredFrame(int u, int v) {
  const zelv3 n = zelMeshNormalYUp(u, v);
  float t[4];
  zelMeshTangent(n, t);
  return {zelOf(n), {t[0], t[1], t[2]}};
}

// For every grid index, the mesh cell (line index a with lines[a] <= i < lines[a + 1]).
std::vector<int> zelCellOf(const std::vector<int>& lines) {
  std::vector<int> cell((size_t)zelGridSide(), 0);
  int a = 0;
  for (int i = 0; i < zelGridSide(); i++) {
    while (a + 2 < (int)lines.size() && lines[(size_t)a + 1] <= i) a++;
    cell[(size_t)i] = a;
  }
  return cell;
}

// The frame the mesh interpolates at grid vertex (u, v): barycentric in the
// cell's triangle (00, 10, 11) or (00, 11, 01), as the mesh splits its cells.
zelFrame zelMeshFrameAt(int u, int v, const std::vector<int>& lines, const std::vector<int>& cell) {
  if (lines.size() < 2) return zelStoredFrame(lines[0], lines[0]);
  const int a = cell[(size_t)u], b = cell[(size_t)v];
  const int u0 = lines[(size_t)a], u1 = lines[(size_t)a + 1], v0 = lines[(size_t)b], v1 = lines[(size_t)b + 1];
  const double s = double(u - u0) / (u1 - u0), t = double(v - v0) / (v1 - v0);
  int cu[3], cv[3];
  double w[3];
  if (s >= t)
    cu[0] = u0, cv[0] = v0, cu[1] = u1, cv[1] = v0, cu[2] = u1, cv[2] = v1, w[0] = 1 - s, w[1] = s - t, w[2] = t;
  else
    cu[0] = u0, cv[0] = v0, cu[1] = u1, cv[1] = v1, cu[2] = u0, cv[2] = v1, w[0] = 1 - t, w[1] = s, w[2] = t - s;
  zelFrame f{{0, 0, 0}, {0, 0, 0}};
  for (int k = 0; k < 3; k++) {
    const zelFrame c = zelStoredFrame(cu[k], cv[k]);
    f.n = f.n + w[k] * c.n;
    f.t = f.t + w[k] * c.t;
  }
  f.n = zelUnit(f.n, {0, 1, 0});
  f.t = zelOrtho(f.t, f.n);
  return f;
}

unsigned char zelUnitByte(double x) { return (unsigned char)std::lround(std::fmin(1.0, std::fmax(0.0, x)) * 255.0); }

// The land's normal at (u, v) in the mesh's tangent frame there, 0 .. 255 per component.
void zelNormalPixel(int u, int v, const std::vector<int>& lines, const std::vector<int>& cell, unsigned char* p) {
  const zelV land = zelOf(zelMeshNormalYUp(u, v));
  const zelFrame f = zelMeshFrameAt(u, v, lines, cell);
  const zelV b = zelCross(f.n, f.t);
  p[0] = zelUnitByte(zelDot(land, f.t) * 0.5 + 0.5);
  p[1] = zelUnitByte(zelDot(land, b) * 0.5 + 0.5);
  p[2] = zelUnitByte(zelDot(land, f.n) * 0.5 + 0.5);
}

// Rows of the picture worked out on the pool a block at a time, handed to
// the encoder one by one.
constexpr int ZEL_TEXTURE_BLOCK_ROWS = 64;

}  // namespace

zelv3 zelMeshNormalYUp(int u, int v) {
  const zelv3 g = zelUnitNormal(u, v);
  return {g.x, g.z, -g.y};
}

void zelMeshTangent(const zelv3& normal, float tangent[4]) {
  const zelV t = zelOrtho({1, 0, 0}, zelOf(normal));
  tangent[0] = (float)t.x, tangent[1] = (float)t.y, tangent[2] = (float)t.z, tangent[3] = 1.0f;
}

bool zelStreamMeshTexture(zelMeshTexture which, const std::vector<int>& lines, bool shadows,
                          const zelPngSinkFn& sink, std::string* why) {
  const int S = zelGridSide();
  const size_t rowBytes = (size_t)S * 3;
  const std::vector<int> cell = zelCellOf(lines);
  auto pixel = [&](int u, int row, unsigned char* p) {
    const int v = zelMapRowV(row);
    if (which == ZEL_MESH_NORMAL_MAP) return zelNormalPixel(u, v, lines, cell, p);
    const grgba c = zelShownColor(u, v, shadows);
    p[0] = zelByte(c.r), p[1] = zelByte(c.g), p[2] = zelByte(c.b);  // as the colour map
  };
  std::vector<unsigned char> block(rowBytes * ZEL_TEXTURE_BLOCK_ROWS);
  int first = -ZEL_TEXTURE_BLOCK_ROWS;  // the first row of the block
  auto row = [&](int r, unsigned char* out) {
    if (r >= first + ZEL_TEXTURE_BLOCK_ROWS) {
      first = r;
      zelParallelFor(std::min(ZEL_TEXTURE_BLOCK_ROWS, S - first), 1, [&](int r0, int r1) {
        for (int k = r0; k < r1; k++)
          for (int u = 0; u < S; u++) pixel(u, first + k, &block[(size_t)k * rowBytes + (size_t)u * 3]);
      });
    }
    std::memcpy(out, &block[(size_t)(r - first) * rowBytes], rowBytes);
  };
  return zelStreamPNG8(S, S, 3, which == ZEL_MESH_NORMAL_MAP, row, sink, why);
}
