// Guards against the terrain drawing showing a stale frame: an edit of any of
// the four drawn layers (positions, normals, colours, texture coordinates),
// and its undoing, must show in the very next frame, at the same drawing step.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "render/zeldraw_gl.h"
#include "support/zelglctx.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"

namespace {

constexpr int kStep = 5;
constexpr int kU = 3 * kStep, kV = 3 * kStep;  // a vertex drawn at that step, in an odd row and band

// The whole feedback of one terrain draw: window position, lit colour and
// texture coordinate of every vertex that survived culling, in drawing order.
std::vector<float> drawnFrame() {
  std::vector<float> buffer(1 << 22);
  glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
  glRenderMode(GL_FEEDBACK);
  tprec = kStep;
  zelDrawTerrain();
  const GLint n = glRenderMode(GL_RENDER);
  EXPECT_GT(n, 0) << "feedback buffer too small or nothing drawn";
  buffer.resize(n > 0 ? n : 0);
  return buffer;
}

class GlDrawCacheTest : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    ASSERT_TRUE(zelGlTestInit());
    zelTestFlatGrid();
    for (int u = 0; u < MAXTERR; u++)
      for (int v = 0; v < MAXTERR; v++) {
        terrainCol[u][v] = {0.5f, 0.5f, 0.5f, 1.0f};
        terrainTexCoord[u][v] = {u / 10.0f, v / 10.0f};
      }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-MAXTERR / 2 - 1, MAXTERR / 2 + 1, -MAXTERR / 2 - 1, MAXTERR / 2 + 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Lit, so that a normal edit changes the colour the renderer computes. The
    // light is placed after the view is reset: a view left by an earlier test
    // would turn it away from the land.
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const float sun[4] = {0.3f, 0.2f, 1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, sun);
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
  }
  void TearDown() override {
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    glDisable(GL_COLOR_MATERIAL);
    ZelTest::TearDown();
  }
};

struct LayerEdit {
  const char* layer;
  std::function<void(float)> shift;  // moves the attribute of vertex [kU][kV] by the amount
};

TEST_F(GlDrawCacheTest, EveryLayerEditAndItsUndoShowInTheNextFrame) {
  const LayerEdit edits[] = {
      {"position", [](float d) { terrain[kU][kV].z += d; }},
      {"normal", [](float d) { terrainNorm[kU][kV].x += d; }},
      {"colour", [](float d) { terrainCol[kU][kV].g += d; }},
      {"texture", [](float d) { terrainTexCoord[kU][kV].v += d; }},
  };
  const std::vector<float> plain = drawnFrame();
  ASSERT_TRUE(drawnFrame() == plain) << "two frames of unchanged layers differ";
  for (const LayerEdit& e : edits) {
    SCOPED_TRACE(e.layer);
    e.shift(0.25f);
    const std::vector<float> edited = drawnFrame();
    EXPECT_EQ(edited.size(), plain.size());
    EXPECT_TRUE(edited != plain) << "the edit did not show";
    e.shift(-0.25f);
    EXPECT_TRUE(drawnFrame() == plain) << "the undone edit still shows";
  }
}

// A step change rebuilds the strips from the current layers, and going back
// to the first step shows an edit made while the other step was drawn.
TEST_F(GlDrawCacheTest, EditBetweenStepChangesShows) {
  const std::vector<float> plain = drawnFrame();
  tprec = kStep + 1;
  zelDrawTerrain();
  terrainCol[kU][kV].r = 0.9f;
  EXPECT_TRUE(drawnFrame() != plain) << "the edit did not show";
  terrainCol[kU][kV].r = 0.5f;
  EXPECT_TRUE(drawnFrame() == plain) << "the undone edit still shows";
}

}  // namespace
