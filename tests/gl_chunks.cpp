// Guards the drawing of a land above zelmora's own side: seen at rest
// through the viewer's own projection, the chunked drawing matches a drawing
// of every vertex but for a few pixels along silhouettes, with a small share
// of the triangles, and a layer edit shows in the next frame; from inside the
// land, leaving out the chunks outside the view or hidden behind nearer land
// changes no pixel, and nothing is taken as hidden where land does not hide
// (the eye under the land, lines drawn instead of faces).
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "render/zelchunks.h"
#include "render/zelchunks_gl.h"
#include "render/zeldraw_gl.h"
#include "support/zelglctx.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"

namespace {

constexpr int kSide = 1025;
constexpr int kW = 800, kH = 600;

float hills(int u, int v) { return 40.0f * std::sin(u / 60.0f) * std::cos(v / 80.0f) + 4.0f * std::sin(u / 9.0f + v / 13.0f); }

class GlChunksTest : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    ASSERT_TRUE(zelGlTestInit());
    ASSERT_TRUE(zelSetGridSide(kSide));
    zelTestFlatGrid();
    for (int u = 0; u < kSide; u++)
      for (int v = 0; v < kSide; v++) {
        const float z = hills(u, v);
        terrain[u][v].z = z;
        terrainCol[u][v] = {0.5f + z / 100.0f, 0.45f + z / 120.0f, 0.3f + 0.2f * std::sin(u / 50.0f), 1.0f};
      }
    // The viewer's projection (an orthographic box times a perspective whose
    // near plane lies behind the eye), looking over the land from a corner.
    glViewport(0, 0, kW, kH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double o = 0.1, ratio = static_cast<double>(kW) / kH;
    glOrtho(-o * ratio, o * ratio, -o, o, -o, o);
    gluPerspective(20.0, 1.0, -0.1, 0.1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(-9000, -9000, 4000, 0, 0, 0, 0, 0, 1);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glClearColor(0, 0, 0, 1);
    tprec = 1;
  }
  void TearDown() override {
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    ZelTest::TearDown();
  }
};

// Every quad as two triangles cut as the strips cut them, straight from the layers.
void drawEveryVertex() {
  std::vector<GLuint> tris;
  tris.reserve(static_cast<size_t>(kSide - 1) * (kSide - 1) * 6);
  for (GLuint u = 0; u + 1 < kSide; u++)
    for (GLuint v = 0; v + 1 < kSide; v++) {
      const GLuint a = u * kSide + v, b = a + 1, c = a + kSide + 1, d = a + kSide;
      tris.insert(tris.end(), {b, a, c, c, a, d});
    }
  glCullFace(GL_BACK);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, terrain.data());
  glColorPointer(4, GL_FLOAT, 0, terrainCol.data());
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(tris.size()), GL_UNSIGNED_INT, tris.data());
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
}

std::vector<unsigned char> picture(void (*draw)()) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  draw();
  glFinish();
  return zelReadBackRGB(kW, kH);
}

bool near(const std::vector<unsigned char>& a, size_t p, const std::vector<unsigned char>& b, size_t q) {
  for (int k = 0; k < 3; k++)
    if (std::abs(a[p + k] - b[q + k]) > 8) return false;
  return true;
}

// Pixels of land, pixels where some channel differs by more than a
// tolerance, and of those the ones whose colour the other picture has
// nowhere within one pixel: those would be errors of more than one pixel.
struct Difference {
  int land = 0, differing = 0, fartherThanAPixel = 0;
};
Difference compare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  Difference d;
  for (int y = 0; y < kH; y++)
    for (int x = 0; x < kW; x++) {
      const size_t p = 3 * (static_cast<size_t>(y) * kW + x);
      d.land += a[p] != 0 || a[p + 1] != 0 || a[p + 2] != 0;
      if (near(a, p, b, p)) continue;
      d.differing++;
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; dy++)
        for (int dx = -1; dx <= 1 && !found; dx++) {
          const int xx = x + dx, yy = y + dy;
          if (xx < 0 || yy < 0 || xx >= kW || yy >= kH) continue;
          found = near(a, p, b, 3 * (static_cast<size_t>(yy) * kW + xx));
        }
      d.fartherThanAPixel += !found;
    }
  return d;
}

TEST_F(GlChunksTest, AtRestThePictureMatchesEveryVertexWithFarFewerTriangles) {
  const std::vector<unsigned char> full = picture(drawEveryVertex);
  const std::vector<unsigned char> lod = picture(zelDrawTerrain);
  const Difference d = compare(full, lod);
  ASSERT_GT(d.land, kW * kH / 3) << "the land should fill much of the view";
  EXPECT_LT(d.differing, d.land / 50) << d.differing << " of " << d.land << " land pixels differ";
  EXPECT_LT(d.fartherThanAPixel, d.land / 2000) << d.fartherThanAPixel << " of " << d.land << " land pixels more than a pixel off";
  std::printf("land %d px, differing %d, more than a pixel off %d; triangles %ld of %ld\n", d.land, d.differing,
              d.fartherThanAPixel, zelChunkTrianglesDrawn(), 2L * (kSide - 1) * (kSide - 1));
  const long full2 = 2L * (kSide - 1) * (kSide - 1);
  EXPECT_LT(zelChunkTrianglesDrawn() * 5, full2) << zelChunkTrianglesDrawn() << " of " << full2;
  // What the renderer received agrees with the count.
  const std::vector<zelFbPrim> prims = zelFeedback(zelDrawTerrain);
  ASSERT_FALSE(prims.empty());
  EXPECT_LE(static_cast<long>(prims.size()), zelChunkTrianglesDrawn() + 200000);
}

TEST_F(GlChunksTest, MovingViewDrawsCoarserAndAnEditShowsInTheNextFrame) {
  picture(zelDrawTerrain);
  const long atRest = zelChunkTrianglesDrawn();
  tprec = 8;  // the step while the user steers
  picture(zelDrawTerrain);
  EXPECT_LT(zelChunkTrianglesDrawn() * 2, atRest);
  tprec = 1;
  const std::vector<unsigned char> before = picture(zelDrawTerrain);
  for (int u = 0; u < kSide; u++)
    for (int v = 0; v < kSide; v++) terrainCol[u][v] = {1, 0, 0, 1};
  const std::vector<unsigned char> after = picture(zelDrawTerrain);
  int red = 0;
  for (size_t p = 0; p + 2 < after.size(); p += 3) red += after[p] == 255 && after[p + 1] == 0 && after[p + 2] == 0;
  EXPECT_GT(red, compare(before, before).land * 9 / 10) << "the edited colours did not show everywhere";
}

void drawUnculled() { zelDrawTerrainChunks(ZEL_LOD_PIXEL_ERROR, false); }
void drawCulled() { zelDrawTerrainChunks(ZEL_LOD_PIXEL_ERROR, true); }

// Low over the land, looking across it in eight headings: the frustum edges
// cut chunks at every angle. Culled and unculled frames must be the same
// pixels (a chunk wrongly left out, or a skirt lost at the edge, shows as a
// hole), with far fewer chunks drawn; and still within a pixel of every vertex.
TEST_F(GlChunksTest, ChunksOutsideTheViewAreLeftOutWithoutChangingAPixel) {
  int hidden = 0;
  for (int h = 0; h < 8; h++) {
    const double a = h * 0.785398;
    SCOPED_TRACE(testing::Message() << "heading " << h);
    glLoadIdentity();
    gluLookAt(-150 * std::cos(a), -150 * std::sin(a), 90, 300 * std::cos(a), 300 * std::sin(a), 0, 0, 0, 1);
    const std::vector<unsigned char> whole = picture(drawUnculled);
    const int all = zelChunksDrawn();
    const std::vector<unsigned char> culled = picture(drawCulled);
    hidden += zelChunksHidden();
    ASSERT_EQ(all, zelChunkCount());
    EXPECT_LT(zelChunksDrawn() * 2, all) << zelChunksDrawn() << " of " << all << " chunks drawn";
    long differ = 0;
    for (size_t p = 0; p < whole.size(); p++) differ += whole[p] != culled[p];
    EXPECT_EQ(differ, 0);
    const Difference d = compare(picture(drawEveryVertex), culled);
    ASSERT_GT(d.land, kW * kH / 4);
    EXPECT_LT(d.fartherThanAPixel, d.land / 2000) << d.fartherThanAPixel << " of " << d.land << " land pixels";
  }
  EXPECT_GT(hidden, 0) << "from 90 over 40-high hills some chunks lie behind them";
}

// Pixels in which two pictures differ at all.
long bytesApart(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  long n = 0;
  for (size_t p = 0; p < a.size(); p++) n += a[p] != b[p];
  return n;
}

// A ridge 160 high across the land at u = 600 and the eye low before or
// behind it, looking over it: chunks the ridge hides are left out and the
// frame is the same to the byte. With the eye under the land, or the land
// drawn as lines, nothing is taken as hidden.
TEST_F(GlChunksTest, ChunksBehindARidgeAreLeftOutWithoutChangingAPixel) {
  for (int u = 0; u < kSide; u++)
    for (int v = 0; v < kSide; v++) terrain[u][v].z = hills(u, v) + 160.0f * std::exp(-std::pow((u - 600) / 40.0f, 2));
  const struct {
    int u, v;
    float above;     // eye height over the land under it
    double heading;  // radians from +u
  } views[] = {{300, 500, 30, 0.0}, {250, 200, 60, 0.4}, {350, 800, 15, -0.3}, {300, 500, 300, 0.0}, {700, 500, 20, 3.1416}};
  int hidden = 0;
  for (const auto& c : views) {
    SCOPED_TRACE(testing::Message() << "eye over " << c.u << "," << c.v << " heading " << c.heading);
    const zelv3 p = terrain[c.u][c.v];
    glLoadIdentity();
    gluLookAt(p.x, p.y, p.z + c.above, p.x + 1000 * std::cos(c.heading), p.y + 1000 * std::sin(c.heading), p.z, 0, 0, 1);
    const std::vector<unsigned char> whole = picture(drawUnculled);
    const std::vector<unsigned char> culled = picture(drawCulled);
    EXPECT_EQ(bytesApart(whole, culled), 0);
    hidden += zelChunksHidden();
  }
  EXPECT_GE(hidden, 5) << "the ridge hides some of the land in view";
  // The eye 5 under the land at 300, 500: its rays start below the land.
  const zelv3 p = terrain[300][500];
  glLoadIdentity();
  gluLookAt(p.x, p.y, p.z - 5, p.x + 1000, p.y, p.z - 5, 0, 0, 1);
  picture(drawCulled);
  EXPECT_EQ(zelChunksHidden(), 0) << "under the land";
  glLoadIdentity();
  gluLookAt(p.x, p.y, p.z + 30, p.x + 1000, p.y, p.z, 0, 0, 1);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  const std::vector<unsigned char> lines = picture(drawCulled);
  EXPECT_EQ(zelChunksHidden(), 0) << "lines hide nothing";
  EXPECT_EQ(bytesApart(lines, picture(drawUnculled)), 0);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

}  // namespace
