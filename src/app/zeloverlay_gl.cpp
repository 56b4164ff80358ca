// zeloverlay_gl: progress and help boxes over the view (see zeloverlay_gl.h).
#include "app/zeloverlay_gl.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <string>
#include <vector>

#include "terrain/zeldef.h"  // zelWinW, zelWinH
#include "ui/zelhelp.h"
#include "ui/zeljob.h"

namespace {

constexpr int ZEL_OVERLAY_LINE_PX = 15;  // line height of the 12-point font
constexpr int ZEL_OVERLAY_PAD_PX = 8;

// Window pixels with (0, 0) at the bottom left, nothing lit, fogged,
// textured or depth-tested; the previous state comes back in zelOverlayEnd.
void zelOverlayBegin() {
  glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_POLYGON_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_FOG);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, zelWinW, 0, zelWinH, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
}

void zelOverlayEnd() {
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glPopAttrib();
}

int zelTextWidth(const std::string& s) {
  return glutBitmapLength(GLUT_BITMAP_HELVETICA_12, reinterpret_cast<const unsigned char*>(s.c_str()));
}

// A box with its top left corner at (x, top), one line of text per entry.
void zelTextBox(int x, int top, const std::vector<std::string>& lines) {
  int w = 0;
  for (const std::string& l : lines) w = std::max(w, zelTextWidth(l));
  const int h = (int)lines.size() * ZEL_OVERLAY_LINE_PX + 2 * ZEL_OVERLAY_PAD_PX;
  w += 2 * ZEL_OVERLAY_PAD_PX;
  glColor4f(0.0f, 0.0f, 0.0f, 0.72f);
  glRecti(x, top - h, x + w, top);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  int y = top - ZEL_OVERLAY_PAD_PX - 11;
  for (const std::string& l : lines) {
    glRasterPos2i(x + ZEL_OVERLAY_PAD_PX, y);
    glutBitmapString(GLUT_BITMAP_HELVETICA_12, reinterpret_cast<const unsigned char*>(l.c_str()));
    y -= ZEL_OVERLAY_LINE_PX;
  }
}

}  // namespace

void zelShowOverlays() {
  const bool job = zelJobRunning();
  if (!job && !zelHelp.shown) return;
  zelOverlayBegin();
  int top = zelWinH - 10;
  if (job) {
    std::vector<std::string> lines = {zelJobProgressLine()};
    lines.push_back("Camera keys and mouse steer; other keys and menu picks wait until it ends.");
    zelTextBox(10, top, lines);
    top -= (int)lines.size() * ZEL_OVERLAY_LINE_PX + 2 * ZEL_OVERLAY_PAD_PX + 6;
  }
  if (zelHelp.shown) zelTextBox(10, top, std::vector<std::string>(zelHelpOverlayText, zelHelpOverlayText + ZEL_HELP_LINES));
  zelOverlayEnd();
}
