// Guards the terrain exports: each file read back by its own library (or a
// second reader) gives the terrain's values within the format's precision,
// in the documented orientation (grid vertex (0, 0) at the bottom-left of the
// maps, north up; meshes Y-up with (x, y, z) written as (x, z, -y)), checked
// on a fixture that no flip or transpose maps onto itself; and a failed export
// leaves the file that stood at its path untouched.
#include <png.h>
#include <sys/resource.h>
#include <tiny_gltf.h>
#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfInputFile.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/zelpng.h"
#include "core/zellog.h"
#include "export/zelexports.h"
#include "export/zelmaps.h"
#include "export/zelmesh.h"
#include "support/zelformats.h"
#include "support/zelscratch.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"

namespace fs = std::filesystem;

namespace {

const int M = MAXTERR;

// Rises along u, falls along v, with a ripple: no mirror or transpose of the
// grid gives the same heights.
float fixtureHeight(int u, int v) { return (float)(0.5 * u - 0.2 * v + ((u * 7 + v * 3) % 11) * 0.01 - 3.0); }

grgba fixtureBase(int u, int v) {
  return {(float)(1.2 * u / (M - 1)), (float)v / (M - 1), 0.5f, 1.0f};  // red passes 1 near the east edge
}
float fixtureShadow(int u, int v) { return (u + 2 * v) % 3 == 0 ? 0.4f : 0.0f; }
// The shadow colour of the fixture: a different amount per channel.
constexpr grgba kSub = {0.3f, 0.5f, 0.7f, 0.0f};
// The colour a pass leaves: base less kSub x shadow.
grgba darkened(const grgba& b, float s) { return {b.r - kSub.r * s, b.g - kSub.g * s, b.b - kSub.b * s, 1.0f}; }

float clamp01(float x) { return x < 0 ? 0 : (x > 1 ? 1 : x); }

class ExportTest : public ZelTest, public ZelScratchDir {
 protected:
  ExportTest() : ZelScratchDir("zelexp") {}
  void SetUp() override {
    ZelTest::SetUp();
    zelTestFlatGrid();
    for (int u = 0; u < M; u++)
      for (int v = 0; v < M; v++) {
        terrain[u][v].z = fixtureHeight(u, v);
        terrainNorm[u][v] = vNormalize({(float)std::sin(u * 0.1), (float)std::cos(v * 0.07) * 0.5f, 1.0f});
        grgba c = fixtureBase(u, v);
        float s = fixtureShadow(u, v);
        terrainShdw[u][v] = s;  // stored colours carry the darkening, as a colour pass with BzelShdw leaves them
        terrainCol[u][v] = darkened(c, s);
      }
    terrain[3][5].x += 0.25f;  // jitter: meshes keep each vertex's own position
    ShadowsSubCol = kSub;
  }
};

// Raw samples through libpng's full reader: no gamma or depth conversion.
struct Gray16 {
  int w = 0, h = 0, depth = 0, colorType = -1;
  std::vector<uint16_t> px;
};

Gray16 readGray16(const std::string& file) {
  Gray16 img;
  FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return img;
  png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(p);
  if (setjmp(png_jmpbuf(p)) == 0) {
    png_init_io(p, f);
    png_read_png(p, info, PNG_TRANSFORM_IDENTITY, nullptr);
    img.w = (int)png_get_image_width(p, info);
    img.h = (int)png_get_image_height(p, info);
    img.depth = png_get_bit_depth(p, info);
    img.colorType = png_get_color_type(p, info);
    png_bytepp rows = png_get_rows(p, info);
    if (img.depth == 16)
      for (int r = 0; r < img.h; r++)
        for (int c = 0; c < img.w; c++) img.px.push_back((uint16_t)(rows[r][2 * c] << 8 | rows[r][2 * c + 1]));
  }
  png_destroy_read_struct(&p, &info, nullptr);
  std::fclose(f);
  return img;
}

// The samples of an 8-bit PNG as stored, and which colour-space chunks it carries.
struct Raw8 {
  int w = 0, h = 0, channels = 0;
  bool sRGB = false, gAMA = false;
  png_fixed_point gamma = 0;
  std::vector<unsigned char> px;
};

Raw8 readRaw8(const std::string& file) {
  Raw8 img;
  FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return img;
  png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(p);
  if (setjmp(png_jmpbuf(p)) == 0) {
    png_init_io(p, f);
    png_read_png(p, info, PNG_TRANSFORM_IDENTITY, nullptr);
    img.w = (int)png_get_image_width(p, info);
    img.h = (int)png_get_image_height(p, info);
    img.channels = png_get_channels(p, info);
    int intent = 0;
    img.sRGB = png_get_sRGB(p, info, &intent) != 0;
    img.gAMA = png_get_gAMA_fixed(p, info, &img.gamma) != 0;
    png_bytepp rows = png_get_rows(p, info);
    if (png_get_bit_depth(p, info) == 8)
      for (int r = 0; r < img.h; r++) img.px.insert(img.px.end(), rows[r], rows[r] + img.w * img.channels);
  }
  png_destroy_read_struct(&p, &info, nullptr);
  std::fclose(f);
  return img;
}

std::string readAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

double jsonNumber(const std::string& json, const std::string& key) {
  size_t at = json.find("\"" + key + "\":");
  if (at == std::string::npos) return NAN;
  return std::strtod(json.c_str() + at + key.size() + 3, nullptr);
}

struct Range {
  float lo, hi;
};
Range fixtureRange() {
  Range r = {fixtureHeight(0, 0), fixtureHeight(0, 0)};
  for (int u = 0; u < M; u++)
    for (int v = 0; v < M; v++) r.lo = std::min(r.lo, fixtureHeight(u, v)), r.hi = std::max(r.hi, fixtureHeight(u, v));
  return r;
}

}  // namespace

TEST_F(ExportTest, SixteenBitHeightsWithinOneStepNorthUp) {
  ASSERT_TRUE(zelTestExportAs("heightmap", path("h.png")));
  ASSERT_TRUE(zelTestExportAs("heightraw", path("h.r16")));
  const Range r = fixtureRange();
  const double step = ((double)r.hi - r.lo) / 65535.0;
  for (const char* side : {"h.png.json", "h.r16.json"}) {
    std::string json = readAll(path(side));
    EXPECT_EQ((float)jsonNumber(json, "min_height"), r.lo) << side;  // 9 digits give the float back
    EXPECT_EQ((float)jsonNumber(json, "max_height"), r.hi) << side;
    EXPECT_NEAR(jsonNumber(json, "height_step"), step, step * 1e-8) << side;
    EXPECT_EQ(jsonNumber(json, "width"), M) << side;
    EXPECT_EQ(jsonNumber(json, "spacing_x"), 1.0) << side;
  }
  Gray16 png = readGray16(path("h.png"));
  ASSERT_EQ(png.w, M);
  ASSERT_EQ(png.h, M);
  EXPECT_EQ(png.depth, 16);
  EXPECT_EQ(png.colorType, PNG_COLOR_TYPE_GRAY);
  std::string raw = readAll(path("h.r16"));
  ASSERT_EQ(raw.size(), (size_t)M * M * 2);
  for (int row = 0; row < M; row++)
    for (int col = 0; col < M; col++) {
      const size_t i = (size_t)row * M + col;
      const uint16_t rawValue = (uint16_t)((unsigned char)raw[2 * i] | (unsigned char)raw[2 * i + 1] << 8);
      ASSERT_EQ(rawValue, png.px[i]) << row << "," << col;
      const double h = r.lo + png.px[i] * step;
      ASSERT_NEAR(h, fixtureHeight(col, M - 1 - row), step) << "row " << row << " column " << col;
    }
  // The range spans the full 16 bits: the lowest vertex (u 0, v M-1) is the
  // top-left pixel at 0, the highest (u M-1, v 0) the bottom-right at 65535.
  EXPECT_EQ(png.px[0], 0);
  EXPECT_EQ(png.px[(size_t)(M - 1) * M + (M - 1)], 65535);
}

// The side file stays valid JSON whatever the file is called.
TEST_F(ExportTest, SideFileEscapesTheFileName) {
  ASSERT_TRUE(zelTestExportAs("heightraw", path("we\"ird\\na\tme.r16")));
  std::string json = readAll(path("we\"ird\\na\tme.r16.json"));
  EXPECT_NE(json.find("\"file\": \"we\\\"ird\\\\na\\u0009me.r16\",\n"), std::string::npos) << json;
}

TEST_F(ExportTest, FloatHeightsAreExactNorthUp) {
  ASSERT_TRUE(zelTestExportAs("heightexr", path("h.exr")));
  Imf::InputFile in(path("h.exr").c_str());
  const Imath::Box2i dw = in.header().dataWindow();
  ASSERT_EQ(dw.max.x - dw.min.x + 1, M);
  ASSERT_EQ(dw.max.y - dw.min.y + 1, M);
  const Imf::Channel* y = in.header().channels().findChannel("Y");
  ASSERT_NE(y, nullptr);
  EXPECT_EQ(y->type, Imf::FLOAT);
  std::vector<float> px((size_t)M * M, NAN);
  Imf::FrameBuffer fb;
  fb.insert("Y", Imf::Slice(Imf::FLOAT, (char*)(px.data() - dw.min.x - (size_t)dw.min.y * M), sizeof(float),
                            sizeof(float) * M));
  in.setFrameBuffer(fb);
  in.readPixels(dw.min.y, dw.max.y);
  for (int row = 0; row < M; row++)
    for (int col = 0; col < M; col++)
      ASSERT_EQ(px[(size_t)row * M + col], terrain[col][M - 1 - row].z) << "row " << row << " column " << col;
}

TEST_F(ExportTest, ColourMapWithAndWithoutShadowsAndNormalMap) {
  struct Case {
    bool shadows;
    bool layerShaded;  // BzelShdw when the colours were computed
  } cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
  for (const Case& c : cases) {
    BzelShdw = c.layerShaded;
    BzelExportShadows = c.shadows;
    for (int u = 0; u < M; u++)
      for (int v = 0; v < M; v++) {
        grgba b = fixtureBase(u, v);
        float s = c.layerShaded ? fixtureShadow(u, v) : 0.0f;
        terrainCol[u][v] = darkened(b, s);
      }
    ASSERT_TRUE(zelTestExportAs("colormap", path("c.png")));
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    ASSERT_TRUE(zelReadPNG(path("c.png").c_str(), &w, &h, &rgb));
    ASSERT_EQ(w, M);
    ASSERT_EQ(h, M);
    for (int row = 0; row < M; row++)
      for (int col = 0; col < M; col++) {
        grgba b = fixtureBase(col, M - 1 - row);
        float s = c.shadows ? fixtureShadow(col, M - 1 - row) : 0.0f;
        const grgba d = darkened(b, s);
        const float want[3] = {d.r, d.g, d.b};
        for (int k = 0; k < 3; k++)
          ASSERT_NEAR(rgb[((size_t)row * M + col) * 3 + k], clamp01(want[k]) * 255.0f, 0.51f)
              << "shadows " << c.shadows << " row " << row << " column " << col << " channel " << k;
      }
  }
  // The normal map's bytes are data: read as stored, with no colour conversion.
  ASSERT_TRUE(zelTestExportAs("normalmap", path("n.png")));
  Raw8 normals = readRaw8(path("n.png"));
  ASSERT_EQ(normals.w, M);
  ASSERT_EQ(normals.channels, 3);
  for (int row = 0; row < M; row++)
    for (int col = 0; col < M; col++) {
      const zelv3 n = terrainNorm[col][M - 1 - row];
      const float want[3] = {n.x, n.y, n.z};
      for (int k = 0; k < 3; k++)
        ASSERT_NEAR(normals.px[((size_t)row * M + col) * 3 + k], (want[k] * 0.5f + 0.5f) * 255.0f, 0.51f)
            << "row " << row << " column " << col << " channel " << k;
    }
}

// A reader that honours the colour-space chunks must leave the data maps
// alone: they are marked linear (gAMA 1.0, no sRGB chunk); the colour map is sRGB.
TEST_F(ExportTest, DataMapsAreMarkedLinearTheColourMapSRGB) {
  struct Case {
    const char* format;
    bool sRGB;
  } cases[] = {{"heightmap", false}, {"normalmap", false}, {"colormap", true}};
  for (const Case& c : cases) {
    const std::string file = path(std::string(c.format) + ".png");
    ASSERT_TRUE(zelTestExportAs(c.format, file)) << c.format;
    Raw8 img = readRaw8(file);
    EXPECT_EQ(img.sRGB, c.sRGB) << c.format;
    if (!c.sRGB) {
      EXPECT_TRUE(img.gAMA) << c.format;
      EXPECT_EQ(img.gamma, PNG_GAMMA_LINEAR) << c.format;
    }
  }
}

class MeshLines : public ZelTest {};

TEST_F(MeshLines, EveryStepReachesBothEdges) {
  for (int step : {-3, 0, 1, 2, 3, 7, M / 2, M - 1, M, 5 * M}) {
    std::vector<int> lines = zelMeshLines(step);
    const int s = std::max(step, 1);
    ASSERT_GE(lines.size(), 2u) << step;
    EXPECT_EQ(lines.front(), 0) << step;
    EXPECT_EQ(lines.back(), M - 1) << step;
    for (size_t i = 1; i + 1 < lines.size(); i++) EXPECT_EQ(lines[i] - lines[i - 1], s) << step;
    EXPECT_GE(lines.back() - lines[lines.size() - 2], 1) << step;
    EXPECT_LE(lines.back() - lines[lines.size() - 2], s) << step;
  }
}

namespace {

// The floats of a glTF accessor (tightly packed, as the exporter writes them).
std::vector<float> accessorFloats(const tinygltf::Model& m, int index, int perElement) {
  const tinygltf::Accessor& a = m.accessors[index];
  const tinygltf::BufferView& view = m.bufferViews[a.bufferView];
  const float* p = reinterpret_cast<const float*>(m.buffers[view.buffer].data.data() + view.byteOffset + a.byteOffset);
  EXPECT_EQ(a.componentType, TINYGLTF_COMPONENT_TYPE_FLOAT);
  return std::vector<float>(p, p + a.count * perElement);
}

// The values of a normalised unsigned 16-bit accessor, as 0..1.
std::vector<float> accessorUnorm16(const tinygltf::Model& m, int index, int perElement) {
  const tinygltf::Accessor& a = m.accessors[index];
  const tinygltf::BufferView& view = m.bufferViews[a.bufferView];
  const uint16_t* p =
      reinterpret_cast<const uint16_t*>(m.buffers[view.buffer].data.data() + view.byteOffset + a.byteOffset);
  EXPECT_EQ(a.componentType, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT);
  EXPECT_TRUE(a.normalized);
  std::vector<float> out;
  for (size_t i = 0; i < a.count * perElement; i++) out.push_back(p[i] / 65535.0f);
  return out;
}

// sRGB to linear, as glTF's vertex colours are stored.
float srgbToLinear(float c) { return c <= 0.04045f ? c / 12.92f : (float)std::pow((c + 0.055) / 1.055, 2.4); }

// Signed Y of the triangle's normal in the Y-up frame: > 0 when it faces up.
float upFacing(const std::vector<float>& pos, uint32_t i0, uint32_t i1, uint32_t i2) {
  const float* a = &pos[3 * i0];
  const float* b = &pos[3 * i1];
  const float* c = &pos[3 * i2];
  const float e1x = b[0] - a[0], e1z = b[2] - a[2], e2x = c[0] - a[0], e2z = c[2] - a[2];
  return e1z * e2x - e1x * e2z;
}

// The mesh in one form, whichever file it came from.
struct Mesh {
  std::vector<float> pos, norm, col, tex;  // col: 3 or 4 per vertex (colStride)
  int colStride = 4;
  bool colLinear = true;  // glTF: linear colours; OBJ: the drawn sRGB values
  std::vector<uint32_t> index;
  bool texFromTop = true;  // glTF: v = 0 at the top of the map; OBJ: at the bottom
};

// The GLB container itself: magic, version 2, total length, a JSON chunk
// first and a binary chunk after it, both 4-byte aligned.
void expectGLBContainer(const std::string& bytes) {
  auto word = [&](size_t at) {
    uint32_t w = 0;
    for (int k = 3; k >= 0; k--) w = w << 8 | (unsigned char)bytes[at + k];
    return w;
  };
  ASSERT_GE(bytes.size(), 28u);
  EXPECT_EQ(bytes.substr(0, 4), "glTF");
  EXPECT_EQ(word(4), 2u);
  EXPECT_EQ(word(8), bytes.size());
  const uint32_t jsonLength = word(12);
  EXPECT_EQ(word(16), 0x4E4F534Au);  // "JSON"
  EXPECT_EQ(jsonLength % 4, 0u);
  ASSERT_LT(20 + jsonLength + 8, bytes.size());
  EXPECT_EQ(word(20 + jsonLength + 4), 0x004E4942u);  // "BIN"
  EXPECT_EQ(20 + jsonLength + 8 + word(20 + jsonLength), bytes.size());
}

// The bounds a glTF reader takes from the POSITION accessor.
struct Bounds {
  std::vector<double> lo, hi;
};

Mesh readGLB(const std::string& file, Bounds* bounds = nullptr) {
  expectGLBContainer(readAll(file));
  tinygltf::Model model;
  tinygltf::TinyGLTF loader;
  std::string err, warn;
  Mesh mesh;
  EXPECT_TRUE(loader.LoadBinaryFromFile(&model, &err, &warn, file)) << err;
  EXPECT_EQ(model.meshes.size(), 1u);
  if (model.meshes.size() != 1 || model.meshes[0].primitives.size() != 1) {
    ADD_FAILURE() << "expected one mesh of one primitive";
    return mesh;
  }
  const tinygltf::Primitive& prim = model.meshes[0].primitives[0];
  EXPECT_EQ(prim.mode, TINYGLTF_MODE_TRIANGLES);
  for (const char* a : {"POSITION", "NORMAL", "COLOR_0", "TEXCOORD_0"})
    if (!prim.attributes.count(a)) {
      ADD_FAILURE() << "no " << a;
      return mesh;
    }
  mesh.pos = accessorFloats(model, prim.attributes.at("POSITION"), 3);
  if (bounds) {
    bounds->lo = model.accessors[prim.attributes.at("POSITION")].minValues;
    bounds->hi = model.accessors[prim.attributes.at("POSITION")].maxValues;
  }
  mesh.norm = accessorFloats(model, prim.attributes.at("NORMAL"), 3);
  mesh.col = accessorUnorm16(model, prim.attributes.at("COLOR_0"), 4);
  mesh.tex = accessorFloats(model, prim.attributes.at("TEXCOORD_0"), 2);
  const tinygltf::Accessor& ia = model.accessors[prim.indices];
  const tinygltf::BufferView& iv = model.bufferViews[ia.bufferView];
  const unsigned char* bytes = model.buffers[iv.buffer].data.data() + iv.byteOffset + ia.byteOffset;
  // 16-bit indices exactly when every index fits below the 16-bit restart value.
  if (mesh.pos.size() / 3 <= 65535) {
    EXPECT_EQ(ia.componentType, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT);
    const uint16_t* ip = reinterpret_cast<const uint16_t*>(bytes);
    mesh.index.assign(ip, ip + ia.count);
  } else {
    EXPECT_EQ(ia.componentType, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT);
    const uint32_t* ip = reinterpret_cast<const uint32_t*>(bytes);
    mesh.index.assign(ip, ip + ia.count);
  }
  return mesh;
}

Mesh readOBJ(const std::string& file) {
  Mesh mesh;
  mesh.colStride = 3;
  mesh.colLinear = false;
  mesh.texFromTop = false;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    std::istringstream s(line);
    std::string tag;
    s >> tag;
    auto floats = [&](std::vector<float>* out, int n) {
      for (int k = 0; k < n; k++) {
        std::string t;
        s >> t;
        out->push_back(std::strtof(t.c_str(), nullptr));  // shortest form: strtof gives the float back
      }
    };
    if (tag == "v") {
      floats(&mesh.pos, 3);
      floats(&mesh.col, 3);
    } else if (tag == "vt") {
      floats(&mesh.tex, 2);
    } else if (tag == "vn") {
      floats(&mesh.norm, 3);
    } else if (tag == "f") {
      for (int k = 0; k < 3; k++) {
        std::string t;
        s >> t;
        uint32_t a = 0, b = 0, c = 0;
        EXPECT_EQ(std::sscanf(t.c_str(), "%u/%u/%u", &a, &b, &c), 3) << line;
        EXPECT_TRUE(a == b && b == c) << line;
        mesh.index.push_back(a - 1);
      }
    }
  }
  return mesh;
}

// glTF requires POSITION's min and max to be the exact bounds of its values.
void expectBounds(const std::vector<float>& pos, const Bounds& b, const char* file) {
  ASSERT_EQ(b.lo.size(), 3u) << file;
  ASSERT_EQ(b.hi.size(), 3u) << file;
  for (int k = 0; k < 3; k++) {
    float lo = pos[k], hi = pos[k];
    for (size_t i = k; i < pos.size(); i += 3) lo = std::min(lo, pos[i]), hi = std::max(hi, pos[i]);
    EXPECT_EQ(b.lo[k], lo) << file << " axis " << k;
    EXPECT_EQ(b.hi[k], hi) << file << " axis " << k;
  }
}

}  // namespace

TEST_F(ExportTest, MeshesGiveTheExactVerticesYUpAtEveryStep) {
  struct Case {
    const char* format;
    const char* file;
    int step;
    bool shadows;
  } cases[] = {{"gltf", "t.glb", 1, true}, {"gltf", "t7.glb", 7, false}, {"obj", "t.obj", 1, false},
               {"obj", "t3.obj", 3, true}};
  for (const Case& c : cases) {
    zelExportLod = c.step;
    BzelExportShadows = c.shadows;
    ASSERT_TRUE(zelTestExportAs(c.format, path(c.file))) << c.file;
    const bool gltf = std::string(c.format) == "gltf";
    Bounds bounds;
    Mesh m = gltf ? readGLB(path(c.file), &bounds) : readOBJ(path(c.file));
    std::vector<int> lines = zelMeshLines(c.step);
    const size_t n = lines.size();
    ASSERT_EQ(m.pos.size(), n * n * 3) << c.file;
    ASSERT_EQ(m.norm.size(), n * n * 3) << c.file;
    ASSERT_EQ(m.tex.size(), n * n * 2) << c.file;
    ASSERT_EQ(m.col.size(), n * n * m.colStride) << c.file;
    // Vertices in rows of constant v, u fastest, from grid vertex (0, 0).
    for (size_t b = 0; b < n; b++)
      for (size_t a = 0; a < n; a++) {
        const size_t k = b * n + a;
        const int u = lines[a], v = lines[b];
        const zelv3& t = terrain[u][v];
        ASSERT_EQ(m.pos[3 * k], t.x) << c.file << " vertex " << u << "," << v;
        ASSERT_EQ(m.pos[3 * k + 1], t.z) << c.file << " vertex " << u << "," << v;
        ASSERT_EQ(m.pos[3 * k + 2], -t.y) << c.file << " vertex " << u << "," << v;
        const zelv3 nr = terrainNorm[u][v];
        ASSERT_NEAR(m.norm[3 * k], nr.x, 1e-6) << c.file;
        ASSERT_NEAR(m.norm[3 * k + 1], nr.z, 1e-6) << c.file;
        ASSERT_NEAR(m.norm[3 * k + 2], -nr.y, 1e-6) << c.file;
        const grgba base = fixtureBase(u, v);
        const float s = c.shadows ? fixtureShadow(u, v) : 0.0f;
        const grgba d = darkened(base, s);
        auto stored = [&](float x) { return m.colLinear ? srgbToLinear(clamp01(x)) : clamp01(x); };
        const float tol = m.colLinear ? 0.6f / 65535 + 1e-6f : 1e-6f;
        ASSERT_NEAR(m.col[m.colStride * k], stored(d.r), tol) << c.file;
        ASSERT_NEAR(m.col[m.colStride * k + 1], stored(d.g), tol) << c.file;
        ASSERT_NEAR(m.col[m.colStride * k + 2], stored(d.b), tol) << c.file;
        // The texture coordinate falls inside the map pixel of this vertex.
        const float tu = m.tex[2 * k], tv = m.tex[2 * k + 1];
        ASSERT_EQ((int)std::floor(tu * M), u) << c.file;
        ASSERT_EQ((int)std::floor((m.texFromTop ? tv : 1.0f - tv) * M), M - 1 - v) << c.file;
      }
    if (gltf) expectBounds(m.pos, bounds, c.file);
    ASSERT_EQ(m.index.size(), (n - 1) * (n - 1) * 6) << c.file;
    for (size_t i = 0; i < m.index.size(); i += 3) {
      for (int k = 0; k < 3; k++) ASSERT_LT(m.index[i + k], n * n) << c.file;
      ASSERT_GT(upFacing(m.pos, m.index[i], m.index[i + 1], m.index[i + 2]), 0.0f) << c.file << " triangle " << i / 3;
    }
  }
}

// 16-bit indices may not hold 65,535 (glTF keeps it for restarting strips):
// a mesh of 255 x 255 vertices takes them, one of exactly 65,536 needs 32 bits.
// Bounds far from 1 are written with an exponent and must stay valid JSON.
TEST_F(ExportTest, GltfIndexWidthAtTheSixteenBitLimitAndBoundsWithExponents) {
  const struct {
    int side;
    float lowest, highest;  // heights of two vertices: the mesh's y bounds
  } cases[] = {{255, -1e-7f, 2.5e-6f}, {256, -2e10f, 1e10f}};  // the latter written as -2e+10 and 1e+10
  zelExportLod = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE("side " + std::to_string(c.side));
    ASSERT_TRUE(zelSetGridSide(c.side));
    zelTestFlatGrid();
    terrain[1][2].z = c.lowest;
    terrain[c.side - 2][3].z = c.highest;
    ASSERT_TRUE(zelTestExportAs("gltf", path("limit.glb"))) << logText;
    Bounds bounds;
    const Mesh m = readGLB(path("limit.glb"), &bounds);  // checks the index width for the vertex count
    ASSERT_EQ(m.pos.size(), 3u * c.side * c.side);
    EXPECT_EQ(*std::max_element(m.index.begin(), m.index.end()), (uint32_t)c.side * c.side - 1);
    ASSERT_EQ(bounds.lo.size(), 3u);
    ASSERT_EQ(bounds.hi.size(), 3u);
    EXPECT_EQ((float)bounds.lo[1], c.lowest);
    EXPECT_EQ((float)bounds.hi[1], c.highest);
    expectBounds(m.pos, bounds, "limit.glb");
  }
}

TEST_F(ExportTest, FailedExportsKeepTheFileAtTheirPath) {
  for (const zelNamedFormat& named : kZelExportFormats) {
    ASSERT_NE(zelFindExportFormat(named.name), nullptr) << named.name;
    const zelExportFormat& format = *zelFindExportFormat(named.name);
    logText.clear();
    // A folder that does not exist.
    const std::string missing = path("nowhere/x");
    EXPECT_FALSE(zelExportTerrain(format, missing.c_str())) << format.name;
    EXPECT_NE(logText.find("ERROR : Cannot write the " + std::string(format.what) + " '" + missing +
                           "': No such file or directory.\n"),
              std::string::npos)
        << logText;
    // A full disk: writes past 16 bytes fail (smaller than any file of any
    // format: an empty plant list is 38 bytes, a mask of one value a few hundred).
    const std::string good = path(std::string("good.") + format.name);
    std::ofstream(good) << "GOOD";
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = {16, old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
    const bool written = zelExportTerrain(format, good.c_str());
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written) << format.name;
    EXPECT_EQ(readAll(good), "GOOD") << format.name;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << format.name;
    fs::remove(good);
  }
}
