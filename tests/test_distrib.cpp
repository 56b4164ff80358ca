// Guards the incremental layer machinery: which subsets each pass recomputes,
// when a computation completes, its progress, and requests or pass counts
// arriving while a computation is pending.
#include <set>
#include <string>
#include <vector>

#include "support/zeltest.h"
#include "terrain/zelcolor.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"
#include "terrain/zellayers.h"
#include "terrain/zelshadw.h"

namespace {

// The expectations below rest on one row rule: with a pass count P and the counter at c, a pass
// rewrites rows c, c + P, c + 2P and so on. A request computes at counter P without counting down;
// the ticks of zelPendingLayerProcesses then run P, P - 1, ... 0. Row 0 is therefore reached only
// by the last tick, and a computation takes P + 1 ticks after its request.
class DistribTest : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    zelTestFlatGrid();  // flat ground: every shadow ray escapes, every amount 0
    zelShadowMaxDist = 50.0f;
    // Without variation a recomputed vertex equals baseTerrainCol exactly, so the tests can tell
    // it from a marked one by plain equality.
    baseTerrainColVar = {0, 0, 0, 0};
    zshallows = -1.0f;  // no shallows tint: every recomputed colour is the base colour
  }
  static void setPasses(int L, int p) {
    // After both calls the record is idle with currPass equal to p. A pending computation is
    // dropped on the way, which SettingPassesWhilePendingStopsWithoutCompletionWork relies on.
    zelSetLayerPassages(L, p);
    zelInitLayer(L);
  }
  // Rows u whose shadow amounts the action rewrote (every row starts at -1).
  static std::set<int> shadowRowsOf(void (*action)()) {
    // Flat ground gives amounts of 0, so -1 can only be a cell the action left alone.
    for (float& s : terrainShdw.cells()) s = -1.0f;
    action();
    std::set<int> rows;
    for (int u = 0; u < MAXTERR; u++) {
      // Column 0 decides whether the row counts as rewritten; the loop over v then fails the test
      // if the pass left part of that row undone.
      if (terrainShdw[u][0] != 0.0f) continue;
      rows.insert(u);
      for (int v = 0; v < MAXTERR; v++) EXPECT_EQ(terrainShdw[u][v], 0.0f) << u << "," << v;
    }
    return rows;
  }
  static std::set<int> rowRange(int from, int to, int stride = 1) {
    std::set<int> rows;
    for (int u = from; u <= to; u += stride) rows.insert(u);
    return rows;
  }
  // Collects the counters c of each "pass c/t" in order of appearance. The total of the last match
  // goes to *total, which keeps its old value if the text has no match.
  static std::vector<int> passNumbers(const std::string& text, int* total) {
    std::vector<int> counters;
    size_t at = 0;
    const std::string key = "Computing Shadows: pass ";
    while ((at = text.find(key, at)) != std::string::npos) {
      int c = 0, t = 0;
      sscanf(text.c_str() + at + key.size(), "%d/%d", &c, &t);
      counters.push_back(c);
      *total = t;
      // Moving past the key keeps find from returning the same match for ever.
      at += key.size();
    }
    return counters;
  }
  static int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
  }
};

TEST_F(DistribTest, InitMakesEveryRecordIdleAndSaysSo) {
  // Counter 7 differs from pass count 3, so a currPass of 3 afterwards shows that the counter was
  // reloaded from the count.
  for (auto& c : DL_control) c = {7, 3, false};
  zelInitDistribModule();
  for (const auto& c : DL_control) {
    EXPECT_TRUE(c.completed);
    EXPECT_EQ(c.currPass, 3);
  }
  EXPECT_EQ(logText, "Distributed Layer Control Module initialized.\n");
  EXPECT_EQ(outText, logText);
}

TEST_F(DistribTest, ThreeShadowPassesPrintCountersAndCompleteOnce) {
  setPasses(L_SHADOW, 3);
  zelTerrainUpdShadows();
  int ticks = 0;
  // The limit of 10 ends the loop with a failed tick count, not a hang, if the layer never
  // completes.
  while (!DL_control[L_SHADOW].completed && ticks < 10) {
    zelPendingLayerProcesses();
    ticks++;
  }
  EXPECT_EQ(ticks, 4);  // P + 1 ticks after the request
  int total = 0;
  std::vector<int> counters = passNumbers(outText, &total);
  // The first 3 is printed by the request itself and the second by tick 1, which runs the same
  // subset again before the counter goes down.
  EXPECT_EQ(counters, (std::vector<int>{3, 3, 2, 1, 0}));
  EXPECT_EQ(total, 3);
  EXPECT_EQ(passNumbers(logText, &total), counters);
  EXPECT_EQ(count(logText, "Shadows Computed.\n"), 1);
  EXPECT_GT(logText.find("Shadows Computed.\n"), logText.rfind("pass 0/3"));
  // The completed shadows ask for colours: the colour layer is now pending.
  EXPECT_FALSE(DL_control[L_COLOR].completed);
}

TEST_F(DistribTest, OnePassRecomputesAllButRowZeroTwiceThenEverything) {
  setPasses(L_SHADOW, 1);
  // With P = 1 the request and the first tick both start at row 1 with stride 1; the second tick
  // has counter 0 and takes in row 0.
  EXPECT_EQ(shadowRowsOf([] { zelTerrainUpdShadows(); }), rowRange(1, MAXTERR - 1));
  EXPECT_EQ(shadowRowsOf([] { zelPendingLayerProcesses(); }), rowRange(1, MAXTERR - 1));
  EXPECT_FALSE(DL_control[L_SHADOW].completed);
  EXPECT_EQ(shadowRowsOf([] { zelPendingLayerProcesses(); }), rowRange(0, MAXTERR - 1));
  EXPECT_TRUE(DL_control[L_SHADOW].completed);
}

// The timer reaches the colour and shadow passes only through the binding made
// at start-up: unbound, a pending layer counts its passes and computes nothing.
TEST_F(DistribTest, PendingLayersRunThePassesBoundAtStartUp) {
  const grgba marked = {9, 9, 9, 9};
  // It captures nothing, so it converts to the plain function pointer that shadowRowsOf takes.
  auto tick = [] {
    zelStartComputation(L_SHADOW);
    zelStartComputation(L_COLOR);
    zelPendingLayerProcesses();
  };
  zelRegisterLayer(L_COLOR, nullptr);
  zelRegisterLayer(L_SHADOW, nullptr);
  // Row 5 lies in the subset of the first tick, so this vertex must change colour as soon as the
  // colour pass is bound.
  terrainCol[5][5] = marked;
  EXPECT_TRUE(shadowRowsOf(tick).empty());
  EXPECT_EQ(terrainCol[5][5].r, marked.r);
  zelRegisterTerrainLayers();
  EXPECT_EQ(shadowRowsOf(tick), rowRange(1, MAXTERR - 1));
  EXPECT_NE(terrainCol[5][5].r, marked.r);
}

TEST_F(DistribTest, NeverSetPassCountWorksAsOnePass) {
  // The test means something only while the count is still unset; a count left at 1 would pass for
  // the wrong reason.
  ASSERT_EQ(DL_control[L_SHADOW].maxPass, 0);
  EXPECT_EQ(shadowRowsOf([] { zelTerrainUpdShadows(); }), rowRange(1, MAXTERR - 1));
  EXPECT_EQ(DL_control[L_SHADOW].currPass, 1);
  EXPECT_NE(outText.find("Computing Shadows: pass 1/1...\n"), std::string::npos);
  EXPECT_FLOAT_EQ(zelGetLayerProgress(L_SHADOW), 0.0f);
  EXPECT_EQ(shadowRowsOf([] { zelPendingLayerProcesses(); }), rowRange(1, MAXTERR - 1));
  EXPECT_EQ(shadowRowsOf([] { zelPendingLayerProcesses(); }), rowRange(0, MAXTERR - 1));
  EXPECT_TRUE(DL_control[L_SHADOW].completed);
  EXPECT_FLOAT_EQ(zelGetLayerProgress(L_SHADOW), 0.0f);
}

TEST_F(DistribTest, MorePassesThanRowsComputeOneRowPerTickFromTheTop) {
  // At a side of 400 the count is 401: the request and tick 1 run at counter 401 and tick 2 at
  // 400, all past the last row 399. Tick 3 then computes row 399, and tick 402 row 0.
  setPasses(L_SHADOW, MAXTERR + 1);
  EXPECT_TRUE(shadowRowsOf([] { zelTerrainUpdShadows(); }).empty());
  EXPECT_TRUE(shadowRowsOf([] { zelPendingLayerProcesses(); }).empty());
  EXPECT_TRUE(shadowRowsOf([] { zelPendingLayerProcesses(); }).empty());
  for (int row = MAXTERR - 1; row >= 0; row--) {
    ASSERT_FALSE(DL_control[L_SHADOW].completed);
    ASSERT_EQ(shadowRowsOf([] { zelPendingLayerProcesses(); }), std::set<int>{row});
  }
  EXPECT_TRUE(DL_control[L_SHADOW].completed);  // MAXTERR + 2 ticks after the request
}

TEST_F(DistribTest, ProgressOfFourPassesRisesByQuartersAndFallsBack) {
  setPasses(L_COLOR, 4);
  zelTerrainUpdateCol();
  EXPECT_FLOAT_EQ(zelGetLayerProgress(L_COLOR), 0.0f);
  std::vector<float> seen;
  for (int tick = 1; tick <= 5; tick++) {
    zelPendingLayerProcesses();
    seen.push_back(zelGetLayerProgress(L_COLOR));
  }
  // Progress stays 0 after tick 1, since that tick only repeats the request's subset. Ticks 2 to 4
  // add a quarter each, and the fifth completes the layer, which reads as 0 again.
  EXPECT_EQ(seen, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 0.0f}));
  EXPECT_TRUE(DL_control[L_COLOR].completed);
}

TEST_F(DistribTest, SecondRequestWhilePendingKeepsTheCompletionTick) {
  setPasses(L_COLOR, 4);
  zelTerrainUpdateCol();
  zelPendingLayerProcesses();  // tick 1, counter now 3
  // Marking every vertex after tick 1 leaves the second request as the only thing that can bring
  // back the base colour.
  for (grgba& c : terrainCol.cells()) c = {9, 9, 9, 1};
  zelTerrainUpdateCol();  // recomputes subset 3 once more, outside the count
  for (int u = 0; u < MAXTERR; u++)
    EXPECT_EQ(terrainCol[u][7].r, u % 4 == 3 ? baseTerrainCol.r : 9.0f) << u;
  EXPECT_EQ(DL_control[L_COLOR].currPass, 3);
  // Starts at 1 because tick 1 ran above; the total of 5 is the same P + 1 as without the second
  // request.
  int ticks = 1;
  while (!DL_control[L_COLOR].completed && ticks < 10) {
    zelPendingLayerProcesses();
    ticks++;
  }
  EXPECT_EQ(ticks, 5);
  EXPECT_EQ(count(logText, "Terrain Vertex Colors Updated.\n"), 1);
}

TEST_F(DistribTest, SettingPassesWhilePendingStopsWithoutCompletionWork) {
  setPasses(L_COLOR, 4);
  zelTerrainUpdateCol();
  zelPendingLayerProcesses();
  setPasses(L_COLOR, 2);  // what the "DistributedComputation" reader does
  EXPECT_TRUE(DL_control[L_COLOR].completed);
  EXPECT_EQ(DL_control[L_COLOR].currPass, 2);
  // Marks the vertices so that a tick still running the dropped computation would show.
  for (grgba& c : terrainCol.cells()) c = {9, 9, 9, 1};
  zelPendingLayerProcesses();
  EXPECT_EQ(terrainCol[0][0].r, 9.0f);  // nothing ran
  EXPECT_EQ(count(logText, "Terrain Vertex Colors Updated.\n"), 0);
  // The next request starts afresh with the new count.
  zelTerrainUpdateCol();
  // The new count of 2 starts at counter 2, so rows 2, 4, 6 ... are recomputed and row 1 keeps its
  // mark.
  EXPECT_EQ(terrainCol[2][0].r, baseTerrainCol.r);
  EXPECT_EQ(terrainCol[1][0].r, 9.0f);
}

TEST_F(DistribTest, ReservedAndSpareRecordsDoNothing) {
  zelInitDistribModule();
  // The initialisation writes its own message, which would hide whether the calls below print
  // anything.
  logText.clear(), outText.clear();
  for (int L : {(int)L_NORMAL, 3, 4}) zelProcessLayer(L);
  zelPendingLayerProcesses();
  EXPECT_EQ(outText, "");
  EXPECT_EQ(logText, "");
  for (int L : {(int)L_NORMAL, 3, 4}) EXPECT_TRUE(DL_control[L].completed);
}

TEST_F(DistribTest, PercentagesBecomePassCounts) {
  struct Case {
    float p;
    int at400, at200, at100;
  };
  // The counts fit the whole part of p per cent of the side, plus one: 10 at side 400 gives 40 + 1
  // = 41. For 1 and 29 the table has 4 and 116, not 5 and 117, as when the product falls just
  // short of a whole number. Values below 0 act as 0 and those above 100 as 100.
  const Case cases[] = {
      {0, 1, 1, 1},       {-20, 1, 1, 1},     {10, 41, 21, 11},
      {1, 4, 2, 1},       {29, 116, 58, 29},  {100, MAXTERR + 1, MAXTERR + 1, MAXTERR + 1},
      {150, MAXTERR + 1, MAXTERR + 1, MAXTERR + 1},
  };
  for (const Case& c : cases) {
    // A side other than 400 or 200 is checked against the column for 100.
    int expected = MAXTERR == 400 ? c.at400 : MAXTERR == 200 ? c.at200 : c.at100;
    EXPECT_EQ(zelPassesFromPercent(c.p), expected) << "p = " << c.p;
  }
}

}  // namespace
