// zelperipherals_gl: checks that the key and mouse codes of the handlers are
// GLUT's own, so GLUT can call them directly.
#include <GL/freeglut.h>

#include "ui/zelinput.h"

static_assert(ZEL_KEY_F1 == GLUT_KEY_F1 && ZEL_KEY_F12 == GLUT_KEY_F12);
static_assert(ZEL_KEY_LEFT == GLUT_KEY_LEFT && ZEL_KEY_DOWN == GLUT_KEY_DOWN);
static_assert(ZEL_KEY_PAGE_UP == GLUT_KEY_PAGE_UP && ZEL_KEY_INSERT == GLUT_KEY_INSERT);
static_assert(ZEL_LEFT_BUTTON == GLUT_LEFT_BUTTON && ZEL_RIGHT_BUTTON == GLUT_RIGHT_BUTTON);
static_assert(ZEL_BUTTON_DOWN == GLUT_DOWN && ZEL_BUTTON_UP == GLUT_UP);
