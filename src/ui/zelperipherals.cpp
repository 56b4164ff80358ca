// zelperipherals: keyboard and mouse handlers (see zelperipherals.h).
#include "ui/zelperipherals.h"

void keyboard(unsigned char k, int x, int y) {}
void specialKey(int k, int x, int y) {}
void mouse(int button, int state, int x, int y) {}
void zelMotion(int x, int y) {}
