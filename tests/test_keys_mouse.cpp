// Guards the mouse: the edit-mode click that raises or lowers the pointer
// vertex, the joystick turn by the pointer's distance from the centre, the
// dead zone measured from the previous event, the motion lock, orbiting, the
// map pan and the coarser drawing step while turning.
#include <cmath>
#include <string>

#include "support/zelgfx_record.h"
#include "support/zelkeys_fixture.h"
#include "terrain/zeldef.h"
#include "ui/zelperipherals.h"

namespace {

// Camera 10 south of the target, both at height 5, over the flat grid.
void placeCamera() {
  camx = 0, camy = -10, camz = 5;
  targx = 0, targy = 0, targz = 5;
  camstep = 1;
}

// Horizontal angle of the view direction, degrees.
double heading() { return std::atan2(targy - camy, targx - camx) * 180.0 / M_PI; }

}  // namespace

TEST_F(KeysTest, LeftClickInEditModeRaisesOrLowersThePointerVertex) {
  struct Case {
    int button, state;
    bool edit;
    int y;
    float dz;  // expected height change
    bool printed;
  };
  // The window is 800 x 600: its middle line is y = 300.
  const Case cases[] = {
      {ZEL_LEFT_BUTTON, ZEL_BUTTON_DOWN, true, 250, 0.5f, true},   // 50 above: +0.5
      {ZEL_LEFT_BUTTON, ZEL_BUTTON_DOWN, true, 400, -1.0f, true},  // 100 below: -1
      {ZEL_LEFT_BUTTON, ZEL_BUTTON_DOWN, true, 300, 0.0f, true},
      {ZEL_LEFT_BUTTON, ZEL_BUTTON_DOWN, false, 250, 0.0f, true},  // outside edit mode only the line
      {ZEL_LEFT_BUTTON, ZEL_BUTTON_UP, true, 250, 0.0f, false},
      {ZEL_RIGHT_BUTTON, ZEL_BUTTON_DOWN, true, 250, 0.0f, false},
      {ZEL_MIDDLE_BUTTON, ZEL_BUTTON_DOWN, true, 250, 0.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("button " + std::to_string(c.button) + " state " + std::to_string(c.state) + " y " +
                 std::to_string(c.y) + (c.edit ? " edit" : ""));
    zelTestFlatGrid();
    outText.clear();
    BeditMode = c.edit;
    zelCPoint = {MAXTERR / 2 + 3, MAXTERR / 2 - 1};
    mouse(c.button, c.state, 123, c.y);
    EXPECT_FLOAT_EQ(terrain[zelCPoint.u][zelCPoint.v].z, c.dz);
    EXPECT_EQ(terrain[zelCPoint.u + 1][zelCPoint.v].z, 0.0f);
    EXPECT_EQ(outText, c.printed ? "Left Button Press at (123," + std::to_string(c.y) + ")\n" : "");
  }
}

// The click takes the window size from the window at each event.
TEST_F(KeysTest, ClickReadsTheWindowSizeEachTime) {
  BeditMode = true;
  zelCPoint = {5, 5};
  zelGfxRecordSetWindow(400, 200);  // middle line y = 100
  mouse(ZEL_LEFT_BUTTON, ZEL_BUTTON_DOWN, 0, 0);
  EXPECT_FLOAT_EQ(terrain[5][5].z, 1.0f);
  EXPECT_EQ(zelWinW, 400);
  EXPECT_EQ(zelWinH, 200);
}

// A pointer 100 pixels left of the centre turns the view 1 degree left with
// the default rate; above the centre it raises the target.
TEST_F(KeysTest, MotionTurnsByTheDistanceFromTheCentre) {
  struct Case {
    int x, y;
    double turn;  // degrees, counter-clockwise
    float lift;   // target height change
  };
  const Case cases[] = {{300, 300, 1.0, 0.0f}, {500, 300, -1.0, 0.0f}, {400, 250, 0.0, 0.5f},
                        {400, 300, 0.0, 0.0f}, {0, 600, 4.0, -3.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE("at (" + std::to_string(c.x) + "," + std::to_string(c.y) + ")");
    placeCamera();
    motDX = -1000, motDY = -1000;
    const double before = heading();
    zelMotion(c.x, c.y);
    EXPECT_NEAR(heading() - before, c.turn, 1e-3);
    EXPECT_NEAR(targz, 5.0f + c.lift, 1e-5f);
    EXPECT_EQ(camx, 0.0f);
    EXPECT_EQ(camy, -10.0f);
    EXPECT_EQ(motDX, c.x);
    EXPECT_EQ(motDY, c.y);
  }
}

// The dead zone compares with the previous event, strictly, on both axes;
// a swallowed event still becomes the next reference.
TEST_F(KeysTest, DeadZoneComparesWithThePreviousEvent) {
  struct Step {
    int x, y;
    bool turns;
  };
  const Step steps[] = {
      {300, 300, true},   // far from the -1000 start
      {305, 305, false},  // 5 on both axes: not more than the zone
      {310, 300, false},  // 5 from the swallowed event, 10 from the one that turned
      {316, 300, true},   // 6
      {316, 294, true},   // 6 along y alone
  };
  zelMotionTol = 5;
  placeCamera();
  motDX = -1000, motDY = -1000;
  for (const Step& s : steps) {
    SCOPED_TRACE("at (" + std::to_string(s.x) + "," + std::to_string(s.y) + ")");
    const float tx = targx, ty = targy, tz = targz;
    zelMotion(s.x, s.y);
    const bool turned = targx != tx || targy != ty || targz != tz;
    EXPECT_EQ(turned, s.turns);
    EXPECT_EQ(motDX, s.x);
    EXPECT_EQ(motDY, s.y);
  }
}

// With the lock on, or during the automatic flight, the mouse moves nothing
// but the last position still follows it.
TEST_F(KeysTest, MotionLockAndFlightIgnoreTheMouse) {
  for (bool lock : {true, false}) {
    placeCamera();
    BzelMotionLock = lock;
    BzelAutoCam = !lock;
    tprec = 1, finaltprec = 1;
    zelMotion(0, 0);
    EXPECT_EQ(targx, 0.0f);
    EXPECT_EQ(targy, 0.0f);
    EXPECT_EQ(targz, 5.0f);
    EXPECT_EQ(camx, 0.0f);
    EXPECT_EQ(tprec, 1);
    EXPECT_EQ(motDX, 0);
    EXPECT_EQ(motDY, 0);
    zelMotion(17, 23);
    EXPECT_EQ(motDX, 17);
    EXPECT_EQ(motDY, 23);
  }
}

// While turning, the drawing step grows by the pointer's share of the
// half-window times 8 horizontally and times 4 vertically, whichever is more.
TEST_F(KeysTest, TurningCoarsensTheDrawingStep) {
  struct Case {
    int x, y;
    bool polyReduct;
    int finalStep, step;
  };
  const Case cases[] = {
      {0, 300, true, 1, 9},    // left edge: +8
      {400, 0, true, 1, 5},    // top edge: +4
      {0, 0, true, 2, 10},     // corner: the larger
      {200, 300, true, 1, 5},  // half-way left: +4
      {399, 300, true, 3, 3},  // 1 pixel: truncated to +0
      {0, 300, false, 2, 2},   // switched off: the active step only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("at (" + std::to_string(c.x) + "," + std::to_string(c.y) + ")");
    placeCamera();
    motDX = -1000, motDY = -1000;
    BzelPolyReduct = c.polyReduct;
    finaltprec = c.finalStep, tprec = 1;
    zelTime = 3.0f, zelLastActive = 0.0f;
    zelMotion(c.x, c.y);
    EXPECT_EQ(tprec, c.step);
    EXPECT_EQ(zelLastActive, 3.0f);
  }
}

// A window too narrow to have a centre does not divide by zero.
TEST_F(KeysTest, TurningInATinyWindowKeepsAFiniteStep) {
  zelGfxRecordSetWindow(1, 1);
  placeCamera();
  motDX = -1000;
  finaltprec = 1;
  zelMotion(0, 0);
  EXPECT_GE(tprec, 1);
  EXPECT_LE(tprec, MAXTERR + 1);
  EXPECT_TRUE(std::isfinite(targx) && std::isfinite(targy) && std::isfinite(targz));
}

// Tumbling orbits the camera about the terrain's middle height, or about the
// pointer vertex in edit mode.
TEST_F(KeysTest, TumbleOrbitsAboutTheCentreOrThePointer) {
  for (bool edit : {false, true}) {
    SCOPED_TRACE(edit ? "edit mode" : "free");
    placeCamera();
    motDX = -1000;
    BzelCamTumble = true;
    BeditMode = edit;
    zelHmax = 3, zelHmin = -1;
    zelCPoint = {MAXTERR / 2 + 10, MAXTERR / 2 - 5};
    terrain[zelCPoint.u][zelCPoint.v].z = 2.0f;
    const zelv3 centre = edit ? terrain[zelCPoint.u][zelCPoint.v] : zelv3{0, 0, 2};
    const double r0 = std::hypot(camx - centre.x, camy - centre.y);
    zelMotion(300, 300);  // 1 degree about the centre, no lift
    EXPECT_FLOAT_EQ(targx, centre.x);
    EXPECT_FLOAT_EQ(targy, centre.y);
    EXPECT_FLOAT_EQ(targz, centre.z);
    EXPECT_NEAR(std::hypot(camx - centre.x, camy - centre.y), r0, 1e-3);
    EXPECT_FALSE(camx == 0.0f && camy == -10.0f);
    EXPECT_FLOAT_EQ(camz, 5.0f);
  }
}

// On the height map the camera and target pan toward the pointer's side and
// the camera keeps the map height.
TEST_F(KeysTest, MotionPansTheHeightMap) {
  BzelShowHM = true;
  hmz = 200;
  camx = 0, camy = 0, camz = 150, targx = 0, targy = 0, targz = 0;
  camstep = 1;
  motDX = -1000;
  zelMotion(300, 200);  // 100 left of and 100 above the centre
  EXPECT_NEAR(camx, -0.1f, 1e-6f);
  EXPECT_NEAR(camy, 0.1f, 1e-6f);
  EXPECT_EQ(camz, 200.0f);
  EXPECT_NEAR(targx, -0.1f, 1e-6f);
  EXPECT_NEAR(targy, 0.1f, 1e-6f);
  EXPECT_EQ(targz, 0.0f);
}
