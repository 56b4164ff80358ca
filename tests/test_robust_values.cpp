// Guards the program against script values at the edges of their types: int
// extremes, infinities and not-a-number. Each value either keeps what a legal
// script gets or is cut to what the program can honour with one error line;
// no loop it bounds may run for ever. The sanitizer build of these tests also
// catches any undefined conversion or overflow on the way.
#include <climits>
#include <filesystem>
#include <vector>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>

#include "render/zellod.h"
#include "camera/zelcam.h"
#include "core/zelrng.h"
#include "export/zelexport.h"
#include "render/zelinfo.h"
#include "script/zelin.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"
#include "terrain/zelerode.h"
#include "terrain/zelshadw.h"

namespace {

class RobustValues : public ZelTest {
 protected:
  // A fresh start within one test: defaults again and empty captures.
  void fresh() {
    SetUp();
    logText.clear();
    outText.clear();
  }
  void runScript(const std::string& body) {
    std::string path = ::testing::TempDir() + "robust_values.txt";
    std::ofstream(path, std::ios::binary) << "INIT\n" << body << "\nENDSCRIPT\n";
    zelReadInFile(path.c_str(), "INIT");
  }
  // Log lines that begin with "ERROR : ".
  std::string errorLines() {
    std::string out;
    size_t at = 0;
    while ((at = logText.find("ERROR : ", at)) != std::string::npos) {
      size_t end = logText.find('\n', at);
      out += logText.substr(at, end - at + 1);
      at = end;
    }
    return out;
  }
  static size_t occurrences(const std::string& text, const std::string& needle) {
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) n++;
    return n;
  }
};

// A settings value, the setting it ends in and the one error line (or none).
struct LimitCase {
  const char* script;
  std::function<long long()> stored;
  long long expected;
  const char* error;  // "" when the value is legal
};

TEST_F(RobustValues, SettingsPastWhatTheFrameLoopHonoursAreCut) {
  auto planes = [] { return (long long)waterPlanes; };
  auto period = [] { return (long long)zelTimerPeriod(); };
  const LimitCase cases[] = {
      {"WorldEnvironment WaterLayers 3 END", planes, 3, ""},
      {"WorldEnvironment WaterLayers 0 END", planes, 0, ""},
      {"WorldEnvironment WaterLayers -2147483648 END", planes, 0,
       "ERROR : WaterLayers -2147483648 outside 0 .. 100: 0 used.\n"},
      {"WorldEnvironment WaterLayers 2147483647 END", planes, ZEL_MAX_WATER_PLANES,
       "ERROR : WaterLayers 2147483647 outside 0 .. 100: 100 used.\n"},
      {"General RefreshFrequencyMSEC 25 END", period, 25, ""},
      {"General RefreshFrequencyMSEC 10000 END", period, 10000, ""},
      {"General RefreshFrequencyMSEC 2147483647 END", period, ZEL_MAX_REFRESH_MS,
       "ERROR : RefreshFrequencyMSEC 2147483647 outside 1 .. 10000: 10000 used.\n"},
      {"General RefreshFrequencyMSEC -2147483648 END", period, 1,
       "ERROR : RefreshFrequencyMSEC -2147483648 outside 1 .. 10000: 1 used.\n"},
  };
  for (const LimitCase& c : cases) {
    fresh();
    runScript(c.script);
    EXPECT_EQ(c.stored(), c.expected) << c.script;
    EXPECT_EQ(errorLines(), c.error) << c.script;
  }
  // A period set behind the reader's back is limited at use as well.
  zelRefreshTime = INT_MAX;
  EXPECT_EQ(zelTimerPeriod(), ZEL_MAX_REFRESH_MS);
}

// One script line must not write more report lines than a grid can use: past
// one per vertex of the largest side a count is the script's mistake (an error
// line); past one per vertex of this side only, the side's limit (a note).
TEST_F(RobustValues, PerturbationCountIsCappedAtTheVertexCount) {
  const double most = (double)ZEL_MAX_SIDE * ZEL_MAX_SIDE;
  const struct {
    std::string count;
    int made;
    const char* error;
    bool note;
  } cases[] = {
      {"5", 5, "", false},
      {"-3", 0, "ERROR : HILL -3 outside 0 .. %.0f: 0 used.\n", false},
      {std::to_string(zelMaxPerts() + 1), zelMaxPerts(), "", true},
      {"2147483647", zelMaxPerts(), "ERROR : HILL 2147483647 outside 0 .. %.0f: %.0f used.\n", true},
      {"99999999999", zelMaxPerts(), "ERROR : HILL 99999999999 outside 0 .. %.0f: %.0f used.\n", true},
  };
  for (const auto& c : cases) {
    fresh();
    runScript("Generation HILL > 0 0 0 0 " + c.count + " END");
    EXPECT_EQ((int)occurrences(logText, "Generated Hill"), c.made) << c.count;
    EXPECT_EQ((int)occurrences(outText, "HILL Perturbation"), c.made) << c.count;
    char expected[128];
    std::snprintf(expected, sizeof expected, c.error, most, most);
    EXPECT_EQ(errorLines(), expected) << c.count;
    EXPECT_EQ(occurrences(logText, "Note : HILL "), c.note ? 1u : 0u) << c.count;
  }
}

// Radii near the int range: the draw pivot + offset must not overflow; with
// pivot and range both INT_MAX the radius is the offset drawn, which is the
// generator state itself (every state lies below 2 x range).
TEST_F(RobustValues, RandomRadiiNearTheIntRangeStayDefined) {
  runScript("Generation SETSEED 1 HILL > 2147483647 2147483647 2147483647 2147483647 1 END");
  uint32_t s = 1;
  s = (uint32_t)rnd32x((int32_t)s);  // u
  s = (uint32_t)rnd32x((int32_t)s);  // v
  uint32_t ur = (uint32_t)rnd32x((int32_t)s);
  uint32_t vr = (uint32_t)rnd32x((int32_t)ur);
  std::string radii = "radii(" + std::to_string(ur) + "," + std::to_string(vr) + ")";
  EXPECT_NE(logText.find(radii), std::string::npos) << logText;

  // A negative pivot with a huge range reaches below INT_MIN: held there.
  fresh();
  runScript("Generation SETSEED 1 HILL > -2147483647 0 2147483647 0 1 END");
  EXPECT_NE(logText.find("radii(-2147483648,0)"), std::string::npos) << logText;

  // Percentages of the side past the int range are held to it.
  fresh();
  runScript("Generation HILL % 2147483647 2147483647 0 0 1 END");
  EXPECT_NE(logText.find("radii(2147483647,2147483647)"), std::string::npos) << logText;
}

TEST_F(RobustValues, CameraControlPointsPastTheFloatRangeHaveAGridPosition) {
  const struct {
    const char* pair;
    int u, v;
  } cases[] = {
      {"-1 1", 0, MAXTERR},
      {"0.5 0", MAXTERR * 3 / 4, MAXTERR / 2},
      {"inf -inf", 2 * MAXTERR, -MAXTERR},
      {"1e30 -1e30", 2 * MAXTERR, -MAXTERR},
      {"nan 3", MAXTERR / 2, 2 * MAXTERR},
  };
  for (const auto& c : cases) {
    fresh();
    runScript(std::string("Camera CameraControlPoints 1 ") + c.pair + " END");
    ASSERT_EQ(zelCamCPs, 1) << c.pair;
    EXPECT_EQ(zelCamPath[0].u, c.u) << c.pair;
    EXPECT_EQ(zelCamPath[0].v, c.v) << c.pair;
  }
}

// The look-ahead target is the control point that many places ahead on the
// closed path, also for a count near the int range.
TEST_F(RobustValues, LookAheadCountNearTheIntRangeWrapsAroundThePath) {
  zelTestFlatGrid();
  for (int count : {2, INT_MAX}) {
    zelCamCPs = 3;
    zelCamPath[0] = {10, 10};
    zelCamPath[1] = {20, 10};
    zelCamPath[2] = {30, 10};
    zelCurrCamCP = 1;
    zelCurrCamIT = 0;
    BzelAutoCam = true;
    BzelCamLookAhead = true;
    zelCamLAcps = count;
    zelUpdateCamera();
    int ahead = (int)((1LL + count) % 3);
    EXPECT_EQ(targx, terrain[zelCamPath[ahead].u][10].x) << count;
  }
}

TEST_F(RobustValues, SunVectorOfNoFiniteLengthLeavesShadowsLitWithOneError) {
  // The script reader keeps non-finite values out; the vector may still be
  // set behind its back, and a zero vector has no direction either.
  const float inf = HUGE_VALF, nan = std::nanf("");
  const zelF4 suns[] = {{inf, 0, 20, 0}, {-inf, inf, 20, 0}, {nan, 0, 20, 0}, {0, 0, 0, 0}};
  for (const zelF4& sun : suns) {
    fresh();
    zelTestFlatGrid();
    terrainShdw[5][5] = 0.7f;
    DL_control[L_SHADOW] = {0, 1, true};
    SunLightPos = sun;
    runScript("WorldEnvironment ShadowsMaxDistance 10 END Generation UPDATESHADOWS END");
    EXPECT_EQ(occurrences(errorLines(), "ERROR : shadows need"), 1u) << sun[0];
    EXPECT_EQ(terrainShdw[5][5], 0.0f) << sun[0];
  }
}

// A number that does not read leaves the text after it whole: the keyword
// that follows a missing number still runs, also when its first letters look
// like the start of "inf", "infinity" or "nan".
TEST_F(RobustValues, MissingNumberLeavesTheNextKeywordUnread) {
  const struct {
    const char* script;
    const char* logged;
  } cases[] = {
      {"Generation SETMAG\nINIT\nEND", "Terrain Set.\n"},
      {"Generation SETMAG\nINTERPOLATE_NOISES 4\nEND", "Noises Interpolated with Wavelength 4\n"},
      {"Generation MULTMAG\nNAME\nINIT\nEND", "Terrain Set.\n"},
      {"Generation THERMAL_EROSION\nINIT\nEND", "Terrain Set.\n"},
      {"Generation SETSEED\nINIT\nEND", "Terrain Set.\n"},
      {"Generation HILL > 1 1 0 0\nINIT\nEND", "Terrain Set.\n"},
      {"Terrain TerrainTextureScaling\nINITDepMaps\nHeightColorLayer 0.5 1 1 1 1\nEND",
       "New HeightColor Layer added (Layer 1, Height: 0.50).\n"},
      {"Terrain HeightColorLayer 0.25\nINITDepMaps\nEND\nGeneration INIT END", "Terrain Set.\n"},
      {"Erosion DropletInertia\nDropletCapacity 3\nEND", "Droplet Capacity set to 3.000.\n"},
  };
  for (const auto& c : cases) {
    fresh();
    zelTestFlatGrid();
    runScript(c.script);
    EXPECT_NE(logText.find(c.logged), std::string::npos) << c.script << "\n" << logText;
  }
  // the setting keeps its value
  fresh();
  zelPertMag = 2.5f;
  runScript("Generation SETMAG\nINIT\nEND");
  EXPECT_EQ(zelPertMag, 2.5f);
}

// Counts of the erosion commands: past the type, past the range, negative,
// NaN or missing, each is one error line and the count used is what the log
// says; nothing wraps.
TEST_F(RobustValues, ErosionCountsAreCheckedNotWrapped) {
  const struct {
    const char* command;
    const char* error;
  } cases[] = {
      {"THERMAL_EROSION 4294967297", "ERROR : THERMAL_EROSION 4294967297 outside 0 .. 10000: 10000 used.\n"},
      {"THERMAL_EROSION 99999999999", "ERROR : THERMAL_EROSION 99999999999 outside 0 .. 10000: 10000 used.\n"},
      {"THERMAL_EROSION 1e6", "ERROR : THERMAL_EROSION 1e6 outside 0 .. 10000: 10000 used.\n"},
      {"THERMAL_EROSION -5", "ERROR : THERMAL_EROSION -5 outside 0 .. 10000: 0 used.\n"},
      {"THERMAL_EROSION nan", "ERROR : THERMAL_EROSION nan is not a number: 0 kept.\n"},
      {"THERMAL_EROSION 3", ""},
      {"THERMAL_EROSION", "ERROR : THERMAL_EROSION: no iteration count, nothing run.\n"},
      {"HYDRAULIC_EROSION >", "ERROR : HYDRAULIC_EROSION: no droplet count, no droplets released.\n"},
      {"HYDRAULIC_EROSION > -5", "ERROR : HYDRAULIC_EROSION -5 outside 0 .. %d: 0 used.\n"},
      {"HYDRAULIC_EROSION > nan", "ERROR : HYDRAULIC_EROSION nan is not a number: 0 kept.\n"},
      {"HYDRAULIC_EROSION % -1", "ERROR : HYDRAULIC_EROSION -1 outside 0 .. 5000: 0 used.\n"},
      {"HYDRAULIC_EROSION > 10", ""},
  };
  for (const auto& c : cases) {
    fresh();
    zelTestFlatGrid();
    terrain[MAXTERR / 2][MAXTERR / 2].z = 5;  // a spike that takes many iterations to settle
    zelErosion.lastThermalRun = {};
    runScript(std::string("Generation ") + c.command + " END");
    char expected[160];
    std::snprintf(expected, sizeof expected, c.error, 50 * MAXTERR * MAXTERR);
    EXPECT_EQ(errorLines(), expected) << c.command;
  }
  // the clamped count is what runs: on a spike that needs more than three
  // iterations, 4294967297 runs the whole 10 000 or until settled, not 1
  fresh();
  zelTestFlatGrid();
  terrain[MAXTERR / 2][MAXTERR / 2].z = 5;
  runScript("Generation THERMAL_EROSION 4294967297 END");
  EXPECT_GT(zelErosion.lastThermalRun.iterations, 3);
  EXPECT_NE(logText.find("Thermal Erosion: " + std::to_string(zelErosion.lastThermalRun.iterations) + " iterations"),
            std::string::npos);
  // "DropletLifetime 4294967346" is not 50 (its low 32 bits)
  fresh();
  runScript("Erosion DropletLifetime 4294967346 END");
  EXPECT_EQ(zelDropLifetime, 1000);
}

// Settings of every section: integers past the int range are out of range
// (clamped with an error line, never wrapped), a NaN keeps the value, and
// the nearest-end settings of the original keywords stay silent.
TEST_F(RobustValues, IntegerSettingsPastTheIntRangeAreClampedNotWrapped) {
  const LimitCase cases[] = {
      {"General RefreshFrequencyMSEC 4294967336 END", [] { return (long long)zelRefreshTime; }, ZEL_MAX_REFRESH_MS,
       "ERROR : RefreshFrequencyMSEC 4294967336 outside 1 .. 10000: 10000 used.\n"},
      {"Camera CameraControlPointsInterpolation 4294967337 END", [] { return (long long)zelCamITcps; }, INT_MAX,
       "ERROR : CameraControlPointsInterpolation 4294967337 outside -2147483648 .. 2147483647: 2147483647 used.\n"},
      {"Camera CameraLookAheadControlPoints 0 END", [] { return (long long)zelCamLAcps; }, 1, ""},
      {"Camera CameraLookAheadControlPoints -99999999999 END", [] { return (long long)zelCamLAcps; }, 1, ""},
      {"Vegetation PolygonPrecision -4294967288 END", [] { return (long long)prec; }, INT_MIN,
       "ERROR : PolygonPrecision -4294967288 outside -2147483648 .. 2147483647: -2147483648 used.\n"},
      {"WorldEnvironment ShadowsAntialiasLevel 65537 END", [] { return (long long)zelShadowBlur; }, 32767,
       "ERROR : ShadowsAntialiasLevel 65537 outside -32768 .. 32767: 32767 used.\n"},
      {"General TerrainMeshAccuracy 0 END", [] { return (long long)finaltprec; }, 1, ""},
      {"Export XCM_LevelOfDetail 1e3 END", [] { return (long long)XCpar.lod; }, 1000, ""},
      {"WorldEnvironment WaterLayers 2.5 END", [] { return (long long)waterPlanes; }, 2,
       "ERROR : WaterLayers 2.5 is not a whole number: 2 used.\n"},
      {"WorldEnvironment WaterHeight nan END", [] { return (long long)(zwater * 10); }, 2,
       "ERROR : WaterHeight nan is not a number: 0.2 kept.\n"},
      {"WorldEnvironment WaterHeight 1e39 END", [] { return (long long)(zwater > 3e38f); }, 1,
       "ERROR : WaterHeight 1e39 outside -3.402823466e+38 .. 3.402823466e+38: 3.402823466e+38 used.\n"},
  };
  for (const LimitCase& c : cases) {
    fresh();
    runScript(c.script);
    EXPECT_EQ(c.stored(), c.expected) << c.script;
    EXPECT_EQ(errorLines(), c.error) << c.script;
  }
}

// A command that would leave a height non-finite is undone with an error
// line: the heights are those before it, and the commands after it run.
TEST_F(RobustValues, CommandsNeverLeaveAHeightNonFinite) {
  const struct {
    const char* commands;
    const char* failing;
    float height;  // the centre height after the script
  } cases[] = {
      {"SETMAG 3e38 RISE RISE", "RISE", 3e38f},
      {"SETMAG 3e38 RISE SCALE", "SCALE", 3e38f},
      {"SETMAG 1e30 MULTMAG 1e30 RISE", "RISE", 0.0f},
      {"SETMAG 2 RISE", nullptr, 2.0f},
  };
  for (const auto& c : cases) {
    fresh();
    zelTestFlatGrid();
    runScript(std::string("Generation ") + c.commands + " UPDATEHEIGHTBOUNDS END");
    for (int u = 0; u < MAXTERR; u++)
      for (int v = 0; v < MAXTERR; v++) ASSERT_TRUE(std::isfinite(terrain[u][v].z)) << c.commands;
    EXPECT_EQ(terrain[MAXTERR / 2][MAXTERR / 2].z, c.height) << c.commands;
    std::string expected =
        c.failing ? std::string("ERROR : ") + c.failing + " would make heights non-finite: the heights are left as "
                                                           "they were.\n"
                  : "";
    EXPECT_EQ(errorLines(), expected) << c.commands;
    EXPECT_NE(logText.find("Height Bounds (Min/Max) Updated.\n"), std::string::npos) << c.commands;
  }
}

TEST_F(RobustValues, ExportDegreeAtTheIntRangeWritesNothing) {
  std::string path = ::testing::TempDir() + "robust_degree.db";
  std::remove(path.c_str());
  const int degrees[] = {INT_MAX, INT_MIN, -1};
  for (int degree : degrees) {
    zelXCMparams p{};
    p.lod = 10;
    p.u_deg = degree;
    p.v_deg = 3;
    logText.clear();
    EXPECT_FALSE(zelExportXCModel(path.c_str(), p)) << degree;
    EXPECT_NE(logText.find("ERROR : NURBS degree " + std::to_string(degree)), std::string::npos) << degree;
    EXPECT_FALSE(std::ifstream(path).good()) << degree;
  }
}

// Text positions are ints: huge or undefined camera positions are held to
// the int range (or 0), ordinary ones truncated.
TEST_F(RobustValues, InfoTextPositionsOfHugeCoordinates) {
  const struct {
    float x;
    int ix;
  } cases[] = {{12.7f, 12}, {-12.7f, -12}, {1e30f, INT_MAX}, {-INFINITY, INT_MIN}, {NAN, 0}};
  for (const auto& c : cases) {
    zelTextLine lines[ZEL_INFO_LINES];
    zelInfoLines(c.x, c.x, c.x, "", "", lines);
    EXPECT_EQ(lines[0].x, c.ix) << c.x;
    EXPECT_EQ(lines[0].z, c.ix) << c.x;
  }
  zelTestFlatGrid();
  zelCPoint = {3, 4};
  terrain[3][4].x = 3e9f;
  EXPECT_EQ(zelPointerLabel().x, INT_MAX);
}

}  // namespace

namespace {

// Every input kept in the fuzz corpus (inputs that once crashed or hung a
// reader) runs through its reader to the end; the sanitizer build of this
// test reports any memory error or undefined conversion on the way.
TEST_F(RobustValues, FuzzCorpusInputsRunToTheirEnd) {
  const std::string corpus = std::string(ZEL_TEST_DATA) + "/../tests/fuzz/corpus/script";
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(corpus)) files.push_back(e.path().string());
  ASSERT_FALSE(files.empty()) << corpus;
  for (const std::string& f : files) {
    fresh();
    zelReadInFile(f.c_str(), "INIT");
    EXPECT_NE(outText.find("MASTER PARSER : Done.\n"), std::string::npos) << f;
    EXPECT_EQ(logText.find("NOT FOUND"), std::string::npos) << f;
  }
}

}  // namespace
