// zelloop_gl: the timer tick that advances everything that moves, the frame
// rate and window title, the display callback and the projection.
#include "app/zelloop_gl.h"

#include <GL/freeglut.h>

#include <cmath>
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>  // malloc_trim
#endif

#include "camera/zelcam.h"
#include "camera/zelphysics.h"
#include "core/zellog.h"
#include "render/zellod.h"
#include "render/zelscene_gl.h"
#include "render/zelshow_gl.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"

int wMainID;
char wTitle[128];
char strFrameRate[128];
char working[128];
zelLoopHooks zelLoop = {nullptr, nullptr};

// Counts ticks; once a second publishes the count as "FPS: %.1f" (ticks
// counted since the last refresh, the crossing tick included).
void CalculateFrameRate() {
  static float framesPerSecond = 0.0f;
  static float lastTime = 0.0f;
  framesPerSecond = framesPerSecond + 1;
  if (zelTime - lastTime > 1.0f) {
    lastTime = zelTime;
    std::snprintf(strFrameRate, sizeof strFrameRate, "FPS: %.1f", framesPerSecond);
    framesPerSecond = 0;
  }
}

// The title is cut at 127 characters by design.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-truncation"
static void zelUpdateTitle() {
  char title[128];
  std::snprintf(title, sizeof title, "%s - %s - Cam: (%.2f,%.2f,%.2f) - %s", wTitle, strFrameRate, camx, camy,
                camz, working);
  glutSetWindowTitle(title);
}
#pragma GCC diagnostic pop

// Every ZEL_TRIM_PERIOD_S seconds, the heap memory freed since is given back
// to the system. The renderer frees large blocks below blocks it keeps, which
// the allocator would otherwise hold resident for the rest of the run
// (measured: 75 MB of a 443 MB viewer after 200 s of random input).
constexpr float ZEL_TRIM_PERIOD_S = 10.0f;
static void zelReturnFreedMemory() {
#ifdef __GLIBC__
  static float lastTrim = 0.0f;
  if (zelTime - lastTrim < ZEL_TRIM_PERIOD_S) return;
  lastTrim = zelTime;
  malloc_trim(0);
#endif
}

void zelUpdate(int value) {
  zelTime = static_cast<float>(glutGet(GLUT_ELAPSED_TIME) / 1000.0);
  zwater = static_cast<float>(zwater + zwatervar * std::sin(4.0 * zelTime));
  zelUpdateCamera();
  glLightfv(GL_LIGHT0, GL_POSITION, SunLightPos.data());
  glLightfv(GL_LIGHT1, GL_POSITION, WaterLightPos.data());
  if (BzelGravity && !BzelAutoCam) zelUpdateUserFall();
  zelPendingLayerProcesses();
  std::snprintf(working, sizeof working, "Shadow:%.2f %% Color:%.2f %%", 100.0 * zelGetLayerProgress(L_SHADOW),
                100.0 * zelGetLayerProgress(L_COLOR));
  zelRefineDrawingStep();
  glutTimerFunc(zelTimerPeriod(), zelUpdate, 0);
  glutPostWindowRedisplay(wMainID);
  CalculateFrameRate();
  zelUpdateTitle();
  if (zelLoop.tickEnd) zelLoop.tickEnd();
  zelReturnFreedMemory();
  zelLogFlush();
}

void display() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glColor3f(0.0f, 0.0f, 0.0f);
  if (BzelShowHM)
    zelDisplayHM();
  else
    zelDisplay3D(strFrameRate, working);
  if (zelLoop.beforeSwap) zelLoop.beforeSwap();
  // A locked frame is still drawn, and finished at once: unswapped frames
  // would otherwise queue up in the renderer (about 60 MB with llvmpipe).
  if (!BzelRedrawLock)
    glutSwapBuffers();
  else
    glFinish();
}

// An orthographic box of half-size ortho (stretched along the longer window
// side) times a perspective with near -0.1 and far 0.1: the near plane ends
// up 1 world unit from the eye and there is no far plane.
void reshape(int w, int h) {
  const double o = ortho;
  glViewport(0, 0, w, h);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  if (w <= h) {
    const double ratio = static_cast<double>(h) / w;
    glOrtho(-o, o, -o * ratio, o * ratio, -o, o);
  } else {
    const double ratio = static_cast<double>(w) / h;
    glOrtho(-o * ratio, o * ratio, -o, o, -o, o);
  }
  gluPerspective(zelFOV, 1.0, -0.1, 0.1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  zelWinW = w;
  zelWinH = h;
}
