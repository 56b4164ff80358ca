// zelmenu: the main pop-up menu tree and its value menus; the commands its
// entries carry are ui/zelmenucmd. GL-free: the tree is built through the
// menu layer (ui/zelmenuapi.h).
#pragma once
#include "ui/zelmenucmd.h"  // the command identifiers and callbacks the tree names

// Values of the perturbation-area menu.
enum { PMINIMAL, PVERYSMALL, PSMALL, PMEDIUM, PLARGE, PVERYLARGE, PMAXIMUM };

// Builds the 24 menus of the right-button tree through the menu layer
// (ui/zelmenuapi.h), attaches the root to the right button and reports it.
void zelAddMainMenu();

// Value-menu callbacks: the entry is the number the entry carries.
void zelFogMenu(int entry);        // 1..10: fog density entry / 1024
void zelPertAreaMenu(int entry);   // PMINIMAL..PMAXIMUM: perturbation area; others ignored
void zelPertMagMenu(int entry);    // -16..16: zelPertMag
void zelInterpolMenu(int entry);   // 0..6: reworks the terrain at wave length 2^entry
void zelMeshMenu(int entry);       // 1..8: finaltprec
