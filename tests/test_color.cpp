// Guards the vertex colours: base colour and its random draws (count and
// order), shallows tint, height bands, deposition maps with their fade band,
// shadow darkening and the messages of a colour pass.
#include <cmath>
#include <string>

#include "core/zelrng.h"
#include "support/zeltest.h"
#include "terrain/zelcolor.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"

namespace {

// Starts each test from level ground with a fixed base colour of (0.3, 0.6, 0), no random
// variation and no shadows, so that a test switches on just the stage it measures. The terrain
// arrays, colour settings and seedTerr are globals, and the tests count on seedTerr being 7 as
// long as nothing draws.
class ColorTest : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    zelTestFlatGrid();
    setHeights(1.0f);  // above the shallows
    baseTerrainColVar = {0, 0, 0, 0};
    BzelShdw = false;
  }
  static void setHeights(float h) {
    for (zelv3& p : terrain.cells()) p.z = h;
  }
  // The last pass of a computation of stride 1: every vertex exactly once.
  static void colourEveryVertexOnce() {
    // Both steps belong together: the control entry is set anew each time, so a test may call this
    // repeatedly and get a full pass over the grid on each call.
    DL_control[L_COLOR] = {0, 1, false};
    zelTerrainUpdateCol();
  }
  // Compares red, green and blue but not alpha. A NaN fails as well, since it is never within a
  // tolerance.
  static void expectColour(const grgba& c, float r, float g, float b, float tol = 1e-6f) {
    EXPECT_NEAR(c.r, r, tol);
    EXPECT_NEAR(c.g, g, tol);
    EXPECT_NEAR(c.b, b, tol);
  }
  // Steps the generator on by the given number of draws. Comparing the result with seedTerr after
  // a pass shows how many draws the pass made, without watching them.
  static uint32_t seedAfter(uint32_t seed, int draws) {
    for (int i = 0; i < draws; i++) seed = (uint32_t)rnd32x((int32_t)seed);
    return seed;
  }
};

TEST_F(ColorTest, BaseColourWithoutVariationDrawsNothing) {
  colourEveryVertexOnce();
  for (int u = 0; u < MAXTERR; u += 7)
    for (int v = 0; v < MAXTERR; v += 5) {
      // Compares exactly, without a tolerance: with no variation the base colour has to arrive
      // unchanged.
      const grgba& c = terrainCol[u][v];
      EXPECT_EQ(c.r, baseTerrainCol.r);
      EXPECT_EQ(c.g, baseTerrainCol.g);
      EXPECT_EQ(c.b, baseTerrainCol.b);
      EXPECT_EQ(c.a, 1.0f);
    }
  EXPECT_EQ(seedTerr, 7u);
}

TEST_F(ColorTest, GreenVariesInHundredthsOneDrawPerVertexInLoopOrder) {
  baseTerrainColVar = {0, 0.2f, 0, 0};
  colourEveryVertexOnce();
  // A second generator with the same seed replays the pass, v outside and u inside. Swapped loops,
  // or a draw spent on red or blue, whose variation is 0, would put the two sequences out of step
  // and fail at an early vertex.
  uint32_t replay = 7;
  for (int v = 0; v < MAXTERR; v++)
    for (int u = 0; u < MAXTERR; u++) {
      const grgba& c = terrainCol[u][v];
      ASSERT_EQ(c.g, xrndf(&replay, 0.6f, 0.2f)) << u << "," << v;
      ASSERT_GE(c.g, 0.40f - 1e-6f);
      ASSERT_LE(c.g, 0.80f + 1e-6f);
      // Green lies within 0.6 plus or minus 0.2 and on whole hundredths, such as 0.47, hence the
      // near-integer check after multiplying by 100.
      ASSERT_NEAR(c.g * 100, std::round(c.g * 100), 1e-3);
      ASSERT_EQ(c.r, 0.3f);
      ASSERT_EQ(c.b, 0.0f);
    }
  EXPECT_EQ(seedTerr, seedAfter(7, MAXTERR * MAXTERR));
}

// The tint is linear in depth, from (0.7, 0.8, 0.6) at the water level to the depth colour at
// maxWaterDepth. Halfway, red is (0.7 + 0.1) / 2 = 0.4. At twice the depth the line simply goes
// on, without clamping: red becomes 2 * 0.1 - 0.7 = -0.5.
TEST_F(ColorTest, ShallowsTintRunsFromShallowsColourToDepthColour) {
  zshallows = 0.5f;
  waterMaxDepthCol = {0.1f, 0.2f, 0.3f};
  terrain[3][4].z = zwater;
  terrain[5][6].z = zwater - maxWaterDepth;
  terrain[7][8].z = zwater - maxWaterDepth / 2;
  terrain[9][9].z = zwater - 2 * maxWaterDepth;  // extrapolates past the depth colour
  colourEveryVertexOnce();
  expectColour(terrainCol[3][4], 0.7f, 0.8f, 0.6f);
  expectColour(terrainCol[5][6], 0.1f, 0.2f, 0.3f, 1e-5f);
  expectColour(terrainCol[7][8], 0.4f, 0.5f, 0.45f, 1e-5f);
  expectColour(terrainCol[9][9], -0.5f, -0.4f, 0.0f, 1e-5f);
  expectColour(terrainCol[0][0], 0.3f, 0.6f, 0.0f);  // at 1.0, above the shallows
}

// With a depth limit of 0, a vertex exactly at the water level would make the depth fraction 0 /
// 0. The expected result is a step: the full shallows colour at the water level and above it, the
// depth colour at once below.
TEST_F(ColorTest, ZeroDepthLimitGivesAStepAtTheWaterInsteadOfNaN) {
  zshallows = 0.5f;
  maxWaterDepth = 0.0f;
  terrain[1][1].z = zwater;
  terrain[2][2].z = zwater - 0.01f;
  terrain[3][3].z = 0.3f;  // between the water and the shallows height
  colourEveryVertexOnce();
  expectColour(terrainCol[1][1], 0.7f, 0.8f, 0.6f);
  expectColour(terrainCol[2][2], 0.0f, 0.0f, 0.0f);
  expectColour(terrainCol[3][3], 0.7f, 0.8f, 0.6f);
}

// A layer lists its height, then its colour: red at 0.5 and white at 1.0, so 0.75 gives the even
// mix (1, 0.5, 0.5). Above the top layer its colour carries on, while at or below the lowest one
// the base colour stays. The shallows height of 0 keeps the tint away from the vertex at 0.2.
TEST_F(ColorTest, HeightBandsBlendBetweenTheLayersAroundTheHeight) {
  zshallows = 0.0f;
  terrainColorLayers[0] = {0.5f, 1, 0, 0, 1};
  terrainColorLayers[1] = {1.0f, 1, 1, 1, 1};
  currTColorLayers = 2;
  struct Case {
    float h, r, g, b;
  };
  const Case cases[] = {{0.75f, 1, 0.5f, 0.5f}, {1.2f, 1, 1, 1}, {0.5f, 0.3f, 0.6f, 0}, {0.2f, 0.3f, 0.6f, 0},
                        {1.0f, 1, 1, 1}};
  for (int k = 0; k < 5; k++) terrain[k][0].z = cases[k].h;
  colourEveryVertexOnce();
  for (int k = 0; k < 5; k++) {
    SCOPED_TRACE(cases[k].h);
    expectColour(terrainCol[k][0], cases[k].r, cases[k].g, cases[k].b);
  }
}

// One white map over all heights; vertex [k][0] gets a normal tilted by
// angles[k]; own[k] is the expected weight of its own colour (0 = map colour).
struct SlopeCase {
  float minAngle, maxAngle, angle, own;
};

// The vertex's own share grows with the degrees outside the range, divided by the tolerance of 10,
// up to 1. For the range 20..40, 12 degrees is 8 outside and gives 0.8, 47.5 gives 0.75, and 5 is
// 15 outside and gives 1. The limits themselves are still fully painted.
TEST_F(ColorTest, DepositionMapPaintsInsideTheAngleRangeAndFadesAcrossTheBand) {
  const SlopeCase cases[] = {
      {0, 30, 20, 0},  {0, 30, 35, 0.5f}, {0, 30, 45, 1},   {0, 30, 30, 0},
      {20, 40, 15, 0.5f}, {20, 40, 5, 1},  {20, 40, 12, 0.8f}, {20, 40, 47.5f, 0.75f},
  };
  const float deg = 3.14159265358979f / 180;
  for (const SlopeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.minAngle << ".." << c.maxAngle << " at " << c.angle);
    zelInitDepMaps();
    deposition_map& m = zelDepMaps[0];
    m.minAngle = c.minAngle, m.maxAngle = c.maxAngle, m.angTol = 10;
    m.zmin = -999999, m.zmax = 999999;
    m.r = 1, m.g = 1, m.b = 1;
    currdepmaps = 1;
    // A unit normal leaning towards x by the given angle from straight up.
    terrainNorm[0][0] = {std::sin(c.angle * deg), 0, std::cos(c.angle * deg)};
    outText.clear();
    colourEveryVertexOnce();
    float own = c.own;
    // The map is white, so each channel is own times the base plus 1 - own; blue has a base of 0
    // and keeps only the second part. A share of 0.5 gives (0.65, 0.8, 0.5).
    expectColour(terrainCol[0][0], own * 0.3f + (1 - own), own * 0.6f + (1 - own), 1 - own, 1e-4f);
    EXPECT_NE(outText.find("Deposition Map 0 applied.\n"), std::string::npos);
  }
}

// Map 0 is black and map 1 white, which shows the one that painted last. Both draw once for every
// vertex, even those outside their height range, so the random sequence does not depend on the
// heights.
TEST_F(ColorTest, DepositionMapRespectsHeightRangeAndDrawsForEveryVertex) {
  zelInitDepMaps();
  for (int id = 0; id < 2; id++) {
    deposition_map& m = zelDepMaps[id];
    m.maxAngle = 90, m.zmin = 0.5f, m.zmax = 1.5f;
    m.r = id, m.g = id, m.b = id;
  }
  zelDepMaps[1].fuzzy = -1.0f;  // a negative widening draws as 0 and breaks nothing
  currdepmaps = 2;
  terrain[0][0].z = 0.4f;  // below both ranges
  terrain[1][0].z = 2.0f;  // above
  colourEveryVertexOnce();
  expectColour(terrainCol[0][0], 0.3f, 0.6f, 0.0f);
  expectColour(terrainCol[1][0], 0.3f, 0.6f, 0.0f);
  expectColour(terrainCol[2][0], 1, 1, 1);  // the later map paints over the earlier
  EXPECT_EQ(seedTerr, seedAfter(7, 2 * MAXTERR * MAXTERR));
}

TEST_F(ColorTest, ZeroToleranceGivesAHardEdge) {
  zelInitDepMaps();
  // The values follow the field order: direction, smallest and largest angle, tolerance and fuzzy
  // (both 0), height range, colour. At 31 degrees the vertex is 1 degree outside and keeps its
  // whole colour.
  zelDepMaps[0] = {{0, 0, 1}, 0, 30, 0, 0, -10, 10, 1, 1, 1};
  currdepmaps = 1;
  const float deg = 3.14159265358979f / 180;
  terrainNorm[0][0] = {std::sin(31 * deg), 0, std::cos(31 * deg)};
  colourEveryVertexOnce();
  expectColour(terrainCol[0][0], 0.3f, 0.6f, 0.0f);
  expectColour(terrainCol[1][0], 1, 1, 1);
}

// The full shadow takes 0.5 off every channel and half a shadow 0.25; results below 0 are kept, as
// in 0.3 - 0.5 = -0.2.
TEST_F(ColorTest, ShadowsSubtractTheirShareOfTheShadowColour) {
  BzelShdw = true;
  terrainShdw[0][0] = 1.0f;
  terrainShdw[1][0] = 0.5f;
  colourEveryVertexOnce();
  expectColour(terrainCol[0][0], -0.2f, 0.1f, -0.5f);
  expectColour(terrainCol[1][0], 0.05f, 0.35f, -0.25f);
  expectColour(terrainCol[2][0], 0.3f, 0.6f, 0.0f);
  // The shadow values stay in terrainShdw, so this pass shows that the switch alone turns them off
  // and that colours are computed from the base again, not from the darkened ones.
  BzelShdw = false;
  colourEveryVertexOnce();
  expectColour(terrainCol[0][0], 0.3f, 0.6f, 0.0f);
}

// Dirties the counts and one tolerance first, so that the resets have something to undo. The exact
// log text also shows that clearing the colour layers writes no message.
TEST_F(ColorTest, InitialisedTablesApplyNothing) {
  currTColorLayers = 3;
  zelClearTerColorLayers();
  EXPECT_EQ(currTColorLayers, 0);
  for (const zelColorLayer& l : terrainColorLayers) {
    EXPECT_EQ(l.h, 0.0f);
    EXPECT_EQ(l.a, 1.0f);
  }
  currdepmaps = 4;
  zelDepMaps[2].angTol = 3;
  zelInitDepMaps();
  EXPECT_EQ(currdepmaps, 0);
  EXPECT_EQ(zelDepMaps[2].angTol, 10.0f);
  EXPECT_EQ(zelDepMaps[2].depdir.z, 1.0f);
  EXPECT_EQ(logText, "Deposition Maps initialized.\n");
  EXPECT_EQ(outText, "");
  colourEveryVertexOnce();
  EXPECT_EQ(outText.find("Deposition Map"), std::string::npos);
  EXPECT_EQ(seedTerr, 7u);
}

TEST_F(ColorTest, PassMessagesGoToTheirDestinations) {
  // Here the pass counter begins at the stride of 2. The first call announces the work in outText
  // and leaves the log empty; the closing message has reached the log after the three further
  // calls.
  DL_control[L_COLOR] = {2, 2, true};
  zelTerrainUpdateCol();
  EXPECT_EQ(outText, "Computing Vertex-Colors...\n");
  EXPECT_EQ(logText, "");
  zelPendingLayerProcesses();
  zelPendingLayerProcesses();
  zelPendingLayerProcesses();
  EXPECT_EQ(logText, "Terrain Vertex Colors Updated.\n");
  EXPECT_TRUE(DL_control[L_COLOR].completed);
}

}  // namespace
