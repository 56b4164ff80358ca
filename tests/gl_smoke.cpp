// Guards the GL test harness: a window and feedback capture work under Xvfb.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "support/zelglctx.h"

TEST(GlHarness, FeedbackSeesOneTriangle) {
  ASSERT_TRUE(zelGlTestInit());
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  auto prims = zelFeedback([] {
    glBegin(GL_TRIANGLES);
    glVertex3f(0, 0, 0);
    glVertex3f(0.5f, 0, 0);
    glVertex3f(0, 0.5f, 0);
    glEnd();
  });
  ASSERT_EQ(prims.size(), 1u);
  EXPECT_EQ(prims[0].verts.size(), 3u);
}
