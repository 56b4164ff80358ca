// zelmesh: binary glTF and Wavefront OBJ meshes of the terrain (see zelmesh.h).
// Depends on the grid layers, the colour and normal helpers and safe writing
// of zelmaps, the embedded textures of zelmeshtex, and tinygltf for the glTF
// container.
#include "export/zelmesh.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>

#include "core/zelfile.h"  // zelWriteFileSafely
#include "export/zelmaps.h"
#include "export/zelmeshtex.h"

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

// The vertex attributes and triangles of one mesh, in glTF's frame.
struct zelMeshData {
  std::vector<float> pos, norm, col, tex;  // 3, 3, 4 and 2 floats per vertex
  std::vector<uint32_t> index;             // 3 per triangle
  float lo[3], hi[3];                      // bounds of the positions
};

// Zelmora's z-up (x, y, z) as y-up (x, z, -y).
void zelPushYUp(std::vector<float>* out, const zelv3& p) {
  out->push_back(p.x);
  out->push_back(p.z);
  out->push_back(-p.y);
}

void zelFillVertices(zelMeshData* m, const std::vector<int>& lines, bool shadows) {
  for (int v : lines)
    for (int u : lines) {
      zelPushYUp(&m->pos, terrain[u][v]);
      zelPushYUp(&m->norm, zelUnitNormal(u, v));
      grgba c = zelShownColor(u, v, shadows);
      m->col.insert(m->col.end(), {c.r, c.g, c.b, c.a});
      zelTX t = zelMeshTexCoord(u, v);
      m->tex.insert(m->tex.end(), {t.u, t.v});
    }
}

// Two triangles per cell, counter-clockwise seen from above (+z): u grows
// along x and v along y, so (a, b), (a+1, b), (a+1, b+1) turns left.
void zelFillTriangles(zelMeshData* m, int n) {
  for (int b = 0; b + 1 < n; b++)
    for (int a = 0; a + 1 < n; a++) {
      uint32_t i00 = b * n + a, i10 = i00 + 1, i01 = i00 + n, i11 = i01 + 1;
      m->index.insert(m->index.end(), {i00, i10, i11, i00, i11, i01});
    }
}

void zelMeasureBounds(zelMeshData* m) {
  for (int k = 0; k < 3; k++) m->lo[k] = m->hi[k] = m->pos[k];
  for (size_t i = 0; i < m->pos.size(); i++) {
    float x = m->pos[i];
    int k = (int)(i % 3);
    if (x < m->lo[k]) m->lo[k] = x;
    if (x > m->hi[k]) m->hi[k] = x;
  }
}

zelMeshData zelBuildMesh(int step, bool shadows) {
  std::vector<int> lines = zelMeshLines(step);
  zelMeshData m;
  size_t n = lines.size();
  m.pos.reserve(n * n * 3), m.norm.reserve(n * n * 3), m.col.reserve(n * n * 4), m.tex.reserve(n * n * 2);
  zelFillVertices(&m, lines, shadows);
  zelFillTriangles(&m, (int)n);
  zelMeasureBounds(&m);
  return m;
}

// ---- glTF ----

// Appends data to the one buffer as a view; returns the view's index.
template <typename T>
int zelAddView(tinygltf::Model* model, const std::vector<T>& data, int target) {
  std::vector<unsigned char>& bytes = model->buffers[0].data;
  bytes.resize((bytes.size() + 3) & ~(size_t)3, 0);  // every view starts on a 4-byte boundary
  tinygltf::BufferView view;
  view.buffer = 0;
  view.byteOffset = bytes.size();
  view.byteLength = data.size() * sizeof(T);
  view.target = target;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(data.data());
  bytes.insert(bytes.end(), p, p + view.byteLength);
  model->bufferViews.push_back(view);
  return (int)model->bufferViews.size() - 1;
}

int zelAddAccessor(tinygltf::Model* model, int view, int componentType, int type, size_t count) {
  tinygltf::Accessor a;
  a.bufferView = view;
  a.componentType = componentType;
  a.type = type;
  a.count = count;
  model->accessors.push_back(a);
  return (int)model->accessors.size() - 1;
}

int zelAddFloats(tinygltf::Model* model, const std::vector<float>& data, int type, int perVertex) {
  int view = zelAddView(model, data, TINYGLTF_TARGET_ARRAY_BUFFER);
  return zelAddAccessor(model, view, TINYGLTF_COMPONENT_TYPE_FLOAT, type, data.size() / perVertex);
}

// glTF's vertex colours are linear: the sRGB colour decoded, as unsigned
// normalised 16-bit components (compact, and exact to 1/65535).
uint16_t zelLinear16(float srgb) {
  double c = srgb <= 0.04045 ? srgb / 12.92 : std::pow((srgb + 0.055) / 1.055, 2.4);
  return (uint16_t)std::lround(std::clamp(c, 0.0, 1.0) * 65535.0);
}

int zelAddLinearColours(tinygltf::Model* model, const std::vector<float>& srgba) {
  std::vector<uint16_t> q(srgba.size());
  for (size_t i = 0; i < srgba.size(); i++)
    q[i] = i % 4 == 3 ? (uint16_t)std::lround(std::clamp(srgba[i], 0.0f, 1.0f) * 65535.0f) : zelLinear16(srgba[i]);
  int view = zelAddView(model, q, TINYGLTF_TARGET_ARRAY_BUFFER);
  int a = zelAddAccessor(model, view, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_VEC4, q.size() / 4);
  model->accessors[a].normalized = true;
  return a;
}

// 16-bit indices while every index fits below the 16-bit restart value.
int zelAddIndices(tinygltf::Model* model, const std::vector<uint32_t>& index, size_t vertices) {
  if (vertices <= 65535) {
    std::vector<uint16_t> small(index.begin(), index.end());
    int view = zelAddView(model, small, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    return zelAddAccessor(model, view, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR, small.size());
  }
  int view = zelAddView(model, index, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
  return zelAddAccessor(model, view, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, index.size());
}

// A PNG embedded in the buffer as a texture sampled linearly, clamped at the edges.
int zelAddTexture(tinygltf::Model* model, const std::vector<unsigned char>& png, const char* name) {
  if (model->samplers.empty()) {
    tinygltf::Sampler s;
    s.magFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
    s.minFilter = TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR;
    s.wrapS = s.wrapT = TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE;
    model->samplers.push_back(s);
  }
  tinygltf::Image image;
  image.name = name;
  image.mimeType = "image/png";
  image.bufferView = zelAddView(model, png, 0);
  model->images.push_back(image);
  tinygltf::Texture tex;
  tex.name = name;
  tex.sampler = 0;
  tex.source = (int)model->images.size() - 1;
  model->textures.push_back(tex);
  return (int)model->textures.size() - 1;
}

// A plain rough, non-metallic surface, coloured by the vertices or by the
// embedded colour map, with the embedded normal map when there is one.
int zelAddMaterial(tinygltf::Model* model, int baseTexture, int normalTexture) {
  tinygltf::Material mat;
  mat.name = "terrain";
  mat.pbrMetallicRoughness.metallicFactor = 0.0;
  mat.pbrMetallicRoughness.roughnessFactor = 1.0;
  if (baseTexture >= 0) mat.pbrMetallicRoughness.baseColorTexture.index = baseTexture;
  if (normalTexture >= 0) mat.normalTexture.index = normalTexture;
  model->materials.push_back(mat);
  return 0;
}

tinygltf::Model zelBuildModel(const zelMeshData& m, const zelMeshTextures* textures) {
  tinygltf::Model model;
  model.asset.version = "2.0";
  model.asset.generator = "Zelmora";
  model.buffers.resize(1);
  tinygltf::Primitive prim;
  prim.mode = TINYGLTF_MODE_TRIANGLES;
  prim.attributes["POSITION"] = zelAddFloats(&model, m.pos, TINYGLTF_TYPE_VEC3, 3);
  model.accessors.back().minValues = {m.lo[0], m.lo[1], m.lo[2]};
  model.accessors.back().maxValues = {m.hi[0], m.hi[1], m.hi[2]};
  prim.attributes["NORMAL"] = zelAddFloats(&model, m.norm, TINYGLTF_TYPE_VEC3, 3);
  if (textures)
    prim.attributes["TANGENT"] = zelAddFloats(&model, textures->tangents, TINYGLTF_TYPE_VEC4, 4);
  else
    prim.attributes["COLOR_0"] = zelAddLinearColours(&model, m.col);
  prim.attributes["TEXCOORD_0"] = zelAddFloats(&model, m.tex, TINYGLTF_TYPE_VEC2, 2);
  prim.indices = zelAddIndices(&model, m.index, m.pos.size() / 3);
  int base = textures ? zelAddTexture(&model, textures->colorPNG, "colour map") : -1;
  int normal = textures ? zelAddTexture(&model, textures->normalPNG, "normal map") : -1;
  prim.material = zelAddMaterial(&model, base, normal);
  tinygltf::Mesh mesh;
  mesh.name = "terrain";
  mesh.primitives.push_back(prim);
  model.meshes.push_back(mesh);
  tinygltf::Node node;
  node.name = "terrain";
  node.mesh = 0;
  model.nodes.push_back(node);
  tinygltf::Scene scene;
  scene.nodes.push_back(0);
  model.scenes.push_back(scene);
  model.defaultScene = 0;
  return model;
}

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
  // The triangles of zelFillTriangles, in the same order.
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

namespace {

bool zelWriteModel(const char* path, tinygltf::Model* model, std::string* why) {
  std::ostringstream glb;
  tinygltf::TinyGLTF writer;
  if (!writer.WriteGltfSceneToStream(model, glb, false, true)) {
    *why = "the glTF writer failed";
    return false;
  }
  const std::string bytes = glb.str();
  return zelWriteBytesFile(path, bytes.data(), bytes.size(), why);
}

}  // namespace

bool zelExportGLB(const char* path, int step, bool shadows, std::string* why) {
  tinygltf::Model model = zelBuildModel(zelBuildMesh(step, shadows), nullptr);
  return zelWriteModel(path, &model, why);
}

bool zelExportTexturedGLB(const char* path, int step, bool shadows, std::string* why) {
  zelMeshData m = zelBuildMesh(step, shadows);
  zelMeshTextures textures;
  if (!zelMakeMeshTextures(zelMeshLines(step), m.norm, shadows, &textures, why)) return false;
  tinygltf::Model model = zelBuildModel(m, &textures);
  return zelWriteModel(path, &model, why);
}

bool zelExportOBJ(const char* path, int step, bool shadows, std::string* why) {
  return zelWriteFileSafely(path, [&](FILE* fp, std::string*) { return zelWriteOBJ(fp, step, shadows); }, why);
}
