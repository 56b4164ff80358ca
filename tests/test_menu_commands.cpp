// Guards what the entries of the right-button tree do when picked through the
// tree as a user would: counters with their floors, switches and their
// messages, GL state through the hooks, the camera commands, the sun, undo,
// the random perturbations and their draws, the height filters, the entries
// that run the shipped scripts, vegetation, export and quit.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/zelrng.h"
#include "support/zelgfx_record.h"
#include "support/zelmenu_record.h"
#include "support/zeltest.h"
#include "script/zelin.h"
#include "terrain/zeldef.h"
#include "terrain/zelgrid.h"
#include "terrain/zelnoise.h"
#include "terrain/zelpert.h"
#include "ui/zelmenu.h"
#include "ui/zelperipherals.h"

namespace {

using Path = std::vector<std::string>;

// A std::vector can be compared with EXPECT_EQ and prints its components on failure. The
// comparison is exact, so tests use it for values that are copied or set, not for rounded results.
std::vector<float> xyz(zelv3 p) { return {p.x, p.y, p.z}; }

// Each test gets the right-button tree built anew under the menu recorder, and picks entries by
// their path of texts. The recorder has to run before zelAddMainMenu, or the tree would not be
// there for pick to search.
class MenuCommandTest : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    zelMenuRecordStart();
    zelAddMainMenu();
    // GL recording begins after the tree is built and both texts are emptied after that, so what a
    // test finds in them comes from its own actions and not from the set-up.
    zelGfxRecordStart();
    logText.clear();
    outText.clear();
    // The folder is kept because inDataFolder and inScratchFolder move the whole process
    // elsewhere. TearDown needs this path to bring it back for the next test.
    ASSERT_NE(getcwd(oldDir, sizeof oldDir), nullptr);
  }
  void TearDown() override {
    // Done for every test, also for those that already went back themselves; a second change to
    // the same folder does no harm.
    EXPECT_EQ(chdir(oldDir), 0);
    zelGfxRecordStop();
    zelMenuRecordStop();
    ZelTest::TearDown();
  }
  // Follows the path from the root of the right-button tree. The ASSERT leaves only this function,
  // so a test goes on after an entry that was not found, with the failure already recorded. For
  // {"Camera", "Drop Target"} the message names "/Camera/Drop Target".
  void pick(const Path& path) {
    std::string joined;
    for (const std::string& p : path) joined += "/" + p;
    ASSERT_TRUE(zelMenuRecordPick(ZEL_RIGHT_BUTTON, path)) << "no entry " << joined;
  }
  // A random terrain of heights 0..1 on the regular grid.
  void randomTerrain(uint32_t seed) {
    // The grid is laid flat first and the seed set just before the heights are drawn, so one seed
    // gives one land. Tests that compare two runs depend on this.
    zelTestFlatGrid();
    seedTerr = seed;
    zelTerrainInitRandom();
  }
  // Runs in the shipped data folder, after the start-up script.
  void inDataFolder() {
    // The folder has to change first, because the scripts are opened by bare file names. INIT runs
    // before the environment script, and the texts are emptied last so that the start-up lines do
    // not count as output of a pick.
    ASSERT_EQ(chdir(ZEL_TEST_DATA), 0);
    zelReadInFile("zm_main.txt", "INIT");
    zelReadInFile("zm_env.txt", "DEFAULT_ENVIRONMENT");
    logText.clear();
    outText.clear();
  }
  // Runs in a fresh empty folder of its own.
  std::string inScratchFolder() {
    // mkdtemp overwrites the six X's in place, so it needs a writable, null-terminated copy of the
    // template and not the string itself. The caller keeps the returned path, leaves the folder
    // and removes it; rmdir works only once the folder is empty.
    std::string tmpl = ::testing::TempDir() + "zelmenu" + std::to_string(MAXTERR) + "XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    EXPECT_NE(mkdtemp(buf.data()), nullptr);
    EXPECT_EQ(chdir(buf.data()), 0);
    return buf.data();
  }
  // Grids a and b: layers or arrays, both indexed [u][v].
  template <class A, class B>
  static int differingHeights(const A& a, const B& b) {
    // Each comparison adds 0 or 1, so the result is the number of vertices whose heights are not
    // exactly equal. The x and y of a vertex are not looked at; a test that cares about them has
    // to check them itself.
    int n = 0;
    for (int u = 0; u < MAXTERR; u++)
      for (int v = 0; v < MAXTERR; v++) n += a[u][v].z != b[u][v].z;
    return n;
  }
  char oldDir[4096];
};

// Shared by the tests of this file and not reset by the fixture, so a test has to call saveGrid
// before it compares against it.
zelLayer<zelv3> gridCopy;
void saveGrid(zelLayer<zelv3>& dst) {
  // The copy takes its size from the terrain before the vertices are copied, so a layer that was
  // never allocated can be passed in.
  dst.allocate(terrain.side());
  dst.copyFrom(terrain);
}

// Each row sets the counter directly and picks once. Water layers stop at 1 and the look-ahead at
// 0, so the rows starting there expect no change; 1000 to 1001 shows that no limit applies up to
// that point.
TEST_F(MenuCommandTest, CountersStopAtTheirFloorsAndHaveNoCeiling) {
  struct Case {
    Path path;
    int* counter;
    int start, want;
  } cases[] = {
      {{"Environment", "Decrease Water-Layers"}, &waterPlanes, 1, 1},
      {{"Environment", "Decrease Water-Layers"}, &waterPlanes, 3, 2},
      {{"Environment", "Increase Water-Layers"}, &waterPlanes, 1, 2},
      {{"Environment", "Increase Water-Layers"}, &waterPlanes, 1000, 1001},
      {{"Camera", "Decrease Look Ahead CCP"}, &zelCamLAcps, 0, 0},
      {{"Camera", "Decrease Look Ahead CCP"}, &zelCamLAcps, 2, 1},
      {{"Camera", "Increase Look Ahead CCP"}, &zelCamLAcps, 0, 1},
      {{"Camera", "Increase Look Ahead CCP"}, &zelCamLAcps, 1000, 1001},
  };
  for (const Case& c : cases) {
    *c.counter = c.start;
    pick(c.path);
    EXPECT_EQ(*c.counter, c.want) << c.path.back() << " from " << c.start;
  }
}

// The space after \xB0 matters: a hex escape swallows every hex digit that follows it, so a label
// starting with a letter such as B or C straight after the escape would become another character.
TEST_F(MenuCommandTest, SwitchEntriesToggleAndSayWhatTheySay) {
  struct Case {
    Path path;
    bool* sw;
    const char* message;  // printed at each pick
  } cases[] = {
      {{"Environment", "\xB0 Sky"}, &BzelSky, ""},
      {{"Environment", "\xB0 Water 'w'"}, &BzelWater, ""},
      {{"Environment", "\xB0 Water Blending"}, &BzelWatBlend, ""},
      {{"Environment", "\xB0 Textures"}, &BzelTexture, ""},
      {{"Show", "\xB0 Terrain Normals"}, &BzelTN, "Normals ON/OFF.\n"},
      {{"Show", "\xB0 Camera Path"}, &BzelCamP, ""},
      {{"Show", "\xB0 Terrain Box"}, &BzelBox, "Terrain Min/Max Heights Updated.\nBounding Box ON/OFF.\n"},
      {{"Show", "\xB0 Shadow Rays"}, &BzelRays, ""},
      {{"Show", "\xB0 Zero Plane (z=0)"}, &BzelZeroPlane, "Zero-Plane ON/OFF.\n"},
      {{"Show", "\xB0 Info  'i'"}, &BzelInfo, "Info ON/OFF.\n"},
      {{"Height Map", "\xB0 Critical-Vertex HeightMap (Weights) ON/OFF"}, &BzelWeights, ""},
      {{"Camera", "\xB0 Camera Movement-Based LOD"}, &BzelPolyReduct, ""},
      {{"Camera", "\xB0 Camera Look Ahead"}, &BzelCamLookAhead, ""},
      {{"Camera", "\xB0 Lock Target (No Mouse Input)  'l'"}, &BzelMotionLock, ""},
      {{"Vegetation", "\xB0 Pines"}, &vegeLayers[ZELLIST_PINES], ""},
      {{"Vegetation", "\xB0 Trees"}, &vegeLayers[ZELLIST_TREES], ""},
      {{"Vegetation", "\xB0 Water-Lilies"}, &vegeLayers[ZELLIST_WLILIES], ""},
      {{"Vegetation", "\xB0 Conifers"}, &vegeLayers[ZELLIST_CONIFERS], ""},
  };
  for (const Case& c : cases) {
    bool start = *c.sw;
    // Two picks per entry, to the opposite value and back. This checks both directions whatever
    // the starting value is, and leaves the flag as it was found for the rows that follow.
    for (bool want : {!start, start}) {
      outText.clear();
      pick(c.path);
      EXPECT_EQ(*c.sw, want) << c.path.back();
      // The whole output is compared, so an empty message in the table demands that the pick
      // prints nothing at all, and a longer text may not carry extra lines.
      EXPECT_EQ(outText, c.message) << c.path.back();
    }
  }
}

// Lighting and fog switch GL together with their flags; the lights and face
// culling follow the GL state alone.
TEST_F(MenuCommandTest, CapabilityEntriesSwitchGLState) {
  struct Case {
    Path path;
    zelCap cap;
    bool* sw;  // the flag that mirrors it, or null
  } cases[] = {
      {{"Environment", "Lighting", "\xB0 Lighting"}, ZEL_CAP_LIGHTING, &BzelLit},
      {{"Environment", "\xB0 Fog"}, ZEL_CAP_FOG, &BzelFog},
      {{"Environment", "Lighting", "\xB0 Sun-Light (Primary Source)"}, ZEL_CAP_LIGHT0, nullptr},
      {{"Environment", "Lighting", "\xB0 Water-Light (Secondary Source)"}, ZEL_CAP_LIGHT1, nullptr},
      {{"\xB0 BackFace Culling  'c'"}, ZEL_CAP_CULL_FACE, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.back());
    zelGfxRecordStart();
    if (c.sw) zelGfx.setCap(c.cap, *c.sw);  // GL agrees with the flag, as after start-up
    // Two rounds cover switching on and switching off. The earlier state is read from the recorder
    // and not from the flag, since three of the five entries have no flag to read.
    for (int round = 0; round < 2; round++) {
      bool was = zelGfxRecordEnabled(c.cap);
      pick(c.path);
      EXPECT_EQ(zelGfxRecordEnabled(c.cap), !was);
      if (c.sw) {
        EXPECT_EQ(*c.sw, !was);
      }
    }
  }
  // The text is not cleared between the rows, so this one check covers all ten picks.
  EXPECT_EQ(outText, "");
}

TEST_F(MenuCommandTest, ShadingPolygonSkyAndWindowEntries) {
  // Four different values, so that the row for the normal sky proves both that skyMat is used and
  // that its components are passed in order. The black sky has an alpha of 1 instead.
  skyMat = {0.1f, 0.2f, 0.3f, 0.4f};
  struct Case {
    Path path;
    const char* op;
    std::vector<float> args;
  } cases[] = {
      {{"Shading", "Smooth 'S'"}, "shadeModel", {1}},
      {{"Shading", "Flat 'F'"}, "shadeModel", {0}},
      {{"Polygon Mode", "Fill"}, "polygonMode", {ZEL_POLY_FILL}},
      {{"Polygon Mode", "Lines"}, "polygonMode", {ZEL_POLY_LINE}},
      {{"Polygon Mode", "Points"}, "polygonMode", {ZEL_POLY_POINT}},
      {{"Environment", "Set Black Sky"}, "clearColor", {0, 0, 0, 1}},
      {{"Environment", "Set Normal Sky"}, "clearColor", {0.1f, 0.2f, 0.3f, 0.4f}},
      {{"Full Screen  'F10'"}, "fullScreen", {}},
      {{"Windowed"}, "reshapeWindow", {800, 600}},
  };
  for (const Case& c : cases) {
    zelGfxRecordStart();
    pick(c.path);
    // An entry has to make exactly one GL call, which is why the recording restarts for every row.
    // The ASSERT also protects the two reads of element 0 below.
    ASSERT_EQ(zelGfxEvents().size(), 1u) << c.path.back();
    EXPECT_EQ(zelGfxEvents()[0].op, c.op) << c.path.back();
    EXPECT_EQ(zelGfxEvents()[0].args, c.args) << c.path.back();
  }
}

// The camera position becomes the sun's; a directional sun stays directional.
TEST_F(MenuCommandTest, CameraPositionAsSunKeepsTheFourthComponent) {
  for (float w : {0.0f, 1.0f}) {
    SunLightPos = {10, -10, 20, w};
    camx = 1.5f, camy = -2, camz = 30;
    pick({"Environment", "Lighting", "Set Current Camera Position as Sun"});
    // The extra parentheses are needed: the preprocessor splits macro arguments at commas inside
    // braces. With w = 0 the sun goes from {10, -10, 20, 0} to {1.5, -2, 30, 0}.
    EXPECT_EQ(SunLightPos, (zelF4{1.5f, -2, 30, w}));
  }
}

TEST_F(MenuCommandTest, UndoAfterNewFlatTerrainRestoresTheGrid) {
  randomTerrain(99);
  // Taken before the pick, as the flat terrain overwrites the heights it is later compared with.
  saveGrid(gridCopy);
  pick({"Terrain Generation", "New Flat Terrain"});
  // Every seventh vertex in both directions is enough to show the land is flat. The full
  // comparison comes after the undo, with one x checked separately because differingHeights sees
  // only z.
  for (int u = 0; u < MAXTERR; u += 7)
    for (int v = 0; v < MAXTERR; v += 7) ASSERT_EQ(terrain[u][v].z, 0.0f) << u << "," << v;
  pick({"Terrain Generation", "Undo  'HOME'"});
  EXPECT_EQ(differingHeights(terrain, gridCopy), 0);
  EXPECT_EQ(terrain[3][5].x, gridCopy[3][5].x);
  EXPECT_EQ(xyz(terrainNorm[MAXTERR / 2][MAXTERR / 2]), xyz({0, 0, 1}));  // normals stay those of the flat land
}

// The menu draws both ranges, then the centre modulo MAXTERR-1, and stores nothing for undo.
TEST_F(MenuCommandTest, RandomPerturbationsDrawTheirPlaceFromTheSeed) {
  struct Case {
    const char* text;
    int mode;
  } cases[] = {{"Valley Perturbation  'v'", PERT_VALLEY}, {"Hill Perturbation  'h'", PERT_HILL},
               {"Smooth Perturbation  's'", PERT_SMOOTH}, {"Flat Perturbation  'f'", PERT_FLAT},
               {"Normal-Hill Perturbation  'y' (Test)", PERT_NORMAL_HILL}};
  // Holds the expected land. It is made by repeating the entry's draws by hand from a known seed
  // and calling the perturbation directly; the entry then has to reach the same heights from the
  // same start.
  zelLayer<zelv3> want;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    zelPertMag = 3;
    pUrange = pVrange = MAXTERR / 4, pUrangev = pVrangev = MAXTERR / 8;
    randomTerrain(4242);
    // A marker height that the pick must leave alone. If the entry stored the grid for undo, the
    // -7 would be replaced by a height of the random land.
    for (zelv3& p : terrainUndo.cells()) p = {0, 0, -7};
    saveGrid(gridCopy);
    uint32_t seed = 20240;
    // The order of these four calls is part of what is tested. Each one advances the seed, so
    // drawing U before V, or the centre before the ranges, would give another place and size for
    // the same seed.
    int vr = xrnd(&seed, pVrange, pVrangev);
    int ur = xrnd(&seed, pUrange, pUrangev);
    int v = rnd(&seed, MAXTERR - 1);
    int u = rnd(&seed, MAXTERR - 1);
    zelTerrainPerturbate(u, v, ur, vr, c.mode);
    saveGrid(want);
    // The direct call has already changed the land, so the starting heights are put back.
    // Otherwise the pick would perturb the same terrain a second time.
    terrain.copyFrom(gridCopy);
    for (zelv3& n : terrainNorm.cells()) n = {0, 0, 1};  // a normal hill renews the normals it moved along
    seedTerr = 20240;
    pick({"Terrain Generation", c.text});
    // An equal end seed shows that the entry drew as often as the calls above, which equal heights
    // alone would not prove.
    EXPECT_EQ(seedTerr, seed);
    // Without this the next check would pass for a perturbation that changes nothing.
    EXPECT_GT(differingHeights(want, gridCopy), 0);
    EXPECT_EQ(differingHeights(terrain, want), 0);
    EXPECT_EQ(terrainUndo[1][1].z, -7.0f);
  }
}

TEST_F(MenuCommandTest, TargetHeightStepsByHalfTheCameraHeight) {
  struct Case {
    const char* text;
    float cameraHeight, want;
  } cases[] = {{"Increase Target Height  'a'", 0.5f, 0.25f},
               {"Decrease Target Height  'z'", 0.5f, -0.25f},
               {"Increase Target Height  'a'", 3.0f, 1.5f}};
  for (const Case& c : cases) {
    // Starting from 0 makes the result equal to the step itself: a camera height of 3 gives 3 / 2
    // = 1.5. These halves are exact in binary, so no tolerance is needed.
    targz = 0;
    zelCameraHeight = c.cameraHeight;
    pick({"Camera", c.text});
    EXPECT_EQ(targz, c.want) << c.text;
  }
}

// Switched on, the flight starts from the saved camera position; switched off,
// the camera stays where the flight left it.
TEST_F(MenuCommandTest, AutoCameraSwitchPutsTheCameraBackOnlyWhenStarting) {
  const Path entry = {"Camera", "Mouse Control / Automatic Camera Path  'SPACE'"};
  // The saved position, the first camera position and the later one share no value on any axis, so
  // the comparison shows which of them the camera took.
  pcampos = {7, 8, 9};
  camx = 1, camy = 2, camz = 3;
  pick(entry);
  EXPECT_TRUE(BzelAutoCam);
  EXPECT_EQ(xyz({camx, camy, camz}), xyz({7, 8, 9}));
  camx = 4, camy = 5, camz = 6;
  pick(entry);
  EXPECT_FALSE(BzelAutoCam);
  EXPECT_EQ(xyz({camx, camy, camz}), xyz({4, 5, 6}));
}

TEST_F(MenuCommandTest, CenterAndDropTarget) {
  hmx = 11, hmy = 12, hmz = 200;
  // In 3D centring moves the target to the origin and sets up to the z axis; in the height map it
  // keeps up and moves the camera to hmx, hmy, hmz. Dropping puts the target on z = 0 right below
  // the camera, where an up along z would be parallel to the view, so up becomes the x axis.
  struct Case {
    const char* text;
    bool heightMap;
    zelv3 target, up, cam;
  } cases[] = {
      {"Center Camera Target", false, {0, 0, 0}, {0, 0, 1}, {1, 2, 3}},
      {"Center Camera Target", true, {0, 0, 0}, {0.5f, 0.5f, 0}, {11, 12, 200}},
      {"Drop Target", false, {1, 2, 0}, {1, 0, 0}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    BzelShowHM = c.heightMap;
    // Everything the entries may move is set again for each row, with target, up and camera all
    // different from the expected results where a change is expected.
    camx = 1, camy = 2, camz = 3, targx = 5, targy = 6, targz = 7, upx = 0.5f, upy = 0.5f, upz = 0;
    pick({"Camera", c.text});
    EXPECT_EQ(xyz({targx, targy, targz}), xyz(c.target));
    EXPECT_EQ(xyz({upx, upy, upz}), xyz(c.up));
    EXPECT_EQ(xyz({camx, camy, camz}), xyz(c.cam));
  }
}

TEST_F(MenuCommandTest, HeightFilterEntriesSelectFilterAndThreshold) {
  struct Case {
    const char* text;
    int filter;
    float param;  // FilterParam[filter]; PNONE keeps whatever stands
  } cases[] = {{"Ridged 50% (Standard)", PRIDGED, 0.5f}, {"Ridged 75% (Volcanic)", PRIDGED, 0.75f},
               {"Cut", PCUT, 0.6f},   {"Logarithmic", PLOG, ZEL_MENU_LOG_THRESHOLD},
               {"Cylinder", PCYL, 0.5f}, {"None", PNONE, 0.0f}};
  for (const Case& c : cases) {
    // The parameters are zeroed and the filter set to one that no row selects, so a pick that does
    // nothing fails on the filter. For "None" the expected 0 is the value written here.
    FilterParam.fill(0);
    zelPertFilter = PCAVE;
    pick({"Terrain Generation", "Set Height Filter", c.text});
    EXPECT_EQ(zelPertFilter, c.filter) << c.text;
    EXPECT_EQ(FilterParam[c.filter], c.param) << c.text;
  }
}

// A hill under the logarithmic filter differs visibly from a plain one: a
// trench ring that dips below the ground around a spire as high as the hill.
TEST_F(MenuCommandTest, LogarithmicFilterReshapesHills) {
  const int c = MAXTERR / 2, r = MAXTERR / 4;
  zelPertMag = 1;
  // Both hills have to rise from the same flat ground with the same centre, radius and magnitude,
  // so that the filter chosen in between is the only difference.
  zelTestFlatGrid();
  zelTerrainPerturbate(c, c, r, r, PERT_HILL);
  saveGrid(gridCopy);
  zelTestFlatGrid();
  pick({"Terrain Generation", "Set Height Filter", "Logarithmic"});
  zelTerrainPerturbate(c, c, r, r, PERT_HILL);
  // Starts at the height of the flat ground, so it goes below 0 only if some vertex was pushed
  // under it. A hill that merely rises would leave it at 0.
  float lowest = 0;
  for (int u = 0; u < MAXTERR; u++)
    for (int v = 0; v < MAXTERR; v++) lowest = std::min(lowest, terrain[u][v].z);
  EXPECT_LT(lowest, -0.01f);  // below the ground around it
  EXPECT_NEAR(terrain[c][c].z, gridCopy[c][c].z, 1e-6);
}

TEST_F(MenuCommandTest, NewRandomSeedComesFromTheClockAndIsLogged) {
  // The recorder supplies the elapsed time, which makes a seed taken from the clock predictable.
  zelGfxRecordSetElapsed(1234);
  pick({"New Random Seed  '#'"});
  EXPECT_EQ(seedTerr, 1234u);
  EXPECT_EQ(outText, "Generated New random Seed : 1234.\n");
  EXPECT_EQ(logText, "Generated New random Seed : 1234.\n");
}

// Quit logs "Exit." and leaves through the key ESC, whose hook flushes and ends the program.
TEST_F(MenuCommandTest, QuitWritesExitToTheLogAndLeaves) {
  pick({"Quit Zelmora 2.0  'ESC'"});
  EXPECT_EQ(logText, "Exit.\n");
  // Only the first eight characters, the length of this line, are compared; the key may print more
  // after it. The process is still running because the recorder counts the quit call.
  EXPECT_EQ(outText.substr(0, 8), "Exit...\n");
  EXPECT_EQ(zelGfxCount("quit"), 1);
}

TEST_F(MenuCommandTest, VegetationVisibilityAndDelete) {
  pick({"Vegetation", "Show All Vegetation"});
  for (bool on : vegeLayers) EXPECT_TRUE(on);
  pick({"Vegetation", "Hide Vegetation"});
  for (bool on : vegeLayers) EXPECT_FALSE(on);
  // Marks one cell by hand, so that the 0 expected afterwards shows the plants were cleared and
  // not simply absent.
  terrainVeg[4][4] = 2;
  zelGfxRecordStart();
  pick({"Vegetation", "Delete Vegetation"});
  EXPECT_EQ(terrainVeg[4][4], 0.0f);
  ASSERT_EQ(zelGfxCount("deleteLists"), 1);
  // The arguments are the first display list and how many lists to delete. The call also has to be
  // the last one recorded.
  EXPECT_EQ(zelGfxEvents().back().args, (std::vector<float>{ZELLIST_PINES, 4}));
}

// The two rebuild entries clear the plants and regrow the shown kinds alike.
TEST_F(MenuCommandTest, BothRebuildEntriesRegrowTheShownKinds) {
  zelTestFlatGrid();
  for (zelv3& p : terrain.cells()) p.z = 1;
  vegetationGrowth[ZELLIST_PINES] = {2, 0.5f};
  vegetationGrowth[ZELLIST_TREES] = {2, 0.5f};
  vegeLayers.fill(false);
  vegeLayers[ZELLIST_PINES] = vegeLayers[ZELLIST_TREES] = true;
  zelLayer<float> veg[2];
  std::vector<zelGfxEvent> events[2];
  const Path paths[2] = {{"ReBuild", "Rebuild ALL Vegetation  'F2'"}, {"Vegetation", "Rebuild Vegetation  'F2'"}};
  for (int k = 0; k < 2; k++) {
    terrainVeg[0][0] = 99;  // a stale plant, cleared by the rebuild
    // Both runs start from the same seed, because the plants are compared cell by cell. The growth
    // settings and the land stay as set above the loop.
    seedTerr = 555;
    outText.clear();
    zelGfxRecordStart();
    pick(paths[k]);
    veg[k].allocate(terrainVeg.side());
    veg[k].copyFrom(terrainVeg);
    events[k] = zelGfxEvents();
    EXPECT_NE(outText.find("Vegetation : Rebuilt all visible.\n"), std::string::npos);
  }
  EXPECT_TRUE(std::ranges::equal(veg[0].cells(), veg[1].cells()));
  EXPECT_NE(veg[0][0][0], 99.0f);
  // Between the runs only the number of GL calls is compared. The lists are then read from the
  // first run: one per shown kind, pines before trees, and none for the hidden kinds.
  ASSERT_EQ(events[0].size(), events[1].size());
  std::vector<float> lists;
  for (const zelGfxEvent& e : events[0])
    if (e.op == "beginList") lists.push_back(e.args[0]);
  EXPECT_EQ(lists, (std::vector<float>{ZELLIST_PINES, ZELLIST_TREES}));
  // Two empty fields would also be equal, so at least one plant must have grown.
  EXPECT_GT(std::ranges::count_if(veg[0].cells(), [](float h) { return h > 0; }), 0);
}

TEST_F(MenuCommandTest, AlignTerrainPutsVerticesBackOnTheGrid) {
  zelTestFlatGrid();
  // The vertex is moved off its place in x and y and given a height. Aligning computes x and y
  // anew from the indices and the stretch: with MAXTERR = 100 they would be (3 - 50) * 2 = -94 and
  // (4 - 50) * 0.5 = -23. The height of 5 has to survive.
  terrain[3][4].x += 0.3f, terrain[3][4].y -= 0.2f, terrain[3][4].z = 5;
  Ustretch = 2, Vstretch = 0.5f;
  pick({"Apply Terrain Filter", "Align Terrain"});
  EXPECT_EQ(terrain[3][4].x, (3 - MAXTERR / 2) * 2.0f);
  EXPECT_EQ(terrain[3][4].y, (4 - MAXTERR / 2) * 0.5f);
  EXPECT_EQ(terrain[3][4].z, 5.0f);
}

// The success line follows only a file really written.
TEST_F(MenuCommandTest, ExportSaysSavedOnlyWhenTheFileWasWritten) {
  const Path entry = {"Export Terrain", "XCmodel NURBS Surface as 'terrain.db'  'F9'"};
  const std::string saved = "Terrain Surface saved in XCmodel NURBS.\n";
  zelTestFlatGrid();
  XCpar = {};
  XCpar.u_deg = XCpar.v_deg = 3, XCpar.lod = 10, XCpar.scale = 1, XCpar.max_w = 2, XCpar.min_w = 0.5f;
  // The export writes to a bare file name, so the test moves to a folder of its own before the
  // first pick.
  std::string dir = inScratchFolder();
  pick(entry);
  EXPECT_NE(outText.find(saved), std::string::npos) << outText;
  struct stat st;
  EXPECT_EQ(stat("terrain.db", &st), 0);

  struct Case {
    const char* what;
    void (*arrange)();
  } failures[] = {
      {"degree beyond the control points", [] { XCpar.u_deg = 4 * MAXTERR; }},
      {"target is a folder", [] {
         std::remove("terrain.db");
         mkdir("terrain.db", 0700);
       }},
  };
  for (const Case& c : failures) {
    c.arrange();
    outText.clear();
    pick(entry);
    EXPECT_EQ(outText.find(saved), std::string::npos) << c.what;
    EXPECT_NE(outText.find("ERROR : "), std::string::npos) << c.what;
  }
  // The last row left a folder under this name. It has to go, as the scratch folder can be removed
  // only when empty.
  rmdir("terrain.db");
  outText.clear();
  pick({"Export Terrain", "Zelmora Data as 'terrain.zmd'  (NOT IMPLEMENTED YET)"});
  EXPECT_EQ(outText, "");
  // stat fails when the name does not exist, so a nonzero result means that the entry wrote no
  // file.
  EXPECT_NE(stat("terrain.zmd", &st), 0);
  EXPECT_EQ(chdir(oldDir), 0);
  rmdir(dir.c_str());
}

// Entries marked "($)" run their script of the shipped files; the generation
// and edit entries store the grid for undo first, the filters do not.
TEST_F(MenuCommandTest, ScriptEntriesRunTheirScripts) {
  inDataFolder();
  struct Case {
    Path path;
    const char* file;
    const char* script;
    bool stores;
  } cases[] = {
      {{"File", "($) Default Settings"}, "zm_env.txt", "DEFAULT_ENVIRONMENT", false},
      {{"File", "($) Grass"}, "zm_env.txt", "GRASS_ENVIRONMENT", false},
      {{"File", "($) Snowy"}, "zm_env.txt", "SNOW_ENVIRONMENT", false},
      {{"File", "($) Lava"}, "zm_env.txt", "LAVA_ENVIRONMENT", false},
      {{"File", "($) Night Fog [+]"}, "zm_env.txt", "NITE_ENVIRONMENT", false},
      {{"File", "($) Sunset Environment [+]"}, "zm_env.txt", "SUNSET_ENVIRONMENT", false},
      {{"File", "($) Moon Light [+]"}, "zm_env.txt", "MOONLITE_ENVIRONMENT", false},
      {{"File", "($) Mars"}, "zm_env.txt", "MARS_ENVIRONMENT", false},
      {{"File", "($) Unreal World"}, "zm_env.txt", "UNREAL_ENVIRONMENT", false},
      {{"File", "($) Custom"}, "zm_env.txt", "CUSTOM_ENVIRONMENT", false},
      {{"Terrain Generation", "($) Perlin Noise (Standard)"}, "zm_generation.txt", "STANDARD_PERLIN", true},
      {{"Terrain Generation", "($) Perlin Noise (Magnitudo-Based)"}, "zm_generation.txt", "MAG_PERLIN", true},
      {{"Terrain Generation", "($) New Random Terrain  'F3'"}, "zm_generation.txt", "STANDARD_PERLIN", true},
      {{"Terrain Edit", "($) Scale Half"}, "zm_edit.txt", "SCALE_HALF", true},
      {{"Terrain Edit", "($) Scale Double"}, "zm_edit.txt", "SCALE_DOUBLE", true},
      {{"Terrain Edit", "($) Rise"}, "zm_edit.txt", "RISE", true},
      {{"Terrain Edit", "($) Sink"}, "zm_edit.txt", "SINK", true},
      {{"Apply Terrain Filter", "($) Water Evolution [*]"}, "zm_filters.txt", "WATER_EVOLUTION", false},
      {{"Apply Terrain Filter", "($) Shore Erosion"}, "zm_filters.txt", "SHORE_EROSION", false},
      {{"Apply Terrain Filter", "($) Underwater Erosion"}, "zm_filters.txt", "UNDERWATER_EROSION", false},
      {{"Apply Terrain Filter", "($) Underwater Deposition"}, "zm_filters.txt", "UNDERWATER_DEPOSITION", false},
      {{"Apply Terrain Filter", "($) Peak Erosion"}, "zm_filters.txt", "PEAK_EROSION", false},
      {{"Apply Terrain Filter", "($) Standard Ridged"}, "zm_filters.txt", "STANDARD_RIDGED", false},
      {{"Apply Terrain Filter", "($) Edridged (Edged Ridging)"}, "zm_filters.txt", "EDRIDGED", false},
      {{"Apply Terrain Filter", "($) Cut Off"}, "zm_filters.txt", "CUTOFF", false},
      {{"Apply Terrain Filter", "($) Horizontal Quake  'H'"}, "zm_filters.txt", "SHAKE", false},
      {{"($) Re-Sync All Layers  'F1'"}, "zm_main.txt", "REBUILD_ALL", false},
      {{"ReBuild", "($) Re-Sync ALL Layers  'F1'"}, "zm_main.txt", "REBUILD_ALL", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.back());
    // Clears what earlier rows left, so the file and script names checked below come from this
    // pick.
    zelResetScriptState();
    logText.clear();
    // Two markers tell whether the grid was stored, and when. An entry that stores first leaves
    // 0.123 in the undo grid, the height before its script changed anything; one that does not
    // store leaves the -9.
    terrain[1][1].z = 0.123f;
    terrainUndo[1][1].z = -9;
    pick(c.path);
    EXPECT_STREQ(zelScript.zelLastFile, c.file);
    EXPECT_STREQ(zelScript.zelLastScript, c.script);
    EXPECT_EQ(logText.find("ERROR"), std::string::npos) << logText;
    EXPECT_EQ(terrainUndo[1][1].z, c.stores ? 0.123f : -9.0f);
  }
}

// Environment entries and the reload apply the environment after their script.
TEST_F(MenuCommandTest, EnvironmentEntriesAndReloadApplyTheEnvironment) {
  inDataFolder();
  // The order matters: the reload repeats the script run last, so it can expect SNOW_ENVIRONMENT
  // only after the Snowy entry. Log and recording restart for each, so the reload has to apply the
  // environment itself.
  for (Path p : {Path{"File", "($) Snowy"}, Path{"File", "Reload Last Script  'F4'"}}) {
    logText.clear();
    zelGfxRecordStart();
    pick(p);
    EXPECT_STREQ(zelScript.zelLastScript, "SNOW_ENVIRONMENT") << p.back();
    EXPECT_NE(logText.find("Environment Updated.\n"), std::string::npos) << p.back();
    EXPECT_GT(zelGfxCount("clearColor"), 0) << p.back();
  }
}

// "New Random Terrain" makes a fresh land even when its script is missing,
// and keeps the old one for undo.
TEST_F(MenuCommandTest, NewRandomTerrainStoresResetsAndRecomputes) {
  std::string dir = inScratchFolder();  // no scripts here
  randomTerrain(77);
  saveGrid(gridCopy);
  pick({"Terrain Generation", "($) New Random Terrain  'F3'"});
  // With no script to shape it the new land stays flat, and one vertex away from the centre is
  // sampled for that.
  EXPECT_EQ(terrain[MAXTERR / 3][MAXTERR / 5].z, 0.0f);
  EXPECT_NE(logText.find("ERROR"), std::string::npos);  // the missing script is reported
  EXPECT_NE(logText.find("Environment Updated.\n"), std::string::npos);
  pick({"Terrain Generation", "Undo  'HOME'"});
  EXPECT_EQ(differingHeights(terrain, gridCopy), 0);
  EXPECT_EQ(chdir(oldDir), 0);
  rmdir(dir.c_str());
}

// Entries that hand over to the key handlers act as their keys, messages included.
TEST_F(MenuCommandTest, KeyEntriesActAsTheirKeys) {
  zelTestFlatGrid();
  // The rows build on one another and the state is not reset between them. Gravity is switched on
  // by its row and has to be on when the last row opens the height map, or the check after the
  // loop would prove nothing.
  struct Case {
    Path path;
    const char* message;
  } cases[] = {
      {{"Textures", "\xB0 Textures ON/OFF  'T'"}, "Textures OFF.\n"},
      {{"Textures", "Adapt Terrain Texture  'F6'"}, "Terrain-Texture (U,V) Adapted.\n"},
      {{"Textures", "Reset Terrain Texture  'F7'"}, "Terrain-Texture Restored.\n"},
      {{"Physics", "\xB0 Gravity ON/OFF  'g'"}, "Gravity ON/OFF.\n"},
      {{"Poly Optimization (BETA TEST)", "Apply Magnetic Poly-Adaption Algorithm  'F8'"},
       "Terrain Vertex Adapted.\n"},
      {{"Height Map", "\xB0 View HeightMap / 3D Terrain  'F11'"}, "View HeightMap.\n"},
  };
  for (const Case& c : cases) {
    outText.clear();
    pick(c.path);
    // Searches for the line instead of comparing the whole text, so an action may print other
    // lines too.
    EXPECT_NE(outText.find(c.message), std::string::npos) << c.path.back() << ":\n" << outText;
  }
  EXPECT_FALSE(BzelTexture);
  EXPECT_FALSE(BzelGravity);  // switched on, then off again by the height-map view
  EXPECT_TRUE(BzelShowHM);
}

// The two texture switches reach different callbacks with the same value:
// the Environment one is silent, the Textures one speaks as the key 'T'.
TEST_F(MenuCommandTest, TwoTextureSwitchesDifferOnlyInTheirMessage) {
  struct Case {
    Path path;
    const char* message;
  } cases[] = {{{"Environment", "\xB0 Textures"}, ""}, {{"Textures", "\xB0 Textures ON/OFF  'T'"}, "Textures OFF.\n"}};
  for (const Case& c : cases) {
    // Set before each pick, so both entries switch the textures off and the message is the only
    // difference left.
    BzelTexture = true;
    outText.clear();
    pick(c.path);
    EXPECT_FALSE(BzelTexture) << c.path.back();
    EXPECT_EQ(outText, c.message) << c.path.back();
  }
}


}  // namespace

namespace {

// What a key or an entry changed: the switches and camera it may touch, its
// lines and the GL calls it made, in order.
struct ActionTrace {
  bool texture, gravity, heightMap, fog, lit;
  std::vector<float> target, up, cam;
  std::string out;
  std::vector<std::string> gfx;
  // Compares every member exactly, floats included. The GL calls are held by name only, so two
  // actions that pass different arguments to the same calls still count as equal.
  bool operator==(const ActionTrace&) const = default;
};

// Copies the globals at the moment of the call, so it has to run after the action and before the
// next run sets them again. The output is passed in because it belongs to the fixture.
ActionTrace traceAction(const std::string& out) {
  ActionTrace t{BzelTexture, BzelGravity, BzelShowHM, BzelFog, BzelLit,
                {targx, targy, targz}, {upx, upy, upz}, {camx, camy, camz}, out, {}};
  for (const zelGfxEvent& e : zelGfxEvents()) t.gfx.push_back(e.op);
  return t;
}

}  // namespace

// A key and the entry that names the same action do the same, in 3D and in
// the height map (they run one action of the action table).
TEST_F(MenuCommandTest, KeyAndEntryOfOneActionDoTheSame) {
  struct Case {
    int key;  // ASCII, or a ZEL_KEY_* special key when special
    bool special;
    Path entry;
  } cases[] = {
      {'T', false, {"Textures", "\xB0 Textures ON/OFF  'T'"}},
      {ZEL_KEY_F6, true, {"Textures", "Adapt Terrain Texture  'F6'"}},
      {ZEL_KEY_F7, true, {"Textures", "Reset Terrain Texture  'F7'"}},
      {'g', false, {"Physics", "\xB0 Gravity ON/OFF  'g'"}},
      {ZEL_KEY_F8, true, {"Poly Optimization (BETA TEST)", "Apply Magnetic Poly-Adaption Algorithm  'F8'"}},
      {ZEL_KEY_F11, true, {"Height Map", "\xB0 View HeightMap / 3D Terrain  'F11'"}},
      {'C', false, {"Camera", "Center Camera Target"}},
  };
  for (bool inMap : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.entry.back() + (inMap ? " in the height map" : ""));
      ActionTrace byKey, byEntry;
      // Run 0 presses the key and run 1 picks the entry. Both begin from the same land, switches,
      // camera and empty output, since an action that toggles would otherwise start the second run
      // from the opposite state.
      for (int run = 0; run < 2; run++) {
        randomTerrain(5);
        BzelShowHM = inMap;
        BzelTexture = BzelGravity = BzelFog = BzelLit = true;
        camx = 3, camy = 4, camz = 5, targx = 1, targy = 2, targz = 3, upx = 1, upy = 0, upz = 0;
        hmx = 7, hmy = 8, hmz = 9;
        outText.clear();
        zelGfxRecordStart();
        if (run == 0 && c.special) specialKey(c.key, 0, 0);
        if (run == 0 && !c.special) keyboard(static_cast<unsigned char>(c.key), 0, 0);
        if (run == 1) pick(c.entry);
        (run == 0 ? byKey : byEntry) = traceAction(outText);
      }
      // A failure prints only the two texts. If they look alike, the difference lies in the
      // switches, the camera, the target or the GL calls.
      EXPECT_TRUE(byKey == byEntry) << "key: " << byKey.out << "entry: " << byEntry.out;
    }
  }
}
