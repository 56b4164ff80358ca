// Guards the command limits: the droplet, scree and stream-power commands
// read their limit from zelLimits, so a harness that lowers it (the fuzz
// targets) bounds their work for real, and a command past it is cut on its
// usual path, with its error line naming the lowered limit.
#include <cstdio>
#include <fstream>
#include <string>

#include "script/zelin.h"
#include "script/zellimits.h"
#include "support/zeltest.h"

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
      {"THERMAL_EROSION 50", {ZEL_MAX_DROP_WORK, 5, ZEL_MAX_RIVER_WORK},
       "ERROR : THERMAL_EROSION 50 outside 0 .. 5: 5 used.\n", "Thermal Erosion: "},
      {"STREAM_POWER 20", {ZEL_MAX_DROP_WORK, ZEL_MAX_THERMAL_ITERATIONS, 3.5 * MAXTERR * MAXTERR},
       "ERROR : STREAM_POWER: 20 steps outside 0..3, 3 run.\n", "Stream Power: 3 steps;"},
      {"HYDRAULIC_EROSION > 1000", {1e5, ZEL_MAX_THERMAL_ITERATIONS, ZEL_MAX_RIVER_WORK},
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
  zelLimits = {1e5, 4, ZEL_MAX_RIVER_WORK};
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

}  // namespace
