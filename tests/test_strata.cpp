// Guards the rock layers: a hard caprock over soft rock stands as a flat
// table behind a steep edge where the same land of one rock is worn into
// slopes; the beds' factors follow their thickness, dip and variation; the
// keywords keep their numbers in range.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "script/zelin.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"
#include "terrain/zelrivers.h"
#include "terrain/zelstrata.h"
#include "terrain/zelworld.h"

namespace {

class StrataTest : public ZelTest {
 protected:
  // Runs the Landform keywords and Generation commands on a flat grid of `side`.
  void run(int side, const std::string& landform, const std::string& gen) {
    ASSERT_TRUE(zelSetGridSide(side));
    zelTestFlatGrid();
    zelInitDrainageLayer();
    std::string path = ::testing::TempDir() + "strata.txt";
    // The same world whatever the program's own side: 400 units across.
    std::ofstream(path, std::ios::binary) << "S\nTerrain\nTerrainWorldExtent 400\nEND\nLandform\n" << landform << "\nEND\nGeneration\nINIT\n" << gen
                                          << "\nEND\nENDSCRIPT\n";
    zelReadInFile(path.c_str(), "S");
  }
};

// Slope in degrees at every interior vertex (central differences, world units).
std::vector<double> slopesInDegrees(const std::vector<float>& z, int side) {
  const double h = 2 * zelCellSpacing();
  std::vector<double> deg(z.size(), 0.0);
  for (int u = 1; u + 1 < side; u++)
    for (int v = 1; v + 1 < side; v++) {
      size_t i = (size_t)u * side + v;
      double gu = (z[i + side] - z[i - side]) / h, gv = (z[i + 1] - z[i - 1]) / h;
      deg[i] = std::atan(std::hypot(gu, gv)) * 180 / 3.14159265358979;
    }
  return deg;
}

// The given share of the slopes of the interior vertices whose height lies in [lo, hi) is below it.
double slopeQuantile(const std::vector<float>& z, int side, double lo, double hi, double share) {
  std::vector<double> deg = slopesInDegrees(z, side), picked;
  for (int u = 1; u + 1 < side; u++)
    for (int v = 1; v + 1 < side; v++) {
      size_t i = (size_t)u * side + v;
      if (z[i] >= lo && z[i] < hi) picked.push_back(deg[i]);
    }
  if (picked.empty()) return NAN;
  std::sort(picked.begin(), picked.end());
  return picked[(size_t)(share * (picked.size() - 1))];
}

const std::string kCaprockRivers =
    "RiverErodibility 0.05\nRiverAreaExponent 0.5\nRiverSlopeExponent 1\nRiverUplift 0\n"
    "RiverDiffusion 0.0000002\nRiverTimeStep 2\nRiverJitter 1\n";
// A table of 10 height units with gentle shoulders; the hard bed from 8 to 10.5.
const char* kTable = "FEATURE PLATEAU 0.5 0.5 0.45 10\nSTREAM_POWER 40";
const char* kCaprock = "StrataErodibility 0.02 1\nStrataBeds 100 0.025\nStrataBase 8\n";

TEST_F(StrataTest, CaprockOverSoftRockStandsAsAFlatTableBehindASteepEdge) {
  const int side = 129;
  run(side, kCaprockRivers, kTable);
  const std::vector<float> one = zelGridHeights();
  run(side, kCaprockRivers + kCaprock, kTable);
  const std::vector<float> capped = zelGridHeights();
  EXPECT_NE(logText.find("Strata Beds set to 100 0.025."), std::string::npos) << logText;
  // The edge: ground just under the cap's base, where the soft rock is cut away beneath it.
  const double edgeCapped = slopeQuantile(capped, side, 6.5, 8.0, 0.5);
  const double edgeOne = slopeQuantile(one, side, 6.5, 8.0, 0.5);
  EXPECT_GT(edgeCapped, 35.0);
  EXPECT_LT(edgeOne, 35.0);
  // Above the edge the cap is a flat table.
  EXPECT_LT(slopeQuantile(capped, side, 9.0, 11.0, 0.5), 3.0);
  size_t onCap = 0;
  for (float h : capped) onCap += h >= 9.0f;
  EXPECT_GT(onCap, capped.size() / 10);
}

struct BedCase {
  const char* name;
  zelStrata s;
  double r, factor;
};

TEST_F(StrataTest, BedsFollowTheirThicknessAndShare) {
  zelStrata beds;
  beds.hard = 0.1, beds.soft = 2, beds.period = 4, beds.hardShare = 0.25, beds.base = 1;
  zelStrata none = beds;
  none.period = 0;
  const BedCase cases[] = {
      {"hard at the base", beds, 1.0, 0.1},       {"hard within its share", beds, 1.9, 0.1},
      {"soft above the share", beds, 2.1, 2.0},   {"hard in the next couplet", beds, 5.5, 0.1},
      {"hard below the base too", beds, -2.5, 0.1}, {"soft just under the base", beds, 0.9, 2.0},
      {"no beds: soft everywhere", none, 1.0, 2.0}, {"a NaN height: soft", beds, NAN, 2.0},
  };
  for (const BedCase& c : cases) EXPECT_DOUBLE_EQ(zelStrataBedFactor(c.s, c.r), c.factor) << c.name;
}

// Thickness variation moves the bed boundaries, by less than a couplet and
// never so far that a hard bed vanishes; the same seed moves them the same.
TEST_F(StrataTest, VariationMovesTheBedsWithinTheirCouplets) {
  zelStrata s;
  s.hard = 0.1, s.soft = 1, s.period = 1, s.hardShare = 0.5, s.variation = 1, s.seed = 7;
  zelStrata plain = s;
  plain.variation = 0;
  int differ = 0;
  for (int k = 0; k < 200; k++) {
    int hard = 0;
    for (int j = 0; j < 100; j++) {
      double r = k + (j + 0.5) / 100;
      hard += zelStrataBedFactor(s, r) == s.hard;
      differ += zelStrataBedFactor(s, r) != zelStrataBedFactor(plain, r);
    }
    EXPECT_GT(hard, 0) << "couplet " << k;
    EXPECT_LT(hard, 100) << "couplet " << k;
  }
  EXPECT_GT(differ, 2000);
  zelStrata again = s;
  EXPECT_EQ(zelStrataBedFactor(s, 12.34), zelStrataBedFactor(again, 12.34));
}

// A dip tilts the beds across the land: a vertex high on the dip side is in
// the bed a vertex lower up-dip holds; the noise field spreads the factors.
TEST_F(StrataTest, DipAndFieldSpreadTheFactorsOverTheLand) {
  const int side = 65;
  zelStrata s;
  s.hard = 0.1, s.soft = 1, s.period = 100, s.hardShare = 0.05, s.base = 0, s.dip = 45;
  zelStrataRun run;
  zelStrataBegin(run, s, side, 1.0, 32, 0, 0);
  std::vector<float> z((size_t)side * side, 0.0f);
  for (int u = 0; u < side; u++)
    for (int v = 0; v < side; v++) z[(size_t)u * side + v] = (float)(-(u - 32) + 2.5);  // a bed-parallel slope
  const float* f = zelStrataFactors(run, z.data());
  for (size_t i = 0; i < z.size(); i++) ASSERT_FLOAT_EQ(f[i], 0.1f) << i;
  zelStrataLift(run, 10, nullptr);  // raised out of the bed
  f = zelStrataFactors(run, z.data());
  for (size_t i = 0; i < z.size(); i++) ASSERT_FLOAT_EQ(f[i], 1.0f) << i;
  s.dip = 0, s.period = 0, s.noise = 2;
  zelStrataBegin(run, s, side, 1.0, 32, 0, 0);
  f = zelStrataFactors(run, z.data());
  auto [lo, hi] = std::minmax_element(f, f + z.size());
  EXPECT_LT(*lo, 0.7f);
  EXPECT_GT(*hi, 1.4f);
}

struct KeyCase {
  const char* line;
  float* target;
  float expected;
  bool error;
};

TEST_F(StrataTest, KeywordsKeepTheirNumbersInRange) {
  const KeyCase cases[] = {
      {"StrataErodibility 0.05 3", &zelStrataHard, 0.05f, false},
      {"StrataErodibility 0 3", &zelStrataHard, 0.001f, true},
      {"StrataBeds 20 1.5", &zelStrataHardShare, 1.0f, true},
      {"StrataBeds -4 0.5", &zelStrataPeriod, 0.0f, true},
      {"StrataDip 95 30", &zelStrataDip, 80.0f, true},
      {"StrataVariation 0.5 99999999", &zelStrataSeed, 16777215.0f, true},
      {"StrataNoise 1 0", &zelStrataNoiseWavelength, 1e-4f, true},
      {"NoiseStopWavelength 0.01", &zelNoiseStopWavelength, 0.01f, false},
      {"NoiseStopWavelength -1", &zelNoiseStopWavelength, 0.0f, true},
  };
  for (const KeyCase& c : cases) {
    logText.clear();
    run(17, c.line, "");
    EXPECT_FLOAT_EQ(*c.target, c.expected) << c.line;
    EXPECT_EQ(logText.find("ERROR") != std::string::npos, c.error) << c.line << "\n" << logText;
  }
  // StrataOFF brings back one rock everywhere, so a script that begins with it makes its own land.
  run(17, "StrataBeds 5 0.3\nStrataNoise 1 0.2\nStrataOFF", "");
  EXPECT_FALSE(zelStrataOn(zelStrataSettings()));
  EXPECT_FLOAT_EQ(zelStrataPeriod, 0.0f);
  EXPECT_FLOAT_EQ(zelStrataHardShare, 0.5f);
  EXPECT_NE(logText.find("Strata off."), std::string::npos);
}

}  // namespace
