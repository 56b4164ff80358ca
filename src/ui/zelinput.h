// zelinput: the codes of the special keys and mouse buttons, numbered as GLUT
// numbers them (the GL layer checks that they agree). The key handlers, the
// menu layer and the import menu all name buttons and keys by these.
#pragma once

enum {
  ZEL_KEY_F1 = 1, ZEL_KEY_F2, ZEL_KEY_F3, ZEL_KEY_F4, ZEL_KEY_F5, ZEL_KEY_F6, ZEL_KEY_F7,
  ZEL_KEY_F8, ZEL_KEY_F9, ZEL_KEY_F10, ZEL_KEY_F11, ZEL_KEY_F12,
  ZEL_KEY_LEFT = 100, ZEL_KEY_UP, ZEL_KEY_RIGHT, ZEL_KEY_DOWN, ZEL_KEY_PAGE_UP,
  ZEL_KEY_PAGE_DOWN, ZEL_KEY_HOME, ZEL_KEY_END, ZEL_KEY_INSERT
};
enum { ZEL_LEFT_BUTTON = 0, ZEL_MIDDLE_BUTTON = 1, ZEL_RIGHT_BUTTON = 2 };
enum { ZEL_BUTTON_DOWN = 0, ZEL_BUTTON_UP = 1 };
