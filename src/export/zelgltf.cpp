// zelgltf: binary glTF of the terrain mesh, written as a stream (see
// zelgltf.h). Depends on the grid layers, the mesh lines and texture
// coordinates of zelmesh, the colour and normal helpers of zelmaps, the
// tangents and textures of zelmeshtex, the safe writer of zelfile and the
// worker pool, which fills the rows of a block.
#include "export/zelgltf.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/zelfile.h"  // zelWriteFileSafely
#include "core/zelpool.h"
#include "export/zelmaps.h"
#include "export/zelmesh.h"
#include "export/zelmeshtex.h"
#include "terrain/zeldef.h"

namespace {

// The views of the one buffer, in file order. The third holds COLOR_0 in the
// plain form, TANGENT in the textured one; the last two are the textures.
enum zelGltfViewId {
  ZEL_VIEW_POSITION,
  ZEL_VIEW_NORMAL,
  ZEL_VIEW_COLOUR,
  ZEL_VIEW_TEXCOORD,
  ZEL_VIEW_INDEX,
  ZEL_VIEW_BASE_PNG,
  ZEL_VIEW_NORMAL_PNG,
  ZEL_VIEWS
};

// The OpenGL enumerants glTF uses for targets and component types.
constexpr int ZEL_GL_ARRAY_BUFFER = 34962, ZEL_GL_ELEMENT_ARRAY_BUFFER = 34963;
constexpr int ZEL_GL_UNSIGNED_SHORT = 5123, ZEL_GL_UNSIGNED_INT = 5125, ZEL_GL_FLOAT = 5126;
constexpr size_t ZEL_PATCH_WIDTH = 10;       // digits of the largest 32-bit length
constexpr size_t ZEL_BLOCK_BYTES = 1u << 20;  // rows are gathered into blocks of about this size

struct zelGltfView {
  uint64_t offset = 0, length = 0;  // bytes, from the start of the binary chunk
};

// Everything the JSON chunk says, known before the binary chunk is written
// (the textures' views once they are written).
struct zelGltfPlan {
  std::vector<int> lines;      // the mesh's grid lines, both directions
  uint32_t n = 0;              // lines a side: n * n vertices
  bool textured = false;       // TANGENT and two textures instead of COLOR_0
  bool shadows = false;        // colours with the shadow darkening
  float lo[3] = {}, hi[3] = {};  // bounds of the positions (glTF frame)
  zelGltfView view[ZEL_VIEWS];
  uint64_t bufferLength = 0;   // the buffer's bytes, before the chunk's padding
};

uint64_t zelAlign4(uint64_t x) { return (x + 3) & ~uint64_t{3}; }
uint64_t zelVertices(const zelGltfPlan& p) { return (uint64_t)p.n * p.n; }
uint64_t zelIndexCount(const zelGltfPlan& p) { return p.n < 2 ? 0 : (uint64_t)(p.n - 1) * (p.n - 1) * 6; }
bool zelShortIndices(const zelGltfPlan& p) { return zelVertices(p) <= 65535; }

// The vertex views and the indices, each on a 4-byte boundary.
void zelLayOut(zelGltfPlan* p) {
  const uint64_t v = zelVertices(*p);
  const uint64_t length[] = {v * 12, v * 12, v * (p->textured ? 16 : 8), v * 8,
                             zelIndexCount(*p) * (zelShortIndices(*p) ? 2 : 4)};
  uint64_t at = 0;
  for (int k = ZEL_VIEW_POSITION; k <= ZEL_VIEW_INDEX; k++) {
    at = zelAlign4(at);
    p->view[k] = {at, length[k]};
    at += length[k];
  }
  p->bufferLength = at;
}

// A texture of `length` bytes placed after everything else in the buffer.
void zelPlaceTexture(zelGltfPlan* p, int id, uint64_t length) {
  p->view[id] = {zelAlign4(p->bufferLength), length};
  p->bufferLength = p->view[id].offset + length;
}

// Zelmora's z-up (x, y, z) as glTF's y-up (x, z, -y), in metres: times the
// export scale (metres per world unit).
void zelYUp(const zelv3& q, float out[3]) {
  out[0] = q.x, out[1] = q.z, out[2] = -q.y;
  if (const float m = zelExportScale; m != 1.0f)
    for (int k = 0; k < 3; k++) out[k] *= m;
}

// Bounds of the positions: per row, then the rows in order, so the result is
// the serial scan's whatever the threads.
void zelMeasureBounds(zelGltfPlan* p) {
  const int n = (int)p->n;
  std::vector<float> rows((size_t)n * 6);
  zelParallelFor(n, 16, [&](int b0, int b1) {
    for (int b = b0; b < b1; b++) {
      float* r = &rows[(size_t)b * 6];
      for (int a = 0; a < n; a++) {
        float q[3];
        zelYUp(terrain[p->lines[(size_t)a]][p->lines[(size_t)b]], q);
        for (int k = 0; k < 3; k++) {
          if (a == 0 || q[k] < r[k]) r[k] = q[k];
          if (a == 0 || q[k] > r[k + 3]) r[k + 3] = q[k];
        }
      }
    }
  });
  for (int b = 0; b < n; b++)
    for (int k = 0; k < 3; k++) {
      const float* r = &rows[(size_t)b * 6];
      if (b == 0 || r[k] < p->lo[k]) p->lo[k] = r[k];
      if (b == 0 || r[k + 3] > p->hi[k]) p->hi[k] = r[k + 3];
    }
}

// ---- the JSON chunk ----

// A float exactly as a double reader gets it back, in tinygltf's manner ("8.0").
std::string zelJsonFloat(float f) {
  char buf[40];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, (double)f);
  std::string s(buf, r.ptr);
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}

// A length the head rewrite fills in later: blank-padded to a fixed width.
std::string zelJsonLength(uint64_t x, bool patched) {
  std::string s = std::to_string(x);
  if (patched && s.size() < ZEL_PATCH_WIDTH) s.resize(ZEL_PATCH_WIDTH, ' ');
  return s;
}

void zelJsonAccessor(std::string* j, int view, int componentType, uint64_t count, const char* type,
                     bool normalized, const zelGltfPlan* bounds = nullptr) {
  *j += "{\"bufferView\":" + std::to_string(view) + ",\"componentType\":" + std::to_string(componentType) +
        ",\"count\":" + std::to_string(count);
  if (bounds) {
    const float* lo = bounds->lo;
    const float* hi = bounds->hi;
    *j += ",\"max\":[" + zelJsonFloat(hi[0]) + "," + zelJsonFloat(hi[1]) + "," + zelJsonFloat(hi[2]) + "]";
    *j += ",\"min\":[" + zelJsonFloat(lo[0]) + "," + zelJsonFloat(lo[1]) + "," + zelJsonFloat(lo[2]) + "]";
  }
  if (normalized) *j += ",\"normalized\":true";
  *j += std::string(",\"type\":\"") + type + "\"}";
}

void zelJsonAccessors(std::string* j, const zelGltfPlan& p) {
  const uint64_t v = zelVertices(p);
  *j += "\"accessors\":[";
  zelJsonAccessor(j, ZEL_VIEW_POSITION, ZEL_GL_FLOAT, v, "VEC3", false, &p);
  *j += ",";
  zelJsonAccessor(j, ZEL_VIEW_NORMAL, ZEL_GL_FLOAT, v, "VEC3", false);
  *j += ",";
  if (p.textured)
    zelJsonAccessor(j, ZEL_VIEW_COLOUR, ZEL_GL_FLOAT, v, "VEC4", false);
  else
    zelJsonAccessor(j, ZEL_VIEW_COLOUR, ZEL_GL_UNSIGNED_SHORT, v, "VEC4", true);
  *j += ",";
  zelJsonAccessor(j, ZEL_VIEW_TEXCOORD, ZEL_GL_FLOAT, v, "VEC2", false);
  *j += ",";
  zelJsonAccessor(j, ZEL_VIEW_INDEX, zelShortIndices(p) ? ZEL_GL_UNSIGNED_SHORT : ZEL_GL_UNSIGNED_INT,
                  zelIndexCount(p), "SCALAR", false);
  *j += "]";
}

// Views of vertex data and indices carry their target; the textures' views
// none, and their numbers are filled in when the textures are written.
void zelJsonViews(std::string* j, const zelGltfPlan& p) {
  *j += ",\"bufferViews\":[";
  const int views = p.textured ? ZEL_VIEWS : ZEL_VIEW_INDEX + 1;
  for (int k = 0; k < views; k++) {
    const bool texture = k >= ZEL_VIEW_BASE_PNG;
    *j += std::string(k ? "," : "") + "{\"buffer\":0,\"byteLength\":" + zelJsonLength(p.view[k].length, texture);
    if (texture || p.view[k].offset) *j += ",\"byteOffset\":" + zelJsonLength(p.view[k].offset, texture);
    if (!texture)
      *j += ",\"target\":" + std::to_string(k == ZEL_VIEW_INDEX ? ZEL_GL_ELEMENT_ARRAY_BUFFER : ZEL_GL_ARRAY_BUFFER);
    *j += "}";
  }
  *j += "],\"buffers\":[{\"byteLength\":" + zelJsonLength(p.bufferLength, p.textured) + "}]";
}

// The images, material, mesh, node, scene, sampler and textures.
void zelJsonScene(std::string* j, const zelGltfPlan& p) {
  if (p.textured)
    *j += ",\"images\":[{\"bufferView\":5,\"mimeType\":\"image/png\",\"name\":\"colour map\"},"
          "{\"bufferView\":6,\"mimeType\":\"image/png\",\"name\":\"normal map\"}]";
  // A plain rough, non-metallic surface (roughness 1 is glTF's default). The
  // two forms' materials have names of their own: an importer that reuses a
  // material by its name must not give the textured land the plain one's.
  *j += p.textured ? ",\"materials\":[{\"name\":\"terrain_textured\",\"normalTexture\":{\"index\":1},"
                     "\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0},\"metallicFactor\":0.0}}]"
                   : ",\"materials\":[{\"name\":\"terrain_vertex_colours\",\"pbrMetallicRoughness\":{\"metallicFactor\":0.0}}]";
  *j += p.textured ? ",\"meshes\":[{\"name\":\"terrain\",\"primitives\":[{\"attributes\":{\"NORMAL\":1,\"POSITION\":0,"
                     "\"TANGENT\":2,\"TEXCOORD_0\":3},\"indices\":4,\"material\":0,\"mode\":4}]}]"
                   : ",\"meshes\":[{\"name\":\"terrain\",\"primitives\":[{\"attributes\":{\"COLOR_0\":2,\"NORMAL\":1,"
                     "\"POSITION\":0,\"TEXCOORD_0\":3},\"indices\":4,\"material\":0,\"mode\":4}]}]";
  *j += ",\"nodes\":[{\"mesh\":0,\"name\":\"terrain\"}]";
  // Textures sampled linearly, clamped at the edges.
  if (p.textured) *j += ",\"samplers\":[{\"magFilter\":9729,\"minFilter\":9987,\"wrapS\":33071,\"wrapT\":33071}]";
  *j += ",\"scene\":0,\"scenes\":[{\"nodes\":[0]}]";
  if (p.textured)
    *j += ",\"textures\":[{\"name\":\"colour map\",\"sampler\":0,\"source\":0},"
          "{\"name\":\"normal map\",\"sampler\":0,\"source\":1}]";
}

std::string zelGltfJson(const zelGltfPlan& p) {
  std::string j = "{";
  zelJsonAccessors(&j, p);
  j += ",\"asset\":{\"generator\":\"Zelmora\",\"version\":\"2.0\"}";
  zelJsonViews(&j, p);
  zelJsonScene(&j, p);
  return j + "}";
}

// ---- the container ----

void zelPutWord(std::string* s, uint64_t w) {
  for (int k = 0; k < 4; k++) s->push_back((char)((w >> (8 * k)) & 0xFF));
}

uint64_t zelFileBytes(uint64_t jsonBytes, uint64_t bufferBytes) {
  return 12 + 8 + zelAlign4(jsonBytes) + 8 + zelAlign4(bufferBytes);
}

// The head of the file: the 12-byte header, the JSON chunk (padded with
// blanks) and the binary chunk's own header; the buffer follows it.
std::string zelGlbHead(const zelGltfPlan& p) {
  std::string json = zelGltfJson(p);
  json.resize(zelAlign4(json.size()), ' ');
  std::string head = "glTF";
  zelPutWord(&head, 2);
  zelPutWord(&head, zelFileBytes(json.size(), p.bufferLength));
  zelPutWord(&head, json.size());
  head += "JSON" + json;
  zelPutWord(&head, zelAlign4(p.bufferLength));
  head += std::string("BIN\0", 4);
  return head;
}

bool zelTooLarge(const zelGltfPlan& p, std::string* why) {
  if (zelFileBytes(zelGltfJson(p).size(), p.bufferLength) <= ZEL_GLB_MAX_BYTES) return false;
  *why = "the mesh needs more than the 4 GiB a binary glTF file can hold: take a coarser step (--export-lod)";
  return true;
}

// Writes `rows` rows of rowBytes each, filled on the pool a block at a time.
template <typename Fill>
bool zelWriteRows(FILE* fp, uint32_t rows, size_t rowBytes, const Fill& fill) {
  const uint32_t perBlock = (uint32_t)std::max<size_t>(1, ZEL_BLOCK_BYTES / std::max<size_t>(rowBytes, 1));
  std::vector<unsigned char> block((size_t)std::min(perBlock, rows) * rowBytes);
  for (uint32_t first = 0; first < rows; first += perBlock) {
    const uint32_t count = std::min(perBlock, rows - first);
    zelParallelFor((int)count, 1, [&](int r0, int r1) {
      for (int r = r0; r < r1; r++) fill(first + (uint32_t)r, &block[(size_t)r * rowBytes]);
    });
    if (std::fwrite(block.data(), 1, count * rowBytes, fp) != count * rowBytes) return false;
  }
  return true;
}

// Zeros up to the next 4-byte boundary of the buffer, which is at `at` bytes.
bool zelPad4(FILE* fp, uint64_t* at) {
  static const unsigned char zeros[4] = {0, 0, 0, 0};
  const size_t pad = (size_t)(zelAlign4(*at) - *at);
  *at += pad;
  return std::fwrite(zeros, 1, pad, fp) == pad;
}

}  // namespace

namespace {

// ---- the binary chunk ----

// Row b of the mesh's vertices, one attribute: `put` writes vertex (u, v)'s bytes.
template <typename Put>
bool zelWriteVertexRows(FILE* fp, const zelGltfPlan& p, size_t bytesPerVertex, const Put& put) {
  return zelWriteRows(fp, p.n, p.n * bytesPerVertex, [&](uint32_t b, unsigned char* out) {
    const int v = p.lines[b];
    for (uint32_t a = 0; a < p.n; a++) put(p.lines[a], v, out + a * bytesPerVertex);
  });
}

void zelPutFloats(unsigned char* out, const float* f, int count) { std::memcpy(out, f, sizeof(float) * (size_t)count); }

// Two triangles per cell, counter-clockwise seen from above (+z): u grows
// along x and v along y, so (a, b), (a+1, b), (a+1, b+1) turns left.
template <typename Index>
bool zelWriteIndices(FILE* fp, const zelGltfPlan& p) {
  const uint32_t n = p.n;
  return zelWriteRows(fp, n - 1, (size_t)(n - 1) * 6 * sizeof(Index), [&](uint32_t b, unsigned char* out) {
    Index* q = reinterpret_cast<Index*>(out);
    for (uint32_t a = 0; a + 1 < n; a++, q += 6) {
      const uint32_t i00 = b * n + a, i10 = i00 + 1, i01 = i00 + n, i11 = i01 + 1;
      const Index corners[6] = {(Index)i00, (Index)i10, (Index)i11, (Index)i00, (Index)i11, (Index)i01};
      std::memcpy(q, corners, sizeof corners);
    }
  });
}

// The third attribute: linear colours (plain) or tangents (textured).
bool zelWriteColoursOrTangents(FILE* fp, const zelGltfPlan& p) {
  if (p.textured)
    return zelWriteVertexRows(fp, p, 16, [](int u, int v, unsigned char* out) {
      float t[4];
      zelMeshTangent(zelMeshNormalYUp(u, v), t);
      zelPutFloats(out, t, 4);
    });
  return zelWriteVertexRows(fp, p, 8, [&](int u, int v, unsigned char* out) {
    const grgba c = zelShownColor(u, v, p.shadows);
    const uint16_t q[4] = {zelLinear16(c.r), zelLinear16(c.g), zelLinear16(c.b),
                           (uint16_t)std::lround(std::clamp(c.a, 0.0f, 1.0f) * 65535.0f)};
    std::memcpy(out, q, sizeof q);
  });
}

// Every vertex view and the indices, in file order; `at` ends at the buffer's length so far.
bool zelWriteMeshViews(FILE* fp, const zelGltfPlan& p, uint64_t* at) {
  bool ok = zelWriteVertexRows(fp, p, 12, [](int u, int v, unsigned char* out) {
    float q[3];
    zelYUp(terrain[u][v], q);
    zelPutFloats(out, q, 3);
  });
  ok = ok && zelWriteVertexRows(fp, p, 12, [](int u, int v, unsigned char* out) {
    const zelv3 q = zelMeshNormalYUp(u, v);
    zelPutFloats(out, &q.x, 1), zelPutFloats(out + 4, &q.y, 1), zelPutFloats(out + 8, &q.z, 1);
  });
  ok = ok && zelWriteColoursOrTangents(fp, p);
  ok = ok && zelWriteVertexRows(fp, p, 8, [](int u, int v, unsigned char* out) {
    const zelTX t = zelMeshTexCoord(u, v);
    zelPutFloats(out, &t.u, 1), zelPutFloats(out + 4, &t.v, 1);
  });
  ok = ok && (zelShortIndices(p) ? zelWriteIndices<uint16_t>(fp, p) : zelWriteIndices<uint32_t>(fp, p));
  *at = p.view[ZEL_VIEW_INDEX].offset + p.view[ZEL_VIEW_INDEX].length;
  return ok && zelPad4(fp, at);
}

// One texture encoded into the file after the buffer's `at` bytes; its view placed.
bool zelWriteTexture(FILE* fp, zelGltfPlan* p, int id, zelMeshTexture which, uint64_t* at, std::string* why) {
  uint64_t length = 0;
  auto sink = [&](const unsigned char* bytes, size_t size) {
    length += size;
    return std::fwrite(bytes, 1, size, fp) == size;
  };
  if (!zelStreamMeshTexture(which, p->lines, p->shadows, sink, why)) return false;
  zelPlaceTexture(p, id, length);
  *at += length;
  return zelPad4(fp, at);
}

// The head with the textures' views and the buffer's length, over the first one.
bool zelRewriteHead(FILE* fp, const zelGltfPlan& p, size_t firstHeadBytes) {
  const std::string head = zelGlbHead(p);
  if (head.size() != firstHeadBytes) {
    errno = EOVERFLOW;  // cannot happen: every number that changes was given its widest room
    return false;
  }
  return std::fseek(fp, 0, SEEK_SET) == 0 && std::fwrite(head.data(), 1, head.size(), fp) == head.size();
}

bool zelWriteGlb(FILE* fp, zelGltfPlan* p, std::string* why) {
  if (zelTooLarge(*p, why)) return false;
  const std::string head = zelGlbHead(*p);
  uint64_t at = 0;
  if (std::fwrite(head.data(), 1, head.size(), fp) != head.size() || !zelWriteMeshViews(fp, *p, &at)) return false;
  if (!p->textured) return true;
  if (!zelWriteTexture(fp, p, ZEL_VIEW_BASE_PNG, ZEL_MESH_COLOUR_MAP, &at, why) ||
      !zelWriteTexture(fp, p, ZEL_VIEW_NORMAL_PNG, ZEL_MESH_NORMAL_MAP, &at, why) || zelTooLarge(*p, why))
    return false;
  return zelRewriteHead(fp, *p, head.size());
}

zelGltfPlan zelPlanMesh(int step, bool shadows, bool textured) {
  zelGltfPlan p;
  p.lines = zelMeshLines(step);
  p.n = (uint32_t)p.lines.size();
  p.shadows = shadows;
  p.textured = textured;
  zelLayOut(&p);
  zelMeasureBounds(&p);
  return p;
}

bool zelExportMesh(const char* path, int step, bool shadows, bool textured, std::string* why) {
  zelGltfPlan p = zelPlanMesh(step, shadows, textured);
  return zelWriteFileSafely(path, [&](FILE* fp, std::string* reason) { return zelWriteGlb(fp, &p, reason); }, why);
}

}  // namespace

uint64_t zelGlbBytes(uint64_t lines, bool textured) {
  zelGltfPlan p;
  p.n = (uint32_t)lines;
  p.textured = textured;
  zelLayOut(&p);
  // Six bounds written as "0.0" here; a float takes at most 24 characters.
  return zelFileBytes(zelGltfJson(p).size() + 6 * 21, p.bufferLength);
}

uint16_t zelLinear16(float srgb) {
  double c = srgb <= 0.04045 ? srgb / 12.92 : std::pow((srgb + 0.055) / 1.055, 2.4);
  return (uint16_t)std::lround(std::clamp(c, 0.0, 1.0) * 65535.0);
}

bool zelExportGLB(const char* path, int step, bool shadows, std::string* why) {
  return zelExportMesh(path, step, shadows, false, why);
}

bool zelExportTexturedGLB(const char* path, int step, bool shadows, std::string* why) {
  return zelExportMesh(path, step, shadows, true, why);
}
