// Guards the level-of-detail rule: the drawing step refines from 10 to 1 at
// start-up and after activity, an idle time equal to the limit still counts as
// active, and no step below 1 ever reaches the drawing.
#include "render/zellod.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"

#include <vector>

class LodTest : public ZelTest {
 protected:
  // Runs ticks 40 ms apart starting at `start` seconds; returns tprec after each.
  std::vector<int> tick(float start, int count) {
    std::vector<int> steps;
    for (int i = 0; i < count; i++) {
      zelTime = start + 0.04f * i;
      zelRefineDrawingStep();
      steps.push_back(tprec);
    }
    return steps;
  }
};

TEST_F(LodTest, StartUpReachesFullDetailInNineTicks) {
  tprec = 10;  // as zelInit leaves it; the user counts as active for the first half second
  std::vector<int> steps = tick(0.04f, 12);
  EXPECT_EQ(steps, (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 1, 1, 1}));
}

TEST_F(LodTest, IdleAndStartUpRulesBothApplyInOneTick) {
  tprec = 10;
  std::vector<int> steps = tick(0.6f, 6);  // idle and inside an even second
  EXPECT_EQ(steps, (std::vector<int>{8, 6, 4, 2, 1, 1}));
}

TEST_F(LodTest, OddSecondsAndLateTicksRefineOnlyWhenIdle) {
  struct Case {
    float start;
    bool idle;
    int expected;  // tprec after one tick from 6
  } cases[] = {{1.5f, true, 5}, {1.5f, false, 6}, {8.0f, true, 5}, {8.0f, false, 6}, {2.2f, false, 5}};
  for (const Case& c : cases) {
    tprec = 6;
    zelLastActive = c.idle ? c.start - 1.0f : c.start;
    tick(c.start, 1);
    EXPECT_EQ(tprec, c.expected) << "start " << c.start << (c.idle ? " idle" : " active");
  }
}

TEST_F(LodTest, ActivitySetsActiveStepThenRefinesAfterInactivity) {
  finaltprec = 4;
  zelTime = 10.0f;
  zelUpdateActivity();
  EXPECT_EQ(tprec, 4);
  EXPECT_FLOAT_EQ(zelLastActive, 10.0f);
  // 10.5 is exactly zelInactivityT after the action: still active.
  for (float t : {10.1f, 10.3f, 10.5f}) {
    zelTime = t;
    zelRefineDrawingStep();
    EXPECT_EQ(tprec, 4) << "at " << t;
  }
  EXPECT_EQ(tick(10.54f, 4), (std::vector<int>{3, 2, 1, 1}));
}

TEST_F(LodTest, ActivityCheckBoundary) {
  struct Case {
    float now, last, limit;
    bool active;
  } cases[] = {{10.5f, 10.0f, 0.5f, true},  {10.5f, 10.25f, 0.25f, true}, {10.51f, 10.0f, 0.5f, false},
               {3.0f, 3.0f, 0.0f, true},    {3.01f, 3.0f, 0.0f, false},   {0.0f, 0.0f, 0.5f, true}};
  for (const Case& c : cases) {
    zelTime = c.now;
    zelLastActive = c.last;
    zelInactivityT = c.limit;
    zelCheckUserActivity();
    EXPECT_EQ(BzelActive, c.active) << c.now << " - " << c.last << " vs " << c.limit;
  }
}

TEST_F(LodTest, StepBelowOneIsRaisedToOne) {
  for (int bad : {0, -3}) {
    finaltprec = bad;
    zelTime = 20.0f;
    zelUpdateActivity();
    EXPECT_EQ(tprec, 1) << "finaltprec " << bad;
    // The start-up rule compares with the active step: it must not go below 1 either.
    tprec = 10;
    zelLastActive = 100.0f;  // stays active: only the start-up rule can act
    EXPECT_EQ(tick(0.04f, 12).back(), 1) << "finaltprec " << bad;
  }
}

// A script period of 0 or less must never reach the timer as is.
TEST_F(LodTest, TimerPeriodIsAtLeastOneMillisecond) {
  const struct {
    int configured, used;
  } cases[] = {{40, 40}, {1, 1}, {0, 1}, {-5, 1}};
  for (const auto& c : cases) {
    zelRefreshTime = c.configured;
    EXPECT_EQ(zelTimerPeriod(), c.used) << c.configured;
  }
}
