// Guards the function, arrow and paging keys: the pointer wraps up and right
// and stops at 1 down and left, the arrows move the camera only in free
// flight, the height-map switch and its return, the new terrain with its undo
// copy, the reload of the last script, the export line only for a written
// file, and the vegetation rebuild of the shown kinds.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "script/zelin.h"
#include "support/zelgfx_record.h"
#include "support/zelkeys_fixture.h"
#include "support/zelrun.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"
#include "terrain/zelgrid.h"
#include "ui/zelperipherals.h"

namespace {

zelv3 cam() { return {camx, camy, camz}; }
bool same(zelv3 a, zelv3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The settings of the shipped start-up scripts (shadows need them).
void startUp() {
  zelReadInFile("zm_main.txt", "INIT");
  zelReadInFile("zm_env.txt", "DEFAULT_ENVIRONMENT");
}

}  // namespace

TEST_F(KeysTest, ArrowsMoveThePointerInEditModeOrDuringTheFlight) {
  struct Case {
    int key;
    bool edit, autoCam;
    zelCCP before, after;
  };
  const int last = MAXTERR - 1;
  const Case cases[] = {
      {ZEL_KEY_RIGHT, true, false, {last, 5}, {0, 5}},  // wraps
      {ZEL_KEY_RIGHT, true, false, {7, 5}, {8, 5}},
      {ZEL_KEY_LEFT, true, false, {1, 5}, {1, 5}},  // stops at 1
      {ZEL_KEY_LEFT, true, false, {0, 5}, {0, 5}},
      {ZEL_KEY_LEFT, true, false, {2, 5}, {1, 5}},
      {ZEL_KEY_UP, true, false, {5, last}, {5, 0}},
      {ZEL_KEY_UP, true, false, {5, 9}, {5, 10}},
      {ZEL_KEY_DOWN, true, false, {5, 1}, {5, 1}},
      {ZEL_KEY_DOWN, true, false, {5, 2}, {5, 1}},
      {ZEL_KEY_RIGHT, false, true, {last, 5}, {0, 5}},  // the flight runs: pointer, not camera
      {ZEL_KEY_DOWN, false, true, {5, 3}, {5, 2}},
      {ZEL_KEY_RIGHT, false, false, {7, 5}, {7, 5}},  // free flight: the camera moves instead
      {ZEL_KEY_UP, false, false, {7, 5}, {7, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("key " + std::to_string(c.key) + " from (" + std::to_string(c.before.u) + "," +
                 std::to_string(c.before.v) + ")" + (c.edit ? " edit" : "") + (c.autoCam ? " flight" : ""));
    BeditMode = c.edit, BzelAutoCam = c.autoCam;
    zelCPoint = c.before;
    camx = 0, camy = -20, camz = 5, targx = 0, targy = 0, targz = 0;
    zelGfxRecordStart();
    specialKey(c.key, 0, 0);
    EXPECT_EQ(zelCPoint.u, c.after.u);
    EXPECT_EQ(zelCPoint.v, c.after.v);
    const bool camMoved = !same(cam(), {0, -20, 5});
    EXPECT_EQ(camMoved, !c.edit && !c.autoCam);
    EXPECT_EQ(zelGfxCount("postRedisplay"), 1);
  }
}

// Camera moves: the right direction, the pick time and the activity; PAGE
// UP and PAGE DOWN move the camera in every mode.
TEST_F(KeysTest, CameraKeysMoveTheCameraAndCountAsActivity) {
  struct Case {
    int key;
    bool edit;
    zelv3 delta;  // expected camera motion with camstep 1
  };
  const Case cases[] = {
      {ZEL_KEY_UP, false, {0, 1, 0}},         {ZEL_KEY_DOWN, false, {0, -1, 0}},
      {ZEL_KEY_PAGE_UP, false, {0, 0, 1}},    {ZEL_KEY_PAGE_DOWN, false, {0, 0, -1}},
      {ZEL_KEY_PAGE_UP, true, {0, 0, 1}},     {ZEL_KEY_PAGE_DOWN, true, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("key " + std::to_string(c.key) + (c.edit ? " in edit mode" : ""));
    BeditMode = c.edit;
    camx = 0, camy = -20, camz = 5, targx = 0, targy = 0, targz = 5;
    camstep = 1, zelAccelDT = 0, zelPickTime = 0, zelTime = 30.0f;
    finaltprec = 2, tprec = 7;
    specialKey(c.key, 0, 0);
    EXPECT_NEAR(camx, c.delta.x, 1e-5f);
    EXPECT_NEAR(camy, -20 + c.delta.y, 1e-5f);
    EXPECT_NEAR(camz, 5 + c.delta.z, 1e-5f);
    EXPECT_EQ(zelPickTime, 30.0f);
    EXPECT_EQ(zelLastActive, 30.0f);
    EXPECT_EQ(tprec, 2);
  }
}

TEST_F(KeysTest, InsertTogglesEditModeAndHomeUndoes) {
  specialKey(ZEL_KEY_INSERT, 0, 0);
  EXPECT_TRUE(BeditMode);
  specialKey(ZEL_KEY_INSERT, 0, 0);
  EXPECT_FALSE(BeditMode);

  zelStoreRegion(0, 0, MAXTERR - 1, MAXTERR - 1);
  terrain[3][4].z = 9;
  terrain[MAXTERR - 1][MAXTERR - 1].z = -2;
  specialKey(ZEL_KEY_HOME, 0, 0);
  EXPECT_EQ(terrain[3][4].z, 0.0f);
  EXPECT_EQ(terrain[MAXTERR - 1][MAXTERR - 1].z, 0.0f);

  // F12 and END do nothing.
  zelGfxRecordStart();
  specialKey(ZEL_KEY_F12, 0, 0);
  specialKey(ZEL_KEY_END, 0, 0);
  EXPECT_TRUE(zelGfxEvents().empty());
  EXPECT_EQ(outText, "");
}

// Going to the map saves the camera and turns fog, lighting, the flight and
// gravity off; coming back turns fog and lighting on whatever they were.
TEST_F(KeysTest, HeightMapSwitchAndBackRestoresFogAndLighting) {
  BzelFog = false, BzelLit = false;  // off before the map is shown
  BzelAutoCam = true, BzelGravity = true;
  camx = 1, camy = 2, camz = 3, targx = 4, targy = 5, targz = 6;
  upx = 1, upy = 0, upz = 0;
  zelAnimHM = 0.7f, zelAnim3D = 0.7f;

  specialKey(ZEL_KEY_F11, 0, 0);
  EXPECT_TRUE(BzelShowHM);
  EXPECT_FALSE(BzelAutoCam);
  EXPECT_FALSE(BzelGravity);
  EXPECT_FALSE(BzelFog);
  EXPECT_FALSE(BzelLit);
  EXPECT_EQ(zelAnimHM, 0.0f);
  EXPECT_TRUE(same(pcampos, {1, 2, 3}));
  EXPECT_TRUE(same(ptargpos, {4, 5, 6}));
  EXPECT_EQ(outText, "View HeightMap.\n");

  specialKey(ZEL_KEY_F11, 0, 0);
  EXPECT_FALSE(BzelShowHM);
  EXPECT_TRUE(BzelFog);
  EXPECT_TRUE(BzelLit);
  EXPECT_TRUE(zelGfxRecordEnabled(ZEL_CAP_FOG));
  EXPECT_TRUE(zelGfxRecordEnabled(ZEL_CAP_LIGHTING));
  EXPECT_EQ(zelAnim3D, 0.0f);
  EXPECT_TRUE(same({upx, upy, upz}, {0, 0, 1}));
  EXPECT_EQ(outText, "View HeightMap.\nView Terrain.\n");
  EXPECT_EQ(zelGfxCount("postRedisplay"), 2);
}

// F3 keeps the old land for undo, makes a new one from the shipped script
// and requests its layers; HOME brings the old land back.
TEST_F(KeysTest, NewTerrainKeepsTheOldOneForUndo) {
  startUp();
  terrain[10][10].z = 5.0f;
  specialKey(ZEL_KEY_F3, 0, 0);
  EXPECT_TRUE(zelHas(outText, "Generated new Random Terrain.\n")) << outText;
  EXPECT_EQ(logText.find("ERROR"), std::string::npos) << logText;
  EXPECT_EQ(terrainUndo[10][10].z, 5.0f);
  EXPECT_NE(terrain[10][10].z, 5.0f);
  EXPECT_GT(zelHmax, 0.0f);
  EXPECT_FALSE(DL_control[L_SHADOW].completed);
  specialKey(ZEL_KEY_HOME, 0, 0);
  EXPECT_EQ(terrain[10][10].z, 5.0f);
}

// F4 runs the last script again (its names are rewritten by the run) and
// says so on standard output and in the log.
TEST_F(KeysTest, ReloadRunsTheLastScriptAgain) {
  const char* line = "Last script 'RISE' of file 'zm_edit.txt'(re)loaded.\n";
  zelReadInFile("zm_edit.txt", "RISE");
  const float once = terrain[5][5].z;
  ASSERT_NE(once, 0.0f);
  specialKey(ZEL_KEY_F4, 0, 0);
  EXPECT_FLOAT_EQ(terrain[5][5].z, 2 * once);
  EXPECT_TRUE(zelHas(outText, line)) << outText;
  EXPECT_TRUE(zelHas(logText, line)) << logText;
  EXPECT_STREQ(zelScript.zelLastFile, "zm_edit.txt");
  EXPECT_STREQ(zelScript.zelLastScript, "RISE");
}

// The export line is printed only when "terrain.db" was really written.
TEST_F(KeysTest, ExportLineOnlyForAWrittenFile) {
  const char* saved = "Terrain Surface saved in XCmodel NURBS.\n";
  XCpar = {};
  XCpar.u_deg = 3, XCpar.v_deg = 3, XCpar.lod = 10, XCpar.scale = 1, XCpar.max_w = 2, XCpar.min_w = 0.5f;
  specialKey(ZEL_KEY_F9, 0, 0);
  EXPECT_TRUE(zelHas(outText, saved)) << outText;
  EXPECT_TRUE(zelHas(zelReadFile("terrain.db"), "FILENAME : terrain.db\n"));

  // A folder in the file's place cannot be replaced.
  outText.clear();
  ASSERT_EQ(std::remove("terrain.db"), 0);
  ASSERT_EQ(mkdir("terrain.db", 0755), 0);
  specialKey(ZEL_KEY_F9, 0, 0);
  EXPECT_FALSE(zelHas(outText, saved)) << outText;
  EXPECT_TRUE(zelHas(outText + logText, "ERROR : ")) << outText << logText;
}

// F2 clears every plant and regenerates only the kinds that are shown.
TEST_F(KeysTest, VegetationRebuildRegeneratesTheShownKinds) {
  for (int u = 0; u < MAXTERR; u++)
    for (int v = 0; v < MAXTERR; v++) terrain[u][v].z = 1.0f;
  terrainVeg[2][2] = 9.0f;
  vegeLayers.fill(false);
  vegeLayers[ZELLIST_PINES] = true;
  vegetationGrowth[ZELLIST_PINES] = {5.0f, 0.0f};
  vegMaxPines = 30;
  zwater = 0.0f;
  specialKey(ZEL_KEY_F2, 0, 0);
  std::vector<float> lists;
  for (const auto& e : zelGfxEvents())
    if (e.op == "beginList") lists.push_back(e.args[0]);
  EXPECT_EQ(lists, (std::vector<float>{ZELLIST_PINES}));
  EXPECT_NE(terrainVeg[2][2], 9.0f);
  EXPECT_TRUE(zelHas(outText, "Vegetation : Rebuilt all visible.\n")) << outText;
}

TEST_F(KeysTest, TextureVertexAndRebuildKeysPrintTheirLines) {
  const struct {
    int key;
    const char* line;
  } cases[] = {{ZEL_KEY_F1, "All Terrain Layers recomputed.\n"},
               {ZEL_KEY_F6, "Terrain-Texture (U,V) Adapted.\n"},
               {ZEL_KEY_F7, "Terrain-Texture Restored.\n"},
               {ZEL_KEY_F8, "Terrain Vertex Adapted.\n"},
               {ZEL_KEY_F10, "Full Screen.\n"}};
  startUp();
  for (const auto& c : cases) {
    outText.clear();
    zelGfxRecordStart();
    specialKey(c.key, 0, 0);
    EXPECT_TRUE(zelHas(outText, c.line)) << c.key << ": " << outText;
    EXPECT_EQ(zelGfxCount("postRedisplay"), 1) << c.key;
    EXPECT_EQ(zelGfxCount("fullScreen"), c.key == ZEL_KEY_F10 ? 1 : 0) << c.key;
  }
  EXPECT_EQ(logText.find("ERROR"), std::string::npos) << logText;
}
