// zelinit_gl: one-time set-up of the rendering state and the derived terrain
// data after the start-up scripts. It runs after the scripts, so what it sets
// overrides them. The GL-free part is zelInitWorld (app/zelstartup), which
// the batch mode runs alone.
#include "app/zelinit_gl.h"

#include <GL/freeglut.h>

#include "app/zelstartup.h"
#include "terrain/zeldef.h"

// Depth test, lighting, back-face culling, exp2 fog mode and colour tracking;
// no light is switched on here (the environment scripts do that).
static void zelInitRenderState() {
  glClearColor(skyMat[0], skyMat[1], skyMat[2], skyMat[3]);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_AUTO_NORMAL);
  glEnable(GL_LIGHTING);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glBlendFunc(GL_SRC_ALPHA, GL_SRC_ALPHA);
  glFogi(GL_FOG_MODE, GL_EXP2);
  glEnable(GL_COLOR_MATERIAL);
  glPolygonMode(GL_BACK, GL_FILL);
}

void zelInit() {
  zelInitWorld(zelInitRenderState);
  glutSetCursor(GLUT_CURSOR_CROSSHAIR);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
}
