// Menu-layer recorder for tests (see zelmenu_record.h).
#include "support/zelmenu_record.h"

#include <map>

// Stores each menu the core builds in a vector, where handle h is element h - 1 and 0 means no
// menu. The newest menu is the current one: entries, links and button attachments go to it until
// the next create call, so a sub-menu is built before the menu that links to its handle.
// zelMenuRecordPick then walks these links by text.
static std::vector<zelRecMenu> menus;
static std::map<int, int> attached;  // button -> handle
static int current = 0;              // handle of the current menu; 0 none
static int strayCalls = 0;

static int recCreate(zelMenuCallback callback) {
  menus.push_back({callback, {}});
  current = (int)menus.size();
  return current;
}

static void recEntry(const char* text, int value) {
  if (current == 0) {
    strayCalls++;
    return;
  }
  menus[current - 1].entries.push_back({text ? text : "", value, 0});
}

static void recSubMenu(const char* text, int menu) {
  if (current == 0) {
    strayCalls++;
    return;
  }
  menus[current - 1].entries.push_back({text ? text : "", 0, menu});
}

static void recAttach(int button) { attached[button] = current; }

void zelMenuRecordStart() {
  menus.clear();
  attached.clear();
  current = 0;
  strayCalls = 0;
  zelMenuApi = {recCreate, recEntry, recSubMenu, recAttach};
}

void zelMenuRecordStop() { zelMenuApiReset(); }

const std::vector<zelRecMenu>& zelMenuRecorded() { return menus; }

int zelMenuRecordAttached(int button) {
  auto it = attached.find(button);
  return it == attached.end() ? 0 : it->second;
}

int zelMenuRecordStrayCalls() { return strayCalls; }

bool zelMenuRecordPick(int button, const std::vector<std::string>& path) {
  int handle = zelMenuRecordAttached(button);
  for (size_t i = 0; i < path.size(); i++) {
    if (handle < 1 || handle > (int)menus.size()) return false;
    const zelRecMenu& m = menus[handle - 1];
    const zelRecEntry* found = nullptr;
    for (const zelRecEntry& e : m.entries)
      if (e.text == path[i]) {
        // The first of several entries with the same text wins.
        found = &e;
        break;
      }
    if (!found) return false;
    bool last = i + 1 == path.size();
    // For the path {"Export", "OBJ"}, "Export" must be a link and "OBJ" a plain entry; stopping at
    // a link or going on past a plain entry fails.
    if (last != (found->subMenu == 0)) return false;  // a leaf ends the path, a link does not
    if (last) {
      m.callback(found->value);
      return true;
    }
    handle = found->subMenu;
  }
  return false;
}
