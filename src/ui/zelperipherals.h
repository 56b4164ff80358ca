// zelperipherals: the keyboard and mouse handlers. GL-free: GLUT calls them
// through the callbacks registered at start-up, and their GL side effects go
// through the graphics hooks (core/zelgfx.h).
//
// State they use, all in terrain/zeldef.h: BeditMode (edit mode, INSERT
// toggles it), zelCPoint (the edit pointer, moved by the arrow keys in edit
// mode), motDX/motDY (position of the previous motion event), zelWinW/zelWinH
// (window size, refreshed from the window at every mouse event). Messages go
// to standard output unless said otherwise.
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

// ASCII keys: display switches, perturbations at random places or at the
// edit pointer, the pointer's area, water, shadows blur, drawing step, seed.
// ESC leaves the program. The mouse position x, y is not used.
void keyboard(unsigned char k, int x, int y);
// Function, arrow and paging keys: rebuilds, new terrain, reload, export,
// full screen, the height-map switch, camera or pointer moves, undo, edit mode.
void specialKey(int k, int x, int y);
// A left-button press prints its position; in edit mode it raises (above the
// window's middle line) or lowers the pointer vertex by 1 per 100 pixels.
void mouse(int button, int state, int x, int y);
// Pointer motion without a button: turns the camera (or orbits it, or pans
// the height map) by the pointer's distance from the window centre, past a
// dead zone of zelMotionTol pixels since the previous event.
void zelMotion(int x, int y);

// The height-map view switch (F11 and the height-map menu entry): toward the
// map it saves the camera and turns fog, lighting, flight and gravity off;
// back to the terrain it turns fog and lighting on.
void zelToggleHeightMap();
