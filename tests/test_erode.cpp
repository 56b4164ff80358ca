// Guards the droplet and thermal erosion: the mass balance of the droplets,
// heights that stay finite and in range, the layers agreeing with the heights,
// droplets that follow the slope, the talus rule stopping at its angle, the
// same bytes for the same seed, hostile settings, the script commands and
// keywords, the colour rules (no random draws) and the height-map colours.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>

#include "core/zelrng.h"
#include "render/zelhmap.h"
#include "script/zelin.h"
#include "support/zeltest.h"
#include "terrain/zelcolor.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"
#include "terrain/zelerode.h"
#include "terrain/zelgrid.h"

namespace {

const int M = MAXTERR;
const int C = MAXTERR / 2;

class ErodeTest : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    zelTestFlatGrid();
    before.allocate(M);
  }
  // Smooth bumps of height 0..about 10, a few per side at every grid size,
  // on a tilt of `tilt` height per vertex along u; `phase` shifts them.
  void bumpyLand(float tilt, double phase = 0) {
    const double k = 2 * 3.141592653589793 / (M / 6.0);
    for (int u = 0; u < M; u++)
      for (int v = 0; v < M; v++)
        terrain[u][v].z = (float)(5 + 3 * std::sin(k * u + phase) * std::cos(0.8 * k * v) +
                                  2 * std::sin(1.7 * k * (u + v) + 2 * phase) - tilt * u);
  }
  void keep() {
    for (int u = 0; u < M; u++)
      for (int v = 0; v < M; v++) before[u][v] = terrain[u][v].z;
  }
  double heightSum() const {
    double s = 0;
    for (const zelv3& p : terrain.cells()) s += p.z;
    return s;
  }
  void gen(const std::string& sections) {
    std::string path = ::testing::TempDir() + "erode.txt";
    std::ofstream(path, std::ios::binary) << "ERODE\n" << sections << "\nENDSCRIPT\n";
    zelReadInFile(path.c_str(), "ERODE");
  }
  zelLayer<float> before;  // heights at keep()
};

TEST_F(ErodeTest, DropletsBalanceTheirMassAndKeepHeightsInRange) {
  // A land draining over the border, and a bowl from which nothing can leave.
  struct Case {
    const char* name;
    float tilt;
    bool bowl;
  } cases[] = {{"tilted", 0.02f, false}, {"bowl", 0.0f, true}};
  for (const Case& c : cases) {
    zelTestFlatGrid();
    bumpyLand(c.tilt);
    if (c.bowl)
      for (int u = 0; u < M; u++)
        for (int v = 0; v < M; v++)  // steeper at the rim than any bump, at every grid size
          terrain[u][v].z += 150.0f * ((u - C) * (u - C) + (v - C) * (v - C)) / (C * C);
    zelInitErosionLayers();
    keep();
    float lo = std::numeric_limits<float>::max(), hi = -lo;
    for (int u = 0; u < M; u++)
      for (int v = 0; v < M; v++) lo = std::min(lo, before[u][v]), hi = std::max(hi, before[u][v]);
    double sum0 = heightSum();
    zelHydraulicErosion((long long)M * M / 4);
    const zelDropStats& r = zelErosion.lastDropRun;
    ASSERT_GT(r.eroded, 1.0) << c.name;
    EXPECT_GT(r.deposited, 0.5 * r.eroded) << c.name;
    if (c.bowl) EXPECT_EQ(r.carriedOff, 0.0) << c.name;
    else EXPECT_GT(r.carriedOff, 0.0) << c.name;
    // bookkeeping, and the heights themselves: what left the land is what was carried off
    EXPECT_NEAR(r.eroded, r.deposited + r.carriedOff + r.residue, 1e-9 * r.eroded) << c.name;
    EXPECT_LT(std::fabs(r.residue), 1e-6 * r.eroded) << c.name;
    EXPECT_NEAR(heightSum() - sum0, -(r.carriedOff + r.residue), 1e-5 * r.eroded) << c.name;
    float mostAdded = 0;
    for (int u = 0; u < M; u++)
      for (int v = 0; v < M; v++) mostAdded = std::max(mostAdded, terrainSediment[u][v]);
    for (int u = 0; u < M; u++)
      for (int v = 0; v < M; v++) {
        float z = terrain[u][v].z;
        ASSERT_TRUE(std::isfinite(z)) << c.name << " " << u << "," << v;
        ASSERT_GE(z, lo) << c.name << " " << u << "," << v;
        ASSERT_LE(z, hi + mostAdded) << c.name << " " << u << "," << v;
        ASSERT_NEAR(z - before[u][v], terrainSediment[u][v], 1e-4) << c.name << " " << u << "," << v;
      }
  }
}

TEST_F(ErodeTest, DropletOnAPlaneFollowsTheSlope) {
  // plane z = a u + b v: the droplet runs along (-a, -b) and leaves the grid there
  struct Case {
    float a, b;
    bool erodes;
  } cases[] = {{-0.1f, 0.0f, false}, {0.0f, 0.2f, false}, {-0.05f, -0.05f, false},
               {0.03f, -0.04f, false}, {-0.1f, 0.0f, true}, {0.03f, -0.04f, true}};
  for (const Case& c : cases) {
    zelTestFlatGrid();
    zelInitErosionLayers();
    for (int u = 0; u < M; u++)
      for (int v = 0; v < M; v++) terrain[u][v].z = 50.0f + c.a * u + c.b * v;
    zelDropLifetime = ZEL_MAX_DROP_LIFETIME;
    zelDropErosion = c.erodes ? 0.3f : 0.0f;
    zelDropDeposition = c.erodes ? 0.3f : 0.0f;
    zelErosion.lastDropRun = {};
    const double x0 = C + 0.3, y0 = C + 0.3;
    zelErosionDroplet(x0, y0);
    EXPECT_EQ(zelErosion.lastDropRun.dropletsOff, 1) << c.a << " " << c.b;
    double len = std::hypot(c.a, c.b), dx = -c.a / len, dy = -c.b / len;
    double band = c.erodes ? 2.0 : 0.75;  // its own digging may push it aside a little
    int visited = 0;
    for (int u = 0; u < M; u++)
      for (int v = 0; v < M; v++) {
        if (terrainFlow[u][v] == 0) continue;
        visited++;
        double ru = u - x0, rv = v - y0;
        EXPECT_LT(std::fabs(ru * dy - rv * dx), band) << c.a << " " << c.b << " off the line at " << u << "," << v;
        EXPECT_GT(ru * dx + rv * dy, -1.0) << c.a << " " << c.b << " uphill at " << u << "," << v;
      }
    EXPECT_GT(visited, M / 4) << c.a << " " << c.b;
  }
}

// Under TerrainStretchUV the droplet runs down the world slope: on the plane
// z = a u + b v with spacings su, sv that is the index direction
// (-a / su^2, -b / sv^2), not (-a, -b).
TEST_F(ErodeTest, DropletFollowsTheWorldSlopeOfAStretchedGrid) {
  struct Case {
    float a, b, su, sv;
  } cases[] = {{-0.1f, -0.1f, 4.0f, 1.0f}, {-0.1f, -0.1f, 1.0f, 3.0f}, {0.05f, -0.02f, 0.5f, 2.0f}};
  for (const Case& c : cases) {
    zelTestFlatGrid();
    zelInitErosionLayers();
    for (int u = 0; u < M; u++)
      for (int v = 0; v < M; v++) terrain[u][v].z = 50.0f + c.a * u + c.b * v;
    Ustretch = c.su, Vstretch = c.sv;
    zelDropLifetime = ZEL_MAX_DROP_LIFETIME;
    zelDropErosion = 0, zelDropDeposition = 0;
    const double x0 = C + 0.3, y0 = C + 0.3;
    zelErosionDroplet(x0, y0);
    double dx = -c.a / (c.su * c.su), dy = -c.b / (c.sv * c.sv), len = std::hypot(dx, dy);
    dx /= len, dy /= len;
    int visited = 0;
    for (int u = 0; u < M; u++)
      for (int v = 0; v < M; v++) {
        if (terrainFlow[u][v] == 0) continue;
        visited++;
        double ru = u - x0, rv = v - y0;
        ASSERT_LT(std::fabs(ru * dy - rv * dx), 1.0) << c.su << "," << c.sv << " off the line at " << u << "," << v;
      }
    EXPECT_GT(visited, M / 4) << c.su << "," << c.sv;
  }
}

// Radius r reaches the vertices at distance r: one droplet with radius 1
// digs where radius 0 does not, and the brush counts the vertices within r.
TEST_F(ErodeTest, BrushRadiusReachesTheVerticesAtThatDistance) {
  EXPECT_EQ(zelBrushVertices(0), 1);
  EXPECT_EQ(zelBrushVertices(1), 5);
  EXPECT_EQ(zelBrushVertices(2), 13);
  EXPECT_EQ(zelBrushVertices(ZEL_MAX_DROP_RADIUS), 197);
  int touched[2];
  for (int r = 0; r <= 1; r++) {
    zelTestFlatGrid();
    zelInitErosionLayers();
    for (int u = 0; u < M; u++)
      for (int v = 0; v < M; v++) terrain[u][v].z = 50.0f - 0.2f * u;  // downhill along +u
    zelDropRadius = r;
    zelDropLifetime = 5;
    zelErosionDroplet(C + 0.1, C + 0.1);
    touched[r] = 0;
    bool side = false;
    for (int u = 0; u < M; u++)
      for (int v = 0; v < M; v++)
        if (terrainSediment[u][v] < 0) {
          touched[r]++;
          side = side || v != C;  // the path runs along v = C
        }
    EXPECT_EQ(side, r == 1) << "radius " << r;
  }
  EXPECT_GT(touched[1], touched[0]);
}

// Water evaporates by its share each step: a droplet that ran k steps before
// leaving the grid carries (1 - e)^(k - 1) of its water off.
TEST_F(ErodeTest, EvaporationTakesItsShareEachStep) {
  for (float e : {0.0f, 0.02f, 0.3f}) {
    zelTestFlatGrid();
    zelInitErosionLayers();
    for (int u = 0; u < M; u++)
      for (int v = 0; v < M; v++) terrain[u][v].z = 50.0f - 0.1f * u;
    zelDropEvaporation = e;
    zelDropErosion = 0, zelDropDeposition = 0;
    zelDropLifetime = ZEL_MAX_DROP_LIFETIME;
    zelErosion.lastDropRun = {};
    zelErosionDroplet(C + 0.2, C + 0.2);
    ASSERT_EQ(zelErosion.lastDropRun.dropletsOff, 1) << e;
    double steps = 0;
    for (int u = 0; u < M; u++)
      for (int v = 0; v < M; v++) steps += terrainFlow[u][v];
    EXPECT_NEAR(zelErosion.lastDropRun.waterOff, std::pow(1.0 - e, steps - 1), 1e-9) << e;
  }
}

// The work of one command (droplets x steps x brush vertices) is bounded: a
// flat land keeps the run cheap while the bound is checked on what was asked.
// Long runs print a progress line every tenth.
TEST_F(ErodeTest, DropletWorkIsBoundedAndLongRunsReportProgress) {
  zelTestFlatGrid();
  gen("Erosion\nDropletLifetime 1000\nDropletRadius 8\nDropletEvaporation 0\nEND\n"
      "Generation\nHYDRAULIC_EROSION > 400000\nEND\n");
  long long fit = (long long)(400000 * (ZEL_MAX_DROP_WORK / (400000.0 * 1000 * 197)));
  EXPECT_EQ(zelErosion.lastDropRun.droplets, fit);
  char line[256];
  std::snprintf(line, sizeof line,
                "ERROR : HYDRAULIC_EROSION: 400000 droplets of 1000 steps with a brush of 197 vertices are more "
                "work than one command may take (%.0f): %lld released.\n",
                ZEL_MAX_DROP_WORK, fit);
  EXPECT_NE(logText.find(line), std::string::npos) << logText;
  for (int tenth = 1; tenth <= 9; tenth++)
    EXPECT_NE(outText.find("Hydraulic Erosion: " + std::to_string(10 * tenth) + "% done.\n"), std::string::npos)
        << tenth;
  // within the bound: no error, and a short run prints no progress
  logText.clear(), outText.clear();
  gen("Erosion\nDropletLifetime 50\nDropletRadius 2\nEND\nGeneration\nHYDRAULIC_EROSION > 1000\nEND\n");
  EXPECT_EQ(zelErosion.lastDropRun.droplets, 1000);
  EXPECT_EQ(logText.find("ERROR"), std::string::npos) << logText;
  EXPECT_EQ(outText.find("% done"), std::string::npos) << outText;
}

// Scree never overshoots: in one iteration no vertex ends above the highest
// or below the lowest starting height of its 3 x 3 neighbourhood, a pit fills
// at most halfway from each side, and the height sum is kept.
TEST_F(ErodeTest, ScreeNeverOvershootsIntoPits) {
  struct Case {
    const char* name;
    bool noise;
    float rate;
  } cases[] = {{"pit", false, 0.5f}, {"pit, rate 1", false, 1.0f}, {"white noise", true, 0.5f},
               {"white noise, rate 1", true, 1.0f}};
  for (const Case& c : cases) {
    zelTestFlatGrid();
    uint32_t seed = 11;
    if (c.noise)
      for (int u = 0; u < M; u++)
        for (int v = 0; v < M; v++) terrain[u][v].z = (float)(rnd(&seed, 10000) / 1000.0);
    else
      terrain[C][C].z = -10;
    keep();
    double sum0 = heightSum();
    zelTalusAngle = 38, zelThermalRate = c.rate;
    ASSERT_EQ(zelThermalErosion(1), 1) << c.name;
    for (int u = 0; u < M; u++)
      for (int v = 0; v < M; v++) {
        float lo = before[u][v], hi = lo;
        for (int du = -1; du <= 1; du++)
          for (int dv = -1; dv <= 1; dv++) {
            int uu = u + du, vv = v + dv;
            if (uu < 0 || vv < 0 || uu >= M || vv >= M) continue;
            lo = std::min(lo, before[uu][vv]), hi = std::max(hi, before[uu][vv]);
          }
        ASSERT_LE(terrain[u][v].z, hi) << c.name << " at " << u << "," << v;
        ASSERT_GE(terrain[u][v].z, lo) << c.name << " at " << u << "," << v;
      }
    if (!c.noise) {
      EXPECT_LE(terrain[C][C].z, -5.0f + 1e-5f) << c.name << ": the pit rose past halfway";
      EXPECT_LT(terrain[C][C].z, terrain[C + 1][C].z) << c.name << ": the pit became a spike";
    }
    EXPECT_NEAR(heightSum(), sum0, 1e-6 * std::max(1.0, std::fabs(sum0)) + 1e-3) << c.name;
  }
}

// The talus limit on diagonals is the talus times the diagonal distance: a
// vertex 1.2 above flat ground at 45 degrees sends to its sides only; at 2 it
// sends to the diagonals too. With a stretched grid the distances stretch.
TEST_F(ErodeTest, TalusOnDiagonalsUsesTheDiagonalDistance) {
  struct Case {
    float height, su, sv;
    bool diagonals;
  } cases[] = {{1.2f, 1, 1, false}, {2.0f, 1, 1, true}, {2.1f, 2, 1, false}, {2.4f, 2, 1, true}};
  for (const Case& c : cases) {
    zelTestFlatGrid();
    Ustretch = c.su, Vstretch = c.sv;
    terrain[C][C].z = c.height;
    zelTalusAngle = 45, zelThermalRate = 0.5f;
    ASSERT_EQ(zelThermalErosion(1), 1) << c.height;
    EXPECT_EQ(terrain[C + 1][C + 1].z > 0, c.diagonals) << c.height << " " << c.su;
    EXPECT_EQ(terrain[C - 1][C + 1].z > 0, c.diagonals) << c.height << " " << c.su;
    EXPECT_GT(terrain[C][C + 1].z, 0.0f) << c.height;
  }
}

// Moves below float rounding are no moves: scree on a plateau high enough that
// what slides is lost in rounding stops at once instead of running the count.
TEST_F(ErodeTest, ScreeStopsWhenTheMoveIsBelowFloatNoise) {
  zelTestFlatGrid();
  for (int u = 0; u < M; u++)
    for (int v = 0; v < M; v++) terrain[u][v].z = 10000.0f;
  terrain[C][C].z = std::nextafter(std::nextafter(10000.0f, 1e5f), 1e5f);  // two float steps higher
  zelTalusAngle = 0, zelThermalRate = 0.5f;
  EXPECT_LE(zelThermalErosion(1000), 2);
}

// Interior vertices lower than all eight neighbours, and the mean slope of
// planes with and without stretch.
TEST_F(ErodeTest, PitCountAndMeanSlopeMeasureTheLand) {
  zelTestFlatGrid();
  terrain[10][10].z = -1;         // a pit
  terrain[20][30].z = -2;         // a pit
  terrain[0][5].z = -1;           // on the border: not counted
  terrain[40][40].z = -1;         // shares its floor with a neighbour: not counted
  terrain[40][41].z = -1;
  EXPECT_EQ(zelCountPits(), 2);
  struct Case {
    float a, b, su, sv;
  } cases[] = {{0.0f, 0.0f, 1, 1}, {1.0f, 0.0f, 1, 1}, {0.3f, 0.4f, 1, 1}, {1.0f, 0.0f, 2, 1}, {0.0f, 1.0f, 1, 0.5f}};
  for (const Case& c : cases) {
    zelTestFlatGrid();
    Ustretch = c.su, Vstretch = c.sv;
    for (int u = 0; u < M; u++)
      for (int v = 0; v < M; v++) terrain[u][v].z = c.a * u + c.b * v;
    double expected = std::atan(std::hypot(c.a / c.su, c.b / c.sv)) * 180.0 / 3.141592653589793;
    EXPECT_NEAR(zelMeanSlopeAngle(), expected, 1e-3) << c.a << " " << c.b << " " << c.su;
    EXPECT_EQ(zelCountPits(), 0);
  }
}

TEST_F(ErodeTest, TalusRuleStopsAtTheAngleOnASpike) {
  struct Case {
    float angle;
  } cases[] = {{30.0f}, {45.0f}};
  for (const Case& c : cases) {
    zelTestFlatGrid();
    terrain[C][C].z = 10;
    zelTalusAngle = c.angle;
    zelThermalRate = 0.5f;
    int done = zelThermalErosion(5000);
    EXPECT_LT(done, 5000) << c.angle << ": never settled";
    EXPECT_GT(done, 1) << c.angle;
    double t = std::tan(c.angle * 3.141592653589793 / 180.0), steepest = 0;
    for (int u = 1; u < M - 1; u++)
      for (int v = 1; v < M - 1; v++)
        for (int du = -1; du <= 1; du++)
          for (int dv = -1; dv <= 1; dv++) {
            if (!du && !dv) continue;
            double slope = (terrain[u][v].z - terrain[u + du][v + dv].z) / std::hypot(du, dv);
            ASSERT_LE(slope, t + 1e-3) << c.angle << " at " << u << "," << v;
            steepest = std::max(steepest, slope);
          }
    EXPECT_GT(steepest, t - 0.05) << c.angle << ": flattened below the angle";
    EXPECT_NEAR(heightSum(), 10.0, 1e-3) << c.angle;
    EXPECT_GT(terrain[C][C].z, 1.0f) << c.angle;
    EXPECT_EQ(terrain[0][0].z, 0.0f) << c.angle << ": far ground moved";
  }
  // below the angle nothing moves at all
  zelTestFlatGrid();
  terrain[C][C].z = 0.5f;
  keep();
  zelTalusAngle = 30;
  EXPECT_EQ(zelThermalErosion(100), 0);
  EXPECT_EQ(terrain[C][C].z, 0.5f);
}

TEST_F(ErodeTest, SameSeedGivesTheSameBytes) {
  zelLayer<zelv3> first;
  zelLayer<float> flow, sediment;
  first.allocate(M), flow.allocate(M), sediment.allocate(M);
  auto run = [&](uint32_t seed) {
    zelTestFlatGrid();
    bumpyLand(0.01f, 0.5);
    zelInitErosionLayers();
    seedTerr = seed;
    zelHydraulicErosion((long long)M * M / 8);
    zelThermalErosion(20);
  };
  run(99);
  uint32_t after = seedTerr;
  first.copyFrom(terrain), flow.copyFrom(terrainFlow), sediment.copyFrom(terrainSediment);
  run(99);
  EXPECT_EQ(seedTerr, after);
  EXPECT_EQ(std::memcmp(first.data(), terrain.data(), first.bytes()), 0);
  EXPECT_EQ(std::memcmp(flow.data(), terrainFlow.data(), flow.bytes()), 0);
  EXPECT_EQ(std::memcmp(sediment.data(), terrainSediment.data(), sediment.bytes()), 0);
  run(100);
  EXPECT_NE(std::memcmp(first.data(), terrain.data(), first.bytes()), 0) << "another seed gave the same land";
  // two draws per droplet, nothing else
  seedTerr = 5;
  zelHydraulicErosion(7);
  uint32_t s = 5;
  for (int i = 0; i < 14; i++) rnd(&s, 2);
  EXPECT_EQ(seedTerr, s);
}

// Settings at and past the ends of their ranges, through the reader: the value
// used, the echo of it and the one error line; then erosion with it keeps the
// land finite. A clamp to the wrong end, a wrapped integer or a value echoed
// as typed fails here.
TEST_F(ErodeTest, SettingsPastTheirRangesAreClampedWithAnErrorLine) {
  struct Case {
    const char* line;
    double (*stored)();
    double expected;
    const char* echo;
    const char* error;  // "" when the value is legal
  } cases[] = {
      {"DropletInertia 0.5", [] { return (double)zelDropInertia; }, 0.5f, "Droplet Inertia set to 0.500.", ""},
      {"DropletInertia 1", [] { return (double)zelDropInertia; }, 0.99f, "Droplet Inertia set to 0.990.",
       "ERROR : DropletInertia 1 outside 0 .. 0.99: 0.99 used.\n"},
      {"DropletInertia -1", [] { return (double)zelDropInertia; }, 0, "Droplet Inertia set to 0.000.",
       "ERROR : DropletInertia -1 outside 0 .. 0.99: 0 used.\n"},
      {"DropletErosion 5", [] { return (double)zelDropErosion; }, 1, "Droplet Erosion set to 1.000.",
       "ERROR : DropletErosion 5 outside 0 .. 1: 1 used.\n"},
      {"DropletEvaporation 2", [] { return (double)zelDropEvaporation; }, 1, "Droplet Evaporation set to 1.000.",
       "ERROR : DropletEvaporation 2 outside 0 .. 1: 1 used.\n"},
      {"DropletCapacity inf", [] { return (double)zelDropCapacity; }, 1e6, "Droplet Capacity set to 1000000.000.",
       "ERROR : DropletCapacity inf outside 0 .. 1000000: 1000000 used.\n"},
      {"ThermalRate 1e39", [] { return (double)zelThermalRate; }, 1, "Thermal Rate set to 1.000.",
       "ERROR : ThermalRate 1e39 outside 0 .. 1: 1 used.\n"},
      {"TalusAngle nan", [] { return (double)zelTalusAngle; }, 38, "Talus Angle set to 38.000.",
       "ERROR : TalusAngle nan is not a number: 38 kept.\n"},
      {"TalusAngle 95", [] { return (double)zelTalusAngle; }, 89.9f, "Talus Angle set to 89.900.",
       "ERROR : TalusAngle 95 outside 0 .. 89.9: 89.9 used.\n"},
      {"DropletLifetime 4294967346", [] { return (double)zelDropLifetime; }, ZEL_MAX_DROP_LIFETIME,
       "Droplet Lifetime set to 1000.", "ERROR : DropletLifetime 4294967346 outside 0 .. 1000: 1000 used.\n"},
      {"DropletLifetime 1e6", [] { return (double)zelDropLifetime; }, ZEL_MAX_DROP_LIFETIME,
       "Droplet Lifetime set to 1000.", "ERROR : DropletLifetime 1e6 outside 0 .. 1000: 1000 used.\n"},
      {"DropletLifetime -5", [] { return (double)zelDropLifetime; }, 0, "Droplet Lifetime set to 0.",
       "ERROR : DropletLifetime -5 outside 0 .. 1000: 0 used.\n"},
      {"DropletRadius 99999999999", [] { return (double)zelDropRadius; }, ZEL_MAX_DROP_RADIUS,
       "Droplet Radius set to 8.", "ERROR : DropletRadius 99999999999 outside 0 .. 8: 8 used.\n"},
      {"DropletRadius 2.5", [] { return (double)zelDropRadius; }, 2, "Droplet Radius set to 2.",
       "ERROR : DropletRadius 2.5 is not a whole number: 2 used.\n"},
  };
  for (const Case& c : cases) {
    zelResetState();
    zelTestFlatGrid();
    bumpyLand(0.01f);
    logText.clear();
    gen(std::string("Erosion\n") + c.line + "\nEND\n");
    EXPECT_EQ(c.stored(), c.expected) << c.line;
    EXPECT_NE(logText.find(std::string(c.echo) + "\n"), std::string::npos) << c.line << "\n" << logText;
    size_t err = logText.find("ERROR : ");
    EXPECT_EQ(err == std::string::npos ? "" : logText.substr(err, logText.find('\n', err) - err + 1), c.error)
        << c.line;
    zelDropLifetime = std::min(zelDropLifetime, 60);  // keeps the run quick
    zelHydraulicErosion(200);
    zelThermalErosion(5);
    for (int u = 0; u < M; u++)
      for (int v = 0; v < M; v++) ASSERT_TRUE(std::isfinite(terrain[u][v].z)) << c.line << " at " << u << "," << v;
  }
}

TEST_F(ErodeTest, GenerationCommandsReleaseDropletsAndLog) {
  struct Case {
    const char* command;
    long long droplets;
    const char* logged;
  } cases[] = {
      {"HYDRAULIC_EROSION % 10", (long long)M * M / 10, "droplets,"},
      {"HYDRAULIC_EROSION > 300", 300, "Hydraulic Erosion: 300 droplets"},
      {"HYDRAULIC_EROSION x 300", 0, "Hydraulic"},  // unknown marker: nothing, 300 skipped
      {"HYDRAULIC_EROSION > 1e12", 50LL * M * M, "ERROR : HYDRAULIC_EROSION"},
  };
  for (const Case& c : cases) {
    logText.clear();
    zelTestFlatGrid();
    bumpyLand(0.01f);
    zelErosion.lastDropRun = {};
    zelDropLifetime = 1;  // keeps the capped case quick
    gen(std::string("Generation\n") + c.command + "\nEND\n");
    EXPECT_EQ(zelErosion.lastDropRun.droplets, c.droplets) << c.command;
    if (c.droplets) EXPECT_NE(logText.find(c.logged), std::string::npos) << c.command << "\n" << logText;
    else EXPECT_EQ(logText.find(c.logged), std::string::npos) << c.command << "\n" << logText;
  }
  // thermal: count capped, log line; undo copy of the whole grid
  zelTestFlatGrid();
  terrain[C][C].z = 10;
  gen("Generation\nSTOREUNDO\nTHERMAL_EROSION 20000\nEND\n");
  EXPECT_NE(logText.find("ERROR : THERMAL_EROSION 20000 outside 0 .. 10000: 10000 used.\n"), std::string::npos);
  EXPECT_NE(logText.find("Thermal Erosion: "), std::string::npos);
  EXPECT_NE(logText.find("Terrain Stored for Undo.\n"), std::string::npos);
  EXPECT_EQ(terrainUndo[C][C].z, 10.0f);
  EXPECT_LT(terrain[C][C].z, 10.0f);
}

TEST_F(ErodeTest, SettingsKeywordsStoreAndEcho) {
  gen("Erosion\nDropletInertia 0.25\nDropletCapacity 3\nDropletRadius 20\nDropletLifetime 60\n"
      "TalusAngle 33\nThermalRate 0.4\nHeightMapErosion on\nEND\n"
      "Terrain\nErosionFlowColor 0.1 0.2 0.3 10 500\nErosionSedimentColor 0.9 0.8 0.5 0.05 2\nEND\n");
  EXPECT_FLOAT_EQ(zelDropInertia, 0.25f);
  EXPECT_FLOAT_EQ(zelDropCapacity, 3.0f);
  EXPECT_EQ(zelDropRadius, ZEL_MAX_DROP_RADIUS);
  EXPECT_EQ(zelDropLifetime, 60);
  EXPECT_FLOAT_EQ(zelTalusAngle, 33.0f);
  EXPECT_FLOAT_EQ(zelThermalRate, 0.4f);
  EXPECT_TRUE(BzelHMErosion);
  EXPECT_TRUE(zelFlowCol.on);
  EXPECT_FLOAT_EQ(zelFlowCol.hi, 500.0f);
  EXPECT_TRUE(zelSedimentCol.on);
  EXPECT_FLOAT_EQ(zelSedimentCol.r, 0.9f);
  for (const char* line : {"[] Loading Erosion settings...\n", "Droplet Inertia set to 0.250.\n",
                           "Droplet Capacity set to 3.000.\n", "ERROR : DropletRadius 20 outside 0 .. 8: 8 used.\n",
                           "Droplet Radius set to 8.\n", "Droplet Lifetime set to 60.\n",
                           "Talus Angle set to 33.000.\n", "Height Map Erosion on.\n",
                           "Erosion Flow Color set to (0.10, 0.20, 0.30) from 10.000 to 500.000.\n"})
    EXPECT_NE(logText.find(line), std::string::npos) << line << "\n" << logText;
  gen("Terrain\nErosionColorsOFF\nEND\nErosion\nHeightMapErosion off\nEND\n");
  EXPECT_FALSE(zelFlowCol.on || zelSedimentCol.on || BzelHMErosion);
}

TEST_F(ErodeTest, ColourRulesPaintByTheLayersWithoutRandomDraws) {
  zelTestFlatGrid();
  zshallows = -100;  // land everywhere
  zelDropDensity = 1;
  terrainFlow[10][10] = 1000;        // a gully
  terrainSediment[20][20] = 2;       // fresh sediment
  zelFlowCol = {true, 0.0f, 0.0f, 1.0f, 10, 100};
  zelSedimentCol = {true, 1.0f, 1.0f, 0.0f, 0.1f, 1.0f};
  struct Case {
    int u, v;
    grgba expect;
  } cases[] = {{10, 10, {0, 0, 1, 1}}, {20, 20, {1, 1, 0, 1}}, {30, 30, {0.3f, 0.6f, 0, 1}}};
  for (const Case& c : cases) {
    uint32_t seed = seedTerr;
    zelTerrVertexCol(c.u, c.v);
    const grgba& got = terrainCol[c.u][c.v];
    EXPECT_NEAR(got.r, c.expect.r, 1e-6) << c.u;
    EXPECT_NEAR(got.g, c.expect.g, 0.21) << c.u;  // base green varies by up to 0.2
    EXPECT_NEAR(got.b, c.expect.b, 1e-6) << c.u;
    uint32_t s = seed;
    xrndf(&s, 0.6f, 0.2f);  // the one draw of the base colour's green
    EXPECT_EQ(seedTerr, s) << "the colour rules drew random numbers";
  }
  // halfway on the logarithmic flow scale gives half the colour
  terrainFlow[40][40] = (float)(std::sqrt(11.0 * 101.0) - 1);
  baseTerrainColVar = {0, 0, 0, 0};
  zelTerrVertexCol(40, 40);
  EXPECT_NEAR(terrainCol[40][40].r, 0.15f, 1e-5);
  EXPECT_NEAR(terrainCol[40][40].b, 0.5f, 1e-5);
}

TEST_F(ErodeTest, HeightMapOptionShowsFlowAndSediment) {
  zelTestFlatGrid();
  zelHmin = 0, zelHmax = 1;
  zelDropDensity = 1;
  terrainFlow[5][5] = 5000;
  terrainSediment[6][6] = 5;
  terrainSediment[7][7] = -5;
  grgba plain = zelHMapColor(8, 8);
  BzelHMErosion = true;
  grgba grey = zelHMapColor(8, 8), wet = zelHMapColor(5, 5), fresh = zelHMapColor(6, 6), worn = zelHMapColor(7, 7);
  BzelHMErosion = false;
  EXPECT_EQ(zelHMapColor(5, 5).b, plain.b) << "option off, yet the flow shows";
  EXPECT_TRUE(grey.r == grey.g && grey.g == grey.b);
  EXPECT_GT(wet.b, wet.r + 0.5f);
  EXPECT_GT(fresh.r, fresh.b + 0.3f);
  EXPECT_GT(fresh.g, fresh.b + 0.3f);
  EXPECT_GT(worn.r, worn.g + 0.3f);
}

TEST_F(ErodeTest, NewTerrainClearsTheLayers) {
  bumpyLand(0.01f);
  zelHydraulicErosion(1000);
  ASSERT_GT(zelDropDensity, 0.0f);
  zelInitTerrain(1, 1);
  EXPECT_EQ(zelDropDensity, 0.0f);
  for (int u = 0; u < M; u++)
    for (int v = 0; v < M; v++) ASSERT_TRUE(terrainFlow[u][v] == 0 && terrainSediment[u][v] == 0) << u << "," << v;
}

}  // namespace
