// zelperipherals: the keyboard and mouse handlers. GL-free: GLUT calls them
// through the callbacks registered at start-up, and their GL side effects go
// through the graphics hooks (core/zelgfx.h).
#pragma once

// Special keys and mouse codes, numbered as GLUT numbers them (the GL layer
// checks that they agree).
enum {
  ZEL_KEY_F1 = 1, ZEL_KEY_F2, ZEL_KEY_F3, ZEL_KEY_F4, ZEL_KEY_F5, ZEL_KEY_F6, ZEL_KEY_F7,
  ZEL_KEY_F8, ZEL_KEY_F9, ZEL_KEY_F10, ZEL_KEY_F11, ZEL_KEY_F12,
  ZEL_KEY_LEFT = 100, ZEL_KEY_UP, ZEL_KEY_RIGHT, ZEL_KEY_DOWN, ZEL_KEY_PAGE_UP,
  ZEL_KEY_PAGE_DOWN, ZEL_KEY_HOME, ZEL_KEY_END, ZEL_KEY_INSERT
};
enum { ZEL_LEFT_BUTTON = 0, ZEL_MIDDLE_BUTTON = 1, ZEL_RIGHT_BUTTON = 2 };
enum { ZEL_BUTTON_DOWN = 0, ZEL_BUTTON_UP = 1 };

void keyboard(unsigned char k, int x, int y);
void specialKey(int k, int x, int y);
void mouse(int button, int state, int x, int y);
void zelMotion(int x, int y);
