// Guards the shadow-ray picture: rays that disagree with the shadow computation, that stop at the wrong sample, or a picture that is not retraced when the terrain or the sun changes.
#include <cmath>
#include <cstdlib>

#include "render/zelrays.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"
#include "terrain/zelgrid.h"
#include "terrain/zelshadw.h"

class RaysTest : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    zelTestFlatGrid();
    zelShadowMaxDist = 30.0f;
  }
  // Hills up to 20 high, steeper than the sun's elevation, so many rays meet a hillside.
  static void rollingHills() {
    for (int u = 0; u < MAXTERR; u++)
      for (int v = 0; v < MAXTERR; v++)
        terrain[u][v].z = (float)(10.0 + 10.0 * std::sin(u * 0.31) * std::cos(v * 0.27));
    zelTerrainUpdateMinMaxH();
  }
  static zelv3 sunStep() {
    return {SunLightPos[0] / zelShadowsPrec, SunLightPos[1] / zelShadowsPrec, SunLightPos[2] / zelShadowsPrec};
  }
};

TEST_F(RaysTest, EveryLatticeRayAgreesWithTheShadowOfItsVertex) {
  rollingHills();
  // plants towering over the highest ground cast shadows too
  for (int u = 0; u < MAXTERR; u += 7) terrainVeg[u][(u * 3) % MAXTERR] = 25.0f;
  zelComputeShadowRays();
  ASSERT_EQ(zelRays.count, ZEL_MAX_SHADOW_RAYS);
  int shadowed = 0;
  for (int k = 0; k < zelRays.count; k++) {
    const zelShadowRay& r = zelRays.rays[k];
    int i = zelRayLatticeIndex(k % ZEL_RAY_LATTICE), j = zelRayLatticeIndex(k / ZEL_RAY_LATTICE);
    EXPECT_EQ(r.from.x, terrain[i][j].x);
    EXPECT_EQ(r.from.y, terrain[i][j].y);
    EXPECT_EQ(r.amount, zelIsVertexCov(i, j)) << i << "," << j;
    if (r.hit) {
      shadowed++;
      EXPECT_GE(zelGetH(r.to.x, r.to.y), r.to.z);  // ends inside the occluder
    } else {
      EXPECT_TRUE(zelIsOutOfBounds(r.to.x, r.to.y, r.to.z) ||
                  zelPointDist(r.from, r.to) > zelShadowMaxDist);
    }
  }
  EXPECT_GT(shadowed, 0);
  EXPECT_LT(shadowed, zelRays.count);
}

TEST_F(RaysTest, LatticeIsEvenAndInsideTheGrid) {
  int first = zelRayLatticeIndex(0), last = zelRayLatticeIndex(ZEL_RAY_LATTICE - 1);
  EXPECT_GE(first, 0);
  EXPECT_LE(last, MAXTERR - 1);
  EXPECT_LE(std::abs(first - (MAXTERR - 1 - last)), 1);  // same margin on both sides
  for (int k = 1; k < ZEL_RAY_LATTICE; k++)
    EXPECT_EQ(zelRayLatticeIndex(k) - zelRayLatticeIndex(k - 1), MAXTERR / ZEL_RAY_LATTICE);
}

TEST_F(RaysTest, FlatGroundRayEscapesAlongTheSun) {
  zelShadowRay r = zelTraceShadowRay(MAXTERR / 2, MAXTERR / 2);
  EXPECT_FALSE(r.hit);
  EXPECT_EQ(r.amount, 0.0f);
  // the first sample already rises above zelHmax = 0 and leaves the box
  zelv3 s = sunStep();
  EXPECT_FLOAT_EQ(r.to.x, r.from.x + s.x);
  EXPECT_FLOAT_EQ(r.to.y, r.from.y + s.y);
  EXPECT_FLOAT_EQ(r.to.z, r.from.z + s.z);
}

TEST_F(RaysTest, RayStopsAtTheFirstSampleInsideAWall) {
  // the sun lies towards +x, -y, two units up per unit of x: a wall 5
  // vertices away in +x and 20 high stops the ray
  int c = MAXTERR / 2;
  for (int u = c + 5; u < MAXTERR; u++)
    for (int v = 0; v < MAXTERR; v++) terrain[u][v].z = 20.0f;
  zelTerrainUpdateMinMaxH();
  zelShadowRay r = zelTraceShadowRay(c, c);
  ASSERT_TRUE(r.hit);
  EXPECT_NEAR(r.amount, 1.0 - zelPointDist(r.from, r.to) / 30.0, 1e-6);
  zelv3 s = sunStep();
  int steps = (int)std::lround((r.to.x - r.from.x) / s.x);
  EXPECT_GE(zelGetH(r.to.x, r.to.y), r.to.z);
  zelv3 before = {r.to.x - s.x, r.to.y - s.y, r.to.z - s.z};
  EXPECT_LT(zelGetH(before.x, before.y), before.z) << "stopped after " << steps << " steps";
  zelShadowMaxDist = 2.0f;  // wall beyond the longest ray: no shadow
  r = zelTraceShadowRay(c, c);
  EXPECT_FALSE(r.hit);
  EXPECT_EQ(r.amount, zelIsVertexCov(c, c));
}

TEST_F(RaysTest, UnusableSettingsGiveLitRaysOfLengthZero) {
  struct Case {
    const char* name;
    float prec, maxDist, sunx, suny, sunz;
  };
  const Case cases[] = {
      {"no distance", 60, 0, 10, -10, 20},
      {"no precision", 0, 30, 10, -10, 20},
      {"zero sun", 60, 30, 0, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    zelShadowsPrec = k.prec;
    zelShadowMaxDist = k.maxDist;
    SunLightPos = {k.sunx, k.suny, k.sunz, 0};
    zelShadowRay r = zelTraceShadowRay(3, 4);
    EXPECT_FALSE(r.hit);
    EXPECT_EQ(r.to.x, r.from.x);
    EXPECT_EQ(r.to.y, r.from.y);
    EXPECT_EQ(r.to.z, r.from.z);
  }
}

TEST_F(RaysTest, PictureIsStaleOnlyWhenItsInputsChange) {
  rollingHills();
  zelComputeShadowRays();
  EXPECT_FALSE(zelShadowRaysStale());
  // a vertex off the lattice still changes what the rays pass over
  terrain[1][1].z += 0.5f;
  EXPECT_TRUE(zelShadowRaysStale());
  zelComputeShadowRays();
  EXPECT_FALSE(zelShadowRaysStale());
  terrainVeg[7][3] = 2.0f;
  EXPECT_TRUE(zelShadowRaysStale());
  zelComputeShadowRays();
  SunLightPos[0] = -10.0f;
  EXPECT_TRUE(zelShadowRaysStale());
  zelComputeShadowRays();
  zelShadowMaxDist = 5.0f;
  EXPECT_TRUE(zelShadowRaysStale());
  zelComputeShadowRays();
  BzelShdw = false;  // display switches do not change the rays
  zwater = 3.0f;
  EXPECT_FALSE(zelShadowRaysStale());
}
