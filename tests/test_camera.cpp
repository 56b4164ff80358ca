// Guards the camera: flight-path stepping and clamping, acceleration, the ground rule of moves, turning and orbiting.
#include <cmath>

#include "camera/zelcam.h"
#include "core/zelgfx.h"
#include "support/zelgfx_record.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"

namespace {

zelv3 cam() { return {camx, camy, camz}; }
zelv3 targ() { return {targx, targy, targz}; }

void setCam(zelv3 c, zelv3 t) {
  camx = c.x, camy = c.y, camz = c.z;
  targx = t.x, targy = t.y, targz = t.z;
}

void expectNear(zelv3 a, zelv3 b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

class CameraTest : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    zelTestFlatGrid();
  }
  void setPath(std::initializer_list<zelCCP> points) {
    zelCamCPs = 0;
    for (zelCCP p : points) zelCamPath[zelCamCPs++] = p;
  }
  void ticks(int n) {
    for (int i = 0; i < n; i++) zelUpdateCamera();
  }
};

}  // namespace

TEST_F(CameraTest, InitPlacesCameraOverFirstControlPoint) {
  terrain[10][20].z = 0.3f;
  setPath({{10, 20}, {30, 25}});
  setCam({7, 7, 7}, {1, 2, 3});
  upx = 1, camstep = 4;
  zelInitCamera();
  expectNear(cam(), {terrain[10][20].x, terrain[10][20].y, 0.8f}, 1e-6f);
  EXPECT_EQ(pcampos.x, camx);
  EXPECT_EQ(pcampos.z, camz);
  expectNear(targ(), {0, 0, 0}, 0);
  expectNear(ptargpos, {0, 0, 0}, 0);
  expectNear({upx, upy, upz}, {0, 0, 1}, 0);
  EXPECT_EQ(camstep, 1.0f);

  // No path: the vertex (0, 0).
  zelCamCPs = 0;
  zelInitCamera();
  expectNear(cam(), {terrain[0][0].x, terrain[0][0].y, 0.5f}, 1e-6f);
}

// Script coordinates of 1.0 give MAXTERR, one past the grid: clamped at use.
TEST_F(CameraTest, ControlPointsOffTheGridUseTheNearestVertex) {
  struct Case {
    zelCCP cp;
    int u, v;
  };
  const Case cases[] = {{{MAXTERR, MAXTERR}, MAXTERR - 1, MAXTERR - 1},
                        {{-5, 3}, 0, 3},
                        {{MAXTERR / 2, MAXTERR + 7}, MAXTERR / 2, MAXTERR - 1}};
  for (const Case& c : cases) {
    setPath({c.cp});
    zelInitCamera();
    expectNear(cam(), {terrain[c.u][c.v].x, terrain[c.u][c.v].y, 0.5f}, 1e-6f);
  }
}

TEST_F(CameraTest, FlightReachesNextPointAfterItsTicksKeepingTheOffset) {
  terrain[10][20].z = 0.3f;
  terrain[30][25].z = 0.8f;
  setPath({{10, 20}, {30, 25}});
  BzelAutoCam = true;
  zelInitCamera();
  zelv3 offset = {1.0f, -2.0f, 0.5f};  // x, y moved off the path; z the camera height
  camx += offset.x;
  camy += offset.y;
  zelv3 a = terrain[10][20], b = terrain[30][25];
  zelGfxRecordStart();
  ticks(40);
  expectNear(cam(), vAdd(b, offset), 1e-4f);
  EXPECT_EQ(pcampos.x, camx);
  EXPECT_EQ(zelCurrCamCP, 0);
  EXPECT_EQ(zelGfxCount("lookAt"), 40);
  const zelGfxEvent& last = zelGfxEvents().back();
  EXPECT_EQ(last.args[0], camx);
  EXPECT_EQ(last.args[2], camz);
  EXPECT_EQ(last.args[8], 1.0f);  // up z

  // The 41st tick starts back toward A: the path is closed.
  ticks(1);
  EXPECT_EQ(zelCurrCamCP, 1);
  EXPECT_EQ(zelCurrCamIT, 1);
  expectNear(cam(), vAdd(vAdd(b, offset), vMult(vSub(a, b), 1.0f / 40)), 1e-4f);
  ticks(39);
  expectNear(cam(), vAdd(a, offset), 1e-4f);
}

TEST_F(CameraTest, SingleControlPointStandsStill) {
  terrain[10][20].z = 0.3f;
  setPath({{10, 20}});
  BzelAutoCam = true;
  zelInitCamera();
  zelv3 start = cam();
  ticks(100);
  expectNear(cam(), start, 0);
}

TEST_F(CameraTest, FlightIsOffWithoutAutoCamOrWithoutPoints) {
  setPath({{10, 20}, {30, 25}});
  terrain[30][25].z = 5;
  zelInitCamera();
  zelv3 start = cam();
  ticks(5);  // BzelAutoCam is off
  expectNear(cam(), start, 0);
  BzelAutoCam = true;
  zelCamCPs = 0;
  zelGfxRecordStart();
  ticks(5);
  expectNear(cam(), start, 0);
  EXPECT_EQ(zelGfxCount("lookAt"), 5);  // the view is set every tick anyway
}

TEST_F(CameraTest, TicksBelowOneAreTakenAsOne) {
  setPath({{MAXTERR, MAXTERR / 2}, {0, MAXTERR / 2}});
  BzelAutoCam = true;
  zelCamITcps = 0;
  zelInitCamera();
  ticks(1);
  expectNear(cam(), {terrain[0][MAXTERR / 2].x, terrain[0][MAXTERR / 2].y, 0.5f}, 1e-4f);
  ticks(1);
  expectNear(cam(), {terrain[MAXTERR - 1][MAXTERR / 2].x, terrain[0][MAXTERR / 2].y, 0.5f}, 1e-4f);
}

TEST_F(CameraTest, LookAheadTargetJumpsToPointsAhead) {
  setPath({{10, 10}, {20, 10}, {30, 10}});
  terrain[30][10].z = 0.25f;
  BzelAutoCam = true;
  BzelCamLookAhead = true;
  zelCamITcps = 2;
  zelCamLAcps = 2;
  zelInitCamera();
  ticks(1);
  expectNear(targ(), {terrain[30][10].x, terrain[30][10].y, 0.75f}, 1e-6f);
  ticks(2);  // now on segment 1: two ahead wraps to point 0
  expectNear(targ(), {terrain[10][10].x, terrain[10][10].y, 0.5f}, 1e-6f);
  zelCamLAcps = 0;  // the current control point
  ticks(1);
  expectNear(targ(), {terrain[20][10].x, terrain[20][10].y, 0.5f}, 1e-6f);
}

TEST_F(CameraTest, AccelerationGrowsWithinDelayAndResetsAfter) {
  struct Case {
    float pickTime, time, delay, accel, stepBefore, stepAfter;
  };
  const Case cases[] = {
      {1.0f, 1.05f, 0.0f, 0.1f, 3.0f, 1.0f},    // pause longer than the delay: reset
      {1.0f, 1.05f, 0.1f, 0.1f, 1.0f, 1.005f},  // within the delay: + accel x pause
      {2.0f, 2.0f, 0.0f, 0.1f, 1.5f, 1.5f},     // no pause: kept
      {1.0f, 1.5f, 0.5f, 0.2f, 2.0f, 2.1f},     // pause equal to the delay still grows
  };
  for (const Case& c : cases) {
    zelPickTime = c.pickTime;
    zelTime = c.time;
    zelAccelDT = c.delay;
    zelAccel = c.accel;
    camstep = c.stepBefore;
    zelCameraAccel();
    EXPECT_NEAR(camstep, c.stepAfter, 1e-6f);
  }
}

TEST_F(CameraTest, ForwardIntoHillsideLiftsCameraAndTargetGoesOn) {
  // A ridge rising to 3 beyond x = 2; the camera looks along +x, level, from x = 0.
  for (int u = 0; u < MAXTERR; u++)
    for (int v = 0; v < MAXTERR; v++)
      if (terrain[u][v].x >= 2) terrain[u][v].z = 3;
  zelHmax = 3;
  camWalkHeight = 0.25f;
  setCam({1.5f, 0.5f, 1.0f}, {11.5f, 0.5f, 1.0f});
  zelCamera(CAM_MOVE_FORWARD);
  EXPECT_NEAR(camx, 2.5f, 1e-6f);
  EXPECT_NEAR(camy, 0.5f, 1e-6f);
  EXPECT_NEAR(camz, 3.25f, 1e-6f);  // ground plus walking height
  expectNear(targ(), {12.5f, 0.5f, 1.0f}, 1e-6f);

  // Over flat ground below the camera nothing is clamped; camstep scales the move.
  setCam({-10, 0.5f, 1}, {-20, 0.5f, 1});
  camstep = 2;
  zelCamera(CAM_MOVE_FORWARD);
  expectNear(cam(), {-12, 0.5f, 1}, 1e-6f);
  expectNear(targ(), {-22, 0.5f, 1}, 1e-6f);
}

TEST_F(CameraTest, MovesOutsideTheBoundsAreFree) {
  camWalkHeight = 1;
  setCam({(float)MAXTERR, 0, -5}, {(float)MAXTERR + 10, 0, -5});
  zelCamera(CAM_MOVE_FORWARD);
  expectNear(cam(), {(float)MAXTERR + 1, 0, -5}, 1e-6f);
}

TEST_F(CameraTest, ActionsMoveAlongViewUpAndSide) {
  struct Case {
    int action;
    zelv3 camAfter, targAfter;
  };
  // Camera south of the target looking north: right is +x.
  const Case cases[] = {
      {CAM_MOVE_BACK, {0, -6, 5}, {0, -1, 5}},
      {CAM_MOVE_UP, {0, -5, 6}, {0, 0, 5}},
      {CAM_MOVE_DOWN, {0, -5, 4}, {0, 0, 5}},
      {CAM_STRAFE_LEFT, {-1, -5, 5}, {-1, 0, 5}},
      {CAM_STRAFE_RIGHT, {1, -5, 5}, {1, 0, 5}},
      {CAM_LOOK_UP, {0, -5, 5}, {0, 0, 5}},
      {CAM_LOOK_DOWN, {0, -5, 5}, {0, 0, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    setCam({0, -5, 5}, {0, 0, 5});
    zelCamera(c.action);
    expectNear(cam(), c.camAfter, 1e-6f);
    expectNear(targ(), c.targAfter, 1e-6f);
  }
}

TEST_F(CameraTest, CameraOnItsTargetStaysFinite) {
  setCam({1, 1, 1}, {1, 1, 1});
  zelCamera(CAM_MOVE_FORWARD);
  expectNear(cam(), {1, 1, 1}, 0);
  expectNear(targ(), {1, 1, 1}, 0);
}

TEST_F(CameraTest, LookLeftThenRightReturnsTarget) {
  setCam({3, -4, 2}, {13, 6, 1});
  zelCamera(CAM_LOOK_LEFT);
  // Turned 5 degrees counter-clockwise about the camera, height unchanged.
  double before = std::atan2(10.0, 10.0), after = std::atan2(targy + 4.0, targx - 3.0);
  EXPECT_NEAR((after - before) * 57.29578, 5.0, 1e-4);
  EXPECT_NEAR(std::hypot(targx - 3.0, targy + 4.0), std::hypot(10.0, 10.0), 1e-5);
  EXPECT_EQ(targz, 1.0f);
  zelCamera(CAM_LOOK_RIGHT);
  expectNear(targ(), {13, 6, 1}, 1e-5f);
  expectNear(cam(), {3, -4, 2}, 0);
}

TEST_F(CameraTest, TumbleOrbitsAndRaisesOrRestoresHeight) {
  zelHmin = -1;
  setCam({2, 0, 1}, {1, 0, 0});
  zelCameraTumble(0, 10);
  EXPECT_NEAR(camz, 1 + 50 * 10 * 0.0174533, 1e-5);
  zelCameraTumble(90, 0);  // orbit a quarter turn counter-clockwise about the target
  EXPECT_NEAR(camx, 1, 1e-5);
  EXPECT_NEAR(camy, 1, 1e-5);
  expectNear(targ(), {1, 0, 0}, 0);
  camz = -3;  // below the lowest terrain: put back on it, b ignored
  zelCameraTumble(0, 10);
  EXPECT_EQ(camz, -1.0f);
  zelCameraTumble(0, -10);  // now at zelHmin: allowed to sink below it for one call
  EXPECT_NEAR(camz, -1 - 50 * 10 * 0.0174533, 1e-5);
}
