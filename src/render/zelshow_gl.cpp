// zelshow_gl: the diagnostic overlays of the 3D view (normals, camera path,
// bounding box, edit pointer, zero plane) and the height-map view.
// Depends on the shared state (zeldef), the grid bounds test (zelgrid), the
// view glide (zelanim) and the height-map colours (zelhmap).
#include "render/zelshow_gl.h"

#include <GL/gl.h>

#include <algorithm>  // std::clamp

#include "camera/zelanim.h"
#include "render/zelhmap.h"
#include "terrain/zeldef.h"
#include "terrain/zelgrid.h"

static constexpr double ZEL_POINTER_LIFT = 0.1;  // the pointer floats this high over the ground

// Overlays draw in plain colours: lighting off while they draw.
static void zelOverlayBegin() {
  if (BzelLit) glDisable(GL_LIGHTING);
}
static void zelOverlayEnd() {
  if (BzelLit) glEnable(GL_LIGHTING);
}

static inline void zelVertex(zelv3 p) { glVertex3f(p.x, p.y, p.z); }

// The drawing step; a step below 1 would never advance the loops.
static inline int zelStep() { return tprec < 1 ? 1 : tprec; }

void zelShowTerrainNormals(float r, float g, float b) {
  const int M = zelGridSide();
  const int t = zelStep();
  zelOverlayBegin();
  glColor3f(r, g, b);
  glBegin(GL_LINES);
  for (int j = 0; j < M - t; j += t)
    for (int i = 0; i <= M - t; i += t) {
      zelVertex(terrain[i][j]);
      zelVertex(vAdd(terrain[i][j], terrainNorm[i][j]));
    }
  glEnd();
  zelOverlayEnd();
}

// A control point read from a script may lie on or past the grid's edge
// (coordinate 1.0 gives index zelGridSide()): it is drawn at the nearest vertex,
// where the camera flies it.
static zelv3 zelCamPathPoint(int k) {
  const zelCCP& cp = zelCamPath[k];
  zelv3 p = terrain[std::clamp(cp.u, 0, zelGridSide() - 1)][std::clamp(cp.v, 0, zelGridSide() - 1)];
  p.z = (float)((double)p.z + zelCameraHeight);
  return p;
}

void zelShowCamPath() {
  int n = zelCamCPs < ZEL_MAX_CAM_CPS ? zelCamCPs : ZEL_MAX_CAM_CPS;
  zelOverlayBegin();
  glColor4f(1, 0, 0, 1);
  glBegin(GL_LINE_STRIP);
  for (int k = 0; k < n; k++) zelVertex(zelCamPathPoint(k));
  if (n > 0) zelVertex(zelCamPathPoint(0));  // closes the path
  glEnd();
  glPointSize(5);
  glColor4f(0, 0, 1, 1);
  glBegin(GL_POINTS);
  for (int k = 0; k < n; k++) zelVertex(zelCamPathPoint(k));
  glEnd();
  glPointSize(1);
  zelOverlayEnd();
}

// One horizontal outline of the box at height z.
static void zelBoxOutline(float x0, float y0, float x1, float y1, float z) {
  glBegin(GL_LINE_STRIP);
  glVertex3f(x0, y0, z);
  glVertex3f(x1, y0, z);
  glVertex3f(x1, y1, z);
  glVertex3f(x0, y1, z);
  glVertex3f(x0, y0, z);
  glEnd();
}

void zelShowTerrBox() {
  const int M = zelGridSide();
  float x0 = terrain[0][0].x, y0 = terrain[0][0].y;
  float x1 = terrain[M - 1][M - 1].x, y1 = terrain[M - 1][M - 1].y;
  zelOverlayBegin();
  glColor4f(0, 1, 0, 1);
  glLineWidth(3);
  zelBoxOutline(x0, y0, x1, y1, zelHmax);
  zelBoxOutline(x0, y0, x1, y1, zelHmin);
  glBegin(GL_LINES);
  const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  for (const auto& c : corners) {
    glVertex3f(c[0], c[1], zelHmax);
    glVertex3f(c[0], c[1], zelHmin);
  }
  glEnd();
  glLineWidth(1);
  zelOverlayEnd();
}

// Terrain position of [u][v] raised by the pointer lift.
static zelv3 zelLifted(int u, int v) {
  zelv3 p = terrain[u][v];
  p.z = (float)((double)p.z + ZEL_POINTER_LIFT);
  return p;
}

// A vertex of the area outline, skipped outside the grid.
static void zelOutlineVertex(int u, int v) {
  if (zelIsValidUV(u, v)) zelVertex(zelLifted(u, v));
}

// The perturbation area around (u, v): its four sides drawn as one strip,
// which joins them across the area along both diagonals.
static void zelShowPointerArea(int u, int v) {
  int a = pUrange / 2, c = pVrange / 2;
  int ulo = u - a, uhi = u + a, vlo = v - c, vhi = v + c;
  glLineWidth(2);
  glPointSize(10);
  glColor4f(1, 0, 0, 0.5f);
  glBegin(GL_LINE_STRIP);
  for (int i = ulo; i <= uhi; i++) zelOutlineVertex(i, vlo);
  for (int j = vhi; j >= vlo; j--) zelOutlineVertex(ulo, j);
  for (int i = uhi; i >= ulo; i--) zelOutlineVertex(i, vhi);
  for (int j = vlo; j <= vhi; j++) zelOutlineVertex(uhi, j);
  glEnd();
}

void zelShowPointer() {
  int u = zelCPoint.u, v = zelCPoint.v;
  zelv3 p = zelLifted(u, v);
  zelv3 n = terrainNorm[u][v];
  zelOverlayBegin();
  glDisable(GL_DEPTH_TEST);
  glPointSize(7);
  glLineWidth(3);
  glColor4f(0, 1, 0, 1);
  glBegin(GL_POINTS);
  zelVertex(p);
  glEnd();
  glBegin(GL_LINES);
  const int neighbours[4][2] = {{u - 1, v}, {u + 1, v}, {u, v - 1}, {u, v + 1}};
  for (const auto& nb : neighbours)
    if (zelIsValidUV(nb[0], nb[1])) {
      zelVertex(p);
      zelVertex(zelLifted(nb[0], nb[1]));
    }
  glColor4f(1, 1, 0, 1);
  zelVertex(p);
  zelVertex(vAdd(p, vMult(n, 6)));
  glEnd();
  glColor4f(1, 0.5f, 0, 0.5f);
  glBegin(GL_TRIANGLES);
  zelVertex(p);
  zelVertex(vAdd(p, vMult(n, 4)));
  zelVertex(vAdd(p, {0, 0, 4}));
  glEnd();
  zelShowPointerArea(u, v);
  glEnable(GL_DEPTH_TEST);
  glLineWidth(1);
  glPointSize(1);
  zelOverlayEnd();
}

void zelShowZeroPlane(float us, float vs) {
  float U = (float)((double)us * (zelGridSide() / 2 - 1));
  float V = (float)((double)vs * (zelGridSide() / 2 - 1));
  if (BzelWatBlend) glEnable(GL_BLEND);
  glColor4f(1, 0, 0, 0.8f);
  glNormal3f(0, 0, 1);
  glBegin(GL_QUADS);
  glVertex3f(-U, -V, 0);
  glVertex3f(U, -V, 0);
  glVertex3f(U, V, 0);
  glVertex3f(-U, V, 0);
  glEnd();
  if (BzelWatBlend) glDisable(GL_BLEND);
}

static void zelEmitMapVertex(int i, int k, float x, float y, float z, float aspect) {
  zelHMapVertex m = zelHMapVertexAt(i, k, x, y, z, aspect);
  glColor3f(m.col.r, m.col.g, m.col.b);
  zelVertex(m.pos);
}

void zelShowHMap(float x, float y, float z, float aspect) {
  const int M = zelGridSide();
  const int t = zelStep();
  // rows at every v, columns at the drawing step
  for (int j = 0; j <= M - 2; j++) {
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i <= M - 1; i += t) {
      zelEmitMapVertex(i, j + 1, x, y, z, aspect);
      zelEmitMapVertex(i, j, x, y, z, aspect);
    }
    glEnd();
  }
  const float h = ZEL_HM_BACKDROP_HALF;
  const float zb = (float)((double)z - 0.5);
  glColor3f(0, 0, 0);
  glBegin(GL_QUADS);
  glVertex3f(x - h, y - h, zb);
  glVertex3f(x + h, y - h, zb);
  glVertex3f(x + h, y + h, zb);
  glVertex3f(x - h, y + h, zb);
  glEnd();
}

void zelDisplayHM() {
  zelUpdateAnimation(ANIM_HM);
  upx = 0, upy = 1, upz = 0;  // north up; the next tick's look-at uses it
  zelShowHMap(0, 0, 0, zelHMsize);
}
