// Shared window set-up of the drawing benchmarks (see glbench_window.h).
#include "glbench_window.h"

#include <GL/freeglut.h>

#include <cstdlib>

#include "app/zelcli.h"
#include "app/zelgfx_gl.h"
#include "app/zelinit_gl.h"
#include "app/zelloop_gl.h"
#include "app/zelstartup.h"
#include "terrain/zeldef.h"

// Opens or re-selects a benchmark's GLUT window and runs the viewer's start-up in it; a nonzero
// handle is only made current, so w and h count just on creation.
bool zelBenchWindow(int* window, int w, int h) {
  if (*window) {
    glutSetWindow(*window);
    return true;
  }
  if (!std::getenv("DISPLAY")) return false;
  // A second glutInit in one process is a fatal error in freeglut.
  if (!glutGet(GLUT_INIT_STATE)) {
    int argc = 1;
    char name[] = "zelglbench";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
  }
  glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
  glutInitWindowSize(w, h);
  *window = glutCreateWindow("zelglbench");
  // freeglut's main loop aborts on a window without a display callback.
  glutDisplayFunc([] {});
  return true;
}

void zelBenchViewerStartUp(int window, int side, void (*show)()) {
  zelResetState();
  zelSetGridSide(side);
  zelCliOptions opts;
  opts.dataDir = ZEL_BENCH_DATA;
  opts.size = side;
  zelGfxInstallGL();
  zelWindow.wMainID = window;  // each tick asks this window for a frame
  // Callbacks attach to GLUT's current window, so `window` must already be current.
  glutDisplayFunc(show);
  glutReshapeFunc(reshape);
  reshape(800, 600);
  zelStartUpScripts(opts);
  zelInit();
}
