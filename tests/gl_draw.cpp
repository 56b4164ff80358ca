// Guards the terrain and water drawing against real Mesa: strip count and
// extent per drawing step, every strip facing up (+z) with its own cull face,
// per-vertex colours taken from the live layer, no water for zero planes, and
// a step below 1 drawing the full grid instead of looping forever.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>
#include <set>

#include "render/zeldraw_gl.h"
#include "support/zelglctx.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"

namespace {

const double kHalfView = MAXTERR / 2 + 1;  // world half-size of the test view

// What one terrain draw put on screen, in grid indices.
struct DrawnGrid {
  int triangles = 0;
  std::map<int, int> trianglesPerBand;  // band start v -> triangle count
  std::set<int> us, vs;
  bool coloursMatchPositions = true;
};

int gridU(const zelFbVertex& p) { return (int)std::lround(p.x / 800.0 * 2 * kHalfView - kHalfView + MAXTERR / 2); }
int gridV(const zelFbVertex& p) { return (int)std::lround(p.y / 600.0 * 2 * kHalfView - kHalfView + MAXTERR / 2); }

class GlDrawTest : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    ASSERT_TRUE(zelGlTestInit());
    zelTestFlatGrid();
    // Colour encodes the vertex, so a vertex drawn with another's attributes shows.
    for (int u = 0; u < MAXTERR; u++)
      for (int v = 0; v < MAXTERR; v++) terrainCol[u][v] = {u / (float)MAXTERR, v / (float)MAXTERR, 0.5f, 1.0f};
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    viewFromAbove(true);
  }
  // Orthographic view of the whole grid, from above or mirrored (as seen from below).
  void viewFromAbove(bool above) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-kHalfView, kHalfView, -kHalfView, kHalfView, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (!above) glScalef(-1, 1, 1);
  }
  DrawnGrid drawTerrain(int step) {
    tprec = step;
    DrawnGrid grid;
    for (const zelFbPrim& p : zelFeedback([] { zelDrawTerrain(); })) {
      if (p.kind != GL_POLYGON_TOKEN) continue;
      grid.triangles++;
      int band = MAXTERR;
      for (const zelFbVertex& q : p.verts) {
        int u = gridU(q), v = gridV(q);
        grid.us.insert(u);
        grid.vs.insert(v);
        band = std::min(band, v);
        if (std::lround(q.r * MAXTERR) != u || std::lround(q.g * MAXTERR) != v) grid.coloursMatchPositions = false;
      }
      grid.trianglesPerBand[band]++;
    }
    return grid;
  }
};

}  // namespace

TEST_F(GlDrawTest, StripsAndExtentPerStep) {
  const int M = MAXTERR;
  for (int t : {1, 3, 10, M / 2, M}) {
    DrawnGrid grid = drawTerrain(t);
    int bands = 0;
    for (int b = 0; b < M - t; b += t) bands++;
    const int perStrip = 2 * ((M - t) / t + 1) - 2;  // triangles of one strip
    EXPECT_EQ((int)grid.trianglesPerBand.size(), bands) << "step " << t;
    EXPECT_EQ(grid.triangles, bands * perStrip) << "step " << t;
    for (auto [band, count] : grid.trianglesPerBand) {
      EXPECT_EQ(band % t, 0) << "step " << t;
      EXPECT_EQ(count, perStrip) << "step " << t << " band " << band;
    }
    if (bands == 0) continue;
    // Nothing drawn fails this test alone: the sets are not read when empty.
    ASSERT_FALSE(grid.us.empty() || grid.vs.empty()) << "step " << t << ": nothing drawn";
    EXPECT_EQ(*grid.us.begin(), 0);
    EXPECT_EQ(*grid.us.rbegin(), (M - t) / t * t) << "step " << t;
    EXPECT_EQ(*grid.vs.begin(), 0);
    EXPECT_EQ(*grid.vs.rbegin(), (bands - 1) * t + t) << "step " << t;
    EXPECT_TRUE(grid.coloursMatchPositions) << "step " << t;
  }
}

TEST_F(GlDrawTest, KnownStepsAtFullSize) {
  if (MAXTERR != 400) GTEST_SKIP() << "figures of the 400 grid";
  DrawnGrid full = drawTerrain(1);
  EXPECT_EQ(full.trianglesPerBand.size(), 399u);
  EXPECT_EQ(full.triangles, 399 * 798);
  DrawnGrid three = drawTerrain(3);
  ASSERT_FALSE(three.us.empty() || three.vs.empty()) << "step 3: nothing drawn";
  EXPECT_EQ(*three.us.rbegin(), 396);
  EXPECT_EQ(*three.vs.rbegin(), 399);  // last band 396 to 399
  DrawnGrid ten = drawTerrain(10);
  ASSERT_FALSE(ten.us.empty() || ten.vs.empty()) << "step 10: nothing drawn";
  EXPECT_EQ(*ten.us.rbegin(), 390);
  EXPECT_EQ(*ten.vs.rbegin(), 390);
  DrawnGrid half = drawTerrain(200);
  EXPECT_EQ(half.triangles, 2);  // one strip of four vertices
}

TEST_F(GlDrawTest, EveryStripFacesUp) {
  for (int t : {1, 3, 10}) {
    const int fromAbove = drawTerrain(t).triangles;
    glDisable(GL_CULL_FACE);
    const int unculled = drawTerrain(t).triangles;
    glEnable(GL_CULL_FACE);
    viewFromAbove(false);
    const int fromBelow = drawTerrain(t).triangles;
    viewFromAbove(true);
    EXPECT_GT(fromAbove, 0);
    EXPECT_EQ(fromAbove, unculled) << "step " << t << ": some strip is culled from above";
    EXPECT_EQ(fromBelow, 0) << "step " << t << ": some strip shows its underside";
  }
  GLint cull = 0;
  glGetIntegerv(GL_CULL_FACE_MODE, &cull);
  EXPECT_EQ(cull, GL_BACK);
}

TEST_F(GlDrawTest, EditsShowInTheNextFrame) {
  const int t = MAXTERR / 2;
  terrainCol[0][0].r = 0.25f;  // no longer matches its position
  EXPECT_FALSE(drawTerrain(t).coloursMatchPositions);
  terrainCol[0][0].r = 0.0f;
  EXPECT_TRUE(drawTerrain(t).coloursMatchPositions);
}

TEST_F(GlDrawTest, StepBelowOneDrawsTheFullGrid) {
  const int full = drawTerrain(1).triangles;
  for (int bad : {0, -4}) EXPECT_EQ(drawTerrain(bad).triangles, full) << "step " << bad;
}

TEST_F(GlDrawTest, WaterPlanesDeepestFirst) {
  const float extent = 1.0f;  // squares of +-(MAXTERR/2 - 1): inside the test view
  auto waterPolygons = [&](int planes) {
    std::vector<zelFbPrim> polys;
    for (zelFbPrim& p : zelFeedback([&] { zelDrawWater(extent, extent, planes); }))
      if (p.kind == GL_POLYGON_TOKEN) polys.push_back(p);
    return polys;
  };
  EXPECT_TRUE(waterPolygons(0).empty());
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));

  std::vector<zelFbPrim> three = waterPolygons(3);
  ASSERT_FALSE(three.empty());
  // Window depth grows with distance from the viewer above: the deepest square comes first.
  EXPECT_GT(three.front().verts[0].z, three.back().verts[0].z);
  // The squares face up: seen from below nothing is left.
  viewFromAbove(false);
  EXPECT_TRUE(waterPolygons(3).empty());
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

// The stacked water squares lie 0.5 below one another, the top one at the
// water level. In this orthographic view (near -10, far 10) a window depth d
// is the world height (0.5 - d) x 20.
TEST_F(GlDrawTest, WaterPlanesHalfAUnitApart) {
  zwater = 0.2f;
  std::set<double> heights;
  for (const zelFbPrim& p : zelFeedback([] { zelDrawWater(1.0f, 1.0f, 3); }))
    if (p.kind == GL_POLYGON_TOKEN)
      for (const zelFbVertex& q : p.verts) heights.insert(std::round((0.5 - q.z) * 20 * 1e4) / 1e4);
  ASSERT_EQ(heights.size(), 3u) << "one height per square";
  const double expected[] = {0.2 - 1.0, 0.2 - 0.5, 0.2};
  int k = 0;
  for (double h : heights) EXPECT_NEAR(h, expected[k++], 1e-3);
}

// Plane counts at the ends of the int range: the loop stays bounded, drawing
// at most ZEL_MAX_WATER_PLANES squares, none for a negative count.
TEST_F(GlDrawTest, WaterPlaneCountsAtTheIntRangeAreBounded) {
  const struct {
    int planes, squares;
  } cases[] = {{INT_MIN, 0}, {-1, 0}, {2, 2}, {ZEL_MAX_WATER_PLANES, ZEL_MAX_WATER_PLANES},
               {INT_MAX, ZEL_MAX_WATER_PLANES}};
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-kHalfView, kHalfView, -kHalfView, kHalfView, -100, 100);  // deep enough for 100 squares
  glMatrixMode(GL_MODELVIEW);
  for (const auto& c : cases) {
    std::set<long> heights;
    for (const zelFbPrim& p : zelFeedback([&] { zelDrawWater(1.0f, 1.0f, c.planes); }))
      if (p.kind == GL_POLYGON_TOKEN) heights.insert(std::lround((0.5 - p.verts[0].z) * 200 * 1e2));
    EXPECT_EQ((int)heights.size(), c.squares) << c.planes;
  }
}
