// Guards the splat map and the masks: the splat weights rebuild the colour
// the colour pass paints from the rules' own colours, sum to one and are
// packed in the documented channel order; each mask, read back from its file
// with its side file, matches a value computed here on a crafted land.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "export/zelexports.h"
#include "export/zelmasks.h"
#include "export/zelsplat.h"
#include "support/zelscratch.h"
#include "support/zeltest.h"
#include "terrain/zelcolor.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"
#include "terrain/zelnormals.h"
#include "terrain/zelrivers.h"
#include "terrain/zelworld.h"

namespace fs = std::filesystem;

namespace {

int S = 0;  // the grid side, taken by each fixture when it starts

// Rises to the east from below the water, with ridges along u.
float craftedHeight(int u, int v) { return (float)(30.0 * u / (S - 1) - 2.0 + 4.0 * std::sin(v * 0.3)); }

struct Image {
  int w = 0, h = 0;
  std::vector<uint16_t> px;  // samples in file order, channels interleaved
};

// Reads a PNG's samples as stored (8 or 16 bits), no transformation.
Image readSamples(const std::string& file, int channels) {
  Image img;
  FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return img;
  png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(p);
  if (setjmp(png_jmpbuf(p)) == 0) {
    png_init_io(p, f);
    png_read_png(p, info, PNG_TRANSFORM_IDENTITY, nullptr);
    img.w = (int)png_get_image_width(p, info);
    img.h = (int)png_get_image_height(p, info);
    int depth = png_get_bit_depth(p, info);
    png_bytepp rows = png_get_rows(p, info);
    for (int r = 0; r < img.h; r++)
      for (int c = 0; c < img.w * channels; c++)
        img.px.push_back(depth == 16 ? (uint16_t)(rows[r][2 * c] << 8 | rows[r][2 * c + 1]) : rows[r][c]);
  }
  png_destroy_read_struct(&p, &info, nullptr);
  std::fclose(f);
  return img;
}

std::string readText(const std::string& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The number after "key": in a side file.
double jsonNumber(const std::string& text, const std::string& key) {
  size_t at = text.find("\"" + key + "\":");
  return at == std::string::npos ? NAN : std::atof(text.c_str() + at + key.size() + 3);
}

class EngineMapsTest : public ZelTest, public ZelScratchDir {
 protected:
  EngineMapsTest() : ZelScratchDir("zelmaps") {}
  void SetUp() override {
    ZelTest::SetUp();
    S = zelGridSide();
    zelTestFlatGrid();
  }
  // The mask file of a format, its samples turned back into grid order [u][v].
  std::vector<uint16_t> exportedMask(const char* format, std::string* side) {
    EXPECT_TRUE(zelTestExportAs(format, path("m.png"))) << logText;
    Image img = readSamples(path("m.png"), 1);
    EXPECT_EQ(img.w, S);
    *side = readText(path("m.png.json"));
    std::vector<uint16_t> grid((size_t)S * S);
    for (int row = 0; row < img.h; row++)
      for (int u = 0; u < img.w; u++) grid[(size_t)u * S + (S - 1 - row)] = img.px[(size_t)row * S + u];
    return grid;
  }
  // Every vertex's sample against expected(u, v) in 0..1, within `tol` of the full range.
  template <typename F>
  void expectMask(const char* format, F expected, double tol, std::string* side = nullptr) {
    std::string text;
    std::vector<uint16_t> q = exportedMask(format, &text);
    if (side) *side = text;
    int bad = 0;
    for (int u = 0; u < S; u++)
      for (int v = 0; v < S; v++)
        if (std::fabs(q[(size_t)u * S + v] / 65535.0 - expected(u, v)) > tol && bad++ < 3)
          ADD_FAILURE() << format << " at (" << u << ", " << v << "): " << q[(size_t)u * S + v] / 65535.0
                        << " against " << expected(u, v);
    EXPECT_EQ(bad, 0) << format;
  }
};

// ---- splat ----

class SplatTest : public EngineMapsTest {
 protected:
  void SetUp() override {
    EngineMapsTest::SetUp();
    for (int u = 0; u < S; u++)
      for (int v = 0; v < S; v++) terrain[u][v].z = craftedHeight(u, v);
    zelComputeTerrainNormals();
    baseTerrainColVar = {0, 0, 0, 0};
    BzelShdw = false;
    terrainColorLayers[0] = {0.0f, 0.9f, 0.1f, 0.1f, 1};
    terrainColorLayers[1] = {10.0f, 0.1f, 0.9f, 0.1f, 1};
    terrainColorLayers[2] = {20.0f, 0.1f, 0.1f, 0.9f, 1};
    currTColorLayers = 3;
    zelFlowCol = {true, 0.0f, 0.0f, 0.0f, 1.0f, 50.0f};
    zelSedimentCol = {true, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f};
    zelDropDensity = 1.0f;
    for (int u = 0; u < S; u++)
      for (int v = 0; v < S; v++) {
        terrainFlow[u][v] = (float)((u * 13 + v * 7) % 100);
        terrainSediment[u][v] = (float)(((u + 3 * v) % 9) - 4) * 0.3f;
      }
    // Steep slopes between 5 and 25 units high, faded over 10 degrees.
    zelDepMaps[0] = {{0, 0, 1}, 20.0f, 90.0f, 10.0f, 0.0f, 5.0f, 25.0f, 0.5f, 0.4f, 0.3f};
    currdepmaps = 1;
  }
  // Each rule's own colour, in channel order.
  static std::vector<zelF3> ruleColours() {
    std::vector<zelF3> c = {{baseTerrainCol.r, baseTerrainCol.g, baseTerrainCol.b},
                            {shallowsCol.r, shallowsCol.g, shallowsCol.b},
                            waterMaxDepthCol};
    for (int i = 0; i < currTColorLayers; i++)
      c.push_back({terrainColorLayers[i].r, terrainColorLayers[i].g, terrainColorLayers[i].b});
    c.push_back({zelFlowCol.r, zelFlowCol.g, zelFlowCol.b});
    c.push_back({zelSedimentCol.r, zelSedimentCol.g, zelSedimentCol.b});
    c.push_back({zelDepMaps[0].r, zelDepMaps[0].g, zelDepMaps[0].b});
    return c;
  }
};

// Vertices (of every third column and second row) whose weights do not sum
// to one or do not rebuild the colour the colour pass painted, from the
// rules' own colours in channel order.
int rebuildFailures(const std::vector<zelF3>& colours) {
  EXPECT_EQ(zelSplatRules().size(), colours.size());
  if (zelSplatRules().size() != colours.size()) return -1;
  int bad = 0;
  for (int u = 0; u < S; u += 3)
    for (int v = 0; v < S; v += 2) {
      std::vector<float> w = zelSplatWeights(u, v);
      double sum = 0, rgb[3] = {0, 0, 0};
      for (size_t k = 0; k < w.size(); k++) {
        EXPECT_GE(w[k], 0.0f);
        sum += w[k];
        for (int i = 0; i < 3; i++) rgb[i] += w[k] * colours[k][i];
      }
      const grgba& c = terrainCol[u][v];
      if ((std::fabs(sum - 1) > 1e-5 || std::fabs(rgb[0] - c.r) > 1e-4 || std::fabs(rgb[1] - c.g) > 1e-4 ||
           std::fabs(rgb[2] - c.b) > 1e-4) && bad++ < 3)
        ADD_FAILURE() << "(" << u << ", " << v << ") h " << terrain[u][v].z << ": sum " << sum << ", rebuilt "
                      << rgb[0] << " " << rgb[1] << " " << rgb[2] << " against " << c.r << " " << c.g << " " << c.b;
    }
  return bad;
}

TEST_F(SplatTest, WeightsRebuildTheColourPassAndSumToOne) {
  DL_control[L_COLOR] = {0, 1, false};
  zelTerrainUpdateCol();
  EXPECT_EQ(rebuildFailures(ruleColours()), 0);
}

// The river colour had no channel: rivers and lakes drawn in it weighed on
// the other rules, so engine shading lost them. They have their own channel,
// after the erosion colours, named in the side file.
TEST_F(SplatTest, RiversAndLakesHaveTheirOwnChannel) {
  zelRiverCol = {true, 0.1f, 0.3f, 0.9f, 0.001f, 0.05f};
  for (int u = 0; u < S; u++)
    for (int v = 0; v < S; v++) {
      terrainDrainage[u][v] = (float)((u * 7 + v * 3) % 100) / 1000.0f;
      terrainLakeDepth[u][v] = u % 11 == 0 ? 0.5f : 0.0f;
    }
  DL_control[L_COLOR] = {0, 1, false};
  zelTerrainUpdateCol();
  std::vector<std::string> names;
  for (const zelSplatRule& r : zelSplatRules()) names.push_back(r.name);
  const size_t river = std::find(names.begin(), names.end(), "rivers_and_lakes") - names.begin();
  ASSERT_LT(river, names.size());
  EXPECT_EQ(names[river - 1], "erosion_sediment");
  EXPECT_EQ(names[river + 1], "deposition_map_0");
  std::vector<zelF3> colours = ruleColours();
  colours.insert(colours.begin() + (long)river, {zelRiverCol.r, zelRiverCol.g, zelRiverCol.b});
  EXPECT_EQ(rebuildFailures(colours), 0);
  EXPECT_GT(zelSplatWeights(0, 5)[river], 0.5f) << "a lake vertex";
  ASSERT_TRUE(zelTestExportAs("splatmap", path("s.png"))) << logText;
  EXPECT_NE(readText(path("s.png.json")).find("\"rivers_and_lakes\""), std::string::npos);
}

// A splat export with fewer rules than the one before left its extra files
// (s_1.png, s_2.png) beside the new side file, so a glob of s_*.png no longer
// summed to 255: the files the old side file named past the new set go.
TEST_F(SplatTest, FewerRulesRemoveTheEarlierSetsExtraFiles) {
  ASSERT_TRUE(zelTestExportAs("splatmap", path("s.png"))) << logText;
  ASSERT_TRUE(fs::exists(path("s_2.png")));
  std::ofstream(path("s_7.png")) << "someone else's";
  currTColorLayers = 1;
  zelFlowCol.on = zelSedimentCol.on = false;  // base, shallows, deep water, one layer, one map: two files
  ASSERT_TRUE(zelTestExportAs("splatmap", path("s.png"))) << logText;
  EXPECT_TRUE(fs::exists(path("s.png")));
  EXPECT_TRUE(fs::exists(path("s_1.png")));
  EXPECT_FALSE(fs::exists(path("s_2.png"))) << "a file of the earlier set";
  EXPECT_EQ(readText(path("s_7.png")), "someone else's") << "a file no side file named";
  EXPECT_EQ(readText(path("s.png.json")).find("s_2.png"), std::string::npos);
}

TEST_F(SplatTest, RulesFollowHeightBandsAndTheDepositionFuzz) {
  // Halfway between the layers at 0 and 10, on flat ground: half of each.
  zelTestFlatGrid();
  zelFlowCol.on = zelSedimentCol.on = false;
  for (int u = 0; u < S; u++)
    for (int v = 0; v < S; v++) terrain[u][v].z = 5.0f;
  std::vector<float> w = zelSplatWeights(S / 2, S / 2);
  ASSERT_EQ(w.size(), 7u);  // base, shallows, deep water, three layers, one map
  EXPECT_NEAR(w[3], 0.5f, 1e-6);
  EXPECT_NEAR(w[4], 0.5f, 1e-6);
  // A map of flat ground from 6 to 8 with a fuzz of 2: at 5 the range reaches
  // down to 5 in half of the draws, so half of the colour is the map's.
  zelDepMaps[0] = {{0, 0, 1}, 0.0f, 90.0f, 0.0f, 2.0f, 6.0f, 8.0f, 0.5f, 0.4f, 0.3f};
  w = zelSplatWeights(S / 2, S / 2);
  EXPECT_NEAR(w[6], 0.5f, 1e-6);
  EXPECT_NEAR(w[3] + w[4], 0.5f, 1e-6);
  // Across the band and its fuzz on both sides: the map's share falls
  // linearly from 1 at the range to 0 a fuzz beyond it.
  const struct {
    float h, share;
  } band[] = {{3.5f, 0.0f}, {4.5f, 0.25f}, {6.0f, 1.0f}, {7.0f, 1.0f}, {8.0f, 1.0f}, {9.0f, 0.5f}, {9.5f, 0.25f}, {10.5f, 0.0f}};
  for (const auto& c : band) {
    terrain[S / 2][S / 2].z = c.h;
    EXPECT_NEAR(zelSplatWeights(S / 2, S / 2)[6], c.share, 1e-6) << "height " << c.h;
  }
}

// Above the highest layer in use its weight is whole: the slot after it is
// unused (whatever an earlier script left there) and gets no share, also
// when every slot is in use.
TEST_F(SplatTest, AboveEveryLayerInUseTheTopLayerTakesItAll) {
  zelTestFlatGrid();
  zelFlowCol.on = zelSedimentCol.on = false;
  currdepmaps = 0;
  for (int i = 0; i < ZEL_MAX_COLOR_LAYERS; i++) terrainColorLayers[i] = {10.0f * i, 0.1f * (i % 10), 0.5f, 0.2f, 1};
  for (const int layers : {3, ZEL_MAX_COLOR_LAYERS}) {
    SCOPED_TRACE(std::to_string(layers) + " layers");
    currTColorLayers = layers;
    terrain[S / 2][S / 2].z = 10.0f * (layers - 1) + 5.0f;  // halfway to the slot after the last
    const std::vector<float> w = zelSplatWeights(S / 2, S / 2);
    ASSERT_EQ(w.size(), 3u + layers);
    EXPECT_EQ(w[3 + layers - 1], 1.0f);
    EXPECT_EQ(std::accumulate(w.begin(), w.end(), 0.0), 1.0);
  }
}

TEST_F(SplatTest, FilesPackFourRulesEachAndEveryVertexSumsTo255) {
  ASSERT_TRUE(zelTestExportAs("splatmap", path("s.png"))) << logText;
  const size_t rules = zelSplatRules().size();  // 9: three files
  std::vector<Image> files;
  for (int f = 0; f * 4 < (int)rules; f++) files.push_back(readSamples(path(f ? "s_" + std::to_string(f) + ".png" : "s.png"), 4));
  ASSERT_EQ(files.size(), 3u);
  EXPECT_FALSE(fs::exists(path("s_3.png")));
  const std::string side = readText(path("s.png.json"));
  EXPECT_NE(side.find("\"s_1.png\", \"channels\": {\"r\": \"height_layer_1\", \"g\": \"height_layer_2\", \"b\": \"erosion_flow\", \"a\": \"erosion_sediment\"}}"),
            std::string::npos)
      << side;
  int bad = 0;
  for (int row = 0; row < S; row++)
    for (int u = 0; u < S; u++) {
      int sum = 0;
      for (const Image& img : files)
        for (int c = 0; c < 4; c++) sum += img.px[((size_t)row * S + u) * 4 + c];
      if (sum != 255 && bad++ < 3) ADD_FAILURE() << "row " << row << " col " << u << ": " << sum;
    }
  EXPECT_EQ(bad, 0);
  // The bottom-left pixel is vertex (0, 0); channel g of the second file is layer 2.
  std::vector<float> w = zelSplatWeights(S - 1, 0);
  const Image& second = files[1];
  EXPECT_NEAR(second.px[((size_t)(S - 1) * S + (S - 1)) * 4 + 1] / 255.0, w[5], 1.0 / 255);
  // Every pixel of every file: column u, row S - 1 - v is vertex (u, v), north up.
  bad = 0;
  for (int row = 0; row < S; row++)
    for (int u = 0; u < S; u++) {
      const std::vector<float> wv = zelSplatWeights(u, S - 1 - row);
      for (size_t k = 0; k < rules; k++) {
        const int got = files[k / 4].px[((size_t)row * S + u) * 4 + k % 4];
        if (std::fabs(got - wv[k] * 255.0) > 1.0 && bad++ < 3)
          ADD_FAILURE() << "row " << row << " col " << u << " rule " << k << ": " << got << " against " << wv[k] * 255;
      }
    }
  EXPECT_EQ(bad, 0);
}

// ---- masks ----

TEST_F(EngineMapsTest, SlopeMaskGivesTheAngleOfAPlane) {
  Ustretch = 2.0f;
  for (int u = 0; u < S; u++)
    for (int v = 0; v < S; v++) terrain[u][v].z = 1.5f * u - 0.5f * v;  // gradient (0.75, -0.5) per unit
  const double angle = std::atan(std::hypot(0.75, 0.5)) * 180 / M_PI;
  std::string side;
  expectMask("slopemask", [&](int, int) { return angle / 90; }, 1.0 / 65535, &side);
  EXPECT_EQ(jsonNumber(side, "value_at_65535"), 90);
}

TEST_F(EngineMapsTest, FlowSedimentDrainageDepthAndShadowMasksScaleTheirLayers) {
  for (int u = 0; u < S; u++)
    for (int v = 0; v < S; v++) {
      terrain[u][v].z = (float)(u % 7) - 2.0f;
      terrainFlow[u][v] = (float)((u * 31 + v) % 1000);
      terrainSediment[u][v] = (float)(v % 5) - 2.5f;
      terrainShdw[u][v] = (float)((u + v) % 4) / 3.0f;
    }
  zwater = 1.0f;
  std::string side;
  const double flowTop = 999;  // (u * 31 + v) % 1000 reaches 999 at (32, 7)
  expectMask("flowmask", [&](int u, int v) { return std::log1p(terrainFlow[u][v]) / std::log1p(flowTop); },
             1.0 / 65535, &side);
  EXPECT_NEAR(jsonNumber(side, "value_at_65535"), flowTop, 1e-6);
  EXPECT_NE(side.find("\"scale\": \"log1p\""), std::string::npos);
  expectMask("sedimentmask", [](int u, int v) { return std::max(0.0f, terrainSediment[u][v]) / 1.5; }, 1.0 / 65535,
             &side);
  EXPECT_NEAR(jsonNumber(side, "value_at_65535"), 1.5, 1e-6);
  for (int u = 0; u < S; u++)
    for (int v = 0; v < S; v++) terrainDrainage[u][v] = (float)((u + v) % 50) / ((float)S * S);  // 0..49 vertices
  expectMask("drainagemask", [](int u, int v) { return std::log1p((u + v) % 50) / std::log1p(49.0); }, 2.0 / 65535,
             &side);
  EXPECT_NEAR(jsonNumber(side, "value_at_65535"), 49.0, 1e-3);
  expectMask("depthmask", [](int u, int) { return std::max(0.0, 1.0 - ((u % 7) - 2.0)) / 3.0; }, 1.0 / 65535, &side);
  EXPECT_NEAR(jsonNumber(side, "value_at_65535"), 3.0, 1e-6);
  expectMask("shadowmask", [](int u, int v) { return ((u + v) % 4) / 3.0; }, 1.0 / 65535);
}

// Mean over the azimuth of sin(atan(s(phi))) for a wall rising at slope
// s(phi) = |cos phi| seen from the floor of a straight trench along v.
double trenchOcclusion() {
  double sum = 0;
  const int n = 100000;
  for (int i = 0; i < n; i++) {
    double s = std::fabs(std::cos(2 * M_PI * (i + 0.5) / n));
    sum += s / std::sqrt(1 + s * s);
  }
  return sum / n;
}

TEST_F(EngineMapsTest, AmbientOcclusionIsOpenOnFlatGroundAndFollowsAWallsHorizon) {
  expectMask("aomask", [](int, int) { return 1.0; }, 0.0);
  for (int u = 0; u < S; u++)
    for (int v = 0; v < S; v++) terrain[u][v].z = (float)std::abs(u - S / 2);
  std::string side;
  std::vector<uint16_t> q = exportedMask("aomask", &side);
  // The floor mid-trench, far from the ends: the wall's horizon in every direction.
  EXPECT_NEAR(q[(size_t)(S / 2) * S + S / 2] / 65535.0, 1.0 - trenchOcclusion(), 0.02);
  // On a wall's face the land falls away on one side: more open than the floor.
  EXPECT_GT(q[(size_t)(S / 2 + 5) * S + S / 2], q[(size_t)(S / 2) * S + S / 2]);
}

// Stretched land: a trench whose cliffs stand 60 % of the march's reach from
// its middle, as high as they are far, is as enclosed at every stretch
// when it is stretched with the land (the march reaches a quarter of the
// land): the march goes by world distances, not by vertices.
TEST_F(EngineMapsTest, AmbientOcclusionOfAStretchedTrenchIsTheSameAtEveryStretch) {
  std::vector<double> middle;
  for (const float stretch : {1.0f, 2.0f, 0.5f}) {
    Ustretch = Vstretch = stretch;
    const double spacing = zelCellSpacingU(), cliff = 0.15 * (zelOwnWorldExtent() + 1) * stretch, centre = zelGridCentre();
    for (int u = 0; u < S; u++)
      for (int v = 0; v < S; v++) {
        const double x = (u - centre) * spacing, y = (v - centre) * spacing;
        terrain[u][v] = {(float)x, (float)y, std::fabs(x) >= cliff ? (float)cliff : 0.0f};
      }
    std::string side;
    const std::vector<uint16_t> q = exportedMask("aomask", &side);
    middle.push_back(q[(size_t)(S / 2) * S + S / 2] / 65535.0);
  }
  Ustretch = Vstretch = 1.0f;
  EXPECT_LT(middle[0], 0.9) << "the cliffs close in the horizon";
  EXPECT_NEAR(middle[1], middle[0], 0.01) << "stretch 2";
  EXPECT_NEAR(middle[2], middle[0], 0.01) << "stretch 0.5";
}

TEST_F(EngineMapsTest, AFailedSideFileLeavesNeitherFile) {
  std::ofstream(path("m.png")) << "old map";
  fs::create_directories(path("m.png.json"));  // the side file's path is taken by a folder
  EXPECT_FALSE(zelTestExportAs("slopemask", path("m.png")));
  EXPECT_EQ(readText(path("m.png")), "old map");
  EXPECT_NE(logText.find("m.png.json"), std::string::npos) << logText;
  int left = 0;
  for (const auto& e : fs::directory_iterator(dir)) left += e.path().filename().string().find("tmp") != std::string::npos;
  EXPECT_EQ(left, 0);
}

}  // namespace

namespace {

// The side file's water level and engine scales put the samples 0 and 65535
// back at the lowest and highest heights, in each engine's own terms.
TEST_F(EngineMapsTest, HeightSideFilesGiveTheWaterLevelAndEngineScales) {
  for (int u = 0; u < S; u++)
    for (int v = 0; v < S; v++) terrain[u][v].z = -2.0f + 32.0f * u / (S - 1);
  zwater = 1.25f;
  Ustretch = 2.0f;
  for (const char* format : {"heightmap", "heightraw"}) {
    ASSERT_TRUE(zelTestExportAs(format, path("h"))) << logText;
    const std::string side = readText(path("h.json"));
    EXPECT_EQ(jsonNumber(side, "water_level"), 1.25) << side;
    // Unreal: centimetres; sample s sits at location_z + (s - 32768) x scale_z / 128.
    const double loc = jsonNumber(side, "location_z"), zs = jsonNumber(side, "scale_z");
    EXPECT_NEAR(loc + (0 - 32768.0) * zs / 128, -200.0, 1e-3) << side;
    EXPECT_NEAR(loc + (65535 - 32768.0) * zs / 128, 3000.0, 1e-3) << side;
    EXPECT_EQ(jsonNumber(side, "scale_x"), 200.0);
    // Unity: samples 0..1 over terrain_height from position_y; the size spans the grid.
    EXPECT_NEAR(jsonNumber(side, "position_y") + jsonNumber(side, "terrain_height"), 30.0, 1e-5);
    EXPECT_EQ(jsonNumber(side, "terrain_width"), 2.0 * (S - 1));
    const int res = (int)jsonNumber(side, "heightmap_resolution");
    EXPECT_GE(res, std::min(S, 4097));
    EXPECT_EQ((res - 1) & (res - 2), 0) << res;  // 2^n + 1
    EXPECT_EQ(jsonNumber(side, "height_max"), 30.0);
    // Godot: both axes' cell sizes (one "cell_size" made the land 2 x too long here).
    EXPECT_EQ(jsonNumber(side, "cell_size_x"), 2.0) << side;
    EXPECT_EQ(jsonNumber(side, "cell_size_y"), 1.0) << side;
    EXPECT_EQ(side.find("\"cell_size\":"), std::string::npos) << "one size for two spacings\n" << side;
  }
  Ustretch = 1.0f;
  ASSERT_TRUE(zelTestExportAs("heightmap", path("h"))) << logText;
  EXPECT_EQ(jsonNumber(readText(path("h.json")), "cell_size"), 1.0) << "square cells keep their one size";
}

// The drainage mask's scale is a whole number of vertices: the layer holds
// the land's share in a float, whose product with the vertex count used to
// give 2951.9999 for 2952.
TEST_F(EngineMapsTest, DrainageMaskScaleIsAWholeNumberOfVertices) {
  const double vertices = (double)S * S;
  int most = 2952;
  while ((double)(float)(most / vertices) * vertices == most) most++;  // a count the float share does not keep
  for (int u = 0; u < S; u++)
    for (int v = 0; v < S; v++) terrainDrainage[u][v] = (float)(((u + v) % 40) / vertices);
  terrainDrainage[3][4] = (float)(most / vertices);
  std::string side;
  std::vector<uint16_t> q = exportedMask("drainagemask", &side);
  EXPECT_NE(side.find("\"value_at_65535\": " + std::to_string(most) + ","), std::string::npos) << side;
  EXPECT_EQ(q[(size_t)3 * S + 4], 65535);
  for (int k : {1, 7, 39})
    EXPECT_EQ(q[(size_t)k * S], (uint16_t)std::lround(std::log1p(k) / std::log1p(most) * 65535)) << k;
}

// A mask no step made (no rain, no rivers, no shadow) used to be an all-black
// map like any other: it says so in one note line and in its side file.
TEST_F(EngineMapsTest, EmptyMasksSaySoInOneLineAndTheirSideFile) {
  const struct {
    const char* format;
    const char* mask;
    const char* reason;
  } cases[] = {
      {"flowmask", "flow", "no droplets have run on this land"},
      {"sedimentmask", "sediment", "no droplets have run on this land"},
      {"drainagemask", "drainage", "no river routing has run on this land"},
      {"shadowmask", "shadow", "no vertex is in shadow"},
  };
  for (const auto& c : cases) {
    logText.clear();
    std::string side;
    exportedMask(c.format, &side);
    const std::string note = std::string("Note : The ") + c.mask + " mask '" + path("m.png") + "' holds nothing: " + c.reason;
    EXPECT_NE(logText.find(note), std::string::npos) << logText;
    EXPECT_EQ(logText.rfind("holds nothing"), logText.find("holds nothing")) << "one line";
    EXPECT_NE(side.find("\"empty\": true,\n  \"empty_reason\": \"" + std::string(c.reason)), std::string::npos) << side;
  }
  terrainFlow[2][2] = 3, terrainDrainage[2][2] = 0.5f, terrainShdw[2][2] = 1;
  for (const auto& c : cases) {
    logText.clear();
    std::string side;
    exportedMask(c.format, &side);
    EXPECT_EQ(logText.find("holds nothing"), std::string::npos) << c.format << ": " << logText;
    EXPECT_NE(side.find("\"empty\": false,"), std::string::npos) << side;
  }
}

}  // namespace
