// Shared window set-up of the drawing benchmarks (see glbench_window.h).
#include "glbench_window.h"

#include <GL/freeglut.h>

#include <cstdlib>

// Reuses the caller's window when *window is nonzero; otherwise creates one, starting GLUT first
// if needed. DISPLAY is tested before that, because glutInit ends the process when it cannot
// connect.
bool zelBenchWindow(int* window, int w, int h) {
  if (*window) {
    glutSetWindow(*window);
    return true;
  }
  if (!std::getenv("DISPLAY")) return false;
  if (!glutGet(GLUT_INIT_STATE)) {
    int argc = 1;
    char name[] = "zelglbench";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
  }
  glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
  glutInitWindowSize(w, h);
  *window = glutCreateWindow("zelglbench");
  glutDisplayFunc([] {});
  return true;
}
