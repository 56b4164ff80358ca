// Guards the drainage routing and the stream-power rivers: every vertex drains
// to the border or the sea through its lake, the drainage areas add up, the
// solver reaches the known steady state on a tilted plane and on a cone,
// sediment and height are accounted for, the random routing keeps channels off
// the grid axes, results do not depend on the thread count, and the drainage
// layer, its colour rule and its height-map view.
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "core/zelpool.h"
#include "core/zelrng.h"
#include "render/zelhmap.h"
#include "script/zelin.h"
#include "support/zeltest.h"
#include "terrain/zelcolor.h"
#include "terrain/zeldef.h"
#include "terrain/zelflood.h"
#include "terrain/zelgnoise.h"
#include "terrain/zelgrid.h"
#include "terrain/zellandstats.h"
#include "terrain/zelrivers.h"

namespace {

const int M = MAXTERR;

class RiverTest : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    zelTestFlatGrid();
    zelInitDrainageLayer();
  }
  void run(const std::string& sections) {
    std::string path = ::testing::TempDir() + "rivers.txt";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before it is read back. The label RIV must match the name passed to zelReadInFile; each
    // section in the argument brings its own END, and ENDSCRIPT is added here.
    std::ofstream(path, std::ios::binary) << "RIV\n" << sections << "\nENDSCRIPT\n";
    zelReadInFile(path.c_str(), "RIV");
  }
};

// Returns side * side heights row by row, vertex (u, v) at u * side + v, the layout the routing
// and solver calls below index by. The tests count on equal arguments giving equal land.
std::vector<float> noiseLand(int side, double amplitude, uint32_t seed) {
  std::vector<float> z((size_t)side * side);
  zelNoiseParams p = {ZEL_NOISE_FBM, 6, 0.4, 2.0, 0.5, 0.0, 1.0};
  zelNoiseFill(z.data(), side, 0, 0, 1, amplitude, p, seed);
  return z;
}

// A land one world unit across at `side`.
zelRiverParams steadyParams(double n, int side) {
  zelRiverParams p;
  // A row of side vertices has side - 1 gaps: side 41 gives cells of 1 / 40 = 0.025.
  p.cellSize = 1.0 / (side - 1);
  p.erodibility = 2;
  p.areaExp = 0.5;
  p.slopeExp = n;
  p.uplift = 1;
  // The closed formula in expectSteadySlopes balances uplift against river erosion alone, so
  // diffusion has to stay off for it to hold; tests that need hillslopes switch it on themselves.
  p.diffusion = 0;
  p.timeStep = 0.5;
  p.jitter = 0;
  // No finite height is at or below this level, which leaves the border as the place where water
  // leaves the land.
  p.seaLevel = -INFINITY;
  return p;
}

// Checks the drainage tree of d: stack order, receivers, areas.
void expectDrainsToOutlets(const zelDrainage& d, const std::vector<float>& z) {
  const int n = d.side * d.side;
  ASSERT_EQ((int)d.order.size(), n) << "a vertex is in no tree (a loop or a dead end)";
  // The inverse of the stack order: place[i] is the position of vertex i. With exactly n entries
  // and no repeats, the order must hold each vertex once.
  std::vector<int> place(n, -1);
  for (int k = 0; k < n; k++) {
    ASSERT_EQ(place[d.order[k]], -1) << "vertex listed twice";
    place[d.order[k]] = k;
  }
  double outletArea = 0;
  for (int i = 0; i < n; i++) {
    int r = d.receiver[i];
    // An outlet is its own receiver, and its area counts all vertices that drain through it,
    // itself included. Summed over the outlets this must give n, since each vertex supplies one
    // unit of water.
    if (r == i) {
      outletArea += d.area[i];
      continue;
    }
    ASSERT_LT(place[r], place[i]) << "receiver after its donor";
    // The filled surface is compared, not the ground: water crossing a lake may pass over ground
    // that rises towards the spill point, while the lake's surface does not rise.
    EXPECT_LE(d.filled[r], d.filled[i]) << "water runs uphill at " << i;
    EXPECT_GE(d.filled[i], z[i]);
    // Dividing by side gives u and the remainder gives v, so these two checks keep the receiver
    // among the eight neighbours. At side 150, index 11325 is vertex (75, 75).
    EXPECT_LE(std::abs(r / d.side - i / d.side), 1);
    EXPECT_LE(std::abs(r % d.side - i % d.side), 1);
  }
  EXPECT_DOUBLE_EQ(outletArea, n) << "all the water must reach an outlet";
}

TEST_F(RiverTest, EveryVertexDrainsToTheBorderOrTheSeaThroughItsLake) {
  for (float sea : {-INFINITY, -5.0f}) {
    std::vector<float> z = noiseLand(150, 10, 3);
    // a closed crater in the middle: a lake that must fill and spill
    for (int u = 0; u < 150; u++)
      for (int v = 0; v < 150; v++) {
        double r = std::hypot(u - 75, v - 75);
        // The floor within 20 vertices of the centre drops by 15 and a ring from 20 to 25 rises by
        // 8, which closes the basin.
        z[(size_t)u * 150 + v] += r < 20 ? -15 : r < 25 ? 8 : 0;
      }
    zelDrainage d;
    zelComputeDrainage(z.data(), 150, sea, 1.0, 77, d);
    expectDrainsToOutlets(d, z);
    if (sea < -100) {  // with a sea, the crater floor is sea
      EXPECT_GT(d.filled[75 * 150 + 75], z[75 * 150 + 75] + 5) << "the crater holds a lake";
    }
    // With the sea at -INFINITY no vertex of this finite land passes the test below, so the loop
    // has an effect in the -5 case.
    for (int i = 0; i < 150 * 150; i++)
      if (z[i] <= sea) {
        EXPECT_TRUE(zelIsOutlet(d, i)) << "the sea ends every river";
      }
  }
}

TEST_F(RiverTest, FlatsAndHostileHeightsStillDrain) {
  std::vector<float> flat(64 * 64, 3.0f);
  std::vector<float> hostile = noiseLand(64, 5, 9);
  // A NaN height makes every ordered comparison false, so expectDrainsToOutlets would fail on
  // filled >= z here. This test checks instead that all 4096 vertices are in the order and that
  // their water reaches outlets.
  hostile[20 * 64 + 20] = NAN;
  hostile[30 * 64 + 31] = INFINITY;
  hostile[40 * 64 + 10] = -INFINITY;
  for (const std::vector<float>* z : {&flat, &hostile})
    for (double jitter : {0.0, 1.0}) {
      zelDrainage d;
      zelComputeDrainage(z->data(), 64, -INFINITY, jitter, 1, d);
      ASSERT_EQ((int)d.order.size(), 64 * 64);
      double outletArea = 0;
      for (int i = 0; i < 64 * 64; i++)
        if (zelIsOutlet(d, i)) outletArea += d.area[i];
      EXPECT_EQ(outletArea, 64 * 64);
    }
}

// Runs the solver until nothing changes; returns the largest change of the last step.
double runToSteadyState(std::vector<float>& z, int side, const zelRiverParams& p, zelDrainage& d) {
  zelRiverStats st = {};
  zelRiverWork w;
  double change = 0;
  // The cap ends a run that does not settle. The caller must therefore test the returned change;
  // the loop stops below 1e-6 and the caller accepts up to 1e-5.
  for (int s = 0; s < 3000; s++) {
    std::vector<float> before = z;
    zelStreamPowerStep(z.data(), side, p, 1, w, st);
    change = 0;
    for (size_t i = 0; i < z.size(); i++) change = std::fmax(change, std::fabs(z[i] - before[i]));
    if (change < 1e-6) break;
  }
  // Routes the water once more over the final heights, so that the receivers and areas in d belong
  // to the same land the slopes are measured on.
  zelComputeDrainage(z.data(), side, p.seaLevel, p.jitter, 1, d);
  return change;
}

// At steady state every slope to a receiver is (U / (K A^m))^(1/n).
void expectSteadySlopes(const std::vector<float>& z, const zelDrainage& d, const zelRiverParams& p) {
  const double dx = p.cellSize;
  int checked = 0;
  for (int i = 0; i < d.side * d.side; i++) {
    // An outlet is its own receiver, so there is no slope to measure.
    if (zelIsOutlet(d, i)) continue;
    double slope = ((double)z[i] - z[d.receiver[i]]) / (zelReceiverDistance(d, i) * dx);
    // Areas are counted in vertices; dx * dx turns them into the world units the formula uses.
    double a = d.area[i] * dx * dx;
    // With side 41 and the steady parameters, 100 vertices cover 100 * 0.025 * 0.025 = 0.0625,
    // whose root is 0.25. The slope is then 1 / (2 * 0.25) = 2 for n = 1 and the root of 2, about
    // 1.414, for n = 2.
    double expect = std::pow(p.uplift / (p.erodibility * std::pow(a, p.areaExp)), 1 / p.slopeExp);
    ASSERT_NEAR(slope, expect, 2e-3 * expect) << "vertex " << i << ", area " << d.area[i];
    checked++;
  }
  EXPECT_GT(checked, 0);
}

TEST_F(RiverTest, TiltedPlaneAndConeReachTheKnownSteadyState) {
  const int side = 41;
  for (double n : {1.0, 2.0})
    for (int shape = 0; shape < 2; shape++) {
      std::vector<float> z((size_t)side * side);
      for (int u = 0; u < side; u++)
        for (int v = 0; v < side; v++)
          z[(size_t)u * side + v] =
              shape == 0 ? (float)(0.05 * u + 0.001 * v) : (float)(2 - 0.1 * std::hypot(u - 20, v - 20));
      zelRiverParams p = steadyParams(n, side);
      zelDrainage d;
      double change = runToSteadyState(z, side, p, d);
      ASSERT_LT(change, 1e-5) << (shape ? "cone" : "plane") << ", n " << n;
      expectDrainsToOutlets(d, z);
      expectSteadySlopes(z, d, p);
    }
}

TEST_F(RiverTest, SedimentAndHeightAreAccountedFor) {
  const int side = 120;
  std::vector<float> z = noiseLand(side, 20, 5);
  for (int u = 0; u < side; u++)
    for (int v = 0; v < side; v++)
      if (std::hypot(u - 60, v - 60) < 12) z[(size_t)u * side + v] -= 25;  // a pit for a lake
  for (double G : {0.0, 1.0}) {
    std::vector<float> land = z;
    zelRiverParams p = steadyParams(1, side);
    p.jitter = 1;
    p.diffusion = 1e-5;
    p.uplift = 0.5;
    p.deposition = G;
    double before = 0, after = 0;
    for (float h : land) before += h;
    // Zeroed once per deposition value, not per step: the totals must cover all 20 steps to match
    // the height sums taken before and after them.
    zelRiverStats st = {};
    zelRiverWork w;
    for (int s = 0; s < 20; s++) zelStreamPowerStep(land.data(), side, p, 100 + s, w, st);
    for (float h : land) after += h;
    EXPECT_GT(st.eroded, 0);
    EXPECT_GT(st.deposited, 0) << "the lake must catch sediment";
    if (G > 0) {
      EXPECT_GT(st.floors, 0.05 * st.eroded) << "deposition lays sediment on the river floors";
    } else {
      EXPECT_EQ(st.floors, 0);
    }
    EXPECT_NEAR(st.eroded, st.floors + st.deposited + st.carriedOff, 1e-9 * st.eroded) << "sediment lost or made";
    // Sediment carried off the land is missing from this sum because it is already part of the
    // eroded total and is laid down nowhere. Heights are stored as floats, so the tolerance is far
    // wider than for the sediment balance above.
    EXPECT_NEAR(after - before,
                st.uplifted - st.eroded + st.floors + st.deposited + st.diffused + st.edges, 1e-3 * st.uplifted);
    for (float h : land) ASSERT_TRUE(std::isfinite(h));
  }
}

TEST_F(RiverTest, RandomReceiversFollowTheTrueSlopeDirection) {
  // A plane falling towards 30 degrees: steepest descent to one of eight
  // neighbours sends all water along 45 degrees; the random choice between
  // the two neighbours of the facet must keep the mean direction at 30.
  const int side = 200;
  const double a = 30 * 3.14159265358979 / 180;
  std::vector<float> z((size_t)side * side);
  for (int u = 0; u < side; u++)
    for (int v = 0; v < side; v++) z[(size_t)u * side + v] = (float)(-(u * std::cos(a) + v * std::sin(a)) * 0.1);
  double angle[2];
  // The index doubles as the jitter value: 0 for steepest descent, 1 for the random choice.
  for (int j = 0; j < 2; j++) {
    zelDrainage d;
    zelComputeDrainage(z.data(), side, -INFINITY, j, 1234, d);
    double su = 0, sv = 0;
    // Adds up the grid steps from each vertex to its receiver; the angle of the sum is the mean
    // flow direction, measured from the u axis.
    for (int i = 0; i < side * side; i++)
      if (!zelIsOutlet(d, i)) su += d.receiver[i] / side - i / side, sv += d.receiver[i] % side - i % side;
    angle[j] = std::atan2(sv, su) * 180 / 3.14159265358979;
  }
  // Per unit of length the plane falls in proportion to cos 30 = 0.866 along u, but (0.866 + 0.5)
  // / 1.414 = 0.966 along the diagonal, so the diagonal wins everywhere inside. A mean of 30
  // degrees needs about 58 percent diagonal steps, as tan 30 = 0.577.
  EXPECT_NEAR(angle[0], 45, 0.5) << "without jitter the water takes the nearest of the eight directions";
  EXPECT_NEAR(angle[1], 30, 1.0) << "with jitter the mean flow must follow the slope";
}

TEST_F(RiverTest, RiverLandWithHillslopesHasNoAxisBias) {
  const int side = 256;
  std::vector<float> z = noiseLand(side, 20, 11);
  zelRiverParams p = steadyParams(1, side);
  p.erodibility = 1;
  p.uplift = 1.5;
  p.timeStep = 1;
  p.diffusion = 2e-6;
  p.jitter = 1;
  zelRiverStats st = {};
  zelRiverWork w;
  for (int s = 0; s < 80; s++) zelStreamPowerStep(z.data(), side, p, 500 + s, w, st);
  EXPECT_LE(zelAxisShare(z.data(), side, -INFINITY), 0.125);
  // Keeps the axis check meaningful: land the rivers had hardly touched would still show mostly
  // the starting noise.
  EXPECT_GT(st.eroded, 0.1 * st.uplifted) << "the rivers must have cut into the land";
}

TEST_F(RiverTest, TheSameSeedGivesTheSameLandWithAnyThreadCount) {
  std::vector<float> result[2];
  for (int t = 0; t < 2; t++) {
    zelPoolSetThreads(t == 0 ? 1 : 7);
    // The noise is made inside the loop, so its filling is compared between 1 and 7 threads as
    // well as the solver. Both runs use step seeds 0 to 9, and the results must match exactly,
    // without a tolerance.
    result[t] = noiseLand(97, 15, 8);
    zelRiverParams p = steadyParams(1, 97);
    p.jitter = 1;
    p.diffusion = 1e-5;
    zelRiverStats st = {};
    zelRiverWork w;
    for (int s = 0; s < 10; s++) zelStreamPowerStep(result[t].data(), 97, p, s, w, st);
  }
  // Lifts the forced count so that later tests do not inherit 7 threads.
  zelPoolSetThreads(0);
  EXPECT_EQ(result[0], result[1]);
}

TEST_F(RiverTest, ScriptFillsTheDrainageLayerAndInitClearsIt) {
  run("Landform\nRiverUplift 1\nRiverDiffusion 0.000001\nEND\n"
      "Generation\nSETSEED 3\nINIT\nGRADIENT_NOISE FBM 6 0.5 10\nSTREAM_POWER 5\nEND\n");
  ASSERT_EQ(terrainDrainage.count(), (size_t)zelGridSide() * zelGridSide());
  double most = 0;
  for (float a : terrainDrainage.cells()) most = std::fmax(most, a);
  EXPECT_GT(most, 0.001) << "rivers gather water from a share of the land";
  // The layer holds each vertex's drainage area as a share of the whole land, hence the upper
  // limit of 1.
  EXPECT_LE(most, 1.0);
  EXPECT_NE(logText.find("Stream Power: 5 steps; uplift "), std::string::npos) << logText;
  run("Generation\nINIT\nEND\n");
  for (float a : terrainDrainage.cells()) ASSERT_EQ(a, 0.0f);
}

TEST_F(RiverTest, RiverColourDrawsNothingAndPaintsTheChannels) {
  run("Generation\nSETSEED 3\nGRADIENT_NOISE FBM 6 0.5 10\nSTREAM_POWER 3\nEND\n");
  int wet = 0;
  // Finds the first river vertex off the border that is neither in a lake nor at or below the
  // water level. Since u and v start at 1, the packed index u * M + v cannot be 0, so 0 can mean
  // that none was found.
  for (int u = 1; u < M - 1 && !wet; u++)
    for (int v = 1; v < M - 1 && !wet; v++)
      if (zelDrainageAt(u, v) >= 0.02f && zelLakeDepthAt(u, v) == 0 && terrain[u][v].z > zwater) wet = u * M + v;
  ASSERT_GT(wet, 0);
  int u = wet / M, v = wet % M;
  seedTerr = 11;
  zelTerrVertexCol(u, v);
  grgba plain = terrainCol[u][v];
  uint32_t afterPlain = seedTerr;
  // The same seed as for the plain colour: equal seeds afterwards show that both calls drew
  // equally many numbers.
  seedTerr = 11;
  // The last value, 0.02, equals the drainage the search above asked for, so the chosen vertex is
  // expected to show the river colour unmixed, with blue at 1.
  zelRiverCol = {true, 0.0f, 0.0f, 1.0f, 0.0005f, 0.02f};
  zelTerrVertexCol(u, v);
  EXPECT_EQ(seedTerr, afterPlain) << "the river colour must not draw";
  EXPECT_FLOAT_EQ(terrainCol[u][v].b, 1.0f) << "a big river takes the full colour";
  EXPECT_NE(terrainCol[u][v].r, plain.r);

  BzelHMRivers = true;
  grgba river = zelHMapColor(u, v);
  EXPECT_GT(river.b, river.r + 0.3f) << "rivers show blue in the height map: " << river.r << " " << river.g << " "
                                      << river.b << " at " << u << " " << v;
}

TEST_F(RiverTest, MeasuresOfKnownLand) {
  const int side = 128;
  std::vector<float> ramp((size_t)side * side), ridges((size_t)side * side);
  for (int u = 0; u < side; u++)
    for (int v = 0; v < side; v++) {
      ramp[(size_t)u * side + v] = (float)u;
      ridges[(size_t)u * side + v] = (float)(5 * std::sin(u * 0.3));
    }
  // The ramp runs evenly from 0 to 127 with a mean of 63.5, so (mean - lowest) / (highest -
  // lowest) = 63.5 / 127 = 0.5.
  EXPECT_NEAR(zelHypsometricIntegral(ramp.data(), side, -INFINITY), 0.5, 1e-9);
  EXPECT_NEAR(zelAxisShare(ridges.data(), side, -INFINITY), 1.0, 1e-9) << "slopes all along u";
  std::vector<float> z = noiseLand(side, 10, 4);
  double fine = zelSpectrumSlope(z.data(), side);
  EXPECT_LT(fine, -2) << "fractal noise loses power towards small scales";
}

}  // namespace
