// zelinit_gl: one-time set-up of the rendering state and the derived terrain
// data after the start-up scripts. It runs after the scripts, so what it sets
// overrides them.
#include <GL/freeglut.h>

#include "app/zelloop_gl.h"
#include "camera/zelcam.h"
#include "camera/zelphysics.h"
#include "core/zellog.h"
#include "render/zelenv.h"
#include "terrain/zeldef.h"
#include "terrain/zelgrid.h"
#include "terrain/zelnormals.h"

// Depth test, lighting, back-face culling, exp2 fog mode and colour tracking;
// no light is switched on here (the environment scripts do that).
static void zelInitRenderState() {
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

// Values the program starts with whatever the scripts said.
static void zelOverrideScriptValues() {
  zelCPoint = {MAXTERR / 2, MAXTERR / 2};
  tprec = 10;
  zelShadowCompMode = 3;
  zelPertFilter = PNONE;
  tfpar[0] = 1.0f;
  tfpar[1] = 4.0f;
}

void zelInit() {
  zelLogOut("Zelmora INIT...\n");
  glClearColor(skyMat[0], skyMat[1], skyMat[2], skyMat[3]);
  vegeLayers.fill(true);
  zelInitRenderState();

  zelInitEnv();
  zelInitPhysics();
  zelComputeTerrainNormals();
  zelInitCamera();
  zelInitAdapt();
  zelInitTerrainWeights();
  zelTerrainUpdateWeights();

  zelOverrideScriptValues();
  glutSetCursor(GLUT_CURSOR_CROSSHAIR);
  BzelPolyReduct = true;
  BzelTexture = true;
  BzelSky = true;

  ortho = 0.1f;
  uHor = Ustretch * 16;
  vHor = Vstretch * 16;
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);

  hmx = 0.0f;
  hmy = 0.0f;
  hmz = 200.0f;
  zelHMsize = 0.5f;
  zelAnimHM = 0.0f;
  zelAnim3D = 1.0f;
}
