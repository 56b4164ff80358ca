// zelgfx_gl: the OpenGL forms of the graphics hooks that the core calls.
#include "app/zelgfx_gl.h"

#include <cstdio>
#include <cstdlib>

#include <GL/freeglut.h>  // glutSolidSphere, glutSolidCone, window calls
#include <GL/gl.h>
#include <GL/glu.h>       // gluLookAt, gluCylinder

#include "app/zelloop_gl.h"  // zelWindow, reshape
#include "core/zelgfx.h"
#include "core/zellog.h"

namespace {

// Translates the core's graphics calls into fixed-function OpenGL, GLU and freeglut calls.
// zelGfxInstallGL stores the functions in the zelGfx table, and from then on a call through that
// table lands here; small helpers map the core's enums to OpenGL constants on the way. Matrices,
// bound texture, colour and material live in OpenGL's own state, so the effect of a hook depends
// on the calls made before it.
GLenum capEnum(zelCap cap) {
  switch (cap) {
    case ZEL_CAP_FOG: return GL_FOG;
    case ZEL_CAP_LIGHT0: return GL_LIGHT0;
    case ZEL_CAP_LIGHT1: return GL_LIGHT1;
    case ZEL_CAP_LIGHTING: return GL_LIGHTING;
    case ZEL_CAP_CULL_FACE: return GL_CULL_FACE;
  }
  // Reached only by a value outside the listed cases; the function must still return a valid
  // constant.
  return GL_FOG;
}

GLenum texFormatEnum(zelTexFormat fmt) {
  switch (fmt) {
    case ZEL_TEX_RGBA: return GL_RGBA;
    case ZEL_TEX_RGB: return GL_RGB;
    case ZEL_TEX_ALPHA: return GL_ALPHA;
  }
  return GL_RGBA;
}

GLenum materialEnum(zelMaterialParam param) {
  switch (param) {
    case ZEL_MAT_DIFFUSE: return GL_DIFFUSE;
    case ZEL_MAT_SPECULAR: return GL_SPECULAR;
    case ZEL_MAT_AMBIENT: return GL_AMBIENT;
  }
  return GL_DIFFUSE;
}

void glSetCap(zelCap cap, bool on) {
  if (on)
    glEnable(capEnum(cap));
  else
    glDisable(capEnum(cap));
}

void glClearColorHook(const float rgba[4]) { glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]); }

void glFogHook(float density, const float rgba[4]) {
  glFogf(GL_FOG_DENSITY, density);
  glFogfv(GL_FOG_COLOR, rgba);
}

void glLightHook(int index, const float position[4], const float diffuse[4]) {
  // OpenGL numbers its lights consecutively, so index 1 gives GL_LIGHT1.
  GLenum light = GL_LIGHT0 + index;
  // OpenGL transforms the position by the modelview matrix current at this call, so a light fixed
  // in the world must be set after glLookAtHook.
  glLightfv(light, GL_POSITION, position);
  glLightfv(light, GL_DIFFUSE, diffuse);
  // This belongs to the whole lighting model, not to the one light.
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_FALSE);
}

void glLightPositionHook(int index, const float position[4]) {
  glLightfv(GL_LIGHT0 + index, GL_POSITION, position);
}

void glUploadTexture(int id, int w, int h, zelTexFormat fmt, const unsigned char* pixels) {
  GLenum format = texFormatEnum(fmt);
  // Binding makes the texture object if the id is new, and it stays bound on return.
  glBindTexture(GL_TEXTURE_2D, id);
  // Rows are packed without padding: an RGB row of 3 pixels has 9 bytes, whereas the default
  // alignment of 4 would make OpenGL step 12.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // The default minifying filter needs mipmaps. Only level 0 is uploaded, so without this line the
  // texture would be incomplete and not be applied.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  // The mode is kept by the texture unit, not by the texture, so it also affects textures bound
  // later.
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glTexImage2D(GL_TEXTURE_2D, 0, format, w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
}

// Replaces the modelview matrix rather than multiplying it, so it belongs before the translate,
// rotate and scale hooks of a frame.
void glLookAtHook(zelv3 eye, zelv3 target, zelv3 up) {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, up.x, up.y, up.z);
}

// GL_COMPILE records the commands without drawing them; the list must be closed with glEndListHook
// before another one begins.
void glBeginListHook(int id) { glNewList(id, GL_COMPILE); }
void glEndListHook() { glEndList(); }
void glPushMatrixHook() { glPushMatrix(); }
void glPopMatrixHook() { glPopMatrix(); }
// Multiplies onto the current matrix, as rotate and scale do: the transformation issued last acts
// first on the vertices. Push and pop keep it local.
void glTranslateHook(float x, float y, float z) { glTranslatef(x, y, z); }
void glRotateHook(float degrees, float x, float y, float z) { glRotatef(degrees, x, y, z); }
void glScaleHook(float x, float y, float z) { glScalef(x, y, z); }
void glColorHook(float r, float g, float b) { glColor3f(r, g, b); }

// Sets front faces only. While GL_COLOR_MATERIAL is on, as zelInit leaves it, ambient and diffuse
// by default follow glColorHook instead.
void glMaterialHook(zelMaterialParam param, const float rgba[4]) {
  glMaterialfv(GL_FRONT, materialEnum(param), rgba);
}

void glLineWidthHook(float w) { glLineWidth(w); }

void glLineHook(zelv3 a, zelv3 b) {
  glBegin(GL_LINES);
  glVertex3f(a.x, a.y, a.z);
  glVertex3f(b.x, b.y, b.z);
  glEnd();
}

void glSphereHook(float radius, int slices, int stacks) { glutSolidSphere(radius, slices, stacks); }

// One quadric serves every cylinder; made on first use, kept for the run.
void glCylinderHook(float base, float top, float height, int slices, int stacks) {
  static GLUquadric* quadric = gluNewQuadric();
  // The axis runs along z from 0 to height, and GLU draws no end caps.
  gluCylinder(quadric, base, top, height, slices, stacks);
}

void glConeHook(float base, float height, int slices, int stacks) {
  // The base lies at z = 0 and the tip at z = height, so a cone tops a cylinder after a
  // translation by the cylinder's height.
  glutSolidCone(base, height, slices, stacks);
}

bool glIsEnabledHook(zelCap cap) { return glIsEnabled(capEnum(cap)) == GL_TRUE; }
void glShadeModelHook(bool smooth) { glShadeModel(smooth ? GL_SMOOTH : GL_FLAT); }

void glPolygonModeHook(zelPolyMode mode) {
  // The mode is used as the index, so the order must match zelPolyMode: 0 fills, 1 draws lines, 2
  // draws points.
  static const GLenum modes[] = {GL_FILL, GL_LINE, GL_POINT};
  glPolygonMode(GL_FRONT_AND_BACK, modes[mode]);
}

void glFogDensityHook(float density) { glFogf(GL_FOG_DENSITY, density); }
void glDeleteListsHook(int first, int count) { glDeleteLists(first, count); }
int glutElapsedHook() { return glutGet(GLUT_ELAPSED_TIME); }
void glutFullScreenHook() { glutFullScreen(); }
void glutReshapeHook(int w, int h) { glutReshapeWindow(w, h); }
// Names the main window by its id, so it works whichever window is current; GLUT draws later, from
// its event loop.
void glutRedisplayHook() { glutPostWindowRedisplay(zelWindow.wMainID); }

void glutWindowSizeHook(int* w, int* h) {
  *w = glutGet(GLUT_WINDOW_WIDTH);
  *h = glutGet(GLUT_WINDOW_HEIGHT);
}

// Ends the program at once with status 0, with nothing written before lost.
void quitHook() {
  zelLogFlush();
  zelLogClose();
  std::fflush(stdout);
  std::exit(0);
}

}  // namespace

void zelGfxInstallGL() {
  zelGfx.setCap = glSetCap;
  zelGfx.clearColor = glClearColorHook;
  zelGfx.fog = glFogHook;
  zelGfx.light = glLightHook;
  zelGfx.lightPosition = glLightPositionHook;
  zelGfx.uploadTexture = glUploadTexture;
  zelGfx.lookAt = glLookAtHook;
  zelGfx.beginList = glBeginListHook;
  zelGfx.endList = glEndListHook;
  zelGfx.pushMatrix = glPushMatrixHook;
  zelGfx.popMatrix = glPopMatrixHook;
  zelGfx.translate = glTranslateHook;
  zelGfx.rotate = glRotateHook;
  zelGfx.scale = glScaleHook;
  zelGfx.color3f = glColorHook;
  zelGfx.material = glMaterialHook;
  zelGfx.lineWidth = glLineWidthHook;
  zelGfx.line = glLineHook;
  zelGfx.solidSphere = glSphereHook;
  zelGfx.cylinder = glCylinderHook;
  zelGfx.solidCone = glConeHook;
  zelGfx.isEnabled = glIsEnabledHook;
  zelGfx.shadeModel = glShadeModelHook;
  zelGfx.polygonMode = glPolygonModeHook;
  zelGfx.fogDensity = glFogDensityHook;
  zelGfx.deleteLists = glDeleteListsHook;
  zelGfx.elapsedMs = glutElapsedHook;
  zelGfx.fullScreen = glutFullScreenHook;
  zelGfx.reshapeWindow = glutReshapeHook;
  zelGfx.postRedisplay = glutRedisplayHook;
  zelGfx.quit = quitHook;
  zelGfx.windowSize = glutWindowSizeHook;
  // The window's own reshape callback doubles as this hook: it reads ortho and zelFOV afresh, so
  // calling it with the present size applies changed values.
  zelGfx.projection = reshape;
}
