// zelperipherals: the keyboard and mouse handlers. GL-free: GLUT calls them
// through the callbacks registered at start-up, and their GL side effects go
// through the graphics hooks (core/zelgfx.h). A key that shares its effect
// with a menu entry runs the action of the action table (ui/zelactions.h).
//
// State they use, all in terrain/zeldef.h: BeditMode (edit mode, INSERT
// toggles it), zelCPoint (the edit pointer, moved by the arrow keys in edit
// mode), motDX/motDY (position of the previous motion event), zelWinW/zelWinH
// (window size, refreshed from the window at every mouse event). Messages go
// to standard output unless said otherwise.
#pragma once
#include "ui/zelinput.h"  // ZEL_KEY_*, ZEL_*_BUTTON, ZEL_BUTTON_*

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
