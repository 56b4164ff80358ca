// Guards the terrain filters (conditions, sweep bounds, in-place sweeps, the smoothing scratch grid, ridging, deposition, reserved values) and the magnetic vertex adaption with its zero-importance guard.
#include <cmath>
#include <cstring>
#include <sstream>

#include "core/zelinterpol.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"
#include "terrain/zelnoise.h"
#include "terrain/zeltfil.h"

namespace {

const int C = MAXTERR / 2;

class ZelTfil : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    before.allocate(MAXTERR);
    zelTestFlatGrid();
  }
  void fill(float z) {
    for (zelv3& p : terrain.cells()) p.z = z;
  }
  void keep() { before.copyFrom(terrain); }
  bool unchanged() const { return std::memcmp(before.data(), terrain.data(), before.bytes()) == 0; }
  // Centres of the perturbation report lines printed so far.
  std::vector<std::pair<int, int>> centres() const {
    std::vector<std::pair<int, int>> out;
    std::istringstream in(outText);
    std::string line;
    while (std::getline(in, line)) {
      int u, v;
      size_t at = line.find("centered in (");
      if (at != std::string::npos && std::sscanf(line.c_str() + at, "centered in (%d,%d)", &u, &v) == 2)
        out.push_back({u, v});
    }
    return out;
  }
  float par[ZEL_MAX_TFPAR] = {};
  zelLayer<zelv3> before;  // the land as kept
};

TEST_F(ZelTfil, UnderwaterDepositionFillsTowardsTheWater) {
  struct Case { float z, fill, expect; } cases[] = {
      {-1.0f, 1.0f, 0.2f}, {0.1f, 1.0f, 0.2f}, {0.2f, 1.0f, 0.2f}, {0.5f, 1.0f, 0.5f},
      {-1.0f, 0.5f, -0.4f}, {0.7f, 0.5f, 0.7f}};
  for (const Case& c : cases) {
    terrain[C][C].z = c.z;
    par[0] = c.fill;
    zelApplyTerrainFilter(TF_UWATDEP, par);
    EXPECT_FLOAT_EQ(terrain[C][C].z, c.expect) << c.z << " fill " << c.fill;
  }
  fill(-3);
  par[0] = 1;
  zelApplyTerrainFilter(TF_UWATDEP, par);
  for (zelv3& p : terrain.cells()) ASSERT_EQ(p.z, zwater);
}

TEST_F(ZelTfil, RidgedFoldsAboveTheLevel) {
  struct Case { float level, factor, z, expect; } cases[] = {
      {0.5f, 1.0f, 0.8f, 0.2f}, {0.5f, 1.0f, 0.5f, 0.5f}, {0.5f, 1.0f, 0.3f, 0.3f},
      {0.5f, 0.5f, 0.8f, 0.5f}, {0.25f, 1.0f, 1.0f, -0.5f}};
  for (const Case& c : cases) {
    zelHmin = 0, zelHmax = 1;  // bounds as last measured, not remeasured by the filter
    terrain[7][9].z = c.z;
    par[0] = c.level, par[1] = c.factor;
    zelApplyTerrainFilter(TF_RIDGED, par);
    EXPECT_FLOAT_EQ(terrain[7][9].z, c.expect) << c.level << " " << c.factor << " " << c.z;
  }
  zelHmin = -2, zelHmax = 2;
  terrain[7][9].z = 1;
  par[0] = 0.5f, par[1] = 1;
  zelApplyTerrainFilter(TF_RIDGED, par);
  EXPECT_FLOAT_EQ(terrain[7][9].z, -1.0f);
}

TEST_F(ZelTfil, SmoothingSpreadsASpikeOverItsBlock) {
  terrain[C][C].z = 9;
  terrain[0][C].z = 9;  // a border spike stays, its interior neighbours get its share
  keep();
  zelApplyTerrainFilter(TF_SMOOTH, par);
  for (int u = 1; u < MAXTERR - 1; u++)
    for (int v = 1; v < MAXTERR - 1; v++) {
      bool block = std::abs(u - C) <= 1 && std::abs(v - C) <= 1;
      bool byBorder = u == 1 && std::abs(v - C) <= 1;
      ASSERT_FLOAT_EQ(terrain[u][v].z, block || byBorder ? 1.0f : 0.0f) << u << "," << v;
      ASSERT_EQ(terrain[u][v].x, before[u][v].x);
    }
  EXPECT_EQ(terrain[0][C].z, 9.0f);
  EXPECT_EQ(outText, "");
}

// One vertex at the water level: one SMOOTH centred there, none near the border.
TEST_F(ZelTfil, ShoreSmoothsOnlyAwayFromTheBorder) {
  fill(1);
  terrain[C][C + 3].z = 0.2f;
  terrain[3][C].z = 0.2f;  // within 4 of the border: never a centre
  terrain[C][MAXTERR - 4].z = 0.2f;
  par[0] = 0.05f, par[1] = 4.9f;
  zelApplyTerrainFilter(TF_SHORE, par);
  auto got = centres();
  ASSERT_EQ(got.size(), 1u) << outText;
  EXPECT_EQ(got[0], std::make_pair(C, C + 3));
  EXPECT_NE(outText.find("radii(4,4). Medium Height"), std::string::npos);
  EXPECT_GT(terrain[C][C + 3].z, 0.2f);
}

TEST_F(ZelTfil, ShoreCentresCoverTheInnerSquareOnly) {
  fill(0.2f);
  par[0] = 0.0f, par[1] = 4;
  zelApplyTerrainFilter(TF_SHORE, par);
  auto got = centres();
  ASSERT_EQ(got.size(), (size_t)(MAXTERR - 8) * (MAXTERR - 8));
  EXPECT_EQ(got.front(), std::make_pair(4, 4));
  EXPECT_EQ(got[1], std::make_pair(5, 4));  // u runs fastest
  EXPECT_EQ(got.back(), std::make_pair(MAXTERR - 5, MAXTERR - 5));
  outText.clear();
  par[1] = MAXTERR / 2;
  zelApplyTerrainFilter(TF_SHORE, par);
  EXPECT_EQ(outText, "");
}

// The sweep works in place: the first smoothing lifts the next vertex out of the band.
TEST_F(ZelTfil, ShoreSeesEarlierSmoothings) {
  fill(1);
  terrain[C][C].z = terrain[C + 1][C].z = 0.2f;
  par[0] = 0.05f, par[1] = 4;
  zelApplyTerrainFilter(TF_SHORE, par);
  ASSERT_EQ(centres().size(), 1u) << outText;
  EXPECT_EQ(centres()[0], std::make_pair(C, C));
}

TEST_F(ZelTfil, UnderwaterAndPeakConditions) {
  fill(1);
  terrain[C][C].z = -5;     // underwater
  terrain[C + 20][C].z = 0.25f;  // above water + tol
  par[0] = 0.04f, par[1] = 2;
  zelApplyTerrainFilter(TF_UNDERWAT, par);
  auto got = centres();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], std::make_pair(C, C));

  outText.clear();
  fill(0);
  terrain[C][C].z = 1;        // flat peak: eroded
  terrain[C + 20][C].z = 1;   // too steep
  terrainNorm[C + 20][C] = {0.5f, 0.0f, 0.8660254f};  // 30 degrees
  terrain[C - 20][C].z = zwater;  // not strictly above the water
  par[0] = 20, par[1] = 2;
  zelApplyTerrainFilter(TF_PEAK, par);
  got = centres();
  ASSERT_EQ(got.size(), 1u) << outText;
  EXPECT_EQ(got[0], std::make_pair(C, C));
  outText.clear();
  par[0] = 30.5f;
  fill(1);
  zelApplyTerrainFilter(TF_PEAK, par);
  EXPECT_EQ(centres().size(), (size_t)(MAXTERR - 4) * (MAXTERR - 4));
}

TEST_F(ZelTfil, CanyonizeDigsWhereSteep) {
  par[0] = 90, par[1] = 6;
  keep();
  zelApplyTerrainFilter(TF_CANYONIZE, par);
  EXPECT_TRUE(unchanged());
  EXPECT_EQ(outText, "");
  terrainNorm[C][C] = {0.8660254f, 0.0f, 0.5f};  // 60 degrees
  par[0] = 45;
  zelPertMag = 0.5f;
  zelApplyTerrainFilter(TF_CANYONIZE, par);
  ASSERT_EQ(centres().size(), 1u);
  EXPECT_EQ(terrain[C][C].z, -0.5f);
  outText.clear();
  zelTestFlatGrid();
  par[0] = 0, par[1] = 0;  // every vertex, one-vertex valleys
  zelPertMag = 1;
  zelApplyTerrainFilter(TF_CANYONIZE, par);
  EXPECT_EQ(centres().size(), (size_t)MAXTERR * MAXTERR);
  for (zelv3& p : terrain.cells()) ASSERT_EQ(p.z, -1.0f);
}

TEST_F(ZelTfil, ShakeJittersLikeTheNoiseModule) {
  zelTestFlatGrid();
  zelTerrainVertexVarUV();
  keep();
  zelTestFlatGrid();
  seedTerr = 7;
  zelApplyTerrainFilter(TF_SHAKE, par);
  EXPECT_TRUE(unchanged());
  EXPECT_NE(terrain[3][4].x, (float)(3 - C));
}

TEST_F(ZelTfil, ReservedAndUnknownFiltersDoNothing) {
  zelTerrainInitRandom();
  keep();
  uint32_t seed = seedTerr;
  par[0] = 1, par[1] = 4;
  for (int f : {(int)TF_CUT, (int)TF_AGE, 10, 99, -1}) zelApplyTerrainFilter(f, par);
  EXPECT_TRUE(unchanged());
  EXPECT_EQ(seedTerr, seed);
  EXPECT_EQ(outText, "");
}

// Ranges from a script are unchecked floats: negative or huge ones stay in the grid.
TEST_F(ZelTfil, ExtremeRangesStayInsideTheGrid) {
  fill(0.2f);
  keep();
  for (float r : {-3.0f, -1e30f, 1e30f, NAN}) {
    outText.clear();
    par[0] = 0, par[1] = r;
    zelApplyTerrainFilter(TF_SHORE, par);
    EXPECT_TRUE(unchanged()) << r;
  }
  par[1] = 0;
  outText.clear();
  zelApplyTerrainFilter(TF_UNDERWAT, par);
  EXPECT_EQ(centres().size(), (size_t)MAXTERR * MAXTERR);  // range 0 sweeps the whole grid
}

// ---- vertex adaption ----

TEST_F(ZelTfil, AdaptWithoutForceOrImportanceMovesNothing) {
  zelTerrainInitRandom();
  for (uint8_t& w : terrainWeight.cells()) w = 7;
  keep();
  zelMaxImportance = 9;
  zelVertexAdapt();  // force 0
  EXPECT_TRUE(unchanged());
  zelAdaptForce = 1;
  zelMaxImportance = 0;  // weights never updated
  zelVertexAdapt();
  EXPECT_TRUE(unchanged());
}

TEST_F(ZelTfil, FullForcePullsNeighboursOntoTheCentre) {
  terrain[C][C].z = 2;
  terrainWeight[C][C] = 50;
  zelMaxImportance = 50;
  zelAdaptForce = 1;
  keep();
  zelVertexAdapt();
  for (int u = 0; u < MAXTERR; u++)
    for (int v = 0; v < MAXTERR; v++) {
      bool ring = std::abs(u - C) <= 1 && std::abs(v - C) <= 1;
      const zelv3& want = ring ? before[C][C] : before[u][v];
      ASSERT_TRUE(terrain[u][v].x == want.x && terrain[u][v].y == want.y && terrain[u][v].z == want.z)
          << u << "," << v;
    }
}

// In place: the second centre pulls from where the first one moved it.
TEST_F(ZelTfil, AdaptionAccumulatesInSweepOrder) {
  terrain[C][C].z = 1;
  terrainWeight[C][C] = terrainWeight[C + 1][C] = 100;
  zelMaxImportance = 200;
  zelAdaptForce = 1;
  keep();
  zelVertexAdapt();
  zelv3 p1 = zelCosineInterpolateVect(before[C + 1][C], before[C][C], 0.5f);
  zelv3 p0 = zelCosineInterpolateVect(before[C][C], p1, 0.5f);
  EXPECT_EQ(terrain[C][C].x, p0.x);
  EXPECT_EQ(terrain[C][C].z, p0.z);
  zelv3 q = zelCosineInterpolateVect(before[C + 2][C], p1, 0.5f);
  EXPECT_EQ(terrain[C + 2][C].x, q.x);
}

// k = (w / max - bias) x force: a weight below the bias pulls as hard as one above it.
TEST_F(ZelTfil, NegativePullEqualsPositivePull) {
  zelTerrainInitRandom();
  for (uint8_t& w : terrainWeight.cells()) w = 1;
  zelMaxImportance = 1;
  zelAdaptForce = 0.5f;
  zelVertexAdapt();  // k = +0.5 everywhere
  keep();
  zelTestFlatGrid();
  seedTerr = 7;
  zelTerrainInitRandom();
  for (uint8_t& w : terrainWeight.cells()) w = 0;
  zelAdaptBias = 1;
  zelVertexAdapt();  // k = -0.5 everywhere
  EXPECT_TRUE(unchanged());
  EXPECT_NE(terrain[C][C].x, (float)0);
}

}  // namespace
