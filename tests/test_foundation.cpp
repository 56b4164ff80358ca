// Guards the random generator's exact sequence and quantisation, the vector and interpolation edge cases, and the grid's placement, undo copy, height bounds and border snapping.
#include <cmath>
#include <cstring>

#include "core/zelinterpol.h"
#include "core/zelrng.h"
#include "core/zelvect.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"
#include "terrain/zelgrid.h"
#include "terrain/zelnoise.h"

// ---- random generator ----

TEST(ZelRng, PublishedMinimalStandardSequence) {
  // Each value is the one before it times 16807, modulo 2147483647. 16807 * 16807 = 282475249
  // still fits below the modulus, so the third value is the first that tests the reduction.
  const int32_t expected[] = {16807, 282475249, 1622650073, 984943658, 1144108930};
  int32_t s = 1;
  for (int32_t e : expected) {
    s = rnd32x(s);
    EXPECT_EQ(s, e);
  }
  EXPECT_EQ(rnd32x(7), 117649);
}

TEST(ZelRng, ZeroIsAFixedPoint) {
  // The step only multiplies, so 0 can never leave 0, and 2147483647 is the modulus itself and
  // reduces to 0. A seed of 0 therefore makes every later draw 0.
  EXPECT_EQ(rnd32x(2147483647), 0);
  EXPECT_EQ(rnd32x(0), 0);
  uint32_t seed = 0;
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(rnd(&seed, 1000), 0);
    EXPECT_EQ(rndf(&seed, 1.0f), 0.0f);
  }
  EXPECT_EQ(seed, 0u);
}

TEST(ZelRng, SeedAboveSignedRangeStepsIntoValidRange) {
  // Cast to int32_t these are negative: 4294967295 becomes -1. One draw must bring the seed back
  // into 1 .. 2147483646, the states the generator cycles through.
  for (uint32_t start : {2147483648u, 3000000000u, 4294967295u}) {
    uint32_t seed = start;
    rnd(&seed, 10);
    EXPECT_GE(seed, 1u) << start;
    EXPECT_LE(seed, 2147483646u) << start;
  }
}

TEST(ZelRng, RndStaysBelowModulusAndAlwaysAdvances) {
  uint32_t seed = 7;
  // A modulus of 1 leaves 0 as the sole result, yet the seed must still step from 7 to 7 * 16807 =
  // 117649. Skipping the step would shift every draw that follows in a script.
  EXPECT_EQ(rnd(&seed, 1), 0);
  EXPECT_EQ(seed, 117649u);
  for (int i = 0; i < 2000; i++) {
    int r = rnd(&seed, 6);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 6);
  }
}

// rndf draws k in 0..M with M = trunc(x / 0.01) in extended precision: the
// expected value for any seed follows from one generator step.
TEST(ZelRng, RndfQuantisationMatchesExtendedQuotient) {
  // m is the largest k, not the number of values. The double 0.01 lies slightly above one
  // hundredth, so 1 / 0.01 is just under 100 and truncates to 99; plain double division would
  // round it to 100. 0.4f lies above 0.4 and gives 40, while 0.7f lies below 0.7 and gives 69.
  struct Case { float x; unsigned m; } cases[] = {
      {1.0f, 99}, {0.5f, 49}, {2.0f, 199}, {100.0f, 9999},
      {0.4f, 40}, {0.8f, 80}, {0.7f, 69}, {0.9f, 89}};
  for (const Case& c : cases) {
    float largest = 0;
    for (uint32_t s = 1; s < 3000; s++) {
      uint32_t seed = s;
      float got = rndf(&seed, c.x);
      uint32_t next = (uint32_t)rnd32x((int32_t)s);
      // The remainder is taken by m + 1 so that k = m can occur. The product stays in long double
      // and is rounded to float once, because the comparison below is exact.
      float expect = (float)((long double)(next % (c.m + 1)) * (long double)0.01);
      ASSERT_EQ(got, expect) << "x=" << c.x << " seed=" << s;
      ASSERT_EQ(seed, next);
      if (got > largest) largest = got;
    }
    EXPECT_LE(largest, (float)(c.m * (long double)0.01)) << c.x;
  }
  uint32_t seed = 7;
  // A zero range still costs one step, unlike the zero range of xrndf, which leaves the seed
  // alone.
  EXPECT_EQ(rndf(&seed, 0.0f), 0.0f);
  EXPECT_EQ(seed, 117649u);
  // A range past the 32-bit modulus uses the widest one: k = 117649 from seed 7.
  seed = 7;
  EXPECT_EQ(rndf(&seed, 1e30f), (float)(117649 * (long double)0.01));
  seed = 7;
  EXPECT_EQ(rndf(&seed, std::nanf("")), 0.0f);
}

TEST(ZelRng, NonPositiveRangesDrawNothing) {
  uint32_t seed = 7;
  EXPECT_EQ(xrnd(&seed, 10, 0), 10);
  EXPECT_EQ(xrnd(&seed, 10, -4), 10);
  EXPECT_EQ(xrndf(&seed, 5.0f, -1.0f), 5.0f);
  EXPECT_EQ(xrndf(&seed, 5.0f, 0.0f), 5.0f);
  // The seed is compared after all four calls, so a single hidden step in one of them would show
  // here.
  EXPECT_EQ(seed, 7u);
}

TEST(ZelRng, AroundPivotIsHalfOpen) {
  uint32_t seed = 7;
  // The pivot 10 with range 3 gives 7 .. 12: the lower end is included and 13 is not. That makes
  // six values, stored at r - 7 = 0 .. 5.
  bool seen[6] = {};
  for (int i = 0; i < 600; i++) {
    int r = xrnd(&seed, 10, 3);
    ASSERT_GE(r, 7);
    ASSERT_LE(r, 12);
    seen[r - 7] = true;
  }
  for (bool b : seen) EXPECT_TRUE(b);
  // Both start outside -0.4 .. 0.4 on the wrong side, so the first draw replaces them. The float
  // form must reach both ends, unlike the integer form above.
  float lo = 1, hi = -1;
  for (int i = 0; i < 3000; i++) {
    float r = xrndf(&seed, 0.0f, 0.4f);
    lo = std::fmin(lo, r), hi = std::fmax(hi, r);
  }
  EXPECT_FLOAT_EQ(lo, -0.4f);
  EXPECT_FLOAT_EQ(hi, 0.4f);
}

TEST(ZelRng, PercentExtremes) {
  uint32_t seed = 7;
  for (int i = 0; i < 300; i++) {
    EXPECT_EQ(percent(&seed, 0), 0);
    EXPECT_EQ(percent(&seed, 100), 1);
    EXPECT_EQ(percentf(&seed, 0.0f), 0.0f);
  }
}

// ---- vectors and interpolation ----

// A jump ahead must land exactly where the same number of single steps does,
// from any state rnd32x accepts: valid ones, the fixed points, and seeds above
// the signed range, which rnd32x sees as negative.
TEST(ZelRng, SkipEqualsSingleSteps) {
  const uint32_t seeds[] = {1u, 7u, 16807u, 127773u, 2147483646u, 0u, 2147483647u, 2147483648u,
                            2147483649u, 4294967295u, 3000000000u};
  // The count 0 matters for the seeds out of range: a jump of no steps must return 4294967295 as
  // it is, not reduced to a valid state.
  const uint64_t counts[] = {0, 1, 2, 3, 17, 1000, 100003};
  for (uint32_t seed : seeds)
    for (uint64_t n : counts) {
      uint32_t stepped = seed;
      for (uint64_t k = 0; k < n; k++) stepped = (uint32_t)rnd32x((int32_t)stepped);
      EXPECT_EQ(zelRngSkip(seed, n), stepped) << "seed " << seed << ", " << n << " steps";
    }
}

// Long jumps: they compose, and the generator's period 2^31-2 brings every
// valid state back to itself.
TEST(ZelRng, LongSkipsComposeAndWrapAtThePeriod) {
  // Both jumps are far longer than the period and too long to check by single stepping, so the
  // test relies on two jumps equalling their sum. a + b still fits in 64 bits.
  const uint64_t a = (1ull << 40) + 12345, b = (1ull << 33) + 7;
  for (uint32_t seed : {1u, 7u, 987654321u, 2147483646u}) {
    EXPECT_EQ(zelRngSkip(zelRngSkip(seed, a), b), zelRngSkip(seed, a + b)) << seed;
    EXPECT_EQ(zelRngSkip(seed, 2147483646ull), seed) << seed;
    // Half a period multiplies the state by -1 modulo 2147483647, so seed 1 becomes 2147483646.
    // This rules out a skip that merely returns its seed.
    EXPECT_NE(zelRngSkip(seed, 2147483646ull / 2), seed) << seed;
  }
}

TEST(ZelVect, CrossAngleNormalize) {
  zelv3 c = vCross({1, 0, 0}, {0, 1, 0});
  EXPECT_EQ(c.x, 0.0f); EXPECT_EQ(c.y, 0.0f); EXPECT_EQ(c.z, 1.0f);
  c = vCross({0, 1, 0}, {1, 0, 0});
  EXPECT_EQ(c.z, -1.0f);
  EXPECT_FLOAT_EQ(vAngle({1, 0, 0}, {0, 1, 0}), 90.0f);
  EXPECT_EQ(vAngle({1, 0, 0}, {1, 0, 0}), 0.0f);
  EXPECT_FLOAT_EQ(vAngle({0, 0, 1}, {0, 0, -1}), 180.0f);
  // A zero vector has no direction, so the angle is NaN; a caller that compares the result must
  // allow for that.
  EXPECT_TRUE(std::isnan(vAngle({0, 0, 0}, {0, 0, 1})));
  zelv3 n = vNormalize({3, 0, 4});
  EXPECT_FLOAT_EQ(n.x, 0.6f); EXPECT_EQ(n.y, 0.0f); EXPECT_FLOAT_EQ(n.z, 0.8f);
  zelv3 z = vNeg({0, 0, 0});
  // Negating 0 must give -0, which 0 - x would not: the sign bit is checked because -0 == 0 holds.
  EXPECT_TRUE(std::signbit(z.x) && std::signbit(z.y) && std::signbit(z.z));
  EXPECT_FLOAT_EQ(zelPointDist({1, 1, 1}, {4, 5, 1}), 5.0f);
}

TEST(ZelInterpol, EndsMiddlesAndExtrapolation) {
  EXPECT_FLOAT_EQ(zelCosineInterpolate(2, 4, 0.5f), 3.0f);
  EXPECT_EQ(zelCosineInterpolate(2, 4, 0.0f), 2.0f);
  EXPECT_EQ(zelCosineInterpolate(2, 4, 1.0f), 4.0f);
  EXPECT_FLOAT_EQ(zelLinearInterpolate(2, 4, 1.5f), 5.0f);
  EXPECT_FLOAT_EQ(zelLinearInterpolate(2, 4, -0.5f), 1.0f);
  EXPECT_EQ(zelCubicInterpolate(0, 1, 2, 3, 0.0f), 1.0f);
  EXPECT_EQ(zelCubicInterpolate(0, 1, 2, 3, 1.0f), 2.0f);
  EXPECT_FLOAT_EQ(zelCubicInterpolate(0, 1, 2, 3, 0.5f), 1.5f);
  // With P = (3 - 2) - (0 - 1) = 2, Q = -1 - P = -3 and R = 2 - 0 = 2, the curve P t^3 + Q t^2 + R
  // t + 1 gives 0.03125 - 0.1875 + 0.5 + 1 = 1.34375 at 0.25. Evenly spaced inputs thus do not
  // give a straight line.
  EXPECT_FLOAT_EQ(zelCubicInterpolate(0, 1, 2, 3, 0.25f), 1.34375f);
  // P = (1e8 - 1) - 1e8 = -1 only when the inner differences are not rounded to float.
  EXPECT_EQ(zelCubicInterpolate(1e8f, 0, 1, 1e8f, 1.0f), -1.0f);
  // The z midpoint of -4 and 4 is 0, where a relative float comparison allows almost no error,
  // hence the absolute tolerance.
  zelv3 m = zelCosineInterpolateVect({0, 2, -4}, {2, 4, 4}, 0.5f);
  EXPECT_FLOAT_EQ(m.x, 1.0f); EXPECT_FLOAT_EQ(m.y, 3.0f); EXPECT_NEAR(m.z, 0.0f, 1e-6f);
}

// ---- grid ----

using ZelGrid = ZelTest;

TEST_F(ZelGrid, ResetRestoresBuiltInDefaults) {
  zwater = 3;
  SunLightPos[0] = 99;
  seedTerr = 1;
  BzelShdw = false;
  zelResetState();
  EXPECT_FLOAT_EQ(zwater, 0.2f);
  EXPECT_FLOAT_EQ(SunLightPos[0], 10.0f);
  EXPECT_EQ(seedTerr, 7u);
  EXPECT_TRUE(BzelShdw);
}

TEST_F(ZelGrid, InitPlacesTheRegularGridAroundTheCentre) {
  // Dirty cells in three layers first, so that the checks below show clearing and not just
  // untouched memory.
  terrainShdw[3][4] = 1, terrainVeg[5][6] = 2, terrainNorm[7][8] = {1, 0, 0};
  zelInitTerrain(1, 1);
  // The vertices run from -h to h - 1, for example -50 to 49 on a side of 100. This holds for an
  // even MAXTERR only.
  const int h = MAXTERR / 2;
  EXPECT_EQ(terrain[0][0].x, (float)-h);
  EXPECT_EQ(terrain[0][0].y, (float)-h);
  EXPECT_EQ(terrain[MAXTERR - 1][MAXTERR - 1].x, (float)(h - 1));
  EXPECT_EQ(terrain[MAXTERR - 1][MAXTERR - 1].y, (float)(h - 1));
  EXPECT_EQ(terrain[h][h].x, 0.0f);
  EXPECT_EQ(terrain[h][h].y, 0.0f);
  EXPECT_EQ(terrain[12][MAXTERR - 3].x, (float)(12 - h));  // u runs along x
  for (int u = 0; u < MAXTERR; u++)
    for (int v = 0; v < MAXTERR; v++) {
      ASSERT_EQ(terrain[u][v].z, 0.0f);
      ASSERT_EQ(terrainNorm[u][v].z, 1.0f);
      ASSERT_EQ(terrainShdw[u][v], 0.0f);
      ASSERT_EQ(terrainVeg[u][v], 0.0f);
      ASSERT_EQ(terrainCol[u][v].a, 1.0f);
    }
  EXPECT_NE(logText.find("Terrain Initialized.\n"), std::string::npos);
  zelInitTerrain(2, 0.5f);
  EXPECT_EQ(terrain[0][0].x, (float)(-2 * h));
  EXPECT_EQ(terrain[0][0].y, (float)(-0.5 * h));
}

TEST_F(ZelGrid, InitialisersFillEachLayer) {
  zelInitTerrainCol();
  zelInitTerrainWeights();
  for (int u = 0; u < MAXTERR; u++)
    for (int v = 0; v < MAXTERR; v++) {
      const grgba& c = terrainCol[u][v];
      ASSERT_TRUE(c.r == 0 && c.g == 0 && c.b == 0 && c.a == 1);
      ASSERT_EQ(terrainWeight[u][v], 255);
    }
  EXPECT_EQ(zelMaxImportance, 0);
}

TEST_F(ZelGrid, UndoRestoresJitteredPositionsBitForBit) {
  zelTestFlatGrid();
  zelTerrainInitRandom();
  zelTerrainVertexVarUV();
  // The copy is taken after the jitter, so an undo that rebuilt x and y from the regular grid
  // would fail.
  const std::vector<zelv3> before(terrain.cells().begin(), terrain.cells().end());
  zelStoreRegion(0, 0, MAXTERR - 1, MAXTERR - 1);
  zelTerrainVertexVarUV();
  zelTerrainInitRandom();
  zelUndoRegion(0, 0, MAXTERR - 1, MAXTERR - 1);
  EXPECT_EQ(std::memcmp(before.data(), terrain.data(), terrain.bytes()), 0);
  // An undo must not use up or alter the stored copy.
  zelTerrainInitRandom();
  zelUndoRegion(0, 0, MAXTERR - 1, MAXTERR - 1);  // the same copy again
  EXPECT_EQ(std::memcmp(before.data(), terrain.data(), terrain.bytes()), 0);
}

TEST_F(ZelGrid, UndoRegionBoundsAreInclusive) {
  zelTestFlatGrid();
  zelStoreRegion(2, 3, 4, 5);
  for (zelv3& p : terrain.cells()) p.z = 7;
  zelUndoRegion(2, 3, 4, 5);
  EXPECT_EQ(terrain[2][3].z, 0.0f);
  EXPECT_EQ(terrain[4][5].z, 0.0f);
  // One row before the region and, below, one column past it: both must keep the 7.
  EXPECT_EQ(terrain[1][3].z, 7.0f);
  EXPECT_EQ(terrain[4][6].z, 7.0f);
}

TEST_F(ZelGrid, HeightBoundsIncludeZero) {
  struct Case { float lo, hi, expectMax, expectMin; } cases[] = {
      {0.3f, 0.9f, 0.9f, 0.0f}, {-2.0f, -1.0f, 0.0f, -2.0f}, {-0.5f, 3.0f, 3.0f, -0.5f}};
  for (const Case& c : cases) {
    zelTestFlatGrid();
    // The fill lies halfway between the extremes, and these go into the last row and the last
    // column, so a scan that stops one short misses them. For 0.3 .. 0.9 the minimum is still 0,
    // since the bounds always take in height 0.
    for (int u = 0; u < MAXTERR; u++)
      for (int v = 0; v < MAXTERR; v++) terrain[u][v].z = c.lo + (c.hi - c.lo) * 0.5f;
    terrain[MAXTERR - 1][3].z = c.hi;
    terrain[7][MAXTERR - 1].z = c.lo;
    zelTerrainUpdateMinMaxH();
    EXPECT_EQ(zelHmax, c.expectMax) << c.lo;
    EXPECT_EQ(zelHmin, c.expectMin) << c.lo;
  }
}

TEST_F(ZelGrid, SnapBordersUsesTheLastMeasuredMinimum) {
  zelTestFlatGrid();
  for (zelv3& p : terrain.cells()) p.z = 1;
  terrain[10][10].z = -3;
  zelTerrainUpdateMinMaxH();
  // The borders must take the stored -3; a snap that measured the land itself would write -5.
  terrain[10][10].z = -5;  // not measured again
  zelTerrainSnapBorders();
  const int e = MAXTERR - 1;
  for (int i = 0; i < MAXTERR; i++) {
    ASSERT_EQ(terrain[i][0].z, -3.0f);
    ASSERT_EQ(terrain[i][e].z, -3.0f);
    ASSERT_EQ(terrain[0][i].z, -3.0f);
    ASSERT_EQ(terrain[e][i].z, -3.0f);
  }
  EXPECT_EQ(terrain[1][1].z, 1.0f);
  EXPECT_EQ(terrain[e - 1][e - 1].z, 1.0f);
  EXPECT_EQ(terrain[10][10].z, -5.0f);
}

TEST_F(ZelGrid, AlignAfterJitterKeepsHeights) {
  zelTestFlatGrid();
  zelTerrainInitRandom();
  const std::vector<zelv3> before(terrain.cells().begin(), terrain.cells().end());
  zelTerrainVertexVarUV();
  // Without this check the final comparison would also pass if the jitter moved nothing.
  EXPECT_NE(std::memcmp(before.data(), terrain.data(), terrain.bytes()), 0);
  // The spacing must match that of the flat grid, or x and y would not return to the same bits.
  zelAlignTerrain(1, 1);
  EXPECT_EQ(std::memcmp(before.data(), terrain.data(), terrain.bytes()), 0);
}

class ZelGridUV : public ZelTest {};

TEST_F(ZelGridUV, ValidRange) {
  // Each axis is tested at its last index, one past it and at -1 while the other stays valid, so a
  // check that ignores one axis fails.
  EXPECT_TRUE(zelIsValidUV(MAXTERR - 1, 0));
  EXPECT_TRUE(zelIsValidUV(0, MAXTERR - 1));
  EXPECT_FALSE(zelIsValidUV(MAXTERR, 0));
  EXPECT_FALSE(zelIsValidUV(0, MAXTERR));
  EXPECT_FALSE(zelIsValidUV(-1, 5));
  EXPECT_FALSE(zelIsValidUV(5, -1));
}
