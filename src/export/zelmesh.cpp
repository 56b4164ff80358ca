// zelmesh: mesh lines, texture coordinates and the Wavefront OBJ mesh of the
// terrain (see zelmesh.h). Depends on the grid layers, the colour and normal
// helpers of zelmaps and the safe writer of zelfile.
#include "export/zelmesh.h"

#include <charconv>
#include <cstdint>

#include "core/zelfile.h"  // zelWriteFileSafely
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

// Chunks of text go to the file once they are large.
bool zelFlushChunk(FILE* fp, std::string* chunk, bool force) {
  if (!force && chunk->size() < (1u << 20)) return true;
  bool ok = std::fwrite(chunk->data(), 1, chunk->size(), fp) == chunk->size();
  chunk->clear();
  return ok;
}

// The OBJ straight from the layers, vertex by vertex: nothing of the mesh is
// held in memory, whatever the grid side.
bool zelWriteOBJ(FILE* fp, int step, bool shadows) {
  const std::vector<int> lines = zelMeshLines(step);
  const uint32_t n = (uint32_t)lines.size();
  std::string t;
  t += "# Zelmora terrain, " + std::to_string(M) + " x " + std::to_string(M) + " vertices, step " +
       std::to_string(step) + ".\n# Y up: Zelmora's (x, y, z) is written as (x, z, -y).\n"
       "# v: position and colour (r g b); vt: place on the exported maps; vn: unit normal.\no terrain\n";
  bool ok = true;
  auto everyVertex = [&](auto line) {
    for (int v : lines)
      for (int u : lines) {
        if (!ok) return;
        line(u, v);
        ok = zelFlushChunk(fp, &t, false);
      }
  };
  everyVertex([&](int u, int v) {
    const zelv3 p = terrain[u][v];
    const grgba c = zelShownColor(u, v, shadows);
    zelAppendFloats(&t, "v", {p.x, p.z, -p.y, c.r, c.g, c.b});
  });
  // OBJ texture coordinates start at the bottom of the image.
  everyVertex([&](int u, int v) {
    const zelTX x = zelMeshTexCoord(u, v);
    zelAppendFloats(&t, "vt", {x.u, 1.0f - x.v});
  });
  everyVertex([&](int u, int v) {
    const zelv3 q = zelUnitNormal(u, v);
    zelAppendFloats(&t, "vn", {q.x, q.z, -q.y});
  });
  // Two triangles per cell, counter-clockwise seen from above, as in the glTF file.
  for (uint32_t b = 0; b + 1 < n && ok; b++)
    for (uint32_t a = 0; a + 1 < n && ok; a++, ok = zelFlushChunk(fp, &t, false)) {
      const uint32_t i00 = b * n + a, i10 = i00 + 1, i01 = i00 + n, i11 = i01 + 1;
      const uint32_t corners[6] = {i00, i10, i11, i00, i11, i01};
      for (int k = 0; k < 6; k++) {
        std::string idx = std::to_string(corners[k] + 1);
        t += (k % 3 == 0 ? "f " : " ") + idx + "/" + idx + "/" + idx;
        if (k % 3 == 2) t += "\n";
      }
    }
  return ok && zelFlushChunk(fp, &t, true);
}

}  // namespace

bool zelExportOBJ(const char* path, int step, bool shadows, std::string* why) {
  return zelWriteFileSafely(path, [&](FILE* fp, std::string*) { return zelWriteOBJ(fp, step, shadows); }, why);
}
