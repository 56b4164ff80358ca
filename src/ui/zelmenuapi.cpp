// zelmenuapi: the menu layer that builds nothing (see zelmenuapi.h).
#include "ui/zelmenuapi.h"

namespace {
int lastHandle = 0;
int noCreate(zelMenuCallback) { return ++lastHandle; }
void noEntry(const char*, int) {}
void noAttach(int) {}
const zelMenuHooks kNoMenus = {.createMenu = noCreate, .addEntry = noEntry,
                               .addSubMenu = noEntry, .attach = noAttach};
}  // namespace

zelMenuHooks zelMenuApi = kNoMenus;

void zelMenuApiReset() {
  lastHandle = 0;
  zelMenuApi = kNoMenus;
}
