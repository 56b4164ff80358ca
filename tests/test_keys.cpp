// Guards the ASCII keys: the perturbation keys and their draws, the area
// keys at their limits, rise and sink at the pointer or of the water, the
// shadow blur floor, the seed from the clock, the switches and their lines,
// the vegetation flip, the accuracy lines, zoom, culling and ESC.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/zelrng.h"
#include "support/zelgfx_record.h"
#include "support/zelkeys_fixture.h"
#include "terrain/zeldef.h"
#include "terrain/zelpert.h"
#include "terrain/zelwater.h"
#include "ui/zelperipherals.h"

namespace {

// A grid with a distinct height at every vertex, so any perturbation shows.
void rampGrid() {
  zelTestFlatGrid();
  for (int u = 0; u < MAXTERR; u++)
    for (int v = 0; v < MAXTERR; v++) terrain[u][v].z = 0.01f * static_cast<float>((u * 7 + v * 3) % 50);
}

std::vector<float> heights() {
  std::vector<float> h;
  h.reserve(MAXTERR * MAXTERR);
  for (int u = 0; u < MAXTERR; u++)
    for (int v = 0; v < MAXTERR; v++) h.push_back(terrain[u][v].z);
  return h;
}

}  // namespace

// Random placement draws vr, ur, v, u in this order, the centre over the
// whole grid (0 .. MAXTERR-1); edit mode acts at the pointer with the base
// area and draws nothing. A wrong order or modulus gives another land.
TEST_F(KeysTest, PerturbationKeysDrawInOrderOrActAtThePointer) {
  const struct {
    unsigned char key;
    int mode;
  } cases[] = {{'v', PERT_VALLEY}, {'h', PERT_HILL}, {'s', PERT_SMOOTH}, {'f', PERT_FLAT}, {'y', PERT_NORMAL_HILL}};
  for (const auto& c : cases) {
    for (bool edit : {false, true}) {
      SCOPED_TRACE(std::string("key ") + static_cast<char>(c.key) + (edit ? " in edit mode" : ""));
      rampGrid();
      zelPertMag = 3;
      pUrange = 12, pVrange = 8, pUrangev = 4, pVrangev = 3;
      zelCPoint = {MAXTERR / 3, MAXTERR / 4};
      BeditMode = edit;
      seedTerr = 4242;
      // The expected land, made by hand from the same draws.
      uint32_t s = 4242;
      if (edit) {
        zelTerrainPerturbate(zelCPoint.u, zelCPoint.v, pUrange, pVrange, c.mode);
      } else {
        int vr = xrnd(&s, pVrange, pVrangev);
        int ur = xrnd(&s, pUrange, pUrangev);
        int v = rnd(&s, MAXTERR);
        int u = rnd(&s, MAXTERR);
        zelTerrainPerturbate(u, v, ur, vr, c.mode);
      }
      const std::vector<float> expected = heights();
      rampGrid();
      zelGfxRecordStart();
      keyboard(c.key, 0, 0);
      EXPECT_EQ(heights(), expected);
      EXPECT_EQ(seedTerr, s);
      EXPECT_EQ(zelGfxCount("postRedisplay"), 1);
    }
  }
}

TEST_F(KeysTest, AreaKeysStayWithinOneAndOnePastTheGrid) {
  struct Case {
    unsigned char key;
    bool edit;
    int before, after;
  };
  const Case cases[] = {
      {'m', true, MAXTERR - 1, MAXTERR + 1},  // 399 gives 401 at the 400 side
      {'m', true, MAXTERR, MAXTERR},
      {'m', true, MAXTERR + 1, MAXTERR + 1},
      {'b', true, 3, 1},
      {'b', true, 2, 2},
      {'b', true, 10, 8},
      {'M', true, MAXTERR - 1, MAXTERR + 1},
      {'B', true, 3, 1},
      {'B', true, 2, 2},
      {'m', false, 10, 10},  // outside edit mode nothing changes
      {'b', false, 10, 10},
      {'M', false, 10, 10},
      {'B', false, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("key ") + static_cast<char>(c.key) + " at " + std::to_string(c.before));
    BeditMode = c.edit;
    const bool alongU = c.key == 'm' || c.key == 'b';
    pUrange = alongU ? c.before : 10;
    pVrange = alongU ? 10 : c.before;
    keyboard(c.key, 0, 0);
    EXPECT_EQ(alongU ? pUrange : pVrange, c.after);
    EXPECT_EQ(alongU ? pVrange : pUrange, 10);
  }
}

// In edit mode 'A' and 'Z' move the pointer rectangle by exactly 1 and leave
// the magnitude at 4; outside they move the water by 0.5 and print it.
TEST_F(KeysTest, RiseAndSinkAtThePointerOrOfTheWater) {
  struct Case {
    unsigned char key;
    bool edit;
    float magBefore;
    float centreDelta, water;
    const char* line;
  };
  const Case cases[] = {
      {'A', true, 7.0f, 1.0f, 0.2f, nullptr},
      {'A', true, -2.0f, 1.0f, 0.2f, nullptr},
      {'Z', true, 7.0f, -1.0f, 0.2f, nullptr},
      {'A', false, 7.0f, 0.0f, 0.7f, "Water Height = 0.70\n"},
      {'Z', false, 7.0f, 0.0f, -0.3f, "Water Height = -0.30\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("key ") + static_cast<char>(c.key) + (c.edit ? " in edit mode" : ""));
    zelTestFlatGrid();
    outText.clear();
    BeditMode = c.edit;
    zelCPoint = {MAXTERR / 2, MAXTERR / 2};
    pUrange = pVrange = 6;
    zelPertMag = c.magBefore;
    zwater = 0.2f;
    keyboard(c.key, 0, 0);
    EXPECT_FLOAT_EQ(terrain[MAXTERR / 2][MAXTERR / 2].z, c.centreDelta);
    EXPECT_FLOAT_EQ(terrain[MAXTERR / 2 + 4][MAXTERR / 2].z, 0.0f);  // outside the rectangle
    EXPECT_FLOAT_EQ(zwater, c.water);
    EXPECT_FLOAT_EQ(zelPertMag, c.edit ? 4.0f : c.magBefore);
    if (c.line) {
      EXPECT_TRUE(zelHas(outText, c.line)) << outText;
    }
  }
}

// The ticks' wave moves the water between presses: 'A' and 'Z' print the
// level they set, 0.5 from the last one set, not where the wave stood. A
// level set by a script starts the count again. The ticks fall where the
// wave adds zwatervar each time (sin(4 t) = 1), as slow frames can make it.
TEST_F(KeysTest, WaterKeysPrintTheLevelSetNotTheWave) {
  struct Step {
    int ticks;          // wave steps before the key
    float scriptLevel;  // > -100: a script sets the level before the ticks
    unsigned char key;
    const char* line;
  } steps[] = {{5, -999, 'A', "Water Height = 0.70\n"}, {7, -999, 'A', "Water Height = 1.20\n"},
               {3, -999, 'Z', "Water Height = 0.70\n"}, {4, 2.0f, 'A', "Water Height = 2.50\n"}};
  BeditMode = false;
  zwater = 0.2f;
  zwatervar = 0.01f;
  double t = M_PI / 8;
  for (const Step& s : steps) {
    if (s.scriptLevel > -100) zwater = s.scriptLevel;
    for (int i = 0; i < s.ticks; i++, t += M_PI / 2) zelWaterTick(t);
    outText.clear();
    keyboard(s.key, 0, 0);
    EXPECT_EQ(outText, s.line);
  }
  EXPECT_NEAR(zwater, 2.5f + 4 * 0.01f, 1e-5f);  // the wave goes on around the level set
}

TEST_F(KeysTest, ShadowBlurNeverDropsBelowZero) {
  const struct {
    unsigned char key;
    int before, after;
  } cases[] = {{',', 0, 0}, {',', 3, 2}, {'.', 0, 1}, {'.', 5, 6}};
  for (const auto& c : cases) {
    zelShadowBlur = static_cast<int16_t>(c.before);
    keyboard(c.key, 0, 0);
    EXPECT_EQ(zelShadowBlur, c.after) << c.key << " at " << c.before;
  }
}

TEST_F(KeysTest, SeedFromTheClockPrintedNotLogged) {
  zelGfxRecordSetElapsed(1234);
  keyboard('#', 0, 0);
  EXPECT_EQ(seedTerr, 1234u);
  EXPECT_EQ(outText, "Generated New random Seed : 1234.\n");
  EXPECT_EQ(logText, "");
}

// Each switch key flips its own switch and no other, and prints its line.
TEST_F(KeysTest, SwitchKeysFlipOneSwitchAndPrint) {
  struct Case {
    unsigned char key;
    bool* flag;
    const char* on;   // line printed when switched on
    const char* off;  // line printed when switched off
  };
  const Case cases[] = {
      {'w', &BzelWater, "", ""},
      {'g', &BzelGravity, "Gravity ON/OFF.\n", "Gravity ON/OFF.\n"},
      {'i', &BzelInfo, "Info ON/OFF.\n", "Info ON/OFF.\n"},
      {'l', &BzelMotionLock, "Mouse-Motion Capture ON/OFF.\n", "Mouse-Motion Capture ON/OFF.\n"},
      {'L', &BzelRedrawLock, "Redraw Lock ON/OFF.\n", "Redraw Lock ON/OFF.\n"},
      {'x', &BzelCamTumble, "", ""},
      {'0', &BzelShowAdapt, "", ""},
      {'T', &BzelTexture, "Textures ON.\n", "Textures OFF.\n"},
      {'t', &BzelWatBlend, "Blending ON.\n", "Blending OFF.\n"},
  };
  bool* all[] = {&BzelWater, &BzelGravity, &BzelInfo, &BzelMotionLock, &BzelRedrawLock,
                 &BzelCamTumble, &BzelShowAdapt, &BzelTexture, &BzelWatBlend};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("key ") + static_cast<char>(c.key));
    for (bool start : {false, true}) {
      for (bool* f : all) *f = false;
      *c.flag = start;
      outText.clear();
      keyboard(c.key, 0, 0);
      EXPECT_EQ(*c.flag, !start);
      for (bool* f : all) {
        if (f != c.flag) {
          EXPECT_FALSE(*f);
        }
      }
      EXPECT_EQ(outText, start ? c.off : c.on);
    }
  }
}

TEST_F(KeysTest, VegetationKeyFlipsEveryKindSeparately) {
  vegeLayers.fill(false);
  vegeLayers[ZELLIST_PINES] = true;
  vegeLayers[ZELLIST_WLILIES] = true;
  keyboard('V', 0, 0);
  EXPECT_FALSE(vegeLayers[ZELLIST_PINES]);
  EXPECT_TRUE(vegeLayers[ZELLIST_TREES]);
  EXPECT_FALSE(vegeLayers[ZELLIST_WLILIES]);
  EXPECT_TRUE(vegeLayers[ZELLIST_CONIFERS]);
  EXPECT_TRUE(vegeLayers[0]);
  EXPECT_TRUE(vegeLayers[5]);
  EXPECT_EQ(outText, "Show/Hide all vegetation.\n");
}

TEST_F(KeysTest, AccuracyKeysSetTheStepAndNameIt) {
  const char* lines[] = {nullptr,
                         "Terrain Accuracy = 1. (Max)\n",
                         "Terrain Accuracy = 2. (Normal)\n",
                         "Terrain Accuracy = 3. (Medium)\n",
                         "Terrain Accuracy = 4. (Low)\n",
                         "Terrain Accuracy = 5. (Very Low)\n",
                         "Terrain Accuracy = 6. (Very Low)\n",
                         "Terrain Accuracy = 7. (Very Low)\n",
                         "Terrain Accuracy = 8. (Very Low)\n"};
  for (int d = 1; d <= 8; d++) {
    outText.clear();
    finaltprec = 99;
    keyboard(static_cast<unsigned char>('0' + d), 0, 0);
    EXPECT_EQ(finaltprec, d);
    EXPECT_EQ(outText, lines[d]);
  }
  finaltprec = 3;
  keyboard('9', 0, 0);
  EXPECT_EQ(finaltprec, 3);
  EXPECT_EQ(outText.find("9"), std::string::npos);
}

// '+'/'-' change the field of view and re-apply the projection in the 3D
// view, the map scale in the height map; both count as user activity.
TEST_F(KeysTest, ZoomKeysInTheViewAndInTheMap) {
  struct Case {
    unsigned char key;
    bool map;
    float fov, hmsize;
    const char* line;
  };
  const Case cases[] = {{'+', false, 19.0f, 0.5f, "Zoom IN\n"},
                        {'-', false, 21.0f, 0.5f, "Zoom OUT\n"},
                        {'+', true, 20.0f, 0.505f, "Zoom IN\n"},
                        {'-', true, 20.0f, 0.495f, "Zoom OUT\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("key ") + static_cast<char>(c.key) + (c.map ? " on the map" : ""));
    zelGfxRecordStart();
    zelFOV = 20.0f, zelHMsize = 0.5f, BzelShowHM = c.map;
    zelWinW = 640, zelWinH = 480;
    finaltprec = 3, tprec = 9, zelTime = 12.5f, zelLastActive = 0.0f;
    outText.clear();
    keyboard(c.key, 0, 0);
    EXPECT_FLOAT_EQ(zelFOV, c.fov);
    EXPECT_FLOAT_EQ(zelHMsize, c.hmsize);
    EXPECT_EQ(zelGfxCount("projection"), c.map ? 0 : 1);
    for (const auto& e : zelGfxEvents()) {
      if (e.op == "projection") {
        EXPECT_EQ(e.args, (std::vector<float>{640, 480}));
      }
    }
    EXPECT_EQ(tprec, 3);
    EXPECT_EQ(zelLastActive, 12.5f);
    EXPECT_EQ(outText, c.line);
  }
}

// The GL state decides: culling on is switched off and the reverse.
TEST_F(KeysTest, CullingKeyFollowsTheGlState) {
  keyboard('c', 0, 0);
  EXPECT_TRUE(zelGfxRecordEnabled(ZEL_CAP_CULL_FACE));
  EXPECT_EQ(outText, "Face Culling Enabled.\n");
  outText.clear();
  keyboard('c', 0, 0);
  EXPECT_FALSE(zelGfxRecordEnabled(ZEL_CAP_CULL_FACE));
  EXPECT_EQ(outText, "Face Culling Disabled.\n");
}

TEST_F(KeysTest, ShadingTargetAndAutoCameraKeys) {
  keyboard('F', 0, 0);
  keyboard('S', 0, 0);
  std::vector<float> modes;
  for (const auto& e : zelGfxEvents())
    if (e.op == "shadeModel") modes.push_back(e.args[0]);
  EXPECT_EQ(modes, (std::vector<float>{0, 1}));
  EXPECT_EQ(outText, "Shading : FLAT\nShading : SMOOTH\n");

  targz = 1.0f;
  keyboard('a', 0, 0);
  EXPECT_FLOAT_EQ(targz, 5.0f);
  keyboard('z', 0, 0);
  keyboard('z', 0, 0);
  EXPECT_FLOAT_EQ(targz, -3.0f);

  // Switching the flight on puts the camera back on its saved position;
  // switching it off leaves the camera where it is.
  pcampos = {3, 4, 5};
  camx = camy = camz = 9;
  keyboard(' ', 0, 0);
  EXPECT_TRUE(BzelAutoCam);
  EXPECT_EQ(camx, 3.0f);
  EXPECT_EQ(camy, 4.0f);
  EXPECT_EQ(camz, 5.0f);
  camx = 7;
  keyboard(' ', 0, 0);
  EXPECT_FALSE(BzelAutoCam);
  EXPECT_EQ(camx, 7.0f);
}

TEST_F(KeysTest, EscapeLeavesThroughTheQuitHookAndOtherKeysDoNothing) {
  keyboard(27, 0, 0);
  EXPECT_EQ(zelGfxCount("quit"), 1);
  zelGfxRecordStart();
  zelResetState();
  zelTestFlatGrid();
  for (int k : {int{'Q'}, int{'q'}, int{'!'}, int{'9'}, 200}) keyboard(static_cast<unsigned char>(k), 0, 0);
  EXPECT_TRUE(zelGfxEvents().empty());
  EXPECT_EQ(outText, "");
  EXPECT_EQ(seedTerr, 7u);
}

// 'C' centres the target like the menu command: on the origin with the up
// vector upright in the 3D view; on the map the camera goes back over it.
TEST_F(KeysTest, CentreKeyCentresTheTarget) {
  for (bool map : {false, true}) {
    SCOPED_TRACE(map ? "on the map" : "3D view");
    BzelShowHM = map;
    camx = 1, camy = 2, camz = 3, targx = 4, targy = 5, targz = 6;
    upx = 1, upy = 0, upz = 0;
    hmx = 7, hmy = 8, hmz = 150;
    keyboard('C', 0, 0);
    EXPECT_EQ(targx, 0.0f);
    EXPECT_EQ(targy, 0.0f);
    EXPECT_EQ(targz, 0.0f);
    EXPECT_EQ(upx, map ? 1.0f : 0.0f);
    EXPECT_EQ(upz, map ? 0.0f : 1.0f);
    EXPECT_EQ(camx, map ? 7.0f : 1.0f);
    EXPECT_EQ(camz, map ? 150.0f : 3.0f);
  }
}

// The layer keys recompute what they name: normals, bounds (printed),
// shadows with colours, the shadow switch.
TEST_F(KeysTest, LayerKeysRecomputeWhatTheyName) {
  terrain[MAXTERR / 2][MAXTERR / 2].z = 2.0f;
  terrain[3][3].z = -1.0f;
  keyboard('n', 0, 0);
  EXPECT_LT(terrainNorm[MAXTERR / 2 + 1][MAXTERR / 2].z, 0.99f) << "no normals recomputed beside the peak";

  keyboard('^', 0, 0);
  EXPECT_EQ(zelHmax, 2.0f);
  EXPECT_EQ(zelHmin, -1.0f);
  EXPECT_TRUE(zelHas(outText, "Height Bounds updated (MAX = 2.00, MIN = -1.00).\n")) << outText;

  zelHmax = zelHmin = 0;
  SunLightPos = {10, -10, 20, 0};
  zelShadowsPrec = 60, zelShadowMaxDist = 100;
  outText.clear();
  keyboard('R', 0, 0);
  EXPECT_EQ(zelHmax, 2.0f);
  // Bounds, then shadows, then colours.
  const size_t bounds = outText.find("Terrain Min/Max Heights Updated.\n");
  const size_t shadowPass = outText.find("Computing Shadows: pass");
  const size_t colours = outText.find("Computing Vertex-Colors...\n");
  EXPECT_LT(bounds, shadowPass) << outText;
  EXPECT_LT(shadowPass, colours) << outText;
  EXPECT_NE(colours, std::string::npos) << outText;

  const bool shadows = BzelShdw;
  keyboard('r', 0, 0);
  EXPECT_EQ(BzelShdw, !shadows);
}
