// Guards the white noise draw order and quantisation, the span rule of the value-noise smoothing (lattice kept, blend of the previous vertex, unsmoothed tail), the bad-wavelength guard and the jitter draws.
#include <cmath>
#include <cstring>

#include "core/zelinterpol.h"
#include "core/zelrng.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"
#include "terrain/zelnoise.h"

namespace {

class ZelNoise : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    before.allocate(MAXTERR);
    zelTestFlatGrid();
    zelTerrainInitRandom();
    before.copyFrom(terrain);
  }
  float z0(int u, int v) const { return before[u][v].z; }
  zelLayer<zelv3> before;  // the land as kept
};

TEST_F(ZelNoise, WhiteNoiseIsHundredthsDrawnVMajor) {
  uint32_t seed = 7;
  EXPECT_EQ(z0(0, 0), rndf(&seed, 1.0f));
  EXPECT_EQ(z0(1, 0), rndf(&seed, 1.0f));
  for (int u = 2; u < MAXTERR; u++) rndf(&seed, 1.0f);
  EXPECT_EQ(z0(0, 1), rndf(&seed, 1.0f));
  int top = 0;
  for (int u = 0; u < MAXTERR; u++)
    for (int v = 0; v < MAXTERR; v++) {
      float z = z0(u, v);
      int k = (int)std::lround(z * 100);
      ASSERT_EQ(z, (float)((long double)k * (long double)0.01)) << u << "," << v;
      ASSERT_GE(k, 0);
      ASSERT_LE(k, 99);
      top = std::max(top, k);
      ASSERT_EQ(terrain[u][v].x, (float)(u - MAXTERR / 2));  // placement untouched
    }
  EXPECT_EQ(top, 99);
  seedTerr = 7;
  zelTerrainInitRandom();
  EXPECT_EQ(std::memcmp(before.data(), terrain.data(), before.bytes()), 0);
}

TEST_F(ZelNoise, WavelengthOneChangesNothing) {
  zelTerrainInterpolNoise(1);
  EXPECT_EQ(std::memcmp(before.data(), terrain.data(), before.bytes()), 0);
}

TEST_F(ZelNoise, WavelengthBelowOneLogsAnErrorAndChangesNothing) {
  for (int w : {0, -3}) {
    logText.clear();
    zelTerrainInterpolNoise(w);
    EXPECT_EQ(std::memcmp(before.data(), terrain.data(), before.bytes()), 0) << w;
    EXPECT_EQ(logText.rfind("ERROR : ", 0), 0u) << logText;
    EXPECT_EQ(std::count(logText.begin(), logText.end(), '\n'), 1);
    EXPECT_EQ(outText, "");
  }
}

// Row v = 0 is a lattice line, so only the pass along u touches it.
TEST_F(ZelNoise, SpansBlendFromThePreviousVertex) {
  ASSERT_NE(z0(0, 0), z0(4, 0));  // the blends below must differ from their ends
  struct Case { int wavelen, u; float expect; } cases[] = {
      {2, 1, z0(0, 0)},
      {2, 2, z0(2, 0)},
      {4, 0, z0(0, 0)},
      {4, 1, z0(0, 0)},
      {4, 2, zelCosineInterpolate(z0(0, 0), z0(4, 0), 0.25f)},
      {4, 3, zelCosineInterpolate(z0(0, 0), z0(4, 0), 0.5f)},
      {4, 4, z0(4, 0)},
      {4, 5, z0(4, 0)},
  };
  for (const Case& c : cases) {
    terrain.copyFrom(before);
    zelTerrainInterpolNoise(c.wavelen);
    EXPECT_EQ(terrain[c.u][0].z, c.expect) << "wavelen " << c.wavelen << " u " << c.u;
  }
}

// Inside a lattice square the value is the blend along u of the two pass-1 curves.
TEST_F(ZelNoise, InteriorIsSeparableBlendOfCorners) {
  zelTerrainInterpolNoise(4);
  float left = zelCosineInterpolate(z0(8, 12), z0(8, 16), 0.5f);   // [8][15] after pass 1
  float right = zelCosineInterpolate(z0(12, 12), z0(12, 16), 0.5f);
  EXPECT_EQ(terrain[8][15].z, left);
  EXPECT_EQ(terrain[11][15].z, zelCosineInterpolate(left, right, 0.5f));
  EXPECT_EQ(terrain[8][12].z, z0(8, 12));
}

TEST_F(ZelNoise, TailAfterLastLatticeIndexStaysRaw) {
  if (MAXTERR != 400) GTEST_SKIP() << "indices of the 400 side";
  zelTerrainInterpolNoise(64);
  for (int u = 385; u < 400; u++)
    for (int v = 385; v < 400; v++) ASSERT_EQ(terrain[u][v].z, z0(u, v)) << u << "," << v;
  // Beyond 384 along u only pass 1 acts: column 390 holds a curve between v = 0 and 64.
  EXPECT_EQ(terrain[390][1].z, z0(390, 0));
  EXPECT_EQ(terrain[390][33].z, zelCosineInterpolate(z0(390, 0), z0(390, 64), 0.5f));
  EXPECT_EQ(terrain[384][384].z, z0(384, 384));
  terrain.copyFrom(before);
  zelTerrainInterpolNoise(10);
  EXPECT_EQ(terrain[391][395].z, z0(391, 395));
  EXPECT_NE(terrain[389][395].z, z0(389, 395));
}

// The blend parameter follows the real x positions of jittered vertices.
TEST_F(ZelNoise, SpanFollowsActualPositions) {
  const float xs[5] = {0.0f, 0.1f, 0.5f, 3.9f, 4.0f};
  for (int i = 0; i < 5; i++) terrain[i][7].x = xs[i];
  terrain[0][7].z = 0;
  terrain[4][7].z = 1;
  zelInterpolateU(0, 4, 7);
  EXPECT_EQ(terrain[1][7].z, 0.0f);
  EXPECT_EQ(terrain[2][7].z, zelCosineInterpolate(0, 1, 0.025f));
  EXPECT_EQ(terrain[3][7].z, zelCosineInterpolate(0, 1, 0.125f));
  EXPECT_EQ(terrain[4][7].z, 1.0f);
  float kept = terrain[5][9].z;
  zelInterpolateV(9, 10, 5);  // no interior vertex
  EXPECT_EQ(terrain[5][9].z, kept);
}

TEST_F(ZelNoise, JitterDrawsXThenYPerVertex) {
  uint32_t seed = seedTerr;
  zelTerrainVertexVarUV();
  float dx00 = xrndf(&seed, 0, 0.4f), dy00 = xrndf(&seed, 0, 0.4f), dx10 = xrndf(&seed, 0, 0.4f);
  EXPECT_EQ(terrain[0][0].x, before[0][0].x + dx00);
  EXPECT_EQ(terrain[0][0].y, before[0][0].y + dy00);
  EXPECT_EQ(terrain[1][0].x, before[1][0].x + dx10);
  for (int u = 0; u < MAXTERR; u++)
    for (int v = 0; v < MAXTERR; v++) {
      ASSERT_LE(std::fabs(terrain[u][v].x - before[u][v].x), 0.4f + 1e-4f);
      ASSERT_LE(std::fabs(terrain[u][v].y - before[u][v].y), 0.4f + 1e-4f);
      ASSERT_EQ(terrain[u][v].z, before[u][v].z);
    }
}

TEST_F(ZelNoise, ZeroJitterDrawsNothing) {
  Umaxvar = Vmaxvar = 0;
  uint32_t seed = seedTerr;
  zelTerrainVertexVarUV();
  EXPECT_EQ(seedTerr, seed);
  EXPECT_EQ(std::memcmp(before.data(), terrain.data(), before.bytes()), 0);
}

}  // namespace
