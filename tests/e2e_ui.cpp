// Guards the window as a user steers it: keys reach the handlers and act
// (information text, accuracy, export file, plants, height map), ESC and the
// Quit entry leave with everything written, the right-button menu and the
// left-button script menu open and their entries run, and a left click
// reaches the mouse handler when no script menu holds the button. The real
// program runs under Xvfb and is driven with xdotool; every wait is on its
// output or its window, with a time limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/zeldrive.h"

namespace {

// A flat grid at height 0 seen from its corner, eye 0.5 above it, water
// below the land, a black sky: the upper part of the window is black until
// something rises above the eye. No import menu (the left button is free).
const char* const kFlatStartup =
    "INIT\n"
    "General\nDISABLEimportMenu\nEND\n"
    "Camera\nCameraFieldOfView 160\nEND\n"
    "Vegetation\nMaxAllowedPines 3000 -1 1\nPineHeight 3\nPineRadius 0.3\n"
    "MaxAllowedTrees 0 -1 1\nMaxAllowedWaterLilies 0 -1 1\nMaxAllowedConifers 0 -1 1\nEND\n"
    "Export\nXCM_LevelOfDetail 10\nXCM_SurfaceUdegree 50\nXCM_SurfaceVdegree 3\nEND\n"
    "Generation\nINIT\nEND\n"
    "ENDSCRIPT\n";
const char* const kPlainEnvironment =
    "DEFAULT_ENVIRONMENT\n"
    "WorldEnvironment\nSkyColor 0 0 0\nSkyTextureAlpha 0\nENABLESunLight\nWaterHeight -1\nEND\n"
    "ENDSCRIPT\n";

zelRunRequest flatRun() {
  zelRunRequest req;
  req.binary = ZEL_BIN_400;
  req.files["flat.txt"] = kFlatStartup;
  req.files["zm_env.txt"] = kPlainEnvironment;
  req.args = {"flat.txt"};
  return req;
}

// The shipped start-up landscape and scripts.
zelRunRequest shippedRun(const char* binary = ZEL_BIN_400) {
  zelRunRequest req;
  req.binary = binary;
  return req;
}

// Number of lines of `text`.
int lineCount(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

// The program leaves by itself with status 0 and nothing pending lost.
void expectCleanExit(zelDriver& drive) {
  zelRunResult run = drive.finish(20);
  EXPECT_FALSE(run.timedOut) << "the program did not leave";
  EXPECT_EQ(run.status, 0) << run.err;
}

// Entries of the menus the tests open, counted from 0.
constexpr int kMainEntries = 23, kMainTerrainGeneration = 1, kMainQuit = 22;
constexpr int kGenerationEntries = 14, kGenerationNewRandom = 11;
constexpr int kImportRootEntries = 13, kImportEnvironments = 0, kImportRebuildAll = 4;  // root of "importree.txt"
constexpr int kImportRainErosion = 6;
constexpr int kEnvironmentEntries = 10, kEnvironmentSnow = 1;

}  // namespace

// 'i', '3' and F9 act and say so; the exported file has the shipped export
// settings' shape (40 x 40 control points at level of detail 10).
TEST(E2eUi, InfoAccuracyAndExportKeys) {
  zelDriver drive(shippedRun());
  ASSERT_TRUE(drive.waitReady()) << drive.out();
  ASSERT_TRUE(drive.keys("i"));
  EXPECT_TRUE(drive.waitOut("Info ON/OFF.\n"));
  ASSERT_TRUE(drive.keys("3"));
  EXPECT_TRUE(drive.waitOut("Terrain Accuracy = 3. (Medium)\n"));
  ASSERT_TRUE(drive.keys("F9"));
  ASSERT_TRUE(drive.waitOut("Terrain Surface saved in XCmodel NURBS.\n")) << drive.out();
  EXPECT_TRUE(drive.waitLog("terrain.db created.\n"));

  const std::string db = zelReadFile(drive.dir() + "/terrain.db");
  EXPECT_EQ(db.rfind("FILENAME : terrain.db\nDEGREE_U_V\n    3      3\nN.C.P._U_V\n    40      40\n"
                     "KNOTS_U_V\n    44      44\nCOORD.C.P.(X,Y,Z,W)\n",
                     0),
            0u)
      << db.substr(0, 300);
  // Header 8 lines, 1600 control points, two knot lists of a title and 44 values.
  EXPECT_EQ(lineCount(db), 8 + 1600 + 2 * 45);

  ASSERT_TRUE(drive.keys("Escape"));
  expectCleanExit(drive);
}

// With export settings the exporter refuses (a degree above the control
// points) F9 writes no file and does not claim to have saved one; the
// exporter's error is the only message.
TEST(E2eUi, RefusedExportClaimsNothing) {
  zelDriver drive(flatRun());
  ASSERT_TRUE(drive.waitReady()) << drive.out();
  drive.mark();
  ASSERT_TRUE(drive.keys("F9"));
  EXPECT_TRUE(drive.waitOut("ERROR : ")) << drive.out();
  ASSERT_TRUE(drive.keys("i"));  // a later key: F9 has been handled in full
  ASSERT_TRUE(drive.waitOut("Info ON/OFF.\n"));
  EXPECT_EQ(drive.out().find("Terrain Surface saved in XCmodel NURBS."), std::string::npos);
  EXPECT_EQ(zelReadFile(drive.dir() + "/terrain.db"), "");
  ASSERT_TRUE(drive.keys("Escape"));
  expectCleanExit(drive);
}

// F2 grows pines on the flat land: they rise above the eye into the black sky.
TEST(E2eUi, PlantsRiseIntoTheSkyAfterF2) {
  zelDriver drive(flatRun());
  ASSERT_TRUE(drive.waitReady()) << drive.out();
  zelPicture pic;
  auto skyLit = [](const zelPicture& p) { return p.countBrighter(0, 0, p.w, p.h * 45 / 100, 30); };
  ASSERT_TRUE(drive.capture(&pic));
  EXPECT_EQ(skyLit(pic), 0) << "the sky is not black before the plants";
  ASSERT_TRUE(drive.keys("F2"));
  ASSERT_TRUE(drive.waitOut("Vegetation : Rebuilt all visible.\n")) << drive.out();
  EXPECT_TRUE(drive.waitPicture([&](const zelPicture& p) { return skyLit(p) > 200; }, &pic))
      << "lit sky pixels after F2: " << skyLit(pic);
  ASSERT_TRUE(drive.keys("Escape"));
  expectCleanExit(drive);
}

// '+' narrows the view and the pointer left of the centre turns it: both
// change what the window shows (the plants give the flat land features).
TEST(E2eUi, ZoomKeyAndMouseTurnChangeTheView) {
  zelDriver drive(flatRun());
  ASSERT_TRUE(drive.waitReady()) << drive.out();
  ASSERT_TRUE(drive.keys("F2"));
  ASSERT_TRUE(drive.waitOut("Vegetation : Rebuilt all visible.\n"));
  zelPicture before, pic;
  ASSERT_TRUE(drive.waitPicture([](const zelPicture& p) { return p.countBrighter(0, 0, p.w, p.h / 2, 30) > 200; },
                                &before));
  drive.mark();
  ASSERT_TRUE(drive.keys("plus plus plus plus plus plus plus plus plus plus"));
  std::string tenZooms;
  for (int i = 0; i < 10; i++) tenZooms += "Zoom IN\n";
  ASSERT_TRUE(drive.waitOut(tenZooms)) << drive.out();
  EXPECT_TRUE(drive.waitPicture([&](const zelPicture& p) { return p.countDifferent(before, 30) > 2000; }, &pic))
      << "pixels changed by the zoom: " << pic.countDifferent(before, 30);

  before = pic;
  ASSERT_TRUE(drive.moveTo(100, 300));  // 300 pixels left of the centre: 3 degrees
  ASSERT_TRUE(drive.moveTo(400, 300));  // back at the centre: no further turn
  EXPECT_TRUE(drive.waitPicture([&](const zelPicture& p) { return p.countDifferent(before, 30) > 2000; }, &pic))
      << "pixels changed by the turn: " << pic.countDifferent(before, 30);
  ASSERT_TRUE(drive.keys("Escape"));
  expectCleanExit(drive);
}

// F11 glides to the height map (black backdrop at the sides, the map in the
// middle) and F11 again back to the landscape under its sky.
TEST(E2eUi, HeightMapAfterF11AndBack) {
  zelDriver drive(shippedRun());
  ASSERT_TRUE(drive.waitReady()) << drive.out();
  auto sides = [](const zelPicture& p) {
    return p.meanBrightness(0, 0, 60, p.h) + p.meanBrightness(p.w - 60, 0, p.w, p.h);
  };
  auto middle = [](const zelPicture& p) { return p.meanBrightness(p.w / 3, p.h / 3, 2 * p.w / 3, 2 * p.h / 3); };
  zelPicture pic;
  ASSERT_TRUE(drive.capture(&pic));
  EXPECT_GT(sides(pic), 100) << "the landscape's sky should light the window's sides";

  ASSERT_TRUE(drive.keys("F11"));
  ASSERT_TRUE(drive.waitOut("View HeightMap.\n"));
  EXPECT_TRUE(drive.waitPicture([&](const zelPicture& p) { return sides(p) < 10 && middle(p) > 150; }, &pic))
      << "sides " << sides(pic) << ", middle " << middle(pic);

  ASSERT_TRUE(drive.keys("F11"));
  ASSERT_TRUE(drive.waitOut("View Terrain.\n"));
  EXPECT_TRUE(drive.waitPicture([&](const zelPicture& p) { return sides(p) > 100; }, &pic))
      << "sides " << sides(pic);
  ASSERT_TRUE(drive.keys("Escape"));
  expectCleanExit(drive);
}

// ESC right after a key's lines: they reach standard output and the log
// although no tick may have flushed them. F4 runs its script off the frame
// loop, and ESC quits at once even while a script runs, so ESC is sent as
// soon as the reload's line shows, not in the same breath as F4.
TEST(E2eUi, EscapeLeavesWithEverythingWritten) {
  zelDriver drive(shippedRun());
  ASSERT_TRUE(drive.waitReady()) << drive.out();
  const std::string reloaded = "Last script 'DEFAULT_ENVIRONMENT' of file 'zm_env.txt'(re)loaded.\n";
  ASSERT_TRUE(drive.keys("F4"));
  ASSERT_TRUE(drive.waitOut(reloaded)) << drive.out();
  ASSERT_TRUE(drive.keys("Escape"));
  zelRunResult run = drive.finish(20);
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find(reloaded), std::string::npos) << run.out;
  EXPECT_NE(run.log.find(reloaded), std::string::npos) << run.log;
}

// With the left button free, a click reaches the mouse handler.
TEST(E2eUi, LeftClickReachesTheMouseHandler) {
  zelDriver drive(flatRun());
  ASSERT_TRUE(drive.waitReady()) << drive.out();
  ASSERT_TRUE(drive.click(1, 400, 250));
  EXPECT_TRUE(drive.waitOut("Left Button Press at (400,250)\n")) << drive.out();
  ASSERT_TRUE(drive.keys("Escape"));
  expectCleanExit(drive);
}

// "($) New Random Terrain  'F3'" from the right-button menu's "Terrain
// Generation" runs the generation script on a fresh grid, in every build.
TEST(E2eUi, NewRandomTerrainFromTheRightButtonMenu) {
  for (const char* binary : {ZEL_BIN_400, ZEL_BIN_100}) {
    SCOPED_TRACE(binary);
    zelDriver drive(shippedRun(binary));
    ASSERT_TRUE(drive.waitReady()) << drive.out();
    ASSERT_TRUE(drive.waitOut("Menu initialized.\n"));
    drive.mark();
    zelMenuWindow main, generation;
    ASSERT_TRUE(drive.openMenu(3, 100, 20, &main));
    EXPECT_NEAR(main.h / static_cast<double>(kMainEntries), 25, 3) << "entry height";
    ASSERT_TRUE(drive.openSubMenu(main, kMainTerrainGeneration, kMainEntries, &generation));
    ASSERT_TRUE(drive.pickEntry(generation, kGenerationNewRandom, kGenerationEntries));
    EXPECT_TRUE(drive.waitLog("Terrain Initialized.\n")) << drive.log().substr(0, 2000);
    EXPECT_TRUE(drive.waitLog("[] Reading Terrain Generation code...\n"));
    EXPECT_TRUE(drive.waitLog("Environment Updated.\n"));
    ASSERT_TRUE(drive.keys("Escape"));
    expectCleanExit(drive);
  }
}

// "Quit Zelmora 2.0  'ESC'" says goodbye on standard output and in the log.
TEST(E2eUi, QuitFromTheRightButtonMenu) {
  zelDriver drive(shippedRun());
  ASSERT_TRUE(drive.waitReady()) << drive.out();
  zelMenuWindow main;
  ASSERT_TRUE(drive.openMenu(3, 100, 20, &main));
  ASSERT_TRUE(drive.pickEntry(main, kMainQuit, kMainEntries));
  zelRunResult run = drive.finish(20);
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Exit...\n"), std::string::npos) << run.out;
  EXPECT_NE(run.log.find("Exit.\n"), std::string::npos);
}

// The shipped "importree.txt" on the left button: a sub-menu entry and a
// direct entry each run their script and say which slot they took.
TEST(E2eUi, ImportMenuRunsScriptsFromTheLeftButton) {
  zelDriver drive(shippedRun());
  ASSERT_TRUE(drive.waitReady()) << drive.out();
  ASSERT_TRUE(drive.waitOut("Scripts loaded.\n"));
  drive.mark();
  zelMenuWindow root, environments;
  ASSERT_TRUE(drive.openMenu(1, 200, 150, &root));
  ASSERT_TRUE(drive.openSubMenu(root, kImportEnvironments, kImportRootEntries, &environments));
  ASSERT_TRUE(drive.pickEntry(environments, kEnvironmentSnow, kEnvironmentEntries));
  ASSERT_TRUE(drive.waitLog("Selected entry 1. Script 'SNOW_ENVIRONMENT' of File = 'zm_env.txt' Script.\n"))
      << drive.log().substr(drive.log().size() > 3000 ? drive.log().size() - 3000 : 0);
  EXPECT_TRUE(drive.waitLog("[] Loading Environment...\n"));
  EXPECT_TRUE(drive.waitLog("Environment Updated.\n"));

  drive.mark();
  ASSERT_TRUE(drive.openMenu(1, 200, 150, &root));
  ASSERT_TRUE(drive.pickEntry(root, kImportRebuildAll, kImportRootEntries));
  EXPECT_TRUE(drive.waitLog("Selected entry 36. Script 'REBUILD_ALL' of File = 'zm_main.txt' Script.\n"));
  EXPECT_TRUE(drive.waitLog("Adaptive-Terrain Layer Updated."));
  ASSERT_TRUE(drive.keys("Escape"));
  expectCleanExit(drive);
}

// The rain on the left button: it keeps the land for undo first, then erodes.
TEST(E2eUi, ImportMenuRainKeepsTheLandForUndoThenErodes) {
  zelDriver drive(shippedRun());
  ASSERT_TRUE(drive.waitReady()) << drive.out();
  ASSERT_TRUE(drive.waitOut("Scripts loaded.\n"));
  drive.mark();
  zelMenuWindow root;
  ASSERT_TRUE(drive.openMenu(1, 200, 150, &root));
  ASSERT_TRUE(drive.pickEntry(root, kImportRainErosion, kImportRootEntries));
  ASSERT_TRUE(drive.waitLog("Script 'RAIN_EROSION' of File = 'zm_filters.txt' Script.\n"));
  EXPECT_TRUE(drive.waitLog("Terrain Stored for Undo.\n"));
  EXPECT_TRUE(drive.waitLog("Hydraulic Erosion: 200000 droplets"));
  EXPECT_TRUE(drive.waitLog("Environment Updated.\n"));
  std::string log = drive.log();
  EXPECT_LT(log.find("Terrain Stored for Undo.\n"), log.find("Hydraulic Erosion: ")) << "eroded before the undo copy";
  ASSERT_TRUE(drive.keys("Escape"));
  expectCleanExit(drive);
}
