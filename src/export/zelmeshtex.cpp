// zelmeshtex: tangents, colour map and tangent-space normal map of a glTF
// terrain mesh (see zelmeshtex.h). Depends on the colour and normal helpers
// of zelmaps and on zelpngenc.
#include "export/zelmeshtex.h"

#include <cmath>

#include "core/zelvect.h"
#include "export/zelmaps.h"
#include "export/zelpngenc.h"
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

zelV zelAt(const std::vector<float>& v, size_t i, int stride) { return {v[i * stride], v[i * stride + 1], v[i * stride + 2]}; }

// Tangent of each mesh vertex: +x made orthogonal to its normal, w = +1.
std::vector<float> zelTangents(const std::vector<float>& normals) {
  std::vector<float> t;
  for (size_t i = 0; i < normals.size() / 3; i++) {
    zelV tan = zelOrtho({1, 0, 0}, zelAt(normals, i, 3));
    t.insert(t.end(), {(float)tan.x, (float)tan.y, (float)tan.z, 1.0f});
  }
  return t;
}

// For every grid index, the mesh cell (line index a with lines[a] <= i < lines[a + 1]).
std::vector<int> zelCellOf(const std::vector<int>& lines) {
  std::vector<int> cell(zelGridSide(), 0);
  int a = 0;
  for (int i = 0; i < zelGridSide(); i++) {
    while (a + 2 < (int)lines.size() && lines[a + 1] <= i) a++;
    cell[i] = a;
  }
  return cell;
}

struct zelFrame {
  zelV n, t;
};

// The frame the mesh interpolates at grid vertex (u, v): barycentric in the
// cell's triangle (00, 10, 11) or (00, 11, 01), as the mesh splits its cells.
zelFrame zelMeshFrameAt(int u, int v, const std::vector<int>& lines, const std::vector<int>& cell,
                        const std::vector<float>& normals, const std::vector<float>& tangents) {
  const int n = (int)lines.size();
  if (n < 2) return {zelAt(normals, 0, 3), zelAt(tangents, 0, 4)};
  int a = cell[u], b = cell[v];
  double s = double(u - lines[a]) / (lines[a + 1] - lines[a]), t = double(v - lines[b]) / (lines[b + 1] - lines[b]);
  size_t i00 = (size_t)b * n + a, i10 = i00 + 1, i01 = i00 + n, i11 = i01 + 1;
  size_t idx[3];
  double w[3];
  if (s >= t)
    idx[0] = i00, idx[1] = i10, idx[2] = i11, w[0] = 1 - s, w[1] = s - t, w[2] = t;
  else
    idx[0] = i00, idx[1] = i11, idx[2] = i01, w[0] = 1 - t, w[1] = s, w[2] = t - s;
  zelFrame f{{0, 0, 0}, {0, 0, 0}};
  for (int k = 0; k < 3; k++) {
    f.n = f.n + w[k] * zelAt(normals, idx[k], 3);
    f.t = f.t + w[k] * zelAt(tangents, idx[k], 4);
  }
  f.n = zelUnit(f.n, {0, 1, 0});
  f.t = zelOrtho(f.t, f.n);
  return f;
}

unsigned char zelUnitByte(double x) { return (unsigned char)std::lround(std::fmin(1.0, std::fmax(0.0, x)) * 255.0); }

}  // namespace

bool zelMakeMeshTextures(const std::vector<int>& lines, const std::vector<float>& normals, bool shadows,
                         zelMeshTextures* out, std::string* why) {
  const int S = zelGridSide();
  out->tangents = zelTangents(normals);
  const std::vector<int> cell = zelCellOf(lines);
  std::vector<unsigned char> colour((size_t)S * S * 3), normal((size_t)S * S * 3);
  for (int row = 0; row < S; row++)
    for (int u = 0; u < S; u++) {
      const int v = zelMapRowV(row);
      const size_t p = ((size_t)row * S + u) * 3;
      grgba c = zelShownColor(u, v, shadows);
      colour[p] = zelByte(c.r), colour[p + 1] = zelByte(c.g), colour[p + 2] = zelByte(c.b);  // as the colour map
      zelv3 g = zelUnitNormal(u, v);
      zelV land = {g.x, g.z, -g.y};  // y-up
      zelFrame f = zelMeshFrameAt(u, v, lines, cell, normals, out->tangents);
      zelV b = zelCross(f.n, f.t);
      normal[p] = zelUnitByte(zelDot(land, f.t) * 0.5 + 0.5);
      normal[p + 1] = zelUnitByte(zelDot(land, b) * 0.5 + 0.5);
      normal[p + 2] = zelUnitByte(zelDot(land, f.n) * 0.5 + 0.5);
    }
  return zelEncodePNG8(S, S, 3, colour, false, &out->colorPNG, why) &&
         zelEncodePNG8(S, S, 3, normal, true, &out->normalPNG, why);
}
