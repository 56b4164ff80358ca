// Guards the shadows and terrain queries: ray marching against walls and
// plants with its distance rule, the blur, the height and normal lookups, the
// bounds of the terrain box, settings that would stall the rays, and the
// layer's bits against a frozen copy of the march (support/zelshadowref.h).
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/zelcli.h"
#include "app/zelstartup.h"
#include "core/zelinterpol.h"
#include "core/zellog.h"
#include "core/zelpool.h"
#include "core/zelrng.h"
#include "core/zelvect.h"
#include "support/zelshadowref.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"
#include "terrain/zelshadw.h"

namespace {

const int C = MAXTERR / 2;  // grid centre, at the world origin

class ShadowTest : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    zelTestFlatGrid();
    zelShadowMaxDist = 50.0f;
    // Steps of (0.25, 0, 0.125): exact in float, so sample k lies at k/4, k/8.
    SunLightPos = {8.0f, 0.0f, 4.0f, 0.0f};
    zelShadowsPrec = 32.0f;
  }
  // Ground rising from 0 at x = -1 to `height` at x = 0 and flat beyond.
  static void buildWall(float height) {
    for (int u = C; u < MAXTERR; u++)
      for (int v = 0; v < MAXTERR; v++) terrain[u][v].z = height;
    zelHmax = height;
  }
  static void runFullComputation() {
    zelTerrainUpdShadows();
    for (int t = 0; t < MAXTERR + 3 && !DL_control[L_SHADOW].completed; t++) zelProcessLayer(L_SHADOW);
  }
  static int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
  }
};

TEST_F(ShadowTest, FlatGroundIsLitEverywhere) {
  SunLightPos = {10.0f, -10.0f, 20.0f, 0.0f};  // the default sun and precision
  zelShadowsPrec = 60.0f;
  for (float& s : terrainShdw.cells()) s = 0.5f;
  runFullComputation();
  for (int u = 0; u < MAXTERR; u++)
    for (int v = 0; v < MAXTERR; v++) ASSERT_EQ(terrainShdw[u][v], 0.0f) << u << "," << v;
}

// The vertex at x = -10 reaches the wall's slope at sample 38 (x = -0.5,
// ground 5 >= ray 4.75), at distance 38 * sqrt(5) / 8.
TEST_F(ShadowTest, WallTowardsTheSunShadowsByDistanceToTheFirstSampleInside) {
  buildWall(10.0f);
  const double d38 = 38 * std::sqrt(5.0) / 8, d37 = 37 * std::sqrt(5.0) / 8;
  struct Case {
    float maxDist;
    double expected;
  };
  const Case cases[] = {
      {50.0f, 1 - d38 / 50},  // in reach
      {20.0f, 1 - d38 / 20},
      {10.0f, 0.0},           // the march stops after sample 37 ran past 10
      {10.5f, 0.0},           // sample 38 occludes but lies beyond 10.5: lit, never negative
  };
  ASSERT_LT(d37, 10.5);
  for (const Case& c : cases) {
    zelShadowMaxDist = c.maxDist;
    EXPECT_NEAR(zelIsVertexCov(C - 10, 7), c.expected, 1e-5) << "max distance " << c.maxDist;
  }
  zelShadowMaxDist = 50.0f;
  EXPECT_EQ(zelIsVertexCov(C + 5, 7), 0.0f);  // on top of the wall: lit
  SunLightPos = {-8.0f, 0.0f, 4.0f, 0.0f};   // sun behind the vertex: lit
  EXPECT_EQ(zelIsVertexCov(C - 10, 7), 0.0f);
}

TEST_F(ShadowTest, PlantOnTheSunSideShadowsFlatGround) {
  terrainVeg[C + 1][C] = 2.0f;
  // Sample 1 at x + 0.25: ground plus plant 0.5 >= ray 0.125.
  const double d1 = std::sqrt(0.25 * 0.25 + 0.125 * 0.125);
  EXPECT_NEAR(zelIsVertexCov(C, C), 1 - d1 / 50, 1e-6);
  EXPECT_EQ(zelIsVertexCov(C, C + 2), 0.0f);  // another row: the plant is not in the way
  EXPECT_EQ(zelIsVertexCov(C + 2, C), 0.0f);  // behind the plant
}

// The pass keeps the exact samples of the plain algorithm: a ray walked with
// the public queries must give the same amount bit for bit.
static float referenceCover(int i, int j) {
  zelv3 start = terrain[i][j], p = start;
  zelv3 step = {SunLightPos[0] / zelShadowsPrec, SunLightPos[1] / zelShadowsPrec,
                SunLightPos[2] / zelShadowsPrec};
  float dist = 0.0f;
  while (!zelIsOutOfBounds(p.x, p.y, p.z) && dist <= zelShadowMaxDist) {
    p = vAdd(p, step);
    if (zelIsOutOfBounds(p.x, p.y, p.z)) return 0.0f;
    float h = zelGetH(p.x, p.y);
    dist = zelPointDist(start, p);
    if (h >= p.z) return dist <= zelShadowMaxDist ? (float)(1.0 - (double)dist / zelShadowMaxDist) : 0.0f;
  }
  return 0.0f;
}

TEST_F(ShadowTest, PassMatchesAPlainRayWalkOnRoughTerrain) {
  struct Grid {
    float jitter, stretch;
  };
  for (const Grid g : {Grid{0.3f, 1.0f}, Grid{0.0f, 1.0f}, Grid{0.0f, 1.5f}}) {
    SCOPED_TRACE(testing::Message() << "jitter " << g.jitter << ", spacing " << g.stretch);
    Ustretch = Vstretch = g.stretch;
    zelHmax = zelHmin = 0.0f;
    uint32_t seed = 11;
    for (int u = 0; u < MAXTERR; u++)
      for (int v = 0; v < MAXTERR; v++) {
        zelv3& p = terrain[u][v];
        p.x = (u - C) * g.stretch + xrndf(&seed, 0.0f, g.jitter);
        p.y = (v - C) * g.stretch;
        p.z = 2.0f * (float)std::sin(u * 0.07) * (float)std::cos(v * 0.05) + rndf(&seed, 1.0f);
        if (p.z > zelHmax) zelHmax = p.z;
        if (p.z < zelHmin) zelHmin = p.z;
      }
    SunLightPos = {10.0f, -10.0f, 5.0f, 0.0f};  // a low sun: the bumps shadow each other
    zelShadowsPrec = 60.0f;
    zelShadowMaxDist = 30.0f;
    DL_control[L_SHADOW] = {0, 1, false};  // last pass of stride 1: every vertex
    zelTerrainUpdShadows();
    int shadowed = 0;
    for (int u = 0; u < MAXTERR; u += 3)
      for (int v = 0; v < MAXTERR; v += 3) {
        ASSERT_EQ(terrainShdw[u][v], referenceCover(u, v)) << u << "," << v;
        shadowed += terrainShdw[u][v] > 0;
      }
    EXPECT_GT(shadowed, MAXTERR * MAXTERR / 9 / 10);  // the terrain does cast shadows
  }
}

// Many short steps far from the origin: each float step rounds x by up to
// half an ulp, so the ray advances less than its nominal length per sample.
// A wall just inside the reach must still be found, as the plain walk does.
TEST_F(ShadowTest, ShortStepsFarOutStillReachAnOccluderNearTheMaxDistance) {
  const int wall = MAXTERR - 3;
  for (int u = wall; u < MAXTERR; u++)
    for (int v = 0; v < MAXTERR; v++) terrain[u][v].z = 10.0f;
  zelHmax = 10.0f;
  SunLightPos = {1.0f, 0.0f, 0.001f, 0.0f};
  const float dist = (float)(wall - 2);  // from vertex [1][C] to the wall's foot
  zelShadowMaxDist = dist * 1.0005f;
  // About 0.8 million samples of the reach: still usable settings.
  for (float perUnit : {1900.0f, 2100.0f, 2300.0f}) {
    zelShadowsPrec = perUnit * 400.0f / MAXTERR;
    SCOPED_TRACE(testing::Message() << "precision " << zelShadowsPrec);
    const float expected = referenceCover(1, C);
    ASSERT_GT(expected, 0.0f);
    EXPECT_EQ(zelIsVertexCov(1, C), expected);
  }
}

TEST_F(ShadowTest, OneBlurLevelSpreadsAnIsolatedShadowAndKeepsBorders) {
  zelShadowBlur = 1;
  terrainShdw[C][C] = 0.9f;
  terrainShdw[0][5] = 0.7f;
  zelShadowsAntialias();
  for (int du = -1; du <= 1; du++)
    for (int dv = -1; dv <= 1; dv++) EXPECT_NEAR(terrainShdw[C + du][C + dv], 0.1f, 1e-7);
  EXPECT_EQ(terrainShdw[C + 2][C], 0.0f);
  EXPECT_EQ(terrainShdw[0][5], 0.7f);
  EXPECT_NEAR(terrainShdw[1][5], 0.7f / 9, 1e-7);
  EXPECT_EQ(outText, "Shadows Antialiasing Level 0 computed.\n");
  EXPECT_EQ(logText, "");
  zelShadowBlur = 2;
  outText.clear();
  zelShadowsAntialias();
  EXPECT_EQ(outText, "Shadows Antialiasing Level 0 computed.\nShadows Antialiasing Level 1 computed.\n");
}

TEST_F(ShadowTest, HeightAtAndBetweenVerticesIncludesPlants) {
  terrain[10][20].z = 1.0f;
  terrain[11][20].z = 2.0f;
  terrain[10][21].z = 3.0f;
  terrain[11][21].z = 5.0f;
  terrainVeg[11][21] = 1.0f;
  const float x = terrain[10][20].x, y = terrain[10][20].y;
  EXPECT_EQ(zelGetH(x, y), 1.0f);
  EXPECT_EQ(zelGetH(x + 1, y + 1), 6.0f);
  EXPECT_FLOAT_EQ(zelGetH(x + 0.5f, y), 1.5f);
  EXPECT_FLOAT_EQ(zelGetH(x, y + 0.5f), 2.0f);
  EXPECT_FLOAT_EQ(zelGetH(x + 0.5f, y + 0.5f), 3.0f);
  // Moved vertices are interpolated by their actual positions.
  terrain[11][20].x = x + 2;
  EXPECT_FLOAT_EQ(zelGetH(x + 0.5f, y), 1.25f);
}

TEST_F(ShadowTest, NearTheFarEdgesTheLastFullCellIsUsed) {
  for (int k = 0; k < MAXTERR; k++) {
    terrain[MAXTERR - 2][k].z = 1.0f, terrain[MAXTERR - 1][k].z = 2.0f;
    terrain[k][MAXTERR - 2].z = 1.0f, terrain[k][MAXTERR - 1].z = 2.0f;
  }
  const float far = MAXTERR / 2;  // still inside the box, one step beyond the last vertex
  EXPECT_FALSE(zelIsOutOfBounds(far, 0, 0));
  EXPECT_FLOAT_EQ(zelGetH(far - 1, 0), 2.0f);
  EXPECT_FLOAT_EQ(zelGetH(far - 0.5f, 0), 2.5f);  // continues the last cell's slope
  EXPECT_FLOAT_EQ(zelGetH(0, far - 0.5f), 2.5f);
  EXPECT_FLOAT_EQ(zelGetH(-far, 0), 0.0f);
  EXPECT_TRUE(std::isfinite(zelGetH(far, far)));
  zelv3 n = zelGetNormal(far - 0.5f, far - 0.5f);
  EXPECT_FLOAT_EQ(n.z, 1.0f);
}

TEST_F(ShadowTest, NormalIsTheNormalisedSumOfTheCellNormals) {
  terrainNorm[C][C] = {1, 0, 0};
  terrainNorm[C + 1][C] = {0, 1, 0};
  terrainNorm[C][C + 1] = {0, 0, 1};
  terrainNorm[C + 1][C + 1] = {0, 0, 1};
  zelv3 n = zelGetNormal(0.3f, 0.6f);
  const float len = std::sqrt(6.0f);
  EXPECT_FLOAT_EQ(n.x, 1 / len);
  EXPECT_FLOAT_EQ(n.y, 1 / len);
  EXPECT_FLOAT_EQ(n.z, 2 / len);
}

TEST_F(ShadowTest, BoundsIncludeTheFacesOfTheBox) {
  Ustretch = 2.0f, Vstretch = 0.5f;
  zelHmax = 3.0f, zelHmin = -1.0f;
  const float xs = C * 2.0f, ys = C * 0.5f;
  struct Case {
    float x, y, z;
    bool out;
  };
  const Case cases[] = {
      {0, 0, 0, false},       {xs, ys, 3, false},     {-xs, -ys, -1, false},   {0, 0, 3.01f, true},
      {0, 0, -1.01f, true},   {xs + 0.01f, 0, 0, true}, {-xs - 0.01f, 0, 0, true}, {0, ys + 0.01f, 0, true},
      {0, -ys - 0.01f, 0, true},
  };
  for (const Case& c : cases) EXPECT_EQ(zelIsOutOfBounds(c.x, c.y, c.z), c.out) << c.x << "," << c.y << "," << c.z;
  zelHmax = 0.0f, zelHmin = 0.0f;
  EXPECT_FALSE(zelIsOutOfBounds(0, 0, 0));
}

TEST_F(ShadowTest, UnusableSettingsLeaveEverythingLitWithOneErrorPerComputation) {
  buildWall(10.0f);
  struct Case {
    const char* what;
    void (*set)();
  };
  const Case cases[] = {
      {"zero sun", [] { SunLightPos = {0, 0, 0, 0}; }},
      {"precision 0", [] { zelShadowsPrec = 0; }},
      {"max distance 0", [] { zelShadowMaxDist = 0; }},
      {"max distance -5", [] { zelShadowMaxDist = -5; }},
      {"step lost in rounding", [] { zelShadowsPrec = 1e38f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    logText.clear(), outText.clear();
    buildWall(10.0f);
    c.set();
    for (float& s : terrainShdw.cells()) s = 0.5f;
    DL_control[L_SHADOW] = {3, 3, true};
    runFullComputation();
    EXPECT_TRUE(DL_control[L_SHADOW].completed);
    EXPECT_EQ(terrainShdw[C - 10][7], 0.0f);
    EXPECT_EQ(terrainShdw[C - 3][MAXTERR - 2], 0.0f);
    EXPECT_EQ(count(logText, "ERROR : "), 1);
    EXPECT_EQ(count(logText, "Shadows Computed.\n"), 1);
  }
}

TEST_F(ShadowTest, CompletedShadowsDarkenTheColours) {
  buildWall(10.0f);
  baseTerrainColVar = {0, 0, 0, 0};
  zshallows = -1.0f;
  DL_control[L_SHADOW] = {1, 1, true};
  DL_control[L_COLOR] = {1, 1, true};
  runFullComputation();
  while (!DL_control[L_COLOR].completed) zelProcessLayer(L_COLOR);
  const float s = terrainShdw[C - 10][7];
  ASSERT_GT(s, 0.5f);
  EXPECT_NEAR(terrainCol[C - 10][7].g, 0.6f - 0.5f * s, 1e-6);
  EXPECT_EQ(terrainCol[C - 30][7].g, 0.6f);  // the ray passes over the wall there
}

// ---- the layer bit for bit as the frozen copy of the march gives it ----

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

struct Sun {
  float x, y, z, prec, maxDist;
};
// The shipped sun, the built-in steep one, a low one, one along -x nearly
// level (long rays), one along +y and one with a step far from a float's
// round values.
const Sun kSuns[] = {{12, -9, 8, 60, 60},  {10, -10, 20, 60, 50}, {10, -10, 5, 60, 30},
                     {-1, 0, 0.05f, 7, 80}, {0, 3, 1, 13, 40},     {0.7f, 0.3f, 0.11f, 3.3f, 45}};

// A full computation of the layer (blur off), compared vertex by vertex with
// the copy; `shadowed` counts the shadowed vertices.
void expectLayerAsTheCopy(const char* land, long* shadowed) {
  const int n = zelGridSide();
  for (const Sun& s : kSuns) {
    SCOPED_TRACE(testing::Message() << land << ", side " << n << ", sun " << s.x << " " << s.y << " " << s.z);
    SunLightPos = {s.x, s.y, s.z, 0};
    zelShadowsPrec = s.prec, zelShadowMaxDist = s.maxDist, zelShadowBlur = 0;
    zelSetLayerPassages(L_SHADOW, 3);
    zelInitLayer(L_SHADOW);
    zelTerrainUpdShadows();
    while (!DL_control[L_SHADOW].completed) zelProcessLayer(L_SHADOW);
    const zelref::Ray ray = zelref::makeRay();
    std::vector<float> want((size_t)n * n);
    zelParallelFor(n, 1, [&](int u0, int u1) {
      for (int u = u0; u < u1; u++)
        for (int v = 0; v < n; v++) want[(size_t)u * n + v] = zelref::march(ray, u, v);
    });
    long differ = 0;
    for (size_t k = 0; k < want.size(); k++) {
      differ += !sameBits(terrainShdw.data()[k], want[k]);
      *shadowed += want[k] > 0;
    }
    ASSERT_EQ(differ, 0);
  }
}

// Sampled heights at points in and around every cell, at the far edges and
// outside the grid, compared with the copy's sampling.
void expectHeightsAsTheCopy() {
  const int n = zelGridSide();
  uint32_t seed = 5;
  const float span = (float)(n / 2 + 2) * std::max(Ustretch, Vstretch);
  for (int k = 0; k < 20000; k++) {
    const float x = xrndf(&seed, -span, span), y = xrndf(&seed, -span, span);
    ASSERT_TRUE(sameBits(zelGetH(x, y), zelref::heightAt(x, y))) << x << "," << y;
  }
  for (float c : {-1e30f, -0.0f, 0.99999994f, 1.0000001f, (float)n, std::nanf("")}) {
    ASSERT_TRUE(sameBits(zelGetH(c, 0.5f), zelref::heightAt(c, 0.5f))) << c;
  }
}

// Rough land with plants, optionally jittered sideways (vertex adaption moves
// x) and stretched; heights by sines and noise.
void buildRoughLand(float jitter, float stretch, uint32_t seed) {
  const int n = zelGridSide();
  Ustretch = Vstretch = stretch;
  zelHmax = zelHmin = 0.0f;
  for (int u = 0; u < n; u++)
    for (int v = 0; v < n; v++) {
      zelv3& p = terrain[u][v];
      p.x = (u - n / 2) * stretch + (u > 0 && u < n - 1 ? xrndf(&seed, -jitter, jitter) : 0.0f);
      p.y = (v - n / 2) * stretch + (v > 0 && v < n - 1 ? xrndf(&seed, -jitter, jitter) : 0.0f);
      p.z = 3.0f * (float)std::sin(u * 0.11) * (float)std::cos(v * 0.07) + rndf(&seed, 1.0f);
      terrainVeg[u][v] = rndf(&seed, 100.0f) < 3.0f ? 2.0f : 0.0f;
      zelHmax = std::max(zelHmax, p.z), zelHmin = std::min(zelHmin, p.z);
    }
}

class ShadowBitsTest : public ShadowTest {};

TEST_F(ShadowBitsTest, RoughLandsGiveTheCopysLayerAtEverySideAndSun) {
  struct Land {
    const char* what;
    float jitter, stretch;
  };
  const Land lands[] = {{"regular", 0, 1}, {"jittered", 0.3f, 1}, {"stretched", 0, 1.5f}, {"jittered, stretched", 0.2f, 0.7f}};
  for (int side : {2, 3, 17, 101, MAXTERR}) {
    ASSERT_TRUE(zelSetGridSide(side));
    for (const Land& l : lands) {
      // At the program's own side the shipped land below covers the regular grid.
      if (side == MAXTERR && l.jitter == 0 && l.stretch == 1) continue;
      SCOPED_TRACE(l.what);
      zelClearLayers();
      buildRoughLand(l.jitter, l.stretch, 11 + side);
      long shadowed = 0;
      expectLayerAsTheCopy(l.what, &shadowed);
      expectHeightsAsTheCopy();
      if (side >= 17) {
        EXPECT_GT(shadowed, 0);  // the land does cast shadows
      }
    }
  }
}

// The start-up land of the shipped scripts, as the programs make it, at the
// program's own side and at 513.
TEST_F(ShadowBitsTest, TheShippedLandGivesTheCopysLayer) {
  char dir[] = "/tmp/zelshadowXXXXXX", home[4096];
  ASSERT_NE(mkdtemp(dir), nullptr);
  ASSERT_NE(getcwd(home, sizeof home), nullptr);
  ASSERT_EQ(chdir(dir), 0);
  for (int side : {MAXTERR, 513}) {
    ASSERT_TRUE(zelSetGridSide(side));
    zelLogCapture(&logText, &outText);
    zelCliOptions opts;
    opts.dataDir = ZEL_TEST_DATA;
    zelStartUpScripts(opts);
    zelLogCapture(&logText, &outText);
    zelInitWorld(nullptr);
    long shadowed = 0;
    expectLayerAsTheCopy("shipped land", &shadowed);
    expectHeightsAsTheCopy();
    EXPECT_GT(shadowed, (long)side * side / 50);
  }
  EXPECT_EQ(chdir(home), 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
