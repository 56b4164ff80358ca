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
#include "support/zelformats.h"
#include "support/zelscratch.h"
#include "support/zeltest.h"
#include "terrain/zelcolor.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"
#include "terrain/zelgrid.h"
#include "terrain/zelnormals.h"
#include "terrain/zelshadw.h"

namespace fs = std::filesystem;

namespace {

class ExportCmdTest : public ZelTest, public ZelScratchDir {
 protected:
  ExportCmdTest() : ZelScratchDir("zelexpcmd") {}
  void SetUp() override {
    ZelTest::SetUp();
    zelTestFlatGrid();
  }
  // Runs the commands as the Generation section of a script; "@" stands for the scratch folder.
  void gen(std::string commands) {
    for (size_t at; (at = commands.find('@')) != std::string::npos;) commands.replace(at, 1, dir.string());
    std::string path = (dir / "gen.txt").string();
    std::ofstream(path, std::ios::binary) << "GEN\nGeneration\n" << commands << "\nEND\nENDSCRIPT\n";
    zelReadInFile(path.c_str(), "GEN");
  }
  bool exists(const char* name) const { return fs::exists(dir / name); }
};

}  // namespace

TEST_F(ExportCmdTest, EveryFormatByCommandAndByName) {
  for (const zelNamedFormat& named : kZelExportFormats) {
    ASSERT_NE(zelFindExportCommand(named.command), nullptr) << named.command;
    const zelExportFormat& format = *zelFindExportCommand(named.command);
    EXPECT_STREQ(format.name, named.name);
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
  zelExports.enabled = false;
  gen("EXPORT_HEIGHTRAW @/off.r16\nEXPORT obj @/off.obj");
  zelExports.enabled = true;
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

// The file name stands on the command's line and holds at most 127
// characters: otherwise nothing is written, what follows is read as it would
// be without the command (the section's END ends the section), and the rest of
// a long name runs as no command.
TEST_F(ExportCmdTest, FileNameOnTheCommandLineOfAtMost127Characters) {
  const std::string at = dir.string() + "/";
  const std::string name127 = at + std::string(127 - at.size(), 'k');
  // 128 characters and more: a cut there would leave "RISE" to run as a command.
  const std::string name132 = at + std::string(128 - at.size(), 'c') + "RISE";
  struct Case {
    const char* what;
    std::string commands;
    const char* written;  // the one file written, or null
    const char* error;    // the one error line, or null
  } cases[] = {
      {"127 characters", "EXPORT_HEIGHTEXR " + name127, "127", nullptr},
      {"132 characters", "EXPORT_HEIGHTEXR " + name132, nullptr,
       "ERROR : EXPORT_HEIGHTEXR: file names of more than 127 characters are refused"},
      {"132 characters by name", "EXPORT obj " + name132, nullptr,
       "ERROR : EXPORT: file names of more than 127 characters are refused"},
      {"name on the next line", "EXPORT_GLTF\n@/next.glb", nullptr,
       "ERROR : EXPORT_GLTF needs its file name on the same line."},
      {"EXPORT and its format alone", "EXPORT heightmap", nullptr,
       "ERROR : EXPORT needs its file name on the same line."},
      {"EXPORT alone", "EXPORT", nullptr, "ERROR : EXPORT needs a format and a file name on its line."},
  };
  for (const Case& c : cases) {
    zelTestFlatGrid();
    zelLogResetErrors();
    logText.clear();
    // Chdir: a name swallowed from the next line must not land in the build folder.
    const fs::path cwd = fs::current_path();
    fs::current_path(dir);
    std::string commands = c.commands;
    for (size_t p; (p = commands.find("@")) != std::string::npos;) commands.replace(p, 1, dir.string());
    const std::string path = (dir / "gen.txt").string();
    std::ofstream(path, std::ios::binary) << "GEN\nGeneration\n" << commands
                                          << "\nEND\nExport\nXCM_LevelOfDetail 7\nEND\nENDSCRIPT\n";
    zelReadInFile(path.c_str(), "GEN");
    fs::current_path(cwd);
    EXPECT_EQ(XCpar.lod, 7) << c.what << ": the section end was swallowed";
    EXPECT_EQ(terrain[MAXTERR / 2][MAXTERR / 2].z, 0.0f) << c.what << ": the rest of the name ran";
    EXPECT_EQ(zelLogErrorCount(), c.error ? 1 : 0) << c.what << "\n" << logText;
    if (c.error) {
      EXPECT_EQ(zelLogFirstError().rfind(c.error, 0), 0u) << c.what << ": " << zelLogFirstError();
    }
    std::vector<std::string> made;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename() != "gen.txt") made.push_back(e.path().filename().string());
    EXPECT_EQ(made.size(), c.written ? 1u : 0u) << c.what << (made.empty() ? "" : ": " + made[0]);
    for (const std::string& m : made) fs::remove_all(dir / m);
  }
}

// In a strict run, the script's own exports stop at the first error line; the
// record says which were written and which were not.
TEST_F(ExportCmdTest, StrictRunsWriteNoExportAfterAnErrorLine) {
  zelExportRecordReset();
  zelExports.heldAfterErrors = true;
  gen("EXPORT_HEIGHTEXR @/before.exr\nEXPORT tiff @/x.tif\nEXPORT_HEIGHTEXR @/after.exr\nEXPORT obj @/after.obj");
  zelExports.heldAfterErrors = false;
  EXPECT_TRUE(exists("before.exr"));
  EXPECT_FALSE(exists("after.exr"));
  EXPECT_FALSE(exists("after.obj"));
  EXPECT_EQ(zelLogErrorCount(), 1) << logText;
  EXPECT_EQ(zelExportRecordSummary(), "written: " + (dir / "before.exr").string() + "; not written: " +
                                          (dir / "after.exr").string() + ", " + (dir / "after.obj").string());
  EXPECT_NE(outText.find("The float EXR height map '" + (dir / "after.exr").string() +
                         "' is not written: the run had an ERROR line.\n"),
            std::string::npos)
      << outText;
  // A lenient run goes on exporting.
  gen("EXPORT_HEIGHTEXR @/lenient.exr");
  EXPECT_TRUE(exists("lenient.exr"));
  zelExportRecordReset();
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
