// Guards the stop request and the band hook that let the viewer draw while a
// script runs: a loop cut into bands still visits every index once, the hook
// runs only between bands and never inside a range, a stop request reaches
// every safe point until cleared, and the yield hook is never called from a
// range of a loop (where the command's rows are half written).
#include <atomic>
#include <mutex>
#include <vector>

#include "core/zelpool.h"
#include "core/zelstop.h"
#include "support/zeltest.h"

namespace {

class StopTest : public ZelTest {
 protected:
  void TearDown() override {
    zelPoolSetBandHook(nullptr);
    zelStopSetYield(nullptr);
    zelStopClear();
    zelPoolSetThreads(0);
    ZelTest::TearDown();
  }
};

struct HookCount {
  static inline std::atomic<int> calls{0}, insideRange{0};
  static void hook() {
    calls++;
    if (zelPoolInsideLoop()) insideRange++;
  }
};

TEST_F(StopTest, BandsVisitEveryIndexOnceWithTheHookBetweenThem) {
  struct Case {
    int n, grain, threads, bands;
  } cases[] = {{1000, 1, 4, ZEL_POOL_BANDS}, {2049, 16, 15, 4}, {40, 8, 3, 0}, {7, 8, 2, 0},
               {100, 1, 1, ZEL_POOL_BANDS},
               // A range per thread, each taking shared work (the droplet tiles'
               // schedule): cut into bands it would run on one thread.
               {15, 1, 15, 0}};
  zelPoolSetBandHook(HookCount::hook);
  for (const Case& c : cases) {
    zelPoolSetThreads(c.threads);
    HookCount::calls = 0;
    HookCount::insideRange = 0;
    std::vector<std::atomic<int>> hits(c.n);
    zelParallelFor(c.n, c.grain, [&](int b, int e) {
      for (int i = b; i < e; i++) hits[i]++;
    });
    for (int i = 0; i < c.n; i++) ASSERT_EQ(hits[i].load(), 1) << "n " << c.n << ", index " << i;
    EXPECT_EQ(HookCount::calls.load(), c.bands) << "n " << c.n;
    EXPECT_EQ(HookCount::insideRange.load(), 0);
  }
  // A loop inside a range is not cut (it runs on its thread alone).
  zelPoolSetThreads(4);
  HookCount::calls = 0;
  zelParallelFor(64, 1, [](int, int) { zelParallelFor(1000, 1, [](int, int) {}); });
  EXPECT_EQ(HookCount::calls.load(), 8);
}

TEST_F(StopTest, RequestReachesSafePointsUntilCleared) {
  EXPECT_FALSE(zelStopPoint(0.5));
  zelStopRequest();
  EXPECT_TRUE(zelStopRequested());
  EXPECT_TRUE(zelStopPoint(0.6));
  EXPECT_TRUE(zelStopPoint());
  zelStopClear();
  EXPECT_FALSE(zelStopPoint());
}

TEST_F(StopTest, YieldOnlyOutsideRangesAndProgressKeepsItsCommand) {
  zelStopSetYield(HookCount::hook);
  zelPoolSetThreads(4);
  HookCount::calls = 0;
  HookCount::insideRange = 0;
  zelParallelFor(64, 1, [](int, int) { zelStopPoint(0.1); });
  EXPECT_EQ(HookCount::calls.load(), 0) << "yielded inside a range";
  zelProgressBegin("A_COMMAND_NAME_LONGER_THAN_THE_FIELD_HOLDS");
  zelStopPoint(0.25);
  zelStopPoint(7.0);
  EXPECT_EQ(HookCount::calls.load(), 2);
  zelCommandProgress p = zelProgressNow();
  EXPECT_EQ(std::string(p.command), std::string("A_COMMAND_NAME_LONGER_THAN_THE_FIELD_HOLDS").substr(0, 31));
  EXPECT_EQ(p.share, 1.0);
  zelProgressBegin("NEXT");
  EXPECT_EQ(zelProgressNow().share, 0.0);
}

}  // namespace
