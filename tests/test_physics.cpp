// Guards gravity: the growing fall and landing, standing on gentle ground, sliding on steep ground, no fall off the terrain.
#include <cmath>

#include "camera/zelphysics.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"
#include "terrain/zelshadw.h"

namespace {

class PhysicsTest : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    zelTestFlatGrid();
    zelInitPhysics();
  }
  // A plane falling along +x at `deg` degrees, with its exact normals.
  void slope(double deg) {
    double a = deg * M_PI / 180.0;
    for (int u = 0; u < MAXTERR; u++)
      for (int v = 0; v < MAXTERR; v++) {
        terrain[u][v].z = (float)(-std::tan(a) * terrain[u][v].x);
        terrainNorm[u][v] = {(float)std::sin(a), 0, (float)std::cos(a)};
      }
  }
};

}  // namespace

TEST_F(PhysicsTest, InitClearsWalkerStateAndLogsOnly) {
  zelWalker.zelFall = {1, 2, 3};
  zelWalker.zelUserImpact = zelWalker.zelUserSloping = true;
  logText.clear();
  zelInitPhysics();
  EXPECT_EQ(zelWalker.zelFall.x, 0);
  EXPECT_EQ(zelWalker.zelFall.z, 0);
  EXPECT_FALSE(zelWalker.zelUserImpact);
  EXPECT_FALSE(zelWalker.zelUserSloping);
  EXPECT_EQ(logText, "Physics Initialized.\n");
  EXPECT_EQ(outText, "");
}

TEST_F(PhysicsTest, FallSpeedGrowsEachTickUntilLanding) {
  zelGravAccel = 0.01f;
  camWalkHeight = 0.5f;
  camx = 0.5f, camy = 0.5f, camz = 1.5f;  // 1 above the walking height
  targz = 7;
  double fallen = 0;
  int tick = 0;
  while (fallen + 0.01 * (tick + 1) < 1.0 - 1e-6) {
    tick++;
    float before = camz;
    zelUpdateUserFall();
    EXPECT_NEAR(before - camz, 0.01 * tick, 1e-5) << "tick " << tick;
    EXPECT_FALSE(zelWalker.zelUserImpact);
    fallen += 0.01 * tick;
  }
  EXPECT_EQ(tick, 13);
  zelUpdateUserFall();  // the 14th step would pass the ground: put on it
  EXPECT_NEAR(camz, 0.5f, 1e-6f);
  zelUpdateUserFall();  // then it stands and the speed is cleared
  EXPECT_TRUE(zelWalker.zelUserImpact);
  EXPECT_FALSE(zelWalker.zelUserSloping);
  EXPECT_EQ(zelWalker.zelFall.z, 0);
  EXPECT_NEAR(camz, 0.5f, 1e-6f);
  EXPECT_EQ(targz, 7);  // a falling walker's target stays
}

TEST_F(PhysicsTest, CamstepScalesTheFall) {
  zelGravAccel = 0.01f;
  camstep = 3;
  camx = 0.5f, camy = 0.5f, camz = 1;
  zelUpdateUserFall();
  EXPECT_NEAR(camz, 0.97f, 1e-6f);
}

// Slope against grip angle: the slope test is strict.
TEST_F(PhysicsTest, StandsOnGentleGroundSlidesOnSteep) {
  struct Case {
    double slopeDeg;
    float gripAngle;
    bool slides;
  };
  const Case cases[] = {{0, 0, false}, {30, 20, true}, {30, 40, false}, {10, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slopeDeg);
    slope(c.slopeDeg);
    zelFullGripAng = c.gripAngle;
    zelSlopeGrip = 0.25f;  // "SlopingSurfaceGrip" 0.75
    camx = 0.5f, camy = 0.5f;
    camz = zelGetH(camx, camy);
    targx = 10.5f, targy = 0.5f, targz = camz;
    zelWalker.zelFall = {0, 0, -0.3f};
    float cx = camx, tx = targx, cz = camz;
    zelUpdateUserFall();
    EXPECT_TRUE(zelWalker.zelUserImpact);
    EXPECT_EQ(zelWalker.zelUserSloping, c.slides);
    double nx = std::sin(c.slopeDeg * M_PI / 180.0);
    double move = c.slides ? 0.25 * nx : 0.0;
    EXPECT_NEAR(camx - cx, move, 1e-5);
    EXPECT_NEAR(targx - tx, move, 1e-5);
    EXPECT_NEAR(camy, 0.5f, 1e-6f);
    EXPECT_NEAR(camz, cz, 1e-6f);  // downhill: the ground is below the camera
    EXPECT_NEAR(zelWalker.zelFall.x, move, 1e-5);
    EXPECT_EQ(zelWalker.zelFall.z, 0);
  }
}

TEST_F(PhysicsTest, OutsideTheTerrainTheWalkerHangs) {
  zelGravAccel = 0.01f;
  zelWalker.zelFall = {0.1f, 0, -0.2f};
  zelWalker.zelUserSloping = true;
  camx = MAXTERR, camy = 0, camz = 10;
  zelUpdateUserFall();
  EXPECT_EQ(camz, 10);
  EXPECT_EQ(camx, MAXTERR);
  EXPECT_EQ(zelWalker.zelFall.z, -0.2f);
  EXPECT_FALSE(zelWalker.zelUserSloping);
}
