// Guards plant placement: seed tests and their bounds, the shapes and random draws of each plant, died-seed messages.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/zelgfx.h"
#include "core/zelrng.h"
#include "support/zelgfx_record.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"
#include "vegetation/zelveg.h"

namespace {

// Checks the plant generators by recording the drawing calls they make and by replaying their
// random draws. SetUp flattens the terrain and starts the recorder; a test that predicts draws
// copies seedTerr, draws from the copy in the generator's order, runs the generator and compares
// shapes, heights or messages. The prediction has to come before the call, because the generator
// moves seedTerr on. Loops over cases restart the recorder so that earlier events are not counted
// again.
struct Seed {
  int u, v;
};

// The vertices the next n seeds land on, when nothing else draws in between.
std::vector<Seed> nextSeeds(int n) {
  // Works on a copy, so looking ahead leaves the real seed where it was; u has to be drawn before
  // v.
  uint32_t s = seedTerr;
  std::vector<Seed> out;
  for (int i = 0; i < n; i++) {
    int u = rnd(&s, MAXTERR);
    int v = rnd(&s, MAXTERR);
    out.push_back({u, v});
  }
  return out;
}

std::vector<std::string> ops() {
  std::vector<std::string> out;
  for (const auto& e : zelGfxEvents()) out.push_back(e.op);
  return out;
}

std::vector<zelGfxEvent> eventsOf(const std::string& op) {
  std::vector<zelGfxEvent> out;
  for (const auto& e : zelGfxEvents())
    if (e.op == op) out.push_back(e);
  return out;
}

class VegTest : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    zelTestFlatGrid();
    zelGfxRecordStart();
  }
  void TearDown() override {
    zelGfxRecordStop();
    ZelTest::TearDown();
  }
};

}  // namespace

// The water test is inclusive and comes first; the band includes both edges.
TEST_F(VegTest, PineSeedSurvivesOnlyDryAndInBand) {
  struct Case {
    const char* what;
    float z, water, lo, hi;
    bool survives;
  };
  const Case cases[] = {
      {"at the water level", 0.5f, 0.5f, 0.0f, 1.0f, false},
      {"under water inside the band", 0.1f, 0.2f, 0.0f, 1.0f, false},
      {"at the band's low edge", 0.5f, 0.2f, 0.5f, 0.8f, true},
      {"at the band's high edge", 0.8f, 0.2f, 0.5f, 0.8f, true},
      {"just below the band", 0.4999f, 0.2f, 0.5f, 0.8f, false},
      {"just above the band", 0.8001f, 0.2f, 0.5f, 0.8f, false},
      {"default band (0, 0), dry height 0", 0.0f, -0.1f, 0.0f, 0.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zelGfxRecordStart();
    logText.clear();
    Seed s = nextSeeds(1)[0];
    terrain[s.u][s.v].z = c.z;
    // Cleared because a plant height left here by an earlier case would look like a survivor.
    terrainVeg[s.u][s.v] = 0;
    zwater = c.water;
    // The upper limit comes first in this pair.
    vegetationGrowth[ZELLIST_PINES] = {c.hi, c.lo};
    // Kept equal to the count passed below, so that one dead seed reads as 100.00%.
    vegMaxPines = 1;
    zelGenPines(1, 0.1f, 2.0f);
    EXPECT_EQ(zelGfxCount("solidCone"), c.survives ? 1 : 0);
    EXPECT_EQ(terrainVeg[s.u][s.v] > 0, c.survives);
    EXPECT_EQ(logText, c.survives ? "Pines (Re)Generated. 0.00% seeds died.\n"
                                  : "Pines (Re)Generated. 100.00% seeds died.\n");
    terrain[s.u][s.v].z = 0;
  }
}

TEST_F(VegTest, PineIsFootTrunkAndCrownAtItsVertex) {
  terrain[5][7].z = 0.6f;
  vegeMat = {0.1f, 0.9f, 0.2f, 1};
  prec = 6;
  uint32_t s = seedTerr;
  // The height is the pine's single draw, replayed here on a copy and confirmed by the seed check
  // at the end.
  float H = xrndf(&s, 2.0f, 0.4f);
  zelGenPine(5, 7, 0.1f, 2.0f);
  const std::vector<std::string> expected = {"pushMatrix", "translate", "color3f",  "solidSphere",
                                             "cylinder",   "translate", "material", "material",
                                             "material",   "color3f",   "solidCone", "popMatrix"};
  ASSERT_EQ(ops(), expected);
  const auto& e = zelGfxEvents();
  EXPECT_EQ(e[1].args, (std::vector<float>{terrain[5][7].x, terrain[5][7].y, 0.6f}));
  EXPECT_EQ(e[2].args, (std::vector<float>{0.2f, 0.1f, 0.1f}));
  EXPECT_EQ(e[3].args, (std::vector<float>{0.1f, 6, 6}));
  EXPECT_EQ(e[4].args, (std::vector<float>{0.1f, 0.1f, (float)(0.3 * H), 6, 1}));
  // The crown starts where the trunk ends: 0.3 H of trunk plus 0.7 H of cone gives H, the height
  // stored in terrainVeg.
  EXPECT_EQ(e[5].args, (std::vector<float>{0, 0, (float)(0.3 * H)}));
  EXPECT_EQ(e[6].args[0], ZEL_MAT_DIFFUSE);
  EXPECT_EQ(e[6].args[2], vegeDMat[1]);
  EXPECT_EQ(e[7].args[0], ZEL_MAT_SPECULAR);
  EXPECT_EQ(e[8].args[0], ZEL_MAT_AMBIENT);
  EXPECT_EQ(e[8].args[2], TerrainAMat[1]);
  EXPECT_EQ(e[9].args, (std::vector<float>{0.1f, 0.9f, 0.2f}));
  EXPECT_EQ(e[10].args, (std::vector<float>{(float)(3.0 * 0.1f), (float)(0.7 * H), 6, 1}));
  EXPECT_EQ(terrainVeg[5][7], H);
  EXPECT_EQ(seedTerr, s);
}

TEST_F(VegTest, StalkLevelOneIsOneBranchWithTwoLeavesAtItsEnd) {
  zelv3 p = {1, 2, 0.5f};
  uint32_t s = seedTerr;
  // The branch end is drawn around the start's x and y; its height takes no draw and rises by
  // exactly 0.4.
  float qx = xrndf(&s, 1, 0.6f), qy = xrndf(&s, 2, 0.6f);
  float rot1[3], scale1[3];
  // The first leaf's draws follow at once: three whole-degree angles, then three scales with z
  // first. Another order would hand the same numbers to other axes.
  for (float& a : rot1) a = (float)rnd(&s, 180);
  for (int k = 2; k >= 0; k--) scale1[k] = xrndf(&s, k == 2 ? 0.4f : 0.7f, 0.3f);  // z, y, x
  zelGenStalk(p, 0.4f, 0.6f, 1);

  auto lines = eventsOf("line");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].args, (std::vector<float>{1, 2, 0.5f, qx, qy, (float)(0.5f + 0.4)}));
  EXPECT_EQ(eventsOf("lineWidth")[0].args[0], 1.0f);
  EXPECT_EQ(eventsOf("color3f")[0].args, (std::vector<float>{0.3f, 0.2f, 0.0f}));
  auto spheres = eventsOf("solidSphere");
  ASSERT_EQ(spheres.size(), 2u);
  EXPECT_FLOAT_EQ(spheres[0].args[0], 0.5f);  // first child spreads 0.1 less
  EXPECT_FLOAT_EQ(spheres[1].args[0], 0.7f);  // second child 0.1 more
  for (const auto& t : eventsOf("translate"))
    EXPECT_EQ(t.args, (std::vector<float>{qx, qy, (float)(0.5f + 0.4)}));
  auto rotations = eventsOf("rotate");
  ASSERT_EQ(rotations.size(), 6u);
  for (int k = 0; k < 3; k++) {
    EXPECT_EQ(rotations[k].args[0], rot1[k]);
    EXPECT_EQ(rotations[k].args[1 + k], 1.0f);  // about x, then y, then z
  }
  EXPECT_EQ(eventsOf("scale")[0].args, (std::vector<float>{scale1[0], scale1[1], scale1[2]}));
}

TEST_F(VegTest, StalkLevelFiveHasTwelveBranchesAndThirteenLeaves) {
  uint32_t start = seedTerr;
  zelGenStalk({0, 0, 0}, 0.4f, 0.6f, 5);
  // The counts fit a branch of level n growing children of levels n - 1 and n - 2, with leaves at
  // 0 and below: levels 5 to 1 occur 1, 1, 2, 3 and 5 times, 12 branches in all. The five of level
  // 1 bear two leaves each and the three of level 2 one each, hence 13.
  EXPECT_EQ(zelGfxCount("line"), 12);
  EXPECT_EQ(zelGfxCount("solidSphere"), 13);
  // Branch widths equal their level: the trunk is the widest.
  std::map<float, int> widths;
  auto lineEvents = zelGfxEvents();
  for (size_t i = 0; i + 1 < lineEvents.size(); i++)
    if (lineEvents[i].op == "lineWidth" && lineEvents[i + 1].op == "line") widths[lineEvents[i].args[0]]++;
  EXPECT_EQ(widths, (std::map<float, int>{{1, 5}, {2, 3}, {3, 2}, {4, 1}, {5, 1}}));
  EXPECT_EQ(eventsOf("line")[0].args[5], 0.4f);
  // Two draws per branch and six per leaf, no more.
  uint32_t s = start;
  // 12 * 2 + 13 * 6 = 102 draws. Using range 2 throughout relies on a draw advancing the seed
  // alike whatever its range.
  for (int i = 0; i < 12 * 2 + 13 * 6; i++) rnd(&s, 2);
  EXPECT_EQ(seedTerr, s);
}

TEST_F(VegTest, LilySeedsGrowInShallowsAndFloatOverDeepWater) {
  struct Case {
    const char* what;
    float z;
    std::vector<float> stems;  // stem heights of the pads, in order
    bool died;
  };
  zwater = 0.2f;
  zshallows = 0.3f;
  // The two growth conditions overlap at the water level: a height of 0.2 meets both, so one seed
  // yields two plants. A seed dies when it meets neither.
  const Case cases[] = {
      {"at the water level: a shallows lily and a floating one", 0.2f, {0.3f, 0.0f}, false},
      {"in the shallows", 0.25f, {0.3f}, false},
      {"at the shallows' top", 0.3f, {0.3f}, false},
      {"under water: stem as long as the depth", 0.05f, {(float)(0.2f - 0.05f)}, false},
      {"above the shallows", 0.35f, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zelGfxRecordStart();
    logText.clear();
    Seed s = nextSeeds(1)[0];
    terrain[s.u][s.v].z = c.z;
    vegMaxLilies = 1;
    zelGenWLilies(1, 0.3f, 0, 0.2f, 0);  // no variation: no draws but the seed
    auto lines = eventsOf("line");
    ASSERT_EQ(lines.size(), c.stems.size());
    for (size_t i = 0; i < lines.size(); i++) {
      EXPECT_FLOAT_EQ(lines[i].args[5] - lines[i].args[2], c.stems[i]);
      EXPECT_EQ(lines[i].args[0], terrain[s.u][s.v].x);
    }
    EXPECT_EQ(zelGfxCount("solidSphere"), (int)c.stems.size());
    EXPECT_EQ(logText, c.died ? "Water Lilies (Re)Generated. 100.00% seeds died.\n"
                              : "Water Lilies (Re)Generated. 0.00% seeds died.\n");
    EXPECT_EQ(terrainVeg[s.u][s.v], 0);  // lilies record nothing
    terrain[s.u][s.v].z = 0;
  }
}

TEST_F(VegTest, QuarterOfLilySeedsAboveShallowsReportsTwentyFivePercent) {
  zwater = 0.2f;
  zshallows = 0.3f;
  vegMaxLilies = 400;
  // The grid lies under water; 100 of the 400 seeds land on raised vertices.
  std::vector<Seed> seeds = nextSeeds(400);
  std::map<std::pair<int, int>, int> hits;
  // A vertex hit twice would kill two seeds when raised, so the loop below takes vertices with a
  // single hit and each raised one costs exactly one seed.
  for (Seed s : seeds) hits[{s.u, s.v}]++;
  int raised = 0;
  for (Seed s : seeds) {
    if (raised == 100) break;
    if (hits[{s.u, s.v}] != 1) continue;
    terrain[s.u][s.v].z = 1.0f;
    raised++;
  }
  ASSERT_EQ(raised, 100);
  zelGenWLilies(400, 0.3f, 0, 0.2f, 0);
  EXPECT_EQ(logText, "Water Lilies (Re)Generated. 25.00% seeds died.\n");
  EXPECT_EQ(outText, "Vegetation : Replacing Water-Lilies... Done. 25.00% seeds died.\n");
  // The 300 seeds left lie at height 0, under the water level of 0.2 and so outside the shallows,
  // where a seed grows one pad.
  EXPECT_EQ(zelGfxCount("solidSphere"), 300);
  EXPECT_EQ(ops().front(), "beginList");
  EXPECT_EQ(ops().back(), "endList");
}

// Each generator compiles into its own list, says what it replaces and records the plant height.
TEST_F(VegTest, GeneratorsFillTheirListAndRecordHeights) {
  struct Case {
    const char* progress;
    const char* logLine;
    int list;
    void (*generate)();
    // Gets the seed as it stands after u and v, so a pine or conifer can replay its height draw; a
    // tree's height is level times step, 3 * 0.4 = 1.2, and needs none.
    float (*expectedVeg)(uint32_t seedAfterUV);
    int spheres;
  };
  const Case cases[] = {
      {"Vegetation : Replacing Pines... ", "Pines (Re)Generated. 0.00% seeds died.\n", ZELLIST_PINES,
       [] { zelGenPines(1, 0.1f, 2.0f); }, [](uint32_t s) { return xrndf(&s, 2.0f, 0.4f); }, 1},
      {"Vegetation : Replacing Trees (recursive stalk level = 3)... ",
       "Trees (Re)Generated. 0.00% seeds died.\n", ZELLIST_TREES, [] { zelGenTrees(1, 0.4f, 0.6f, 3); },
       [](uint32_t) { return (float)(3 * 0.4f); }, 5},
      {"Vegetation : Replacing Trees (recursive stalk level = 0)... ",
       "Trees (Re)Generated. 0.00% seeds died.\n", ZELLIST_TREES, [] { zelGenTrees(1, 0.4f, 0.6f, 0); },
       [](uint32_t) { return 0.0f; }, 1},
      {"Vegetation : Replacing Conifers... ", "Conifers (Re)Generated. 0.00% seeds died.\n",
       ZELLIST_CONIFERS, [] { zelGenConifers(1, 1.0f, 0.2f); },
       [](uint32_t s) { return xrndf(&s, 1.0f, 0.2f); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.progress);
    zelGfxRecordStart();
    logText.clear();
    outText.clear();
    zwater = -1;
    vegMaxPines = vegMaxTrees = vegMaxConifers = 1;
    uint32_t s = seedTerr;
    // Braces evaluate left to right, so u gets the first draw, as in nextSeeds.
    Seed seed = {rnd(&s, MAXTERR), rnd(&s, MAXTERR)};
    // A value none of these plants records, so that even the level 0 tree, which stores 0, is seen
    // to write.
    terrainVeg[seed.u][seed.v] = -7;
    c.generate();
    EXPECT_EQ(ops().front(), "beginList");
    EXPECT_EQ(zelGfxEvents().front().args[0], c.list);
    EXPECT_EQ(ops().back(), "endList");
    EXPECT_EQ(outText, std::string(c.progress) + "Done. 0.00% seeds died.\n");
    EXPECT_EQ(logText, c.logLine);
    EXPECT_EQ(zelGfxCount("solidSphere"), c.spheres);
    EXPECT_FLOAT_EQ(terrainVeg[seed.u][seed.v], c.expectedVeg(s));
  }
}

TEST_F(VegTest, ConiferIsUprightEllipsoidCentredHalfItsHeightUp) {
  zelGenConifer({1, 2, 0.5f}, 1.2f);
  // Half of 1.2 above the foot: 0.5 + 0.6 = 1.1. Scaled, the sphere of radius 1.2 has half-axes of
  // 0.36 sideways and 0.96 upward.
  EXPECT_EQ(eventsOf("translate")[0].args, (std::vector<float>{1, 2, (float)(0.5f + 1.2f / 2.0)}));
  EXPECT_EQ(eventsOf("scale")[0].args, (std::vector<float>{0.3f, 0.3f, 0.8f}));
  EXPECT_EQ(eventsOf("solidSphere")[0].args[0], 1.2f);
  EXPECT_EQ(ops().front(), "pushMatrix");
  EXPECT_EQ(ops().back(), "popMatrix");
}

TEST_F(VegTest, CountSettingZeroReportsNoSeedsDied) {
  // With no seeds the share of dead ones would be 0 / 0; the message must still read 0.00%.
  vegMaxPines = 0;
  zelGenPines(0, 0.1f, 2.0f);
  EXPECT_EQ(logText, "Pines (Re)Generated. 0.00% seeds died.\n");
  EXPECT_EQ(ops(), (std::vector<std::string>{"beginList", "endList"}));  // the list is emptied
}

TEST_F(VegTest, SameSeedRebuildsSamePlantsAndAdvancesTheSeed) {
  // Heights run from 0.0 to 0.9 in tenths, so the band of 0.3 to 0.6 set below splits the grid
  // into fertile and barren vertices.
  for (int u = 0; u < MAXTERR; u++)
    for (int v = 0; v < MAXTERR; v++) terrain[u][v].z = (float)((u * 7 + v * 13) % 10) / 10;
  vegetationGrowth[ZELLIST_TREES] = {0.6f, 0.3f};
  uint32_t start = seedTerr;
  zelGenTrees(100, 0.4f, 0.6f, 4);
  // A copy, since restarting the recorder below drops the events.
  auto first = zelGfxEvents();
  uint32_t after = seedTerr;
  EXPECT_NE(after, start);
  // Without this rewind the second run would go on from where the first stopped and draw other
  // numbers.
  seedTerr = start;
  zelGfxRecordStart();
  zelGenTrees(100, 0.4f, 0.6f, 4);
  ASSERT_EQ(zelGfxEvents().size(), first.size());
  for (size_t i = 0; i < first.size(); i++) EXPECT_EQ(zelGfxEvents()[i].args, first[i].args);
  EXPECT_EQ(seedTerr, after);
}

TEST_F(VegTest, ExcessiveTreeRecursionIsCappedWithOneError) {
  vegetationGrowth[ZELLIST_TREES] = {5, 5};  // every seed dies: only the messages matter
  // Branch counts grow like Fibonacci numbers: level 20 already means 17,710 per tree and level 60
  // about four trillion, so the level has to be cut before growth starts.
  zelGenTrees(3, 0.4f, 0.6f, 60);
  EXPECT_EQ(logText.find("ERROR : "), 0u);
  EXPECT_NE(outText.find("(recursive stalk level = 20)"), std::string::npos);
}
