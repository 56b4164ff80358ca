// Guards the overlay and height-map geometry against real Mesa: pointer lines to missing neighbours, a wrong area outline, a camera path not closed or read off the grid, box and plane extents, a map that coarsens along the wrong axis or shows weights without shadows, a backdrop that follows the grid size, text not cut or not white, and a 3D frame drawn out of order.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "render/zelhmap.h"
#include "render/zelscene_gl.h"
#include "render/zelshow_gl.h"
#include "support/zelglctx.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"

namespace {

// Colour channels run from 0 to 1, so this tolerance is about a quarter of an 8-bit step (1/255)
// and forgives only float rounding.
constexpr float kEps = 1e-3f;

// An orthographic view from above of the world rectangle centred on (cx, cy),
// reaching hh up and down (and 4/3 of it sideways), filling the 800 x 600 window.
struct TopView {
  float cx, cy, hh;
  // The factor 4/3 matches the 800 x 600 viewport, so a world unit has the same size both ways.
  // With hh = 12 the view is 32 wide and 24 high, 25 pixels per unit.
  double hw() const { return hh * 4.0 / 3.0; }
  // Must run before the capture whose vertices worldX() and worldY() convert, since they invert
  // exactly this projection. It leaves GL_MODELVIEW current, so a later glScalef acts on the
  // model. The depth range of 1000 either way keeps tall geometry from being clipped.
  void apply() const {
    glViewport(0, 0, 800, 600);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(cx - hw(), cx + hw(), cy - hh, cy + hh, -1000, 1000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
  double worldX(const zelFbVertex& p) const { return cx - hw() + p.x / 800.0 * 2 * hw(); }
  double worldY(const zelFbVertex& p) const { return cy - hh + p.y / 600.0 * 2 * hh; }
  // Grid index of a window position on the flat unit grid.
  int gridU(const zelFbVertex& p) const { return (int)std::lround(worldX(p)) + MAXTERR / 2; }
  int gridV(const zelFbVertex& p) const { return (int)std::lround(worldY(p)) + MAXTERR / 2; }
};

// Alpha counts too: the pointer outline and the camera path are both pure red and differ only in
// alpha, 0.5 against 1.
bool sameColour(const zelFbVertex& p, float r, float g, float b, float a) {
  return std::fabs(p.r - r) < kEps && std::fabs(p.g - g) < kEps && std::fabs(p.b - b) < kEps &&
         std::fabs(p.a - a) < kEps;
}
// Feedback reports a segment that resets the line stipple, such as the first of a strip, with its
// own token. Testing for GL_LINE_TOKEN alone would lose those segments.
bool isLine(const zelFbPrim& p) { return p.kind == GL_LINE_TOKEN || p.kind == GL_LINE_RESET_TOKEN; }

// Picks primitives by the colour of their first vertex and keeps the drawing order, which
// stripPath() depends on. Asking for GL_LINE_TOKEN gives both kinds of line token.
std::vector<zelFbPrim> select(const std::vector<zelFbPrim>& prims, int kind, float r, float g, float b, float a) {
  std::vector<zelFbPrim> out;
  for (const zelFbPrim& p : prims) {
    bool kindOk = kind == GL_LINE_TOKEN ? isLine(p) : p.kind == kind;
    if (kindOk && !p.verts.empty() && sameColour(p.verts[0], r, g, b, a)) out.push_back(p);
  }
  return out;
}

// The vertices a line strip ran through, rebuilt from its segments.
std::vector<std::pair<int, int>> stripPath(const TopView& view, const std::vector<zelFbPrim>& segments) {
  // The first segment adds both its ends and later ones only their second, so n segments give n +
  // 1 vertices. This holds only for segments of one connected strip in drawing order; a gap
  // between two segments would not show.
  std::vector<std::pair<int, int>> path;
  for (const zelFbPrim& s : segments) {
    if (path.empty()) path.push_back({view.gridU(s.verts[0]), view.gridV(s.verts[0])});
    path.push_back({view.gridU(s.verts[1]), view.gridV(s.verts[1])});
  }
  return path;
}

class GlShowTest : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    // The flat grid makes world positions convert to whole grid indices, and the switches below
    // keep shading, fog and texture from altering the colours by which select() finds things.
    ASSERT_TRUE(zelGlTestInit());
    zelTestFlatGrid();
    BzelLit = false;  // plain colours come out of feedback unchanged
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    // Some tests check that depth testing is still on after a drawing call, so it has to be on
    // before.
    glEnable(GL_DEPTH_TEST);
  }
};

}  // namespace

TEST_F(GlShowTest, PointerAtCornerDrawsOnlyExistingNeighbours) {
  // On a 400 grid the corner vertex is at world -200 and the view's lower edge at -210, so a stray
  // line to index -1 would lie inside the view and be captured, not clipped away.
  TopView view{-190, -190, 20};
  view.apply();
  zelCPoint = {0, 0};
  auto prims = zelFeedback([] { zelShowPointer(); });
  auto green = select(prims, GL_LINE_TOKEN, 0, 1, 0, 1);
  std::set<std::pair<int, int>> ends;
  for (const zelFbPrim& l : green) {
    EXPECT_EQ(view.gridU(l.verts[0]), 0);
    EXPECT_EQ(view.gridV(l.verts[0]), 0);
    ends.insert({view.gridU(l.verts[1]), view.gridV(l.verts[1])});
  }
  // The set below would swallow a line drawn twice, so the number of lines is checked as well.
  EXPECT_EQ(green.size(), 2u);
  EXPECT_EQ(ends, (std::set<std::pair<int, int>>{{1, 0}, {0, 1}}));
  EXPECT_EQ(select(prims, GL_POINT_TOKEN, 0, 1, 0, 1).size(), 1u);
  EXPECT_EQ(select(prims, GL_LINE_TOKEN, 1, 1, 0, 1).size(), 1u);      // the normal
  EXPECT_EQ(select(prims, GL_POLYGON_TOKEN, 1, 0.5f, 0, 0.5f).size(), 1u);  // the marker triangle
  // the outline keeps only the vertices inside the grid
  for (auto [u, v] : stripPath(view, select(prims, GL_LINE_TOKEN, 1, 0, 0, 0.5f))) {
    EXPECT_GE(u, 0);
    EXPECT_GE(v, 0);
    EXPECT_LE(u, 5);
    EXPECT_LE(v, 5);
  }
  GLboolean depth = GL_FALSE;
  glGetBooleanv(GL_DEPTH_TEST, &depth);
  EXPECT_TRUE(depth);
}

TEST_F(GlShowTest, PointerOutlineRunsRoundTheAreaAndAcrossIt) {
  // World 0 is index 200 only on the 400 grid, and the indices expected below are written out for
  // it.
  if (MAXTERR != 400) GTEST_SKIP() << "pointer of the 400 grid";
  TopView view{0, 0, 12};
  view.apply();
  zelCPoint = {200, 200};
  // A range of 10 around 200 covers indices 195 to 205, eleven vertices a side.
  pUrange = pVrange = 10;
  auto path = stripPath(view, select(zelFeedback([] { zelShowPointer(); }), GL_LINE_TOKEN, 1, 0, 0, 0.5f));
  // Four runs of eleven vertices make 44 in one strip. Each run starts at the corner diagonally
  // opposite the end of the one before: the first ends at (205, 195) and the second starts at
  // (195, 205). Those jumps are the lines across the area.
  std::vector<std::pair<int, int>> expected;
  for (int i = 195; i <= 205; i++) expected.push_back({i, 195});
  for (int j = 205; j >= 195; j--) expected.push_back({195, j});
  for (int i = 205; i >= 195; i--) expected.push_back({i, 205});
  for (int j = 195; j <= 205; j++) expected.push_back({205, j});
  EXPECT_EQ(path, expected);
}

TEST_F(GlShowTest, CameraPathIsClosedWithBluePoints) {
  // The extra unit keeps vertices on the grid's edge inside the view, where clipping cannot drop
  // or shift them.
  TopView view{0, 0, MAXTERR / 2 + 1};
  view.apply();
  struct Case {
    std::vector<zelCCP> cps;
    size_t lines, points;
  };
  const Case cases[] = {
      {{}, 0, 0},
      {{{MAXTERR / 2, MAXTERR / 4}}, 1, 1},  // a degenerate line: the point to itself
      {{{10, 10}, {MAXTERR - 10, 10}, {MAXTERR / 2, MAXTERR - 10}}, 3, 3},
  };
  for (const Case& c : cases) {
    zelCamCPs = (int)c.cps.size();
    for (size_t k = 0; k < c.cps.size(); k++) zelCamPath[k] = c.cps[k];
    auto prims = zelFeedback([] { zelShowCamPath(); });
    auto lines = select(prims, GL_LINE_TOKEN, 1, 0, 0, 1);
    auto points = select(prims, GL_POINT_TOKEN, 0, 0, 1, 1);
    ASSERT_EQ(lines.size(), c.lines) << c.cps.size() << " control points";
    EXPECT_EQ(points.size(), c.points);
    // An empty path has no front() or back() to compare.
    if (lines.empty()) continue;
    auto path = stripPath(view, lines);
    // Three control points give three segments and four path vertices, the last equal to the
    // first. A single point gives one segment whose two ends coincide.
    EXPECT_EQ(path.front(), path.back()) << "path not closed";
    EXPECT_EQ(path.front(), std::make_pair(c.cps[0].u, c.cps[0].v));
  }
}

TEST_F(GlShowTest, CameraPathPointsOffTheGridSitOnTheNearestVertex) {
  TopView view{0, 0, MAXTERR / 2 + 1};
  view.apply();
  // script coordinates 1.0 and -3.0 give indices MAXTERR and -MAXTERR
  const zelCCP cps[] = {{MAXTERR, MAXTERR}, {-MAXTERR, MAXTERR / 2}, {MAXTERR / 2, MAXTERR + 7}};
  zelCamCPs = 3;
  for (int k = 0; k < 3; k++) zelCamPath[k] = cps[k];
  auto points = select(zelFeedback([] { zelShowCamPath(); }), GL_POINT_TOKEN, 0, 0, 1, 1);
  std::set<std::pair<int, int>> at;
  for (const zelFbPrim& p : points) at.insert({view.gridU(p.verts[0]), view.gridV(p.verts[0])});
  // Each index is clamped by itself. With MAXTERR = 400, (400, 400) lands on (399, 399), (-400,
  // 200) on (0, 200) and (200, 407) on (200, 399). A set is enough because the order of the points
  // does not matter here.
  EXPECT_EQ(at, (std::set<std::pair<int, int>>{
                    {MAXTERR - 1, MAXTERR - 1}, {0, MAXTERR / 2}, {MAXTERR / 2, MAXTERR - 1}}));
}

TEST_F(GlShowTest, BoxAndZeroPlaneSpanTheTerrain) {
  TopView view{0, 0, MAXTERR / 2 + 10};
  view.apply();
  auto box = select(zelFeedback([] { zelShowTerrBox(); }), GL_LINE_TOKEN, 0, 1, 0, 1);
  // Seen from straight above, the upright edges shrink to points, but feedback still reports them
  // as lines, so they belong in the count.
  EXPECT_EQ(box.size(), 12u);  // two outlines of four sides and four edges
  double xmin = 1e9, xmax = -1e9;
  for (const zelFbPrim& l : box)
    for (const zelFbVertex& p : l.verts) xmin = std::min(xmin, view.worldX(p)), xmax = std::max(xmax, view.worldX(p));
  // On a 400 grid a pixel covers 0.7 world units here (560 / 800). Feedback gives fractional
  // window positions, which is why a tolerance of 0.05 can hold.
  EXPECT_NEAR(xmin, terrain[0][0].x, 0.05);
  EXPECT_NEAR(xmax, terrain[MAXTERR - 1][MAXTERR - 1].x, 0.05);
  BzelWatBlend = false;
  auto plane = select(zelFeedback([] { zelShowZeroPlane(1, 1); }), GL_POLYGON_TOKEN, 1, 0, 0, 0.8f);
  ASSERT_FALSE(plane.empty());
  double px = 0;
  for (const zelFbPrim& p : plane)
    for (const zelFbVertex& q : p.verts) px = std::max(px, view.worldX(q));
  // The last vertex, index MAXTERR - 1, lies at world MAXTERR / 2 - 1, which is 199 on a 400 grid.
  EXPECT_NEAR(px, MAXTERR / 2 - 1, 0.05);
}

TEST_F(GlShowTest, NormalsFollowTheDrawingStep) {
  TopView view{0, 0, MAXTERR / 2 + 1};
  view.apply();
  for (int t : {1, 10}) {
    tprec = t;
    auto lines = select(zelFeedback([] { zelShowTerrainNormals(1, 1, 0); }), GL_LINE_TOKEN, 1, 1, 0, 1);
    // The loops below differ in their bounds: rows stop before MAXTERR - t, columns include it. On
    // a 400 grid step 10 gives 39 rows (0 to 380) and 40 columns (0 to 390), so 1560 normals.
    int rows = 0, cols = 0;
    for (int j = 0; j < MAXTERR - t; j += t) rows++;
    for (int i = 0; i <= MAXTERR - t; i += t) cols++;
    EXPECT_EQ((int)lines.size(), rows * cols) << "step " << t;
  }
}

TEST_F(GlShowTest, SkyFacesDownAndGroundPlaneUp) {
  TopView view{0, 0, 16 * MAXTERR / 2};
  view.apply();
  // With back faces culled, whether anything reaches the feedback buffer tells which way a surface
  // faces.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  skyMat = {0.25f, 0.5f, 0.75f, 1};
  BzelWatBlend = false;
  auto sky = zelFeedback([] { zelShowSky(16, 16); });
  auto ground = zelFeedback([] { zelShowHorizonPlane(16, 16); });
  EXPECT_TRUE(sky.empty()) << "the sky shows its back from above";
  ASSERT_FALSE(ground.empty());
  double gx = 0;
  for (const zelFbPrim& p : ground)
    for (const zelFbVertex& q : p.verts) gx = std::max(gx, view.worldX(q));
  // On a 400 grid this is 16 * 199 = 3184. The view is so wide that a pixel covers more than 10
  // units, hence the looser tolerance.
  EXPECT_NEAR(gx, 16.0 * (MAXTERR / 2 - 1), 0.5);
  // Mirroring z leaves window x and y, and so the winding, unchanged. Swapping the front face as
  // well is what makes the sky's underside count as front.
  glScalef(1, 1, -1);  // seen from below
  glFrontFace(GL_CW);
  EXPECT_FALSE(zelFeedback([] { zelShowSky(16, 16); }).empty());
  // SetUp() does not reset the front face, so it is put back here for the tests that follow.
  glFrontFace(GL_CCW);
  glDisable(GL_CULL_FACE);
}

TEST_F(GlShowTest, HeightMapRowsEveryVertexColumnsAtTheStep) {
  // The view reaches 280 sideways, so a backdrop ending at 200 is seen whole and its edge can be
  // measured.
  TopView view{0, 0, 210};
  view.apply();
  tprec = 10;
  // Heights repeat 0 to 6 along u, exactly the range set in zelHmin and zelHmax, and the water
  // level of -1 lies below them all.
  for (int u = 0; u < MAXTERR; u++)
    for (int v = 0; v < MAXTERR; v++) terrain[u][v].z = (float)(u % 7);
  zelHmin = 0, zelHmax = 6;
  zwater = -1;
  BzelShdw = false;
  BzelWeights = true;  // without shadows the weights never show
  zelMaxImportance = 10;
  // Every cell carries the highest weight, so any weight colouring that leaked through would show
  // as vertices that are not grey.
  for (auto& w : terrainWeight.cells()) w = 10;
  auto prims = zelFeedback([] { zelShowHMap(0, 0, 0, 0.5f); });
  std::set<int> xs, ys;
  bool grey = true;
  double backdropX = 0;
  for (const zelFbPrim& p : prims) {
    if (p.kind != GL_POLYGON_TOKEN) continue;
    for (const zelFbVertex& q : p.verts) {
      // The colour alone cannot mark the backdrop, because a grey map may be black at its lowest
      // height. Black vertices more than 150 from the centre count as backdrop and stay out of the
      // row and column counts.
      if (sameColour(q, 0, 0, 0, 1) && std::fabs(view.worldX(q)) > 150) {
        backdropX = std::max(backdropX, std::fabs(view.worldX(q)));
        continue;
      }
      // Doubling before rounding keeps positions half a unit apart distinct: 0.5 and 1.0 become 1
      // and 2.
      xs.insert((int)std::lround(view.worldX(q) * 2));
      ys.insert((int)std::lround(view.worldY(q) * 2));
      if (!(std::fabs(q.r - q.g) < kEps && std::fabs(q.g - q.b) < kEps)) grey = false;
    }
  }
  EXPECT_EQ(ys.size(), (size_t)MAXTERR);        // every row
  EXPECT_EQ(xs.size(), (size_t)(MAXTERR / 10));  // every tenth column
  EXPECT_TRUE(grey) << "weights shown with shadows off";
  EXPECT_NEAR(backdropX, 200.0, 0.05);           // 400 wide whatever the grid
}

TEST_F(GlShowTest, TextIsWhiteOneGlyphPerByteCutAt255) {
  TopView view{0, 0, 100};
  view.apply();
  // Red is set first so that white glyphs prove the text routine chooses its own colour.
  glColor3f(1, 0, 0);
  std::string longText(300, 'x');
  auto prims = zelFeedback([&] { zelPuts(0, 0, 0, "%s", longText.c_str()); });
  auto glyphs = select(prims, GL_BITMAP_TOKEN, 1, 1, 1, 1);
  EXPECT_EQ(glyphs.size(), 255u);
  // No primitive may be left over, whether a glyph of another colour or something that is not a
  // glyph.
  EXPECT_EQ(prims.size(), glyphs.size());
  auto degree = zelFeedback([] { zelPuts(0, 0, 0, "[ANG: %.2f\xB0]", 12.5); });
  // The text has 12 characters without the degree sign, and that single byte above 127 must add
  // one glyph, making 13.
  EXPECT_EQ(degree.size(), std::string("[ANG: 12.50]").size() + 1);
  GLboolean depth = GL_FALSE;
  glGetBooleanv(GL_DEPTH_TEST, &depth);
  EXPECT_TRUE(depth);
}

// Everything switched on at once, each part told apart by its colour, comes
// out in the frame order: terrain, ground, normals, path, box, zero plane,
// water, sky, shadow rays, text.
TEST_F(GlShowTest, FrameDrawsItsPartsInOrder) {
  TopView view{0, 0, MAXTERR / 2 + 5};
  view.apply();
  // Each part gets a colour, alpha or primitive kind of its own, because the captured primitives
  // carry no other mark of where they came from.
  for (auto& c : terrainCol.cells()) c = {1, 0, 1, 1};
  waterMaxDepthCol = {0.25f, 0.25f, 0.25f};
  waterMat = {0, 0.5f, 0.5f, 0.5f};
  skyMat = {0.5f, 0.5f, 1, 1};
  zelHmin = -1, zelHmax = 1;
  zelShadowMaxDist = 30;
  zelCamCPs = 2;
  zelCamPath[0] = {10, 10};
  zelCamPath[1] = {50, 50};
  tprec = 20;
  zelAnim3D = 2;  // the glide is over
  BzelWatBlend = false;
  BzelTexture = false;
  BzelTN = BzelCamP = BzelBox = BzelZeroPlane = BzelWater = BzelSky = BzelRays = BzelInfo = true;
  auto prims = zelFeedback([] { zelDisplay3D("FPS: 25.0", "Shadow:0.00 % Color:0.00 %"); });
  // The position in the table below is the expected place in the frame. Normals and rays are both
  // yellow lines and differ only in alpha.
  struct Part {
    const char* name;
    int kind;
    float r, g, b, a;
  };
  const Part parts[] = {
      {"terrain", GL_POLYGON_TOKEN, 1, 0, 1, 1},     {"ground", GL_POLYGON_TOKEN, 0.25f, 0.25f, 0.25f, 1},
      {"normals", GL_LINE_TOKEN, 1, 1, 0, 1},        {"path", GL_LINE_TOKEN, 1, 0, 0, 1},
      {"box", GL_LINE_TOKEN, 0, 1, 0, 1},            {"zero plane", GL_POLYGON_TOKEN, 1, 0, 0, 0.8f},
      {"water", GL_POLYGON_TOKEN, 0, 0.5f, 0.5f, 0.5f}, {"sky", GL_POLYGON_TOKEN, 0.5f, 0.5f, 1, 1},
      {"rays", GL_LINE_TOKEN, 1, 1, 0, 0.5f},        {"text", GL_BITMAP_TOKEN, 1, 1, 1, 1},
  };
  std::vector<int> order;  // part index of each primitive
  for (const zelFbPrim& p : prims)
    for (int k = 0; k < (int)std::size(parts); k++) {
      const Part& part = parts[k];
      bool kindOk = part.kind == GL_LINE_TOKEN ? isLine(p) : p.kind == part.kind;
      if (kindOk && !p.verts.empty() && sameColour(p.verts[0], part.r, part.g, part.b, part.a)) {
        // The first match wins, and a primitive that matches no part is left out of the order.
        order.push_back(k);
        break;
      }
    }
  // The order check would pass if a part were never drawn, so presence is tested first.
  std::set<int> seen(order.begin(), order.end());
  for (int k = 0; k < (int)std::size(parts); k++) EXPECT_TRUE(seen.count(k)) << parts[k].name << " missing";
  // Part numbers may repeat but never fall: 0, 0, 1, 2 passes and 0, 2, 1 fails at the last step.
  for (size_t n = 1; n < order.size(); n++)
    ASSERT_LE(order[n - 1], order[n]) << parts[order[n]].name << " drawn after " << parts[order[n - 1]].name;
}
