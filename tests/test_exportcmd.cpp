// Guards the export commands of scripts (each format by its command and by
// name, the mesh step and shadow settings, bad values reported as errors),
// that an export completes the pending layers exactly as the timer would,
// and the counting of error lines that makes unattended runs fail.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/zellog.h"
#include "export/zelexports.h"
#include "script/zelin.h"
#include "support/zeltest.h"
#include "terrain/zelcolor.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"
#include "terrain/zelgrid.h"
#include "terrain/zelnormals.h"
#include "terrain/zelshadw.h"

namespace fs = std::filesystem;

namespace {

class ExportCmdTest : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    zelTestFlatGrid();
    dir = fs::temp_directory_path() / ("zelexpcmd-" + std::to_string(getpid()) + "-" + std::to_string(MAXTERR));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    fs::remove_all(dir);
    ZelTest::TearDown();
  }
  // Runs the commands as the Generation section of a script; "@" stands for the scratch folder.
  void gen(std::string commands) {
    for (size_t at; (at = commands.find('@')) != std::string::npos;) commands.replace(at, 1, dir.string());
    std::string path = (dir / "gen.txt").string();
    std::ofstream(path, std::ios::binary) << "GEN\nGeneration\n" << commands << "\nEND\nENDSCRIPT\n";
    zelReadInFile(path.c_str(), "GEN");
  }
  bool exists(const char* name) const { return fs::exists(dir / name); }
  fs::path dir;
};

}  // namespace

TEST_F(ExportCmdTest, EveryFormatByCommandAndByName) {
  for (int f = 0; f < zelExportFormatCount; f++) {
    const zelExportFormat& format = zelExportFormats[f];
    const std::string byCommand = std::string("cmd.") + format.name;
    const std::string byName = std::string("name.") + format.name;
    logText.clear();
    gen(std::string(format.command) + " @/" + byCommand + "\nEXPORT " + format.name + " @/" + byName);
    EXPECT_TRUE(exists(byCommand.c_str())) << format.command;
    EXPECT_TRUE(exists(byName.c_str())) << format.name;
    EXPECT_NE(outText.find("Terrain " + std::string(format.what) + " saved in '" + (dir / byName).string() + "'."),
              std::string::npos);
    EXPECT_EQ(zelLogErrorCount(), 0) << logText;
  }
  EXPECT_TRUE(exists("cmd.heightmap.json"));
  EXPECT_TRUE(exists("name.heightraw.json"));
}

TEST_F(ExportCmdTest, BadValuesAreErrorsAndChangeNothing) {
  struct Case {
    const char* commands;
    const char* error;  // the start of the one error line
  } cases[] = {
      {"EXPORT tiff @/x.tif", "ERROR : Unknown export format 'tiff' (known: heightmap, "},
      {"EXPORT_OBJ  @/x.obj", "ERROR : EXPORT_OBJ needs a file name."},  // two blanks: empty name
      {"EXPORT_LOD 0", "ERROR : EXPORT_LOD needs a step of at least 1; it stays 1."},
      {"EXPORT_LOD many", "ERROR : EXPORT_LOD needs a step of at least 1; it stays 1."},
      {"EXPORT_SHADOWS maybe", "ERROR : EXPORT_SHADOWS takes YES or NO, not 'maybe'."},
  };
  for (const Case& c : cases) {
    zelLogResetErrors();
    logText.clear();
    gen(c.commands);
    EXPECT_EQ(zelLogErrorCount(), 1) << c.commands << "\n" << logText;
    EXPECT_EQ(zelLogFirstError().rfind(c.error, 0), 0u) << zelLogFirstError();
    EXPECT_EQ(zelExportLod, 1);
    EXPECT_TRUE(BzelExportShadows);
  }
  EXPECT_FALSE(exists("x.tif"));
  EXPECT_FALSE(exists("x.obj"));
}

TEST_F(ExportCmdTest, SwitchedOffExportsWriteNothing) {
  zelExportsEnabled = false;
  gen("EXPORT_HEIGHTRAW @/off.r16\nEXPORT obj @/off.obj");
  zelExportsEnabled = true;
  EXPECT_EQ(zelLogErrorCount(), 2);
  EXPECT_EQ(zelLogFirstError(), "ERROR : Exports are switched off in this run: '" + (dir / "off.r16").string() +
                                    "' not written.");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // gen.txt alone
}

TEST_F(ExportCmdTest, FileNameCutByTheEndOfTheFileIsRefused) {
  std::string path = (dir / "eof.txt").string();
  std::ofstream(path, std::ios::binary) << "GEN\nGeneration\nEXPORT_HEIGHTEXR " << (dir / "end.exr").string();
  zelReadInFile(path.c_str(), "GEN");
  EXPECT_EQ(zelLogFirstError(), "ERROR : EXPORT_HEIGHTEXR needs a file name.");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(ExportCmdTest, SettingsReachTheExports) {
  gen("EXPORT_LOD 4\nEXPORT_SHADOWS NO");
  EXPECT_EQ(zelExportLod, 4);
  EXPECT_FALSE(BzelExportShadows);
  gen("EXPORT_SHADOWS YES");
  EXPECT_TRUE(BzelExportShadows);
  EXPECT_EQ(zelLogErrorCount(), 0) << logText;
}

namespace {

// Hills whose shadows fall on their neighbours; colour and shadow layers in
// several passes each, both pending.
void startPendingLayers() {
  for (int u = 0; u < MAXTERR; u++)
    for (int v = 0; v < MAXTERR; v++) terrain[u][v].z = (float)(((u / 9 + v / 13) % 4) * 1.5);
  zelComputeTerrainNormals();
  zelShadowMaxDist = 30.0f;
  SunLightPos = {10.0f, -4.0f, 3.0f, 0.0f};
  zelSetLayerPassages(L_COLOR, 5);
  zelSetLayerPassages(L_SHADOW, 3);
  zelInitLayer(L_COLOR);
  zelInitLayer(L_SHADOW);
  zelTerrainUpdateMinMaxH();
  zelTerrainUpdShadows();
  zelTerrainUpdateCol();
}

bool allIdle() {
  for (const zelLayerControl& c : DL_control)
    if (!c.completed) return false;
  return true;
}

}  // namespace

TEST_F(ExportCmdTest, ExportsCompleteThePendingLayersAsTheTimerWould) {
  startPendingLayers();
  ASSERT_FALSE(allIdle());
  int ticks = 0;
  while (!allIdle() && ticks < 1000) {
    zelPendingLayerProcesses();
    ticks++;
  }
  ASSERT_TRUE(allIdle());
  std::vector<grgba> ticked(&terrainCol[0][0], &terrainCol[0][0] + MAXTERR * MAXTERR);
  std::vector<float> tickedShadows(&terrainShdw[0][0], &terrainShdw[0][0] + MAXTERR * MAXTERR);
  const uint32_t tickedSeed = seedTerr;

  seedTerr = 7;
  for (auto& c : DL_control) c = {0, 0, true};
  zelClearLayers();
  zelTestFlatGrid();
  startPendingLayers();
  gen("EXPORT_COLORMAP @/c.png");
  EXPECT_TRUE(allIdle());
  EXPECT_TRUE(exists("c.png"));
  EXPECT_EQ(seedTerr, tickedSeed);
  EXPECT_EQ(std::memcmp(ticked.data(), terrainCol.data(), terrainCol.bytes()), 0);
  EXPECT_EQ(std::memcmp(tickedShadows.data(), terrainShdw.data(), terrainShdw.bytes()), 0);
  EXPECT_GT(*std::max_element(tickedShadows.begin(), tickedShadows.end()), 0.0f) << "the fixture casts no shadow";
}

TEST_F(ExportCmdTest, ErrorLinesAreCountedOnceWhereverTheyGo) {
  zelLogResetErrors();
  std::string logText, outText;
  zelLogCapture(&logText, &outText);
  zelError(ZEL_TO_LOG, "Input File '%s' not found.\n", "a.txt");
  zelLogOut("Terrain Set.\n");
  zelError(ZEL_TO_BOTH, "second\n");
  zelError(ZEL_TO_OUT, "third\n");
  zelLog("ERROR : typed by hand is no counted error line.\n");
  zelLogCapture(nullptr, nullptr);
  EXPECT_EQ(zelLogErrorCount(), 3);
  EXPECT_EQ(zelLogFirstError(), "ERROR : Input File 'a.txt' not found.");
  EXPECT_EQ(logText, "ERROR : Input File 'a.txt' not found.\nTerrain Set.\nERROR : second\n"
                     "ERROR : typed by hand is no counted error line.\n");
  EXPECT_EQ(outText, "Terrain Set.\nERROR : second\nERROR : third\n");
  zelLogResetErrors();
  EXPECT_EQ(zelLogErrorCount(), 0);
  EXPECT_EQ(zelLogFirstError(), "");
}
