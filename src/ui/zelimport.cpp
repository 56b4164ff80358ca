// zelimport: reader and callback of the left-button script menu (see zelimport.h).
// Faults in the file never leave a menu item pointing at the wrong record:
// keywords that would link or fill a menu that does not exist, and leaves past
// the capacity, are skipped with one "ERROR : " line each.
#include "ui/zelimport.h"

#include <cstdio>
#include <cstring>

#include "core/zelfile.h"        // zelOpenRead
#include "core/zellog.h"         // messages
#include "render/zelenv.h"       // zelInitEnv
#include "ui/zelmenuapi.h"       // the menu layer
#include "ui/zelperipherals.h"   // ZEL_LEFT_BUTTON

zelfile importFiles[ZEL_IMPORT_ENTRIES];
int importID[ZEL_IMPORT_MENUS];
int currentryindex = 0;
int currentryid = ZEL_IMPORT_FIRST_ID;

namespace {

// What the reader has seen so far of the file being read.
struct zelImportScan {
  FILE* fp;
  bool menuCreated;   // a CREATE_MENU took effect: there is a current import menu
  bool fullReported;  // the capacity error was written
};

bool zelIsMenuNumber(int n) { return n >= 0 && n < ZEL_IMPORT_MENUS; }

void zelScanCreateMenu(zelImportScan& st) {
  int n;
  if (!zelScanInt(st.fp, &n)) {
    zelError(ZEL_TO_BOTH, "ImportMenu CREATE_MENU without a menu number; skipped.\n");
    return;
  }
  if (!zelIsMenuNumber(n)) {
    zelError(ZEL_TO_BOTH, "ImportMenu CREATE_MENU %d outside 0 to %d; skipped.\n", n, ZEL_IMPORT_MENUS - 1);
    return;
  }
  importID[n] = zelMenuApi.createMenu(zelImportMenu);
  st.menuCreated = true;
  zelLogOut("Created Menu %d (GLUT ID: %d).\n", n, importID[n]);
}

void zelScanSubMenu(zelImportScan& st) {
  char text[ZEL_TOKEN_LEN];
  int n;
  zelScanString(st.fp, text);
  if (!zelScanInt(st.fp, &n)) {
    zelError(ZEL_TO_BOTH, "ImportMenu SUBMENU %s without a menu number; skipped.\n", text);
    return;
  }
  if (!st.menuCreated) {
    zelError(ZEL_TO_BOTH, "ImportMenu SUBMENU %s before the first CREATE_MENU; skipped.\n", text);
    return;
  }
  if (!zelIsMenuNumber(n) || importID[n] == 0) {
    zelError(ZEL_TO_BOTH, "ImportMenu SUBMENU %s names menu %d, which no CREATE_MENU before it made; skipped.\n",
              text, n);
    return;
  }
  zelMenuApi.addSubMenu(text, importID[n]);
  zelLogOut("Parsed SubMenu %s.\n", text);
}

void zelScanEntry(zelImportScan& st) {
  char text[ZEL_TOKEN_LEN], file[ZEL_TOKEN_LEN], script[ZEL_TOKEN_LEN];
  zelScanString(st.fp, text);
  zelScanString(st.fp, file);
  zelScanString(st.fp, script);
  if (!st.menuCreated) {
    zelError(ZEL_TO_BOTH, "ImportMenu ENTRY %s before the first CREATE_MENU; skipped.\n", text);
    return;
  }
  if (currentryindex >= ZEL_IMPORT_ENTRIES) {
    if (!st.fullReported)
      zelError(ZEL_TO_BOTH, "ImportMenu holds at most %d entries; entry %s and the later ones skipped.\n",
                ZEL_IMPORT_ENTRIES, text);
    st.fullReported = true;
    return;
  }
  zelfile& slot = importFiles[currentryindex];
  std::snprintf(slot.name, sizeof slot.name, "%s", file);
  std::snprintf(slot.script, sizeof slot.script, "%s", script);
  slot.id = currentryid;
  zelMenuApi.addEntry(text, currentryid);
  zelLogOut("Added Entry %d : Script '%s' of file '%s' (GLUT ID: %d)\n", currentryindex, script, file,
            currentryid);
  currentryid++;
  currentryindex++;
}

}  // namespace

void zelInitImportMenu() {
  for (int& id : importID) id = 0;
  for (zelfile& f : importFiles) f.id = 0;
  currentryindex = 0;
  currentryid = ZEL_IMPORT_FIRST_ID;
  zelOut("Import Menu initialized.\n");
}

bool zelScanImportMenu(const char* S) {
  zelImportScan st{zelOpenRead(S, "r"), false, false};
  if (!st.fp) {
    zelError(ZEL_TO_BOTH, "ImportMenu Tree '%s' not found.\n", S);
    return false;
  }
  zelLog("\n[] Building ImportScript Menu...\n");
  zelOut("[] Building ImportScript Menu... ");
  currentryindex = 0;
  char token[ZEL_TOKEN_LEN];
  while (!zelStreamEnded(st.fp)) {
    zelScanString(st.fp, token);
    if (std::strcmp(token, "CREATE_MENU") == 0)
      zelScanCreateMenu(st);
    else if (std::strcmp(token, "SUBMENU") == 0)
      zelScanSubMenu(st);
    else if (std::strcmp(token, "ENTRY") == 0)
      zelScanEntry(st);
  }
  std::fclose(st.fp);
  for (int i = 0; i < currentryindex; i++)
    zelLogOut("ENTRY %d : Script '%s' of File '%s'.\n", i, importFiles[i].script, importFiles[i].name);
  zelOut("Done. %d Scripts loaded.\n", currentryindex);
  return st.menuCreated;
}

void zelAddImportMenu() {
  zelInitImportMenu();
  if (zelScanImportMenu("importree.txt")) zelMenuApi.attach(ZEL_LEFT_BUTTON);
}

// Only the slots filled so far are searched: an unused slot carries no entry.
void zelImportMenu(int entry) {
  for (int i = 0; i < currentryindex; i++) {
    if (importFiles[i].id != entry) continue;
    zelLog("Selected entry %d. Script '%s' of File = '%s' Script.\n", i, importFiles[i].script,
           importFiles[i].name);
    zelReadInFile(importFiles[i].name, importFiles[i].script);
    zelInitEnv();
    return;
  }
}
