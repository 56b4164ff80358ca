// zelloop_gl: the timer tick that advances everything that moves, the frame
// rate and window title, the display callback and the projection.
#include "app/zelloop_gl.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#ifdef __GLIBC__
#include <malloc.h>  // malloc_trim
#endif

#include "app/zeloverlay_gl.h"  // progress and help boxes
#include "app/zelshot_gl.h"     // the pictures scripts ask for
#include "camera/zelcam.h"
#include "camera/zelphysics.h"
#include "core/zellog.h"
#include "core/zelstop.h"  // the clock of the job slices
#include "render/zellod.h"
#include "render/zelscene_gl.h"
#include "render/zelshow_gl.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"
#include "terrain/zelwater.h"  // the water level's wave
#include "ui/zeljob.h"   // a script running off the frame loop
#include "ui/zellive.h"  // the keys and menu picks that waited for it

zelWindowState zelWindow;
zelLoopHooks zelLoop = {nullptr, nullptr};

// What the tick counts between ticks, written only by the tick.
struct zelTickCounters {
  float framesPerSecond = 0.0f;  // ticks counted in the current second
  float lastTime = 0.0f;         // start of that second
  float lastTrim = 0.0f;         // when freed memory was last given back
  double nextTickMs = 0.0;       // when the next tick is due (zelStopClockMs)
};
static zelTickCounters zelTicks;

// Counts ticks; once a second publishes the count as "FPS: %.1f" (ticks
// counted since the last refresh, the crossing tick included).
void CalculateFrameRate() {
  zelTicks.framesPerSecond = zelTicks.framesPerSecond + 1;
  if (zelTime - zelTicks.lastTime > 1.0f) {
    zelTicks.lastTime = zelTime;
    std::snprintf(zelWindow.strFrameRate, sizeof zelWindow.strFrameRate, "FPS: %.1f", zelTicks.framesPerSecond);
    zelTicks.framesPerSecond = 0;
  }
}

// The title is cut at 127 characters by design.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-truncation"
static void zelUpdateTitle() {
  char title[128];
  const zelWindowState& w = zelWindow;
  // While a job runs its progress takes the place of the layers' (which wait).
  const std::string job = zelJobProgressShort();
  std::snprintf(title, sizeof title, "%s - %s - Cam: (%.2f,%.2f,%.2f) - %s", w.wTitle, w.strFrameRate, camx, camy,
                camz, job.empty() ? w.working : job.c_str());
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
  if (zelTime - zelTicks.lastTrim < ZEL_TRIM_PERIOD_S) return;
  zelTicks.lastTrim = zelTime;
  malloc_trim(0);
#endif
}

// While a job runs, a land larger than ZEL_JOB_FULL_DETAIL_SIDE is drawn at
// least that much coarser (one step more per doubling), so that its frames
// leave the job most of the machine; afterwards the step refines as after a
// turn of the camera.
constexpr int ZEL_JOB_FULL_DETAIL_SIDE = 513;
static int zelJobDrawingStep() { return std::max(1, (zelGridSide() - 1) / (ZEL_JOB_FULL_DETAIL_SIDE - 1)); }

void zelUpdate(int value) {
  zelTime = static_cast<float>(glutGet(GLUT_ELAPSED_TIME) / 1000.0);
  zelWaterTick(zelTime);
  zelUpdateCamera();
  glLightfv(GL_LIGHT0, GL_POSITION, SunLightPos.data());
  glLightfv(GL_LIGHT1, GL_POSITION, WaterLightPos.data());
  if (BzelGravity && !BzelAutoCam) zelUpdateUserFall();
  // While a job runs the layers wait: it replaces the land they would finish.
  if (!zelJobRunning()) zelPendingLayerProcesses();
  std::snprintf(zelWindow.working, sizeof zelWindow.working, "Shadow:%.2f %% Color:%.2f %%",
                100.0 * zelGetLayerProgress(L_SHADOW), 100.0 * zelGetLayerProgress(L_COLOR));
  zelRefineDrawingStep();
  if (zelJobRunning()) tprec = std::max(tprec, zelJobDrawingStep());
  glutTimerFunc(zelTimerPeriod(), zelUpdate, 0);
  zelTicks.nextTickMs = zelStopClockMs() + zelTimerPeriod();
  glutPostWindowRedisplay(zelWindow.wMainID);
  CalculateFrameRate();
  zelUpdateTitle();
  if (zelLoop.tickEnd) zelLoop.tickEnd();
  zelReturnFreedMemory();
  // A job's messages are flushed when it ends: a flush between them would
  // count the lines it leaves out at another place than a run at once does.
  if (!zelJobRunning()) {
    zelLiveReplay();
    zelLogFlush();
  }
}

// While a job runs, GLUT's idle time goes to it in slices that end when the
// next tick is due, so the tick and its frame come in time, but last at most
// ZEL_JOB_MAX_SLICE_MS (a slice ends at the first safe point past its end,
// and the frame after it must still come within 100 ms of the one before);
// never shorter than ZEL_JOB_MIN_SLICE_MS, so that a frame slower than the
// tick period leaves the job some time.
constexpr double ZEL_JOB_MIN_SLICE_MS = 10.0;
constexpr double ZEL_JOB_MAX_SLICE_MS = 25.0;
static void zelJobIdle() {
  zelJobSlice(std::clamp(zelTicks.nextTickMs - zelStopClockMs(), ZEL_JOB_MIN_SLICE_MS, ZEL_JOB_MAX_SLICE_MS));
}
static void zelJobIdleSwitch(bool running) { glutIdleFunc(running ? zelJobIdle : nullptr); }

void zelLoopInstallJobs() { zelJobOnRunning = zelJobIdleSwitch; }

void display() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glColor3f(0.0f, 0.0f, 0.0f);
  if (BzelShowHM)
    zelDisplayHM();
  else
    zelDisplay3D(zelWindow.strFrameRate, zelWindow.working);
  zelTakeAskedShot();
  zelShowOverlays();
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
