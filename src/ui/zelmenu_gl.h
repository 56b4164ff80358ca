// zelmenu_gl: the GLUT form of the menu layer (ui/zelmenuapi.h).
#pragma once

// Fills zelMenuApi with GLUT calls; the menus are then built in the current window.
void zelMenuInstallGL();
