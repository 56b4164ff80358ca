// Guards the view-switch glide: an exact first frame, 19 easing frames after a switch, then rest.
#include <cmath>

#include "camera/zelanim.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"

namespace {

struct Pose {
  zelv3 cam, targ;
};

Pose currentPose() { return {{camx, camy, camz}, {targx, targy, targz}}; }

void setPose(Pose p) {
  camx = p.cam.x, camy = p.cam.y, camz = p.cam.z;
  targx = p.targ.x, targy = p.targ.y, targz = p.targ.z;
}

bool samePose(Pose a, Pose b) {
  return a.cam.x == b.cam.x && a.cam.y == b.cam.y && a.cam.z == b.cam.z && a.targ.x == b.targ.x &&
         a.targ.y == b.targ.y && a.targ.z == b.targ.z;
}

double dist(zelv3 a, zelv3 b) {
  double dx = (double)a.x - b.x, dy = (double)a.y - b.y, dz = (double)a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

using AnimTest = ZelTest;

TEST_F(AnimTest, FirstFrameAtOneLandsExactlyOnSavedPose) {
  pcampos = {12.345f, -67.891f, 3.21f};
  ptargpos = {0.7f, -0.3f, 0.11f};
  setPose({{0, 0, 200}, {0, 0, 0}});
  zelAnim3D = 1.0f;
  zelUpdateAnimation(ANIM_3D);
  EXPECT_TRUE(samePose(currentPose(), {pcampos, ptargpos}));
  EXPECT_GT(zelAnim3D, 1.0f);
  // Past 1 the glide leaves the camera alone, even when it is moved away.
  setPose({{5, 5, 5}, {1, 1, 1}});
  for (int f = 0; f < 10; f++) zelUpdateAnimation(ANIM_3D);
  EXPECT_TRUE(samePose(currentPose(), {{5, 5, 5}, {1, 1, 1}}));
}

// Both directions: into the map toward (hmx, hmy, hmz) looking at the origin,
// and back to the saved 3D pose.
TEST_F(AnimTest, SwitchGlidesOnNineteenFramesAndStopsJustShort) {
  struct Case {
    int anim;
    float* param;
    Pose start, goal;
    bool stopShortVisible;  // the goal's float spacing is far finer than the remaining way
  };
  hmx = 3, hmy = -4, hmz = 200;
  pcampos = {12.345f, -67.891f, 3.21f};
  ptargpos = {0.7f, -0.3f, 0.11f};
  const Case cases[] = {
      {ANIM_3D, &zelAnim3D, {{hmx, hmy, hmz}, {0, 0, 0}}, {pcampos, ptargpos}, true},
      {ANIM_HM, &zelAnimHM, {pcampos, ptargpos}, {{hmx, hmy, hmz}, {0, 0, 0}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anim);
    setPose(c.start);
    *c.param = 0.0f;
    double startDist = dist(c.start.cam, c.goal.cam);
    int moved = 0;
    for (int f = 0; f < 40; f++) {
      Pose before = currentPose();
      zelUpdateAnimation(c.anim);
      if (!samePose(before, currentPose())) moved++;
      if (f == 0) {
        EXPECT_TRUE(samePose(before, currentPose()));  // parameter 0: no move
      }
    }
    EXPECT_EQ(moved, 19);
    // The remaining way is the product of (1 - k/20), k = 1..19: about 2.3e-8.
    double rel = dist(currentPose().cam, c.goal.cam) / startDist;
    EXPECT_LT(rel, 3e-8);
    if (c.stopShortVisible) {
      EXPECT_GT(rel, 1.5e-8);
    }
    EXPECT_LT(dist(currentPose().targ, c.goal.targ), 1e-5);
  }
}

TEST_F(AnimTest, UnknownAnimationDoesNothing) {
  setPose({{1, 2, 3}, {4, 5, 6}});
  pcampos = {9, 9, 9};
  zelAnim3D = 0.5f;
  zelAnimHM = 0.5f;
  zelUpdateAnimation(7);
  EXPECT_TRUE(samePose(currentPose(), {{1, 2, 3}, {4, 5, 6}}));
  EXPECT_EQ(zelAnim3D, 0.5f);
  EXPECT_EQ(zelAnimHM, 0.5f);
}
