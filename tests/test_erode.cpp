// Guards the droplet and thermal erosion: the mass balance of the droplets,
// heights that stay finite and in range, the layers agreeing with the heights,
// droplets that follow the slope, the talus rule stopping at its angle, the
// same bytes for the same seed, hostile settings, the script commands and
// keywords, the colour rules (no random draws) and the height-map colours.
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
  static inline float before[MAXTERR][MAXTERR];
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
    const zelDropStats& r = zelLastDropRun;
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
    zelLastDropRun = {};
    const double x0 = C + 0.3, y0 = C + 0.3;
    zelErosionDroplet(x0, y0);
    EXPECT_EQ(zelLastDropRun.dropletsOff, 1) << c.a << " " << c.b;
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
  static zelv3 first[MAXTERR][MAXTERR];
  static float flow[MAXTERR][MAXTERR], sediment[MAXTERR][MAXTERR];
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
  std::memcpy(first, terrain.data(), sizeof first);
  std::memcpy(flow, terrainFlow.data(), sizeof flow);
  std::memcpy(sediment, terrainSediment.data(), sizeof sediment);
  run(99);
  EXPECT_EQ(seedTerr, after);
  EXPECT_EQ(std::memcmp(first, terrain.data(), sizeof first), 0);
  EXPECT_EQ(std::memcmp(flow, terrainFlow.data(), sizeof flow), 0);
  EXPECT_EQ(std::memcmp(sediment, terrainSediment.data(), sizeof sediment), 0);
  run(100);
  EXPECT_NE(std::memcmp(first, terrain.data(), sizeof first), 0) << "another seed gave the same land";
  // two draws per droplet, nothing else
  seedTerr = 5;
  zelHydraulicErosion(7);
  uint32_t s = 5;
  for (int i = 0; i < 14; i++) rnd(&s, 2);
  EXPECT_EQ(seedTerr, s);
}

TEST_F(ErodeTest, HostileSettingsKeepTheLandFinite) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    float* setting;
    float value;
  } cases[] = {{&zelDropInertia, nan},   {&zelDropInertia, 7},        {&zelDropCapacity, inf},
               {&zelDropErosion, -3},    {&zelDropDeposition, nan},   {&zelDropEvaporation, 5},
               {&zelDropGravity, inf},   {&zelDropStartSpeed, -1},    {&zelDropStartWater, nan},
               {&zelDropMinSlope, inf},  {&zelTalusAngle, nan},       {&zelThermalRate, inf},
               {&zelTalusAngle, -90}};
  for (const Case& c : cases) {
    zelResetState();
    zelTestFlatGrid();
    bumpyLand(0.01f);
    zelInitErosionLayers();
    *c.setting = c.value;
    zelDropLifetime = -5;  // read as 0 steps
    zelHydraulicErosion(50);
    zelDropLifetime = 1 << 30;  // read as the step limit
    zelDropRadius = 1 << 30;    // read as the brush limit
    zelHydraulicErosion(50);
    zelThermalErosion(5);
    for (int u = 0; u < M; u++)
      for (int v = 0; v < M; v++) ASSERT_TRUE(std::isfinite(terrain[u][v].z)) << c.value << " at " << u << "," << v;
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
    zelLastDropRun = {};
    zelDropLifetime = 1;  // keeps the capped case quick
    gen(std::string("Generation\n") + c.command + "\nEND\n");
    EXPECT_EQ(zelLastDropRun.droplets, c.droplets) << c.command;
    if (c.droplets) EXPECT_NE(logText.find(c.logged), std::string::npos) << c.command << "\n" << logText;
    else EXPECT_EQ(logText.find(c.logged), std::string::npos) << c.command << "\n" << logText;
  }
  // thermal: count capped, log line; undo copy of the whole grid
  zelTestFlatGrid();
  terrain[C][C].z = 10;
  gen("Generation\nSTOREUNDO\nTHERMAL_EROSION 20000\nEND\n");
  EXPECT_NE(logText.find("ERROR : THERMAL_EROSION: 20000 iterations asked, 10000 run."), std::string::npos);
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
                           "Droplet Capacity set to 3.000.\n", "ERROR : DropletRadius 20 outside 0..8, 8 kept.\n",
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
