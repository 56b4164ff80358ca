// Guards the settings sections: every keyword reaches its setting with the
// right conversion, string values and switches, and the fixed capacities of
// control points, colour layers and deposition maps are never overrun.
#include <fstream>
#include <functional>
#include <string>

#include "support/zelgfx_record.h"
#include "support/zeltest.h"
#include "render/zeltga.h"
#include "script/zelin.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"

namespace {

// Each test writes a one-section script named S, runs it through zelReadInFile, and then checks
// the globals, the log or the recorded graphics calls that the section left behind. Settings and
// log text persist between section() calls of one test. Some tests use this to build on an earlier
// script, while others call zelResetState or clear logText where leftovers would blur the result.
// Capacity tests also place a keyword after the oversized input, to show that the reader consumed
// all of it and found its place again.
class ScriptSettingsTest : public ZelTest {
 protected:
  // Runs one section of a script "S" holding body.
  void section(const std::string& name, const std::string& body) {
    std::string path = ::testing::TempDir() + "settings.txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before zelReadInFile opens it. Each call overwrites the script of the call before.
    std::ofstream(path, std::ios::binary) << "S\n" << name << "\n" << body << "\nEND\nENDSCRIPT\n";
    zelReadInFile(path.c_str(), "S");
  }
  size_t count(const std::string& what) {
    size_t n = 0;
    // The search resumes one character after the last hit, so it always advances and ends at npos.
    for (size_t at = logText.find(what); at != std::string::npos; at = logText.find(what, at + 1)) n++;
    return n;
  }
};

// One keyword of each plain kind in every section: a misspelt keyword or a
// wrong target shows here.
TEST_F(ScriptSettingsTest, PlainKeywordsReachTheirSettings) {
  struct Case {
    const char* section;
    const char* text;
    // A function rather than a value, because the setting must be read after the section has run,
    // not while the table is built. Returning float lets one comparison serve int, bool and float
    // settings.
    std::function<float()> got;
    // Rows that check several values fold them into one number: CameraTargetPosition 1 2 3 gives 1
    // + 10 * 2 + 100 * 3 = 321, so swapped coordinates would change the result.
    float want;
  } cases[] = {
      {"General", "RefreshFrequencyMSEC 25", [] { return (float)zelRefreshTime; }, 25},
      {"General", "UserInactivityTimeSEC 1.5", [] { return zelInactivityT; }, 1.5f},
      {"General", "PolyOptimizationBias 0.2", [] { return zelAdaptBias; }, 0.2f},
      {"General", "DISABLEimportMenu", [] { return (float)BzelScanImportMenu; }, 0},
      {"Camera", "CameraFieldOfView 150", [] { return zelFOV; }, 150},
      {"Camera", "CameraControlPointsInterpolation 70", [] { return (float)zelCamITcps; }, 70},
      {"Camera", "CameraTargetPosition 1 2 3", [] { return targx + 10 * targy + 100 * targz; }, 321},
      {"Camera", "CameraStart", [] { return (float)BzelAutoCam; }, 1},
      {"Camera", "CameraENABLELookAheadTarget", [] { return (float)BzelCamLookAhead; }, 1},
      {"Camera", "MouseDeadZone 3", [] { return zelMotionTol; }, 3},
      {"Terrain", "TerrainStretchUV 2 3", [] { return Ustretch + 10 * Vstretch; }, 32},
      {"Terrain", "TerrainDiffuse 0.1 0.2 0.3 0.4", [] { return TerrainDMat[3]; }, 0.4f},
      {"Terrain", "BaseTerrainColor 1 2 3 4 5 6 7 8", [] { return baseTerrainCol.a + baseTerrainColVar.a; }, 12},
      {"Terrain", "ShallowsHeight 0.5 0.1 0.2 0.3 0.4", [] { return zshallows + shallowsCol.a; }, 0.9f},
      {"WorldEnvironment", "SkyTextureAlpha 0.7", [] { return skyMat[3]; }, 0.7f},
      {"WorldEnvironment", "ShadowsAntialiasLevel 3", [] { return (float)zelShadowBlur; }, 3},
      {"WorldEnvironment", "ShadowsSubColor 0.1 0.2 0.3", [] { return ShadowsSubCol.b; }, 0.3f},
      {"WorldEnvironment", "WaterTransparency 0.4", [] { return waterMat[3]; }, 0.4f},
      {"WorldEnvironment", "WaterLayers 3", [] { return (float)waterPlanes; }, 3},
      {"WorldEnvironment", "WaterLightDiffuseColor 0.1 0.2 0.9", [] { return WaterLightDiff[2]; }, 0.9f},
      {"Physics", "SlopingSurfaceGrip 0.25", [] { return zelSlopeGrip; }, 0.75f},
      {"Physics", "GravityAcceleration 9.8", [] { return zelGravAccel; }, 9.8f},
      {"Vegetation", "MaxAllowedPines 12 1.5 9", [] {
         // 12 + 1.5 + 100 * 9 = 913.5; with the two heights swapped it would be 12 + 9 + 150 =
         // 171.
         return vegMaxPines + vegetationGrowth[ZELLIST_PINES].loZ + 100 * vegetationGrowth[ZELLIST_PINES].hiZ; },
       913.5f},
      {"Vegetation", "MaxAllowedWaterLilies 7 0 2", [] { return vegMaxLilies + vegetationGrowth[ZELLIST_WLILIES].hiZ; }, 9},
      {"Vegetation", "ConifersHeight 2 0.5", [] { return vegConifH + vegConifHvar; }, 2.5f},
      {"Export", "XCM_LevelOfDetail 10", [] { return (float)XCpar.lod; }, 10},
      {"Export", "XCM_MinCPweight 0.5", [] { return XCpar.min_w; }, 0.5f},
      {"Export", "XCM_AdaptiveTolerance 0.3", [] { return zelAdapTol; }, 0.3f},
      {"Export", "XCM_UseAdaptive YES", [] { return (float)BzelUseAdapt; }, 1},
  };
  for (const Case& c : cases) {
    // Every row starts from the defaults, so no row can pass on a value that an earlier one left.
    zelResetState();
    section(c.section, c.text);
    EXPECT_FLOAT_EQ(c.got(), c.want) << c.section << ": " << c.text;
  }
}

TEST_F(ScriptSettingsTest, CameraConversions) {
  // Control points are given in -1 .. 1 across the grid and stored as grid indices: -1 becomes 0,
  // 0 the middle and 0.5 three quarters of MAXTERR.
  section("Camera", "CameraControlPoints 2 -1 -1 0.5 0\nCameraLookAheadControlPoints 0\nCameraRotationRatio 0.5");
  ASSERT_EQ(zelCamCPs, 2);
  EXPECT_EQ(zelCamPath[0].u, 0);
  EXPECT_EQ(zelCamPath[0].v, 0);
  EXPECT_EQ(zelCamPath[1].u, MAXTERR * 3 / 4);  // (300, 200) at 400
  EXPECT_EQ(zelCamPath[1].v, MAXTERR / 2);
  // A look-ahead count of 0 is stored as 1, unlike the path count, which may be 0 as checked
  // below.
  EXPECT_EQ(zelCamLAcps, 1);
  // The rate is the reciprocal of the ratio: 1 / 0.5 = 2. A ratio of 0 has no reciprocal and gives
  // 999999 instead, as the next section checks.
  EXPECT_FLOAT_EQ(zelRotRate, 2.0f);
  section("Camera", "CameraRotationRatio 0\nCameraControlPoints -3 CameraFieldOfView 90");
  EXPECT_FLOAT_EQ(zelRotRate, 999999.0f);
  EXPECT_EQ(zelCamCPs, 0);        // a negative count reads no values
  EXPECT_FLOAT_EQ(zelFOV, 90.0f);  // and the next keyword is still met
}

// A count that is no number keeps the path that an earlier keyword set.
TEST_F(ScriptSettingsTest, MalformedControlPointCountKeepsThePath) {
  section("Camera", "CameraControlPoints 2 -1 -1 0.5 0");
  // The word and the two numbers after it are passed over as text until CameraFieldOfView is met.
  section("Camera", "CameraControlPoints many 1 1\nCameraFieldOfView 45");
  EXPECT_EQ(zelCamCPs, 2);
  EXPECT_EQ(zelCamPath[0].u, 0);
  EXPECT_EQ(zelCamPath[1].u, MAXTERR * 3 / 4);
  EXPECT_FLOAT_EQ(zelFOV, 45.0f);
}

TEST_F(ScriptSettingsTest, ControlPointsPastCapacityAreDropped) {
  std::string pts = "CameraControlPoints 45";
  // Only the last pair differs. If surplus points overwrote the last slot instead of being
  // dropped, that slot would no longer hold the middle of the grid.
  for (int i = 0; i < 45; i++) pts += i == 44 ? " 1 1" : " 0 0";
  section("Camera", pts + "\nCameraFieldOfView 33");
  EXPECT_EQ(zelCamCPs, ZEL_MAX_CAM_CPS);
  EXPECT_EQ(zelCamPath[ZEL_MAX_CAM_CPS - 1].u, MAXTERR / 2);
  // The whole command gives one error line, not one for each of the five dropped pairs.
  EXPECT_EQ(count("ERROR : "), 1u);
  EXPECT_NE(logText.find("capacity 40"), std::string::npos);
  EXPECT_FLOAT_EQ(zelFOV, 33.0f);  // all 45 pairs were consumed

  // A count far beyond the values in the file stops reading at the end of the file.
  section("Camera", "CameraControlPoints 2000000000 0.5 0.5");
  // The count is cut to the capacity even though the file holds a single pair; that pair still
  // lands in the first slot.
  EXPECT_EQ(zelCamCPs, ZEL_MAX_CAM_CPS);
  EXPECT_EQ(zelCamPath[0].u, MAXTERR * 3 / 4);
}

TEST_F(ScriptSettingsTest, DistributedComputationPassCounts) {
  section("General", "DistributedComputation SHADOWLAYER 150\nDistributedComputation COLORLAYER 10\n"
                     "DistributedComputation NORMALLAYER 50\nRefreshFrequencyMSEC 30");
  // The number is a percentage of the grid size, capped at 100, plus one pass: 150 gives 401 at a
  // grid of 400, and 10 gives 41.
  EXPECT_EQ(DL_control[L_SHADOW].maxPass, MAXTERR + 1);
  // The current pass starts at the maximum with completed set, so the layer counts as finished
  // right after the keyword.
  EXPECT_EQ(DL_control[L_SHADOW].currPass, MAXTERR + 1);
  EXPECT_TRUE(DL_control[L_SHADOW].completed);
  EXPECT_EQ(DL_control[L_COLOR].maxPass, MAXTERR / 10 + 1);
  EXPECT_EQ(DL_control[L_NORMAL].maxPass, 0);  // untouched; the 50 is skipped as text
  EXPECT_EQ(zelRefreshTime, 30);
}

TEST_F(ScriptSettingsTest, MeshAccuracyBelowOneBecomesOne) {
  for (const char* v : {"0", "-4"}) {
    section("General", std::string("TerrainMeshAccuracy ") + v);
    EXPECT_EQ(finaltprec, 1) << v;
  }
  // A valid value passes through unchanged, so only values below 1 are raised.
  section("General", "TerrainMeshAccuracy 4");
  EXPECT_EQ(finaltprec, 4);
}

TEST_F(ScriptSettingsTest, HeightColorLayersAndCapacity) {
  section("Terrain", "CLEARHeightColorLayers\nHeightColorLayer 0.5 1 0 0 1\nHeightColorLayer 1.25 0 1 0 1\n"
                     "HeightColorLayer 3 0 0 1 1");
  EXPECT_EQ(currTColorLayers, 3);
  EXPECT_NE(logText.find("New HeightColor Layer added (Layer 1, Height: 0.50).\n"
                         "New HeightColor Layer added (Layer 2, Height: 1.25).\n"
                         "New HeightColor Layer added (Layer 3, Height: 3.00).\n"),
            std::string::npos);
  // The log numbers layers from 1 but the array starts at 0, so this is the green layer logged as
  // Layer 2.
  EXPECT_FLOAT_EQ(terrainColorLayers[1].g, 1.0f);

  std::string many;
  // With the 3 layers already present this asks for 22. The capacity of 20 leaves room for 17, so
  // 2 are dropped.
  for (int i = 0; i < 19; i++) many += "HeightColorLayer 9 1 1 1 1\n";
  // Without this, the three layers logged by the first script would be counted too.
  logText.clear();
  section("Terrain", many + "TerrainTextureScaling 5");
  EXPECT_EQ(currTColorLayers, ZEL_MAX_COLOR_LAYERS);
  EXPECT_EQ(count("New HeightColor Layer added"), 17u);
  EXPECT_EQ(count("ERROR : "), 2u);  // one per dropped layer
  // Layers stored earlier keep their values when later ones overflow.
  EXPECT_FLOAT_EQ(terrainColorLayers[1].h, 1.25f);
  EXPECT_FLOAT_EQ(zelTexR, 5.0f);
}

TEST_F(ScriptSettingsTest, DepositionMaps) {
  // Only the colour is given, so the checks below show the defaults of a block: direction up,
  // angles 0 to 90 and a height range that is practically unlimited.
  section("Terrain", "INITDepMaps\nDepositionMap\n Color 1 1 1\nEND_DM");
  ASSERT_EQ(currdepmaps, 1);
  const deposition_map& m = zelDepMaps[0];
  EXPECT_EQ(m.depdir.z, 1.0f);
  EXPECT_EQ(m.minAngle, 0.0f);
  EXPECT_EQ(m.maxAngle, 90.0f);
  EXPECT_EQ(m.angTol, 10.0f);
  EXPECT_EQ(m.zmin, -999999.0f);
  EXPECT_EQ(m.zmax, 999999.0f);
  EXPECT_EQ(m.r + m.g + m.b, 3.0f);
  EXPECT_NE(logText.find("New Deposition Map added.\n"), std::string::npos);

  // There is no INITDepMaps here, so this map is appended behind the first one.
  section("Terrain", "DepositionMap Direction 1 0 0 Min_Angle 30 Max_Angle 60 Tolerance_Angle 5 "
                     "Min_Height 2 Max_Height 8 Height_Fuzzy 0.5 noise Color 0.2 0.3 0.4 END_DM");
  ASSERT_EQ(currdepmaps, 2);
  const deposition_map& n = zelDepMaps[1];
  EXPECT_EQ(n.depdir.x, 1.0f);
  // 30 + 60 + 5 = 95, and the heights below add up to 2 + 8 = 10.
  EXPECT_EQ(n.minAngle + n.maxAngle + n.angTol, 95.0f);
  EXPECT_EQ(n.zmin + n.zmax, 10.0f);
  EXPECT_EQ(n.fuzzy, 0.5f);
  EXPECT_FLOAT_EQ(n.b, 0.4f);
}

TEST_F(ScriptSettingsTest, DepositionMapsPastCapacityOrUnfinishedAreNotAdded) {
  std::string maps;
  // One block more than the capacity of 6, so six are logged as added and the seventh gives the
  // only error line.
  for (int i = 0; i < 7; i++) maps += "DepositionMap Color 1 0 0 END_DM\n";
  section("Terrain", "INITDepMaps\n" + maps);
  EXPECT_EQ(currdepmaps, ZEL_MAX_DEP_MAPS);
  EXPECT_EQ(count("New Deposition Map added."), 6u);
  EXPECT_EQ(count("ERROR : "), 1u);

  // A block reaching the end of the file ends there without a map.
  std::string path = ::testing::TempDir() + "unfinished.txt";
  std::ofstream(path, std::ios::binary) << "S\nTerrain\nINITDepMaps\nDepositionMap Color 1 1 1\nMin_Height 4\n";
  zelReadInFile(path.c_str(), "S");
  EXPECT_EQ(currdepmaps, 0);
  // Zero is neither the block's own 4 nor the default -999999 that the earlier maps carried, so
  // INITDepMaps has cleared the slot and the unfinished block wrote nothing into it.
  EXPECT_EQ(zelDepMaps[0].zmin, 0.0f);  // the slot is untouched
}

TEST_F(ScriptSettingsTest, GravityValues) {
  struct Case {
    const char* text;
    bool before, after;
  } cases[] = {
      {"Gravity on", false, true}, {"Gravity off", true, false},
      {"Gravity ON", false, false},  // case-sensitive
      {"Gravity  on", false, false}, // two blanks: empty value
  };
  for (const Case& c : cases) {
    // The first two rows start from the opposite state, so the change must come from the script;
    // the last two start off and show that the value did not switch gravity on.
    BzelGravity = c.before;
    section("Physics", c.text);
    EXPECT_EQ(BzelGravity, c.after) << c.text;
  }
}

TEST_F(ScriptSettingsTest, FogAndLightSwitchesActAtOnce) {
  zelGfxRecordStart();
  section("WorldEnvironment", "EnvironmentENABLEFog\nDISABLESunLight\nENABLEWaterLight\nEnvironmentFogDensity 0.01");
  zelGfxRecordStop();
  EXPECT_TRUE(BzelFog);
  EXPECT_FLOAT_EQ(zelFogDens, 0.01f);
  const auto& ev = zelGfxEvents();
  // Four keywords ran but only the three switches reach the graphics layer; the fog density leaves
  // no event. The assertion also protects the indexing below.
  ASSERT_EQ(ev.size(), 3u);
  // Each pair is the capability and its new state, 1 for on and 0 for off, in script order.
  std::vector<float> want[] = {{ZEL_CAP_FOG, 1}, {ZEL_CAP_LIGHT0, 0}, {ZEL_CAP_LIGHT1, 1}};
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(ev[i].op, "setCap");
    EXPECT_EQ(ev[i].args, want[i]);
  }
  // Recording has stopped by now, so only the flag is checked for switching fog off.
  section("WorldEnvironment", "EnvironmentDISABLEFog");
  EXPECT_FALSE(BzelFog);
}

TEST_F(ScriptSettingsTest, TextureFailureIsReportedAndUploadsNothing) {
  zelGfxRecordStart();
  section("WorldEnvironment", "WaterTextureTGA /nonexistent/water.tga\nWaterHeight 0.7");
  zelGfxRecordStop();
  EXPECT_EQ(zelGfxCount("uploadTexture"), 0);
  EXPECT_NE(logText.find("ERROR : Texture file '/nonexistent/water.tga' not loaded (TGA code 13).\n"),
            std::string::npos);
  // The keyword after the failed texture still takes effect, so a missing image does not end the
  // section.
  EXPECT_FLOAT_EQ(zwater, 0.7f);
}

// The section readers reach images only through the loader the application
// installs; without one a texture keyword reports the file and reads on.
TEST_F(ScriptSettingsTest, TextureKeywordWithoutALoaderSaysSoAndReadsOn) {
  // The loader is a replaceable function pointer; null stands for a program that installed no
  // image reader, and the log then gives that reason instead of a TGA code.
  zelLoadTexture = nullptr;
  zelGfxRecordStart();
  section("WorldEnvironment", "SkyTextureTGA sky.tga\nWaterHeight 0.6");
  zelGfxRecordStop();
  EXPECT_EQ(zelGfxCount("uploadTexture"), 0);
  EXPECT_NE(logText.find("ERROR : Texture file 'sky.tga' not loaded (no image reader installed).\n"),
            std::string::npos);
  EXPECT_FLOAT_EQ(zwater, 0.6f);
}

}  // namespace
