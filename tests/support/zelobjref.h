// A frozen copy of the OBJ writer as it was when it ran on one thread, vertex
// by vertex: the file written by zelmesh on the worker pool must stay byte
// for byte what this copy gives, at every step, side and thread count.
#pragma once
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "export/zelmaps.h"
#include "export/zelmesh.h"
#include "terrain/zeldef.h"

namespace zelref {

inline void appendFloats(std::string* line, const char* tag, std::initializer_list<float> values) {
  line->append(tag);
  char buf[32];
  for (float x : values) {
    std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, x);
    line->push_back(' ');
    line->append(buf, r.ptr);
  }
  line->push_back('\n');
}

inline std::string objText(int step, bool shadows) {
  const int M = zelGridSide();
  const std::vector<int> lines = zelMeshLines(step);
  const uint32_t n = (uint32_t)lines.size();
  std::string t = "# Zelmora terrain, " + std::to_string(M) + " x " + std::to_string(M) + " vertices, step " +
                  std::to_string(step) + ".\n# Y up: Zelmora's (x, y, z) is written as (x, z, -y).\n"
                  "# v: position and colour (r g b); vt: place on the exported maps; vn: unit normal.\no terrain\n";
  for (int v : lines)
    for (int u : lines) {
      const zelv3 p = terrain[u][v];
      const grgba c = zelShownColor(u, v, shadows);
      appendFloats(&t, "v", {p.x, p.z, -p.y, c.r, c.g, c.b});
    }
  for (int v : lines)
    for (int u : lines) {
      const zelTX x = zelMeshTexCoord(u, v);
      appendFloats(&t, "vt", {x.u, 1.0f - x.v});
    }
  for (int v : lines)
    for (int u : lines) {
      const zelv3 q = zelUnitNormal(u, v);
      appendFloats(&t, "vn", {q.x, q.z, -q.y});
    }
  for (uint32_t b = 0; b + 1 < n; b++)
    for (uint32_t a = 0; a + 1 < n; a++) {
      const uint32_t i00 = b * n + a, i10 = i00 + 1, i01 = i00 + n, i11 = i01 + 1;
      const uint32_t corners[6] = {i00, i10, i11, i00, i11, i01};
      for (int k = 0; k < 6; k++) {
        std::string idx = std::to_string(corners[k] + 1);
        t += (k % 3 == 0 ? "f " : " ") + idx + "/" + idx + "/" + idx;
        if (k % 3 == 2) t += "\n";
      }
    }
  return t;
}

}  // namespace zelref
