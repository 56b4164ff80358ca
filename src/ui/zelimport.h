// zelimport: the left-button menu tree read from "importree.txt". Each leaf
// names a script file and a script in it; choosing the leaf runs the script
// and applies the environment again. The file is a sequence of tokens (the
// script token rule): "CREATE_MENU n" makes menu n (0..19) current,
// "SUBMENU TEXT n" links menu n into the current menu, "ENTRY TEXT FILE SCRIPT"
// adds a leaf to it; every other token is skipped. Children come first; the
// menu created last is the root, attached to the left button. A menu reaches
// the menu layer only complete and with at least one item, so no empty menu
// and no link into a menu's own tree is ever built.
#pragma once
#include "script/zelin.h"  // ZEL_TOKEN_LEN

constexpr int ZEL_IMPORT_ENTRIES = 60;  // leaves of the whole tree
constexpr int ZEL_IMPORT_MENUS = 20;    // menu numbers 0..19
constexpr int ZEL_IMPORT_FIRST_ID = 100;
// Items (leaves and links) of one menu: more than a menu can show on a screen.
constexpr int ZEL_IMPORT_MENU_ITEMS = ZEL_IMPORT_ENTRIES + ZEL_IMPORT_MENUS;

// One leaf: the script it runs and the value of its menu entry.
struct zelfile {
  char name[ZEL_TOKEN_LEN];    // script file
  char script[ZEL_TOKEN_LEN];  // script name
  int id;                      // entry value, ZEL_IMPORT_FIRST_ID upward; 0 while unused
};

// The tree read from the file: written by zelInitImportMenu and the reader at
// start-up, read by the callback when a leaf is chosen.
struct zelImportTree {
  zelfile importFiles[ZEL_IMPORT_ENTRIES];
  int importID[ZEL_IMPORT_MENUS];  // menu handles by menu number; 0 not created
  int currentryindex;              // slot of the next leaf = leaves read so far
  int currentryid;                 // value of the next leaf
};
extern zelImportTree zelImport;

// zelInitImportMenu, then the tree of "importree.txt"; attaches its root to the
// left button when it was built, else leaves the button to the mouse.
void zelAddImportMenu();
// Empties the slots and the menu handles and restarts the values at 100.
void zelInitImportMenu();
// Reads the tree file S and builds its menus; true when the file's last menu,
// the root, was built (it is then the current menu).
bool zelScanImportMenu(const char* S);
// Callback of every import menu: runs the script of the leaf with this value.
void zelImportMenu(int entry);
