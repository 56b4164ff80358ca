// zelperipherals_gl: keyboard and mouse callbacks. Not built yet: they are
// registered at start-up and ignore every event for now.
#include "ui/zelperipherals_gl.h"

void keyboard(unsigned char k, int x, int y) {}
void specialKey(int k, int x, int y) {}
void mouse(int button, int state, int x, int y) {}
void zelMotion(int x, int y) {}
