// Records the menu trees the core builds through the menu layer, so tests can
// compare texts, values, callbacks, sub-menu links and attached buttons, and
// pick an entry by the texts a user would follow to reach it.
#pragma once
#include <string>
#include <vector>

#include "ui/zelmenuapi.h"

struct zelRecEntry {
  std::string text;
  int value = 0;    // entry value (plain entries)
  int subMenu = 0;  // handle of the menu it opens; 0 for a plain entry
};

struct zelRecMenu {
  zelMenuCallback callback = nullptr;
  std::vector<zelRecEntry> entries;
};

// Installs the recorder into zelMenuApi and forgets earlier menus.
void zelMenuRecordStart();
// Restores the layer that builds nothing.
void zelMenuRecordStop();
// Every menu in creation order: handle h is element h - 1.
const std::vector<zelRecMenu>& zelMenuRecorded();
// Handle attached to a button; 0 when none.
int zelMenuRecordAttached(int button);
// Entries or links added while no menu existed (GLUT would refuse them).
int zelMenuRecordStrayCalls();

// Follows the path of entry texts from the menu attached to button and calls
// the callback of the menu holding the last entry with its value, as GLUT
// does. False (and nothing called) when the path leads nowhere.
bool zelMenuRecordPick(int button, const std::vector<std::string>& path);
