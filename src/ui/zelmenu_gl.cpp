// zelmenu_gl: fills the menu layer with GLUT's pop-up menus.
#include "ui/zelmenu_gl.h"

#include <GL/freeglut.h>

#include "ui/zelinput.h"  // ZEL_*_BUTTON, numbered as GLUT's
#include "ui/zelmenuapi.h"

// Button codes are passed to GLUT without translation, so a mismatch must stop the build;
// otherwise a menu could open on the wrong button.
static_assert(ZEL_LEFT_BUTTON == GLUT_LEFT_BUTTON && ZEL_MIDDLE_BUTTON == GLUT_MIDDLE_BUTTON &&
              ZEL_RIGHT_BUTTON == GLUT_RIGHT_BUTTON);

namespace {
int glutCreate(zelMenuCallback callback) { return glutCreateMenu(callback); }
void glutEntry(const char* text, int value) { glutAddMenuEntry(text, value); }
void glutSubMenu(const char* text, int menu) { glutAddSubMenu(text, menu); }
void glutAttach(int button) { glutAttachMenu(button); }
}  // namespace

// Call it after glutInit and before the menus are built: calls made earlier go to the hooks that
// build nothing.
void zelMenuInstallGL() {
  zelMenuApi.createMenu = glutCreate;
  zelMenuApi.addEntry = glutEntry;
  zelMenuApi.addSubMenu = glutSubMenu;
  zelMenuApi.attach = glutAttach;
}
