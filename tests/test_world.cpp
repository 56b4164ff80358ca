// Guards the land's world extent: a land of any side covers the world
// rectangle of the program's own land unless a script or option sets another
// extent, its vertices extent / (side - 1) apart (times the stretch); the
// keyword keeps to its range; the side files state the spacing that follows.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/zelcli.h"
#include "export/zelexports.h"
#include "script/zelin.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"
#include "terrain/zelworld.h"

namespace {

class WorldTest : public ZelTest {
 protected:
  // Runs the script "S" holding the sections of body.
  void run(const std::string& body) {
    std::string path = ::testing::TempDir() + "world.txt";
    std::ofstream(path, std::ios::binary) << "S\n" << body << "\nENDSCRIPT\n";
    zelReadInFile(path.c_str(), "S");
  }
  void init(const std::string& terrain = "") { run("Terrain\n" + terrain + "\nEND\nGeneration\nINIT\nEND"); }
};

bool parse(std::vector<std::string> args, zelCliOptions* opts, std::string* error) {
  args.insert(args.begin(), "zelmora");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return zelParseCli(static_cast<int>(args.size()), argv.data(), opts, error);
}

std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// INIT at a side of 2 (own - 1) + 1 puts every own vertex's world place on a
// vertex of the finer grid, and the corners where the own land has them.
TEST_F(WorldTest, EverySideCoversTheOwnLandsRectangle) {
  const int own = MAXTERR;
  const double first = -(double)(own / 2), last = (double)(own - 1 - own / 2);
  struct Case {
    int side;
    const char* terrain;
    double stretchU, stretchV;
  } cases[] = {
      {own, "", 1, 1},
      {2 * (own - 1) + 1, "", 1, 1},
      {(own - 1) / 3 + 1, "", 1, 1},
      {2 * (own - 1) + 1, "TerrainStretchUV 2 0.5", 2, 0.5},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(zelSetGridSide(c.side));
    Ustretch = Vstretch = 1.0f;
    init(c.terrain);
    const int n = c.side;
    EXPECT_DOUBLE_EQ(zelCellSpacing(), (own - 1.0) / (n - 1)) << n;
    EXPECT_NEAR(terrain[0][0].x, first * c.stretchU, 1e-4) << n;
    EXPECT_NEAR(terrain[0][0].y, first * c.stretchV, 1e-4) << n;
    EXPECT_NEAR(terrain[n - 1][n - 1].x, last * c.stretchU, 1e-4) << n;
    EXPECT_NEAR(terrain[n - 1][n - 1].y, last * c.stretchV, 1e-4) << n;
    EXPECT_NEAR(terrain[1][0].x - terrain[0][0].x, zelCellSpacingU(), 1e-5) << n;
  }
  // At the own side the placement is the whole-number one, bit for bit.
  ASSERT_TRUE(zelSetGridSide(own));
  Ustretch = Vstretch = 1.0f;
  init();
  for (int u : {0, own / 2, own - 1}) EXPECT_EQ(terrain[u][3].x, (float)(u - own / 2));
}

TEST_F(WorldTest, ExtentKeywordSetsTheSpacingWithinItsRange) {
  const int own = MAXTERR;
  init("TerrainWorldExtent 1000");
  EXPECT_DOUBLE_EQ(zelWorldExtent(), 1000.0);
  EXPECT_DOUBLE_EQ(zelCellSpacing(), 1000.0 / (own - 1));
  EXPECT_NEAR(terrain[own - 1][0].x - terrain[0][0].x, 1000.0, 1e-3);
  EXPECT_EQ(logText.find("ERROR"), std::string::npos) << logText;
  // 0 returns to the own land's extent; a negative one is brought to 0 with an
  // error line.
  init("TerrainWorldExtent -5");
  EXPECT_NE(logText.find("ERROR"), std::string::npos);
  EXPECT_DOUBLE_EQ(zelWorldExtent(), own - 1.0);
  EXPECT_FLOAT_EQ(terrain[1][0].x - terrain[0][0].x, 1.0f);
}

TEST_F(WorldTest, SideFileStatesTheSpacingOfTheExtent) {
  const int side = 2 * (MAXTERR - 1) + 1;
  ASSERT_TRUE(zelSetGridSide(side));
  init();
  const std::string map = ::testing::TempDir() + "world_map.png";
  ASSERT_TRUE(zelExportTerrain(*zelFindExportFormat("heightmap"), map.c_str()));
  const std::string json = slurp(map + ".json");
  EXPECT_NE(json.find("\"spacing_x\": 0.5,"), std::string::npos) << json;
  EXPECT_NE(json.find("\"spacing_y\": 0.5,"), std::string::npos) << json;
  const std::string corner = "at x = " + std::to_string(-(MAXTERR / 2)) + ", y = " + std::to_string(-(MAXTERR / 2));
  EXPECT_NE(json.find(corner), std::string::npos) << json;
}

TEST(WorldCli, ExtentAndExportScaleTakePositiveNumbers) {
  zelCliOptions opts;
  std::string error;
  ASSERT_TRUE(parse({"--extent", "2500.5", "--export-scale", "0.25", "--batch"}, &opts, &error)) << error;
  EXPECT_DOUBLE_EQ(opts.extent, 2500.5);
  EXPECT_DOUBLE_EQ(opts.exportScale, 0.25);
  for (const char* bad : {"0", "-3", "x", "1e30", "nan", "inf", "5m"}) {
    for (const char* option : {"--extent", "--export-scale"}) {
      zelCliOptions o;
      EXPECT_FALSE(parse({option, bad}, &o, &error)) << option << " " << bad;
    }
  }
  for (const char* option : {"--extent", "--export-scale"}) {
    EXPECT_NE(zelHelpText().find(option), std::string::npos) << option;
    EXPECT_NE(std::string(zelUsage).find(std::string("[") + option), std::string::npos) << option;
  }
}

// The export scale sizes the engine fields and the meshes in metres; the
// land's own figures in the side file (spacing, heights) stay in world units.
TEST_F(WorldTest, ExportScaleSizesTheEngineFieldsAndMeshes) {
  init();
  run("Generation\nSETMAG 3\nRISE\nEND\nExport\nExportMetresPerUnit 2.5\nEND");
  EXPECT_FLOAT_EQ(zelExportScale, 2.5f);
  const std::string map = ::testing::TempDir() + "world_scaled.png";
  ASSERT_TRUE(zelExportTerrain(*zelFindExportFormat("heightmap"), map.c_str()));
  const std::string json = slurp(map + ".json");
  char width[32];
  std::snprintf(width, sizeof width, "%.9g", 2.5 * (MAXTERR - 1));
  for (const std::string& field :
       {std::string("\"spacing_x\": 1,"), std::string("\"min_height\": 3,"), std::string("\"metres_per_unit\": 2.5,"),
        "\"terrain_width\": " + std::string(width) + ",", std::string("\"cell_size\": 2.5}"), std::string("\"scale_x\": 250,")})
    EXPECT_NE(json.find(field), std::string::npos) << field << "\n" << json;
  // The meshes are in metres too: the first OBJ vertex and the glTF's
  // smallest x are the land's corner times the scale.
  const std::string obj = ::testing::TempDir() + "world_scaled.obj", glb = ::testing::TempDir() + "world_scaled.glb";
  ASSERT_TRUE(zelExportTerrain(*zelFindExportFormat("obj"), obj.c_str()));
  ASSERT_TRUE(zelExportTerrain(*zelFindExportFormat("gltf"), glb.c_str()));
  const std::string corner = std::to_string((int)(-2.5 * (MAXTERR / 2)));
  const std::string objText = slurp(obj);
  EXPECT_NE(objText.find("\nv " + corner + " 7.5 " + std::to_string((int)(2.5 * (MAXTERR / 2)))), std::string::npos)
      << objText.substr(0, 400);
  EXPECT_NE(slurp(glb).find("\"min\":[" + corner + ".0,7.5,"), std::string::npos);
  run("Export\nExportMetresPerUnit 0\nEND");
  EXPECT_NE(logText.find("ERROR"), std::string::npos);
  EXPECT_GT(zelExportScale, 0.0f);
}
