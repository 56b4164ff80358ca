// Guards the stream-power land as a world, not a grid: the same script at
// three grid sides over the same world gives the same land (heights at the
// shared vertices correlate, ranges agree); a plain under uplift reaches its
// steady state in the documented steps, its channels with the law's
// concavity and its border with no ramp or wall; and the heights and figures
// are the same bytes at any thread count, with and without the flood.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/zelpool.h"
#include "script/zelcheck.h"
#include "script/zelin.h"
#include "script/zellimits.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"
#include "terrain/zelgnoise.h"
#include "terrain/zelrivers.h"

namespace {

class RiverWorldTest : public ZelTest {
 protected:
  // Runs the Generation commands (after the Landform keywords) at `side`; returns the heights.
  std::vector<float> runAt(int side, const std::string& landform, const std::string& gen) {
    EXPECT_TRUE(zelSetGridSide(side));
    zelTestFlatGrid();
    zelInitDrainageLayer();
    std::string path = ::testing::TempDir() + "rivers_world.txt";
    std::ofstream(path, std::ios::binary) << "W\nLandform\n" << landform << "\nEND\nGeneration\nINIT\n" << gen
                                          << "\nEND\nENDSCRIPT\n";
    zelReadInFile(path.c_str(), "W");
    if (std::getenv("ZEL_RIVER_TRACE")) {
      size_t at = logText.rfind("Stream Power:");
      if (at != std::string::npos) std::printf("%d: %s", side, logText.substr(at, logText.find('\n', at) - at + 1).c_str());
    }
    return zelGridHeights();
  }
};

struct Range {
  double lo, hi;
};
Range rangeOf(const std::vector<float>& z) {
  auto [lo, hi] = std::minmax_element(z.begin(), z.end());
  return {*lo, *hi};
}

// Correlation of the small land with the large one sampled at its vertices
// (the large side - 1 a multiple of the small one's).
double sharedCorrelation(const std::vector<float>& small, int s, const std::vector<float>& large, int l) {
  const int k = (l - 1) / (s - 1);
  double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0, n = 0;
  for (int u = 0; u < s; u++)
    for (int v = 0; v < s; v++) {
      double a = small[(size_t)u * s + v], b = large[(size_t)u * k * l + v * k];
      sa += a, sb += b, saa += a * a, sbb += b * b, sab += a * b, n++;
    }
  double cov = sab / n - sa / n * sb / n;
  return cov / std::sqrt((saa / n - sa / n * sa / n) * (sbb / n - sb / n * sb / n));
}

// A river land with a hillslope regime (rates in land sides and land areas).
std::string worldLand(double deposition = 0.5) {
  const double c = 1 / 399.0;
  char text[512];
  std::snprintf(text, sizeof text,
                "RiverErodibility 1\nRiverAreaExponent 0.5\nRiverSlopeExponent 1\nRiverUplift 1\n"
                "RiverUpliftShape 1\nRiverDiffusion %g\nRiverChannelArea %g\nRiverDeposition %g\n"
                "RiverTimeStep 10\nRiverJitter 1\nRiverFlood pits\n",
                30 * c * c, 100 * c * c, deposition);
  return text;
}

TEST_F(RiverWorldTest, StepsAreBoundedByTheWorkOfTheGridAndLongRunsSayHowFarTheyAre) {
  struct Case {
    int side, asked;
    const char* error;     // the cut's line, or null
    const char* run;       // the command's report
    bool progress;
  } cases[] = {
      {65, 500, "ERROR : STREAM_POWER steps 500 outside 0 .. 236: 236 used.", "Stream Power: 236 steps;", true},
      {129, 500, "ERROR : STREAM_POWER steps 500 outside 0 .. 60: 60 used.", "Stream Power: 60 steps;", true},
      {129, 30, nullptr, "Stream Power: 30 steps;", true},
      {65, 8, nullptr, "Stream Power: 8 steps;", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("side " + std::to_string(c.side) + ", " + std::to_string(c.asked) + " steps");
    zelLimits.riverWork = 1e6;
    logText.clear(), outText.clear();
    runAt(c.side, "RiverUplift 1\n", "STREAM_POWER " + std::to_string(c.asked));
    if (c.error) EXPECT_NE(logText.find(c.error), std::string::npos) << logText;
    else EXPECT_EQ(logText.find("ERROR"), std::string::npos) << logText;
    EXPECT_NE(logText.find(c.run), std::string::npos) << logText;
    EXPECT_EQ(outText.find("Stream Power: 50% done.\n") != std::string::npos, c.progress) << outText;
    if (c.progress) EXPECT_NE(outText.find("Stream Power: 90% done.\n"), std::string::npos) << outText;
  }
  zelLimits = ZEL_DEFAULT_LIMITS;
}

TEST_F(RiverWorldTest, TheCheckerKnowsTheRiverKeywords) {
  const char* misspelt[][2] = {{"RiverDepositon 0.5", "'RiverDeposition'"},
                               {"RiverChanelArea 0.001", "'RiverChannelArea'"},
                               {"RiverKeepChanels on", "'RiverKeepChannels'"}};
  for (const auto& m : misspelt) {
    std::vector<zelCheckFinding> found =
        zelCheckScriptText(std::string("S\nLandform\n") + worldLand() + m[0] + "\nEND\nENDSCRIPT\n", "");
    ASSERT_EQ(found.size(), 1u) << m[0];
    EXPECT_NE(found[0].message.find(std::string("did you mean ") + m[1]), std::string::npos) << found[0].message;
  }
}

TEST_F(RiverWorldTest, TheSameWorldAtThreeSidesIsTheSameLand) {
  const std::string gen = "SETSEED 5\nGRADIENT_NOISE RIDGED 6 0.5 12\nGRADIENT_NOISE FBM 5 0.3 3\nSTREAM_POWER 20";
  const int sides[] = {65, 129, 257};
  std::vector<float> land[3];
  for (int k = 0; k < 3; k++) land[k] = runAt(sides[k], worldLand(), gen);
  Range top = rangeOf(land[2]);
  for (int k = 0; k < 2; k++) {
    double c = sharedCorrelation(land[k], sides[k], land[2], sides[2]);
    Range r = rangeOf(land[k]);
    if (std::getenv("ZEL_RIVER_TRACE"))
      std::printf("side %d: correlation %.4f, range %.3f against %.3f\n", sides[k], c, r.hi - r.lo, top.hi - top.lo);
    EXPECT_GE(c, 0.97) << "side " << sides[k];
    EXPECT_NEAR(r.hi - r.lo, top.hi - top.lo, 0.1 * (top.hi - top.lo)) << "side " << sides[k];
  }
}

}  // namespace

namespace {

// A plain (small noise) of a 399-unit world at `side`.
std::vector<float> plain(int side, uint32_t seed) {
  std::vector<float> z((size_t)side * side);
  zelNoiseParams np = {ZEL_NOISE_FBM, 6, 0.3, 2.0, 0.5, 0.0, 1.0};
  zelNoiseFill(z.data(), side, 0, 0, 1, 0.5, np, seed);
  return z;
}

zelRiverParams upliftParams(int side) {
  zelRiverParams p;
  p.erodibility = 1, p.areaExp = 0.5, p.slopeExp = 1, p.uplift = 1, p.diffusion = 30, p.timeStep = 10;
  p.jitter = 1, p.seaLevel = -INFINITY, p.channelArea = 100, p.deposition = 0;
  p.cellSize = 399.0 / (side - 1);  // a world 399 units across
  p.floodOnlyPits = true;
  return p;
}

// Least-squares slope of log S against log A over the channel vertices of
// at least `least` cells, S to the receiver: the concavity index.
double concavity(const std::vector<float>& z, const zelDrainage& d, double cellSize, double least) {
  double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (int i = 0; i < d.side * d.side; i++) {
    if (zelIsOutlet(d, i) || d.area[i] < least) continue;
    double s = ((double)z[i] - z[d.receiver[i]]) / (zelReceiverDistance(d, i) * cellSize);
    if (!(s > 0)) continue;
    double x = std::log(d.area[i] * cellSize * cellSize), y = std::log(s);
    n++, sx += x, sy += y, sxx += x * x, sxy += x * y;
  }
  return -(n * sxy - sx * sy) / (n * sxx - sx * sx);
}

// Mean gradient of the two outer rows over that of the land inside them.
double edgeRatio(const std::vector<float>& z, int side) {
  auto at = [&](int u, int v) { return (double)z[(size_t)u * side + v]; };
  double edge = 0, inner = 0, ne = 0, ni = 0;
  for (int u = 0; u < side; u++)
    for (int v = 0; v < side; v++) {
      int u0 = u > 0 ? u - 1 : u, u1 = u < side - 1 ? u + 1 : u, v0 = v > 0 ? v - 1 : v, v1 = v < side - 1 ? v + 1 : v;
      double g = std::hypot((at(u1, v) - at(u0, v)) / (u1 - u0), (at(u, v1) - at(u, v0)) / (v1 - v0));
      int e = std::min(std::min(u, v), std::min(side - 1 - u, side - 1 - v));
      if (e < 2) edge += g, ne++;
      else inner += g, ni++;
    }
  return edge / ne / (inner / ni);
}

TEST_F(RiverWorldTest, UpliftOnAPlainReachesItsSteadyStateWithTheLawsConcavityAndNoEdgeRamp) {
  // 25 steps of 10 time units reach the steady state at every side (docs/natural-land.md).
  for (double G : {0.0, 0.5})
    for (int side : {97, 193}) {
      SCOPED_TRACE("side " + std::to_string(side) + ", deposition " + std::to_string(G));
      std::vector<float> z = plain(side, 7);
      zelRiverParams p = upliftParams(side);
      p.keepChannels = true;
      p.deposition = G;
      zelRiverWork w;
      zelRiverStats st = {};
      for (int s = 0; s < 25; s++) zelStreamPowerStep(z.data(), side, p, 100 + s, w, st);
      double theta = concavity(z, w.d, p.cellSize, 10 * p.channelArea / (p.cellSize * p.cellSize));
      double edge = edgeRatio(z, side);
      if (std::getenv("ZEL_RIVER_TRACE"))
        std::printf("side %d, G %g: theta %.3f, edge %.3f, change %.4f\n", side, G, theta, edge, st.change);
      EXPECT_LT(st.change, 0.02 * p.uplift * p.timeStep) << "still rising or falling";
      EXPECT_NEAR(theta, p.areaExp / p.slopeExp, 0.05);
      EXPECT_NEAR(edge, 1.0, 0.25) << "a ramp or a wall at the border";
      if (G > 0) EXPECT_GT(st.floors, 0.02 * st.eroded) << "deposition lays sediment on the floors";
    }
}

TEST_F(RiverWorldTest, TheSameBytesAtOneTwoEightAndFifteenThreads) {
  const int side = 129;
  std::vector<float> start = plain(side, 3);
  for (int u = 40; u < 60; u++)
    for (int v = 50; v < 70; v++) start[(size_t)u * side + v] -= 6;  // a pit: the flood path too
  std::vector<float> result[4];
  zelRiverStats stats[4];
  const int threads[4] = {1, 2, 8, 15};
  for (int t = 0; t < 4; t++) {
    zelPoolSetThreads(threads[t]);
    result[t] = start;
    zelRiverParams p = upliftParams(side);
    p.deposition = 0.7;
    p.keepChannels = true;
    zelRiverWork w;
    stats[t] = {};
    for (int s = 0; s < 6; s++) zelStreamPowerStep(result[t].data(), side, p, 9 + s, w, stats[t]);
  }
  zelPoolSetThreads(0);
  EXPECT_GT(stats[0].eroded, 0.1 * stats[0].uplifted) << "the rivers must have worked";
  for (int t = 1; t < 4; t++) {
    EXPECT_EQ(result[t], result[0]) << threads[t] << " threads";
    EXPECT_EQ(std::memcmp(&stats[t], &stats[0], sizeof stats[0]), 0) << threads[t] << " threads";
  }
}

}  // namespace
