// Guards the grid side chosen at run time: at sides that divide nothing evenly
// (2, 3, 17, 401, 513) every shipped generation and filter script, the layers,
// every export and the height-map view stay inside the grid and give files of
// the chosen size; texts derived from the side follow it; a side out of range
// is refused and changes nothing.
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/zelcli.h"
#include "app/zelstartup.h"
#include "core/zellog.h"
#include "export/zelexports.h"
#include "render/zelhmap.h"
#include "script/zelin.h"
#include "support/zelmenu_record.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"
#include "ui/zelmenu.h"

namespace {

namespace fs = std::filesystem;

// The names of every script in a shipped file: the first line and the first
// non-empty line after each ENDSCRIPT.
std::vector<std::string> scriptNames(const std::string& file) {
  std::ifstream in(std::string(ZEL_TEST_DATA) + "/" + file);
  std::vector<std::string> names;
  std::string line;
  bool next = true;
  while (std::getline(in, line)) {
    if (line.rfind("ENDSCRIPT", 0) == 0) next = true;
    else if (next && !line.empty() && line.find_first_not_of(" \t\r") != std::string::npos)
      names.push_back(line), next = false;
  }
  return names;
}

// Width and height of a PNG file; 0 x 0 when it cannot be read.
std::pair<int, int> pngSize(const std::string& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return {0, 0};
  std::pair<int, int> size{(int)image.width, (int)image.height};
  png_image_free(&image);
  return size;
}

long countLines(const std::string& file, const std::string& prefix) {
  std::ifstream in(file);
  long n = 0;
  for (std::string line; std::getline(in, line);) n += line.rfind(prefix, 0) == 0;
  return n;
}

class GridSideTest : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    char buf[] = "/tmp/zelsizeXXXXXX";
    ASSERT_NE(mkdtemp(buf), nullptr);
    dir = buf;
    ASSERT_NE(getcwd(oldDir, sizeof oldDir), nullptr);
    ASSERT_EQ(chdir(buf), 0);
  }
  void TearDown() override {
    EXPECT_EQ(chdir(oldDir), 0);
    fs::remove_all(dir);
    ZelTest::TearDown();
  }
  // The start-up of the batch mode at side n, with the shipped scripts.
  void startAt(int n) {
    ASSERT_TRUE(zelSetGridSide(n));
    zelLogCapture(&logText, &outText);  // the start-up reopens the log
    zelCliOptions opts;
    opts.dataDir = ZEL_TEST_DATA;
    zelStartUpScripts(opts);
    zelLogCapture(&logText, &outText);
    zelInitWorld(nullptr);
  }
  std::string dir;
  char oldDir[4096];
};

TEST_F(GridSideTest, EveryScriptLayerExportAndMapViewFitsAwkwardSides) {
  const std::vector<std::string> generation = scriptNames("zm_generation.txt"),
                                 filters = scriptNames("zm_filters.txt");
  ASSERT_GT(generation.size(), 3u);
  ASSERT_GT(filters.size(), 5u);
  for (int n : {2, 3, 17, 401, 513}) {
    SCOPED_TRACE("side " + std::to_string(n));
    startAt(n);
    EXPECT_EQ(zelGridSide(), n);
    EXPECT_EQ(terrain.side(), n);
    EXPECT_EQ(terrainSediment.side(), n);
    EXPECT_EQ(terrainScratch2.side(), n);
    for (const std::string& s : generation) zelReadInFile("zm_generation.txt", s.c_str());
    for (const std::string& s : filters) zelReadInFile("zm_filters.txt", s.c_str());
    ASSERT_TRUE(zelCompletePendingLayers());
    // (On 2 x 2 and 3 x 3 grids the scripts ask for more hills than vertices, and say so.)
    if (n > 3) {
      EXPECT_EQ(zelLogErrorCount(), 0) << zelLogFirstError();
    }
    int bad = 0;
    for (const zelv3& p : terrain.cells()) bad += !std::isfinite(p.z);
    for (float s : terrainShdw.cells()) bad += !(s >= 0.0f && s <= 1.0f);
    EXPECT_EQ(bad, 0);
    // The corner vertices lie the own land's width apart (the same world at
    // every side), give or take their jitter.
    EXPECT_NEAR(terrain[n - 1][0].x - terrain[0][0].x, (MAXTERR - 1) * Ustretch, 2 * Umaxvar);
    EXPECT_NEAR(terrain[0][n - 1].y - terrain[0][0].y, (MAXTERR - 1) * Vstretch, 2 * Vmaxvar);

    for (const char* f : {"heightmap", "heightraw", "heightexr", "colormap", "normalmap", "gltf", "obj"})
      EXPECT_TRUE(zelExportTerrain(*zelFindExportFormat(f), (std::string("out.") + f).c_str())) << f;
    for (const char* f : {"out.heightmap", "out.colormap", "out.normalmap"})
      EXPECT_EQ(pngSize(f), std::make_pair(n, n)) << f;
    EXPECT_EQ(fs::file_size("out.heightraw"), (uintmax_t)2 * n * n);
    EXPECT_EQ(countLines("out.obj", "v "), (long)n * n);
    std::ifstream side("out.heightraw.json");
    std::string json((std::istreambuf_iterator<char>(side)), {});
    EXPECT_NE(json.find("\"width\": " + std::to_string(n)), std::string::npos) << json;

    // The map view places the far corner at the far edge of the map.
    zelHMapVertex far = zelHMapVertexAt(n - 1, n - 1, 0, 0, 0, 1);
    zelHMapVertex near = zelHMapVertexAt(0, 0, 0, 0, 0, 1);
    EXPECT_GT(far.pos.x, near.pos.x);
    EXPECT_TRUE(std::isfinite(zelHMapColor(n - 1, n - 1).r));
  }
}

// Every menu entry text of the recorded main menu, in order.
std::vector<std::string> menuTexts() {
  zelMenuRecordStart();
  zelAddMainMenu();
  zelMenuRecordStop();
  std::vector<std::string> texts;
  for (const zelRecMenu& m : zelMenuRecorded())
    for (const zelRecEntry& e : m.entries) texts.push_back(e.text);
  return texts;
}

bool has(const std::vector<std::string>& texts, const std::string& t) {
  return std::find(texts.begin(), texts.end(), t) != texts.end();
}

// The texts and numbers made from the side: area and mesh menu entries, pass
// counts, the version line.
TEST_F(GridSideTest, TextsDerivedFromTheSideFollowIt) {
  ASSERT_TRUE(zelSetGridSide(513));
  const std::vector<std::string> texts = menuTexts();
  for (const char* t : {"Maximum  (513 x 513)", "Very Large  (256 x 256)  [+- 128]", "Very Small  (16 x 16)  [+- 8]",
                        "[1] (513 x 513) - Press '1'", "[3] (171 x 171) - Press '3'"})
    EXPECT_TRUE(has(texts, t)) << t;
  EXPECT_FALSE(has(texts, "Maximum  (400 x 400)"));
  EXPECT_EQ(zelPassesFromPercent(1.0f), 6);  // trunc(0.01 x 513) + 1
  EXPECT_EQ(zelVersionText(), "zelmora 2.0 (grid 513 x 513)");
}

TEST_F(GridSideTest, SidesOutOfRangeAreRefused) {
  struct Case {
    int side;
    const char* error;
  } cases[] = {{1, "ERROR : Grid side 1 outside 2..8193.\n"},
               {8194, "ERROR : Grid side 8194 outside 2..8193.\n"},
               {-5, "ERROR : Grid side -5 outside 2..8193.\n"}};
  for (const Case& c : cases) {
    logText.clear();
    EXPECT_FALSE(zelSetGridSide(c.side));
    EXPECT_EQ(logText, c.error);
    EXPECT_EQ(zelGridSide(), MAXTERR);
    EXPECT_EQ(terrain.side(), MAXTERR);
  }
}

}  // namespace

namespace {

// Above the program's own side no pass of the shadows covers more vertices
// than a pass of the same setting at that side: a tick's work does not grow
// with the side.
TEST_F(GridSideTest, APassNeverDoesMoreThanAPassAtTheOwnSide) {
  const int own = MAXTERR * MAXTERR, big = MAXTERR * 2 + 1;
  struct Case {
    int side, passes, stride;
  } cases[] = {{MAXTERR, 1, 1},
               {MAXTERR, 9, 9},
               {big, 1, 5},
               {big, 9, (9 * big + MAXTERR - 1) / MAXTERR},
               {big, MAXTERR, big},  // one row a pass at most
               {300, 1, MAXTERR < 300 ? (300 * 300 + own - 1) / own : 1}};
  for (const Case& c : cases) {
    ASSERT_TRUE(zelSetGridSide(c.side));
    zelSetLayerPassages(L_SHADOW, c.passes);
    EXPECT_EQ(zelLayerStride(L_SHADOW), c.stride) << c.side << " " << c.passes;
  }
  ASSERT_TRUE(zelSetGridSide(MAXTERR * 3));
  zelTestFlatGrid();
  SunLightPos = {1, 1, 1, 0}, zelShadowsPrec = 1, zelShadowMaxDist = 5;
  // 1: one pass; 12: 1 % of this side, 4 passes of 1 % at the own side.
  for (int setting : {1, 12}) {
    SCOPED_TRACE(testing::Message() << setting << " passes set");
    zelSetLayerPassages(L_SHADOW, setting);
    zelInitLayer(L_SHADOW);
    for (float& s : terrainShdw.cells()) s = -1;
    zelStartComputation(L_SHADOW);
    int passes = 0;
    long long before = 0;
    while (!DL_control[L_SHADOW].completed && passes < 100) {
      zelProcessLayer(L_SHADOW);
      passes++;
      long long done = 0;
      for (float s : terrainShdw.cells()) done += s != -1;
      const long long ownPass = setting == 1 ? own : own / 4;  // rounding of the rows: one row more
      EXPECT_LE(done - before, ownPass + MAXTERR * 3) << "pass " << passes;
      before = done;
    }
    EXPECT_EQ(passes, (setting == 1 ? 9 : 36) + 1);  // the stride, and the pass of counter 0 that completes the layer
  }
}

}  // namespace
