// Guards one world at every side: the same script on grids of 65, 129 and 257
// vertices of one world 64 units across gives the same land after the noise,
// the droplets and the scree (the finer sampled at the coarser's vertices
// correlates at 0.97 or more, the height ranges within 10 %), and the old
// Generation commands put their hills where the own grid has them.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "script/zelin.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"
#include "terrain/zelerode.h"

namespace {

class WorldSizesTest : public ZelTest {
 protected:
  // The heights after running script "S" holding body at side n.
  std::vector<float> landAt(int n, const std::string& body) {
    EXPECT_TRUE(zelSetGridSide(n));
    zelResetState();
    std::string path = ::testing::TempDir() + "world_sizes.txt";
    std::ofstream(path, std::ios::binary) << "S\n" << body << "\nENDSCRIPT\n";
    zelReadInFile(path.c_str(), "S");
    std::vector<float> z;
    for (int u = 0; u < n; u++)
      for (int v = 0; v < n; v++) z.push_back(terrain[u][v].z);
    return z;
  }
  // Runs the script "S" holding body on the grid as it is.
  void run(const std::string& body) {
    std::string path = ::testing::TempDir() + "world_sizes_run.txt";
    std::ofstream(path, std::ios::binary) << "S\n" << body << "\nENDSCRIPT\n";
    zelReadInFile(path.c_str(), "S");
  }
  // The world's sections and then body at 65, 129 and 257: each pair agrees.
  void expectOneLand(const std::string& generation);
};

struct Agreement {
  double correlation, rangeRatio, spreadRatio;  // the ratios finer over coarser; spread: standard deviation
};

// The finer land `fine` (side nf) at the vertices of the coarser (side nc).
Agreement agree(const std::vector<float>& coarse, int nc, const std::vector<float>& fine, int nf) {
  const int k = (nf - 1) / (nc - 1);
  double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
  for (int u = 0; u < nc; u++)
    for (int v = 0; v < nc; v++) {
      double a = coarse[(size_t)u * nc + v], b = fine[(size_t)u * k * nf + (size_t)v * k];
      sa += a, sb += b, saa += a * a, sbb += b * b, sab += a * b;
    }
  const double n = (double)nc * nc;
  const double cov = sab / n - sa / n * sb / n;
  const double va = saa / n - sa / n * sa / n, vb = sbb / n - sb / n * sb / n;
  auto range = [](const std::vector<float>& z) {
    auto [lo, hi] = std::minmax_element(z.begin(), z.end());
    return (double)*hi - *lo;
  };
  return {cov / std::sqrt(va * vb), range(fine) / range(coarse), std::sqrt(vb / va)};
}

const char* const kWorld =
    "Terrain\nTerrainWorldExtent 64\nEND\n"
    "Landform\nNoiseWarp 0.05 0.5\nEND\n";

}  // namespace

void WorldSizesTest::expectOneLand(const std::string& generation) {
  const std::string body = std::string(kWorld) + generation;
  const std::vector<float> l65 = landAt(65, body), l129 = landAt(129, body), l257 = landAt(257, body);
  EXPECT_EQ(logText.find("ERROR"), std::string::npos) << logText.substr(logText.find("ERROR"), 200);
  for (auto [a, na, b, nb] : {std::tuple{&l65, 65, &l129, 129}, {&l129, 129, &l257, 257}, {&l65, 65, &l257, 257}}) {
    const Agreement g = agree(*a, na, *b, nb);
    EXPECT_GE(g.correlation, 0.97) << na << " against " << nb;
    EXPECT_NEAR(g.rangeRatio, 1.0, 0.10) << na << " against " << nb;
  }
}

TEST_F(WorldSizesTest, NoiseDropletsAndScreeGiveOneLandAtEverySide) {
  expectOneLand("Erosion\nDropletForm serial\nTalusAngle 25\nEND\n"
                "Generation\nINIT\nSETSEED 11\nGRADIENT_NOISE RIDGED 6 0.4 14\nHYDRAULIC_EROSION % 100\n"
                "THERMAL_EROSION 150\nEND");
}

// Waits for the stream-power solver that gives one land at every side: with
// the one on main the lands correlate at 0.77 (65 against 129), 0.95 (129
// against 257) and 0.66 (65 against 257). Enable it when that solver lands.
TEST_F(WorldSizesTest, DISABLED_StreamPowerGivesOneLandAtEverySide) {
  expectOneLand("Landform\nRiverUplift 2.5\nRiverUpliftShape 1\nRiverDiffusion 0.000002\nRiverTimeStep 2\nEND\n"
                "Erosion\nDropletForm serial\nTalusAngle 35\nEND\n"
                "Generation\nINIT\nSETSEED 12\nGRADIENT_NOISE RIDGED 6 0.4 14\nSTREAM_POWER 40\n"
                "HYDRAULIC_EROSION % 20\nTHERMAL_EROSION 20\nEND");
}

// The old Generation commands count in vertices of the program's own grid: on
// a grid twice as fine they draw the same hills and filter the same way, so
// the finer land at every other vertex is the own land.
TEST_F(WorldSizesTest, OldCommandsScaleTheirVerticesWithTheSide) {
  const int own = MAXTERR, fine = 2 * (own - 1) + 1;
  // A wave of twelve own cells, worn down by four smoothings to about a fifth.
  const std::string wave = "GRADIENT_NOISE FBM 1 " + std::to_string(12.0 / (own - 1)) + " 10\n";
  struct Case {
    const char* name;
    std::string generation;
  } cases[] = {
      {"hills and valleys", "SETSEED 5\nSETMAG 3\nHILL > 30 30 10 10 25\nVALLEY % 8 8 3 3 10\nSMOOTH > 20 20 0 0 10\n"},
      {"interpolated noise", "SETSEED 6\nRANDOM\nINTERPOLATE_NOISES 16\n"},
      {"smoothing", "SETSEED 7\n" + wave + "APPLYTERRAINFILTER SMOOTHING\nAPPLYTERRAINFILTER SMOOTHING\n"
                                        "APPLYTERRAINFILTER SMOOTHING\nAPPLYTERRAINFILTER SMOOTHING\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string body = std::string("Generation\nINIT\n") + c.generation + "END";
    const std::vector<float> a = landAt(own, body), b = landAt(fine, body);
    const Agreement g = agree(a, own, b, fine);
    EXPECT_GE(g.correlation, 0.97);
    EXPECT_NEAR(g.rangeRatio, 1.0, 0.10);
    EXPECT_NEAR(g.spreadRatio, 1.0, 0.10);
  }
}

// The flow the colour rule reads (droplets that passed, per droplet released
// per square unit and per unit of width) is the same on a plane of one world
// at 65 and 129 vertices.
TEST_F(WorldSizesTest, RelativeFlowReadsTheSameAtEverySide) {
  double mean[2] = {0, 0};
  for (int k = 0; k < 2; k++) {
    const int n = k == 0 ? 65 : 129;
    landAt(n, std::string(kWorld) + "Erosion\nDropletForm serial\nDropletErosion 0\nDropletDeposition 0\nEND\n"
                                    "Generation\nINIT\nEND");
    for (int u = 0; u < n; u++)
      for (int v = 0; v < n; v++) terrain[u][v].z = -0.1f * terrain[u][v].x;  // falling along u
    run("Generation\nSETSEED 3\nHYDRAULIC_EROSION % 100\nEND");
    // Down the slope, away from the side borders: world u 40..56, v 16..48.
    int count = 0;
    for (int u = 0; u < n; u++)
      for (int v = 0; v < n; v++) {
        const double x = u * 64.0 / (n - 1), y = v * 64.0 / (n - 1);
        if (x < 40 || x > 56 || y < 16 || y > 48) continue;
        mean[k] += zelRelativeFlow(u, v), count++;
      }
    mean[k] /= count;
  }
  ASSERT_GT(mean[0], 1.0);
  EXPECT_NEAR(mean[1] / mean[0], 1.0, 0.15) << mean[0] << " at 65, " << mean[1] << " at 129";
}
