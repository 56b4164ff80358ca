// Guards the textured glTF: the colour map and a tangent-space normal map
// ride inside the file and are wired to the material; the normal texture
// carries the land's normals in the frame the mesh interpolates (flat where
// the mesh has the land's own normals, the land's tilt where the mesh is
// coarser); tangents are unit, orthogonal to the normals, w = +1; the file
// has no vertex colours, which glTF would multiply into the texture.
#include <tiny_gltf.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/zelpng.h"
#include "export/zelexports.h"
#include "export/zelmesh.h"
#include "support/zelscratch.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"

namespace fs = std::filesystem;

namespace {

int S = 0;  // the grid side, taken by each fixture when it starts

class TexturedGltfTest : public ZelTest, public ZelScratchDir {
 protected:
  TexturedGltfTest() : ZelScratchDir("zelgltex") {}
  void SetUp() override {
    ZelTest::SetUp();
    S = zelGridSide();
    zelTestFlatGrid();
    for (int u = 0; u < S; u++)
      for (int v = 0; v < S; v++) {
        terrain[u][v].z = (float)(0.3 * u - 0.1 * v);
        terrainCol[u][v] = {(float)u / S, (float)v / S, 0.25f, 1.0f};
      }
  }
  tinygltf::Model exportTextured(int step) {
    zelExportLod = step;
    EXPECT_TRUE(zelExportTerrain(*zelFindExportFormat("gltftextured"), path("t.glb").c_str())) << logText;
    tinygltf::Model model;
    tinygltf::TinyGLTF loader;
    std::string err, warn;
    EXPECT_TRUE(loader.LoadBinaryFromFile(&model, &err, &warn, path("t.glb"))) << err;
    return model;
  }
  // RGB of pixel (column c, row r from the top) of a decoded glTF image.
  static std::array<int, 3> pixel(const tinygltf::Image& im, int c, int r) {
    const unsigned char* p = &im.image[((size_t)r * im.width + c) * im.component];
    return {p[0], p[1], p[2]};
  }
};

const float* floatsOf(const tinygltf::Model& m, int accessor) {
  const tinygltf::Accessor& a = m.accessors[accessor];
  const tinygltf::BufferView& v = m.bufferViews[a.bufferView];
  return reinterpret_cast<const float*>(m.buffers[v.buffer].data.data() + v.byteOffset + a.byteOffset);
}

TEST_F(TexturedGltfTest, EmbedsTheColourMapAndAFlatNormalMapAtFullDetail) {
  tinygltf::Model m = exportTextured(1);
  ASSERT_EQ(m.meshes.size(), 1u);
  const tinygltf::Primitive& prim = m.meshes[0].primitives[0];
  EXPECT_EQ(prim.attributes.count("COLOR_0"), 0u);
  ASSERT_EQ(prim.attributes.count("TANGENT"), 1u);
  const tinygltf::Material& mat = m.materials[prim.material];
  const int base = mat.pbrMetallicRoughness.baseColorTexture.index, normal = mat.normalTexture.index;
  ASSERT_GE(base, 0);
  ASSERT_GE(normal, 0);
  const tinygltf::Image& colour = m.images[m.textures[base].source];
  const tinygltf::Image& normals = m.images[m.textures[normal].source];
  EXPECT_EQ(colour.mimeType, "image/png");
  ASSERT_EQ(colour.width, S);
  ASSERT_EQ(normals.width, S);
  // The base colour is the colour map as its own export writes it.
  ASSERT_TRUE(zelExportTerrain(*zelFindExportFormat("colormap"), path("c.png").c_str()));
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  ASSERT_TRUE(zelReadPNG(path("c.png").c_str(), &w, &h, &rgb));
  int bad = 0;
  for (int r = 0; r < S; r++)
    for (int c = 0; c < S; c++) {
      std::array<int, 3> p = pixel(colour, c, r), n = pixel(normals, c, r);
      const unsigned char* q = &rgb[((size_t)r * S + c) * 3];
      if ((p[0] != q[0] || p[1] != q[1] || p[2] != q[2]) && bad++ < 3) ADD_FAILURE() << "colour at " << c << "," << r;
      if ((std::abs(n[0] - 128) > 1 || std::abs(n[1] - 128) > 1 || n[2] != 255) && bad++ < 3)
        ADD_FAILURE() << "normal at " << c << "," << r << ": " << n[0] << " " << n[1] << " " << n[2];
    }
  EXPECT_EQ(bad, 0);
  // Tangents: unit, orthogonal to the normals, right-handed.
  const size_t count = m.accessors[prim.attributes.at("TANGENT")].count;
  const float* t = floatsOf(m, prim.attributes.at("TANGENT"));
  const float* nr = floatsOf(m, prim.attributes.at("NORMAL"));
  for (size_t i = 0; i < count; i += 97) {
    const float* a = &t[4 * i];
    const float* b = &nr[3 * i];
    EXPECT_NEAR(a[0] * a[0] + a[1] * a[1] + a[2] * a[2], 1.0f, 1e-5);
    EXPECT_NEAR(a[0] * b[0] + a[1] * b[1] + a[2] * b[2], 0.0f, 1e-5);
    EXPECT_EQ(a[3], 1.0f);
  }
}

// A coarse mesh whose vertices all face straight up, over a land tilted in
// between: the normal texture must give each pixel's tilt in east, north, up.
TEST_F(TexturedGltfTest, CoarseMeshesGetTheLandsNormalsInTangentSpace) {
  const int step = 4;
  std::vector<bool> onLine(S, false);
  for (int l : zelMeshLines(step)) onLine[l] = true;
  auto tilt = [&](int u, int v) -> zelv3 {
    if (onLine[u] && onLine[v]) return {0, 0, 1};
    return vNormalize({(float)std::sin(u * 0.7) * 0.6f, (float)std::cos(v * 0.9) * -0.4f, 1.0f});
  };
  for (int u = 0; u < S; u++)
    for (int v = 0; v < S; v++) terrainNorm[u][v] = tilt(u, v);
  tinygltf::Model m = exportTextured(step);
  const tinygltf::Image& normals = m.images[m.textures[m.materials[0].normalTexture.index].source];
  int bad = 0;
  for (int r = 0; r < S; r++)
    for (int c = 0; c < S; c++) {
      const zelv3 n = tilt(c, S - 1 - r);
      std::array<int, 3> p = pixel(normals, c, r);
      const float e[3] = {n.x, n.y, n.z};
      for (int k = 0; k < 3; k++)
        if (std::fabs((p[k] / 255.0f) * 2 - 1 - e[k]) > 1.5f / 255 * 2 && bad++ < 3)
          ADD_FAILURE() << "pixel " << c << "," << r << " channel " << k << ": " << p[k] << " for " << e[k];
    }
  EXPECT_EQ(bad, 0);
}

}  // namespace

namespace {

// Both glTF forms named their material "terrain": imported into one project,
// the textured land took the plain one's material by its name and lost its
// maps. Each form names its material apart.
TEST_F(TexturedGltfTest, TheTwoFormsNameTheirMaterialsApart) {
  tinygltf::Model textured = exportTextured(1);
  ASSERT_TRUE(zelExportTerrain(*zelFindExportFormat("gltf"), path("p.glb").c_str())) << logText;
  tinygltf::Model plain;
  tinygltf::TinyGLTF loader;
  std::string err, warn;
  ASSERT_TRUE(loader.LoadBinaryFromFile(&plain, &err, &warn, path("p.glb"))) << err;
  ASSERT_EQ(textured.materials.size(), 1u);
  ASSERT_EQ(plain.materials.size(), 1u);
  EXPECT_EQ(textured.materials[0].name, "terrain_textured");
  EXPECT_EQ(plain.materials[0].name, "terrain_vertex_colours");
}

}  // namespace
