// zelmenuapi: the thin layer through which the core builds pop-up menus.
// The application fills it with GLUT (ui/zelmenu_gl.cpp); tests fill it with a
// recorder of the tree. It has GLUT's shape: a new menu becomes the current
// one, entries and sub-menu links go to the current menu, and attaching binds
// the current menu to a mouse button (ZEL_LEFT_BUTTON .. ZEL_RIGHT_BUTTON).
#pragma once

using zelMenuCallback = void (*)(int entry);

struct zelMenuHooks {
  int (*createMenu)(zelMenuCallback callback);  // handle of the new, now current menu (> 0)
  void (*addEntry)(const char* text, int value);
  void (*addSubMenu)(const char* text, int menu);
  void (*attach)(int button);
};

extern zelMenuHooks zelMenuApi;  // the layer in force; written by the application or a test

// Restores the layer that builds nothing (its handles count 1, 2, ... as GLUT's do).
void zelMenuApiReset();
