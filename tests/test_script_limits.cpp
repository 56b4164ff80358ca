// Guards the command limits: the droplet, scree and stream-power commands
// read their limit from zelLimits, so a harness that lowers it (the fuzz
// targets) bounds their work for real, and a command past it is cut on its
// usual path, with its error line naming the lowered limit.
#include <cstdio>
#include <fstream>
#include <string>

#include "script/zelin.h"
#include "core/zelfile.h"
#include "script/zellimits.h"
#include "support/zeltest.h"
#include "terrain/zelworld.h"

namespace {

class ScriptLimitsTest : public ZelTest {
 protected:
  void TearDown() override {
    zelLimits = ZEL_DEFAULT_LIMITS;
    ZelTest::TearDown();
  }
  void gen(const std::string& commands) {
    std::string path = ::testing::TempDir() + "limits.txt";
    std::ofstream(path, std::ios::binary) << "GEN\nGeneration\nINIT\nRANDOM\nSETMAG 20\nRISE\n"
                                          << commands << "\nEND\nENDSCRIPT\n";
    zelReadInFile(path.c_str(), "GEN");
  }
};

TEST_F(ScriptLimitsTest, LoweredLimitsCutEachLongCommand) {
  struct Case {
    const char* command;
    zelCommandLimits limits;
    const char* error;  // the cut's error line
    const char* ran;    // the command's report of what it did
  } cases[] = {
      {"THERMAL_EROSION 50", {ZEL_MAX_DROP_WORK, 5, ZEL_MAX_RIVER_WORK, 0},
       "ERROR : THERMAL_EROSION 50 outside 0 .. 5: 5 used.\n", "Thermal Erosion: "},
      {"STREAM_POWER 20", {ZEL_MAX_DROP_WORK, ZEL_MAX_THERMAL_ITERATIONS, 3.5 * MAXTERR * MAXTERR, 0},
       "ERROR : STREAM_POWER steps 20 outside 0 .. 3: 3 used.\n", "Stream Power: 3 steps;"},
      {"HYDRAULIC_EROSION > 1000", {1e5, ZEL_MAX_THERMAL_ITERATIONS, ZEL_MAX_RIVER_WORK, 0},
       "are more work than one command may take (100000): ", "Hydraulic Erosion: "},
  };
  for (const Case& c : cases) {
    logText.clear();
    zelLimits = c.limits;
    gen(c.command);
    EXPECT_NE(logText.find(c.error), std::string::npos) << c.command << ":\n" << logText;
    EXPECT_NE(logText.find(c.ran), std::string::npos) << c.command << ":\n" << logText;
  }
}

TEST_F(ScriptLimitsTest, ThermalAndDropletCutsRunNoMoreThanTheLimit) {
  zelLimits = {1e5, 4, ZEL_MAX_RIVER_WORK, 0};
  gen("THERMAL_EROSION 10000\nHYDRAULIC_EROSION > 100000");
  int iterations = -1;
  long long droplets = -1;
  size_t at = logText.find("Thermal Erosion: ");
  ASSERT_NE(at, std::string::npos) << logText;
  ASSERT_EQ(std::sscanf(logText.c_str() + at, "Thermal Erosion: %d iterations", &iterations), 1);
  at = logText.find("Hydraulic Erosion: ");
  ASSERT_NE(at, std::string::npos) << logText;
  ASSERT_EQ(std::sscanf(logText.c_str() + at, "Hydraulic Erosion: %lld droplets", &droplets), 1);
  EXPECT_LE(iterations, 4);
  EXPECT_GT(droplets, 0);
  EXPECT_LE(zelDropWork(droplets), 1e5);
}

// The shipped rain asks for 1.25 droplets per vertex of the own land's area
// (zelworld), each running further on a finer grid: at 8193 once
// 83.9 million, more than the fixed amount of work one command may
// do, so a plain batch run was cut and failed. A grid of 129 stands in for
// 8193: the fixed amount is shrunk as the grid is, the work allowed per
// vertex is the built-in one, and the shipped script must run whole.
TEST_F(ScriptLimitsTest, ShippedRainRunsWholeAtTheLargestSide) {
  constexpr int kSide = 129, kLargest = 8193;
  ASSERT_TRUE(zelSetGridSide(kSide));
  zelLimits = ZEL_DEFAULT_LIMITS;
  zelLimits.dropWork = ZEL_MAX_DROP_WORK * ((double)kSide * kSide) / ((double)kLargest * kLargest);
  zelSetDataDir(ZEL_TEST_DATA);
  zelReadInFile("zm_main.txt", "INIT");
  zelReadInFile("zm_env.txt", "DEFAULT_ENVIRONMENT");
  zelReadInFile("zm_filters.txt", "RAIN_EROSION");
  zelSetDataDir("");
  EXPECT_EQ(logText.find("ERROR"), std::string::npos) << logText;
  long long droplets = -1;
  size_t at = logText.find("Hydraulic Erosion: ");
  ASSERT_NE(at, std::string::npos) << logText;
  ASSERT_EQ(std::sscanf(logText.c_str() + at, "Hydraulic Erosion: %lld droplets", &droplets), 1);
  EXPECT_EQ(droplets, (long long)(1.25 * zelOwnVerticesOfLand()));
}

// With the built-in limits, the rain's droplets at each documented side are
// within what one command may do there, and a rain of 50 droplets per vertex
// (the most a count may ask for) is still cut at the largest.
TEST_F(ScriptLimitsTest, BuiltInDropletLimitFollowsTheSide) {
  for (int side : {2, 100, 400, 4097, 8193}) {
    const double vertices = (double)side * side;
    EXPECT_LE(zelDropWork((long long)(1.25 * vertices)), zelDropWorkLimit(vertices)) << side;
    EXPECT_GE(zelDropWorkLimit(vertices), ZEL_MAX_DROP_WORK) << side;
  }
  EXPECT_GT(zelDropWork(50LL * 8193 * 8193), zelDropWorkLimit(8193.0 * 8193));
}

}  // namespace
