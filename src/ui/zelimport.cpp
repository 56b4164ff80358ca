// zelimport: reader and callback of the left-button script menu (see zelimport.h).
// Faults in the file never reach GLUT: keywords that would link or fill a menu
// that does not exist, links back into the menu being filled, lines whose
// texts pass 127 characters and leaves past the capacity are skipped with an
// "ERROR : " line (one for all leaves past the capacity). A menu is handed to
// the menu layer only when it is complete and holds at least one item; an
// empty one is left out, and so is every link to it, each with an error line.
#include "ui/zelimport.h"

#include <cstdio>
#include <cstring>

#include "core/zelfile.h"        // zelOpenRead
#include "core/zellog.h"         // messages
#include "ui/zeljob.h"           // the picked script runs off the frame loop
#include "ui/zelinput.h"         // ZEL_LEFT_BUTTON
#include "ui/zelmenuapi.h"       // the menu layer

zelImportTree zelImport = {{}, {}, 0, ZEL_IMPORT_FIRST_ID};

namespace {

constexpr char ZEL_IMPORT_EOF_MARK = '\xFF';  // ends a token cut by the end of the file, as in scripts

// One item of the menu being filled: a leaf (its value) or a link (a handle).
struct zelImportItem {
  char text[ZEL_TOKEN_LEN];
  int value;    // entry value; 0 for a link
  int subMenu;  // handle of the linked menu; 0 for a leaf
  int slot;     // record of the leaf
};

// The menu being filled: its items wait until the next CREATE_MENU or the
// end of the file, when the menu is known to be complete.
struct zelPendingMenu {
  int number = -1;  // menu number in the file; -1 while no CREATE_MENU took effect
  int items = 0;
  bool fullReported = false;
  zelImportItem item[ZEL_IMPORT_MENU_ITEMS];
};

// What a menu number stands for while the file is read.
enum zelMenuState { ZEL_MENU_UNMADE = 0, ZEL_MENU_EMPTY, ZEL_MENU_MADE };

struct zelImportScan {
  FILE* fp;
  zelPendingMenu menu;
  zelMenuState state[ZEL_IMPORT_MENUS];
  int menusMade;      // menus handed to the menu layer
  bool fullReported;  // the leaf-capacity error was written
  bool rootMade;      // the last menu of the file was handed over
};

bool zelIsMenuNumber(int n) { return n >= 0 && n < ZEL_IMPORT_MENUS; }
static_assert(ZEL_IMPORT_MENUS == 20, "the link fault text names the menu numbers 0 to 19");

// The script token rule (one whitespace character ends a token and is
// consumed; CR LF is one line end; the end of the file leaves its mark),
// except that a token longer than 127 characters is read to its end and
// reported instead of being cut into two.
bool zelScanImportToken(FILE* fp, char* s) {
  int n = 0;
  bool fits = true;
  for (;;) {
    int c = std::fgetc(fp);
    if (c == EOF) {
      if (n > ZEL_TOKEN_LEN - 2) n = ZEL_TOKEN_LEN - 2;
      s[n++] = ZEL_IMPORT_EOF_MARK;
      break;
    }
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
      if (c != '\r') break;
      c = std::fgetc(fp);
      if (c == EOF) std::clearerr(fp);
      else if (c != '\n') std::ungetc(c, fp);
      break;
    }
    if (n < ZEL_TOKEN_LEN - 1) s[n++] = static_cast<char>(c);
    else fits = false;
  }
  s[n] = '\0';
  return fits;
}

// The menu being filled takes one more item; false (with one error line per
// menu) when it is full.
zelImportItem* zelNewItem(zelImportScan& st, const char* text) {
  zelPendingMenu& m = st.menu;
  if (m.items >= ZEL_IMPORT_MENU_ITEMS) {
    if (!m.fullReported)
      zelError(ZEL_TO_BOTH, "ImportMenu menu %d holds at most %d items; %s and the later ones skipped.\n",
               m.number, ZEL_IMPORT_MENU_ITEMS, text);
    m.fullReported = true;
    return nullptr;
  }
  zelImportItem& it = m.item[m.items++];
  std::snprintf(it.text, sizeof it.text, "%s", text);
  it.value = it.subMenu = it.slot = 0;
  return &it;
}

// Hands the complete menu to the menu layer, or leaves it out when it is empty.
void zelCloseMenu(zelImportScan& st, bool last) {
  zelPendingMenu& m = st.menu;
  if (m.number < 0) return;
  if (m.items == 0) {
    st.state[m.number] = ZEL_MENU_EMPTY;
    zelImport.importID[m.number] = 0;
    zelError(ZEL_TO_BOTH, "ImportMenu menu %d has no entries; left out%s.\n", m.number,
             last ? ", so the left button opens no menu" : "");
  } else {
    zelImport.importID[m.number] = zelMenuApi.createMenu(zelImportMenu);
    st.state[m.number] = ZEL_MENU_MADE;
    st.menusMade++;
    zelLogOut("Created Menu %d (GLUT ID: %d).\n", m.number, zelImport.importID[m.number]);
    for (int i = 0; i < m.items; i++) {
      const zelImportItem& it = m.item[i];
      if (it.subMenu) {
        zelMenuApi.addSubMenu(it.text, it.subMenu);
        zelLogOut("Parsed SubMenu %s.\n", it.text);
      } else {
        zelMenuApi.addEntry(it.text, it.value);
        const zelfile& f = zelImport.importFiles[it.slot];
        zelLogOut("Added Entry %d : Script '%s' of file '%s' (GLUT ID: %d)\n", it.slot, f.script, f.name, it.value);
      }
    }
  }
  st.rootMade = last && m.items > 0;
  m.number = -1;
  m.items = 0;
  m.fullReported = false;
}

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
  // Past the capacity the items keep going to the menu being filled.
  if (st.menusMade + (st.menu.items > 0 ? 1 : 0) >= ZEL_IMPORT_MENUS) {
    zelError(ZEL_TO_BOTH, "ImportMenu makes at most %d menus; CREATE_MENU %d skipped.\n", ZEL_IMPORT_MENUS, n);
    return;
  }
  zelCloseMenu(st, false);
  st.menu.number = n;
}

// Why a link from the menu being filled to menu n is refused; null when it is not.
// A link names a menu completed before the one being filled, which cannot
// lead back to it, so the only loop is a link to the menu being filled.
const char* zelLinkFault(const zelImportScan& st, int n) {
  if (st.menu.number < 0) return "before the first CREATE_MENU";
  if (!zelIsMenuNumber(n)) return "names a menu number outside 0 to 19";
  if (n == st.menu.number) return "links the menu to itself";
  if (st.state[n] == ZEL_MENU_EMPTY) return "names a menu that has no entries";
  if (st.state[n] == ZEL_MENU_UNMADE) return "names a menu that no CREATE_MENU before it made";
  return nullptr;
}

void zelScanSubMenu(zelImportScan& st) {
  char text[ZEL_TOKEN_LEN];
  const bool fits = zelScanImportToken(st.fp, text);
  int n;
  if (!zelScanInt(st.fp, &n)) {
    zelError(ZEL_TO_BOTH, "ImportMenu SUBMENU %s without a menu number; skipped.\n", text);
    return;
  }
  if (!fits) {
    zelError(ZEL_TO_BOTH, "ImportMenu SUBMENU text longer than %d characters (%.20s...); skipped.\n",
             ZEL_TOKEN_LEN - 1, text);
    return;
  }
  if (const char* fault = zelLinkFault(st, n)) {
    zelError(ZEL_TO_BOTH, "ImportMenu SUBMENU %s %d %s; skipped.\n", text, n, fault);
    return;
  }
  if (zelImportItem* it = zelNewItem(st, text)) it->subMenu = zelImport.importID[n];
}

void zelScanEntry(zelImportScan& st) {
  char text[ZEL_TOKEN_LEN], file[ZEL_TOKEN_LEN], script[ZEL_TOKEN_LEN];
  bool fits = zelScanImportToken(st.fp, text);
  fits = zelScanImportToken(st.fp, file) && fits;
  fits = zelScanImportToken(st.fp, script) && fits;
  if (!fits) {
    zelError(ZEL_TO_BOTH, "ImportMenu ENTRY with a text or name longer than %d characters (%.20s...); skipped.\n",
             ZEL_TOKEN_LEN - 1, text);
    return;
  }
  if (st.menu.number < 0) {
    zelError(ZEL_TO_BOTH, "ImportMenu ENTRY %s before the first CREATE_MENU; skipped.\n", text);
    return;
  }
  if (zelImport.currentryindex >= ZEL_IMPORT_ENTRIES) {
    if (!st.fullReported)
      zelError(ZEL_TO_BOTH, "ImportMenu holds at most %d entries; entry %s and the later ones skipped.\n",
               ZEL_IMPORT_ENTRIES, text);
    st.fullReported = true;
    return;
  }
  zelImportItem* it = zelNewItem(st, text);
  if (!it) return;
  zelfile& slot = zelImport.importFiles[zelImport.currentryindex];
  std::snprintf(slot.name, sizeof slot.name, "%s", file);
  std::snprintf(slot.script, sizeof slot.script, "%s", script);
  slot.id = zelImport.currentryid;
  it->value = zelImport.currentryid;
  it->slot = zelImport.currentryindex;
  zelImport.currentryid++;
  zelImport.currentryindex++;
}

}  // namespace

void zelInitImportMenu() {
  for (int& id : zelImport.importID) id = 0;
  for (zelfile& f : zelImport.importFiles) f.id = 0;
  zelImport.currentryindex = 0;
  zelImport.currentryid = ZEL_IMPORT_FIRST_ID;
  zelOut("Import Menu initialized.\n");
}

bool zelScanImportMenu(const char* S) {
  FILE* fp = zelOpenRead(S, "r");
  if (!fp) {
    zelError(ZEL_TO_BOTH, "ImportMenu Tree '%s' not found.\n", S);
    return false;
  }
  zelImportScan st{};
  st.fp = fp;
  zelLog("\n[] Building ImportScript Menu...\n");
  zelOut("[] Building ImportScript Menu... ");
  zelImport.currentryindex = 0;
  char token[ZEL_TOKEN_LEN];
  while (!zelStreamEnded(fp)) {
    zelScanImportToken(fp, token);
    if (std::strcmp(token, "CREATE_MENU") == 0)
      zelScanCreateMenu(st);
    else if (std::strcmp(token, "SUBMENU") == 0)
      zelScanSubMenu(st);
    else if (std::strcmp(token, "ENTRY") == 0)
      zelScanEntry(st);
  }
  std::fclose(fp);
  zelCloseMenu(st, true);
  for (int i = 0; i < zelImport.currentryindex; i++) {
    const zelfile& f = zelImport.importFiles[i];
    zelLogOut("ENTRY %d : Script '%s' of File '%s'.\n", i, f.script, f.name);
  }
  zelOut("Done. %d Scripts loaded.\n", zelImport.currentryindex);
  return st.rootMade;
}

void zelAddImportMenu() {
  zelInitImportMenu();
  if (zelScanImportMenu("importree.txt")) zelMenuApi.attach(ZEL_LEFT_BUTTON);
}

// Only the slots filled so far are searched: an unused slot carries no entry.
void zelImportMenu(int entry) {
  for (int i = 0; i < zelImport.currentryindex; i++) {
    const zelfile& f = zelImport.importFiles[i];
    if (f.id != entry) continue;
    zelLog("Selected entry %d. Script '%s' of File = '%s' Script.\n", i, f.script, f.name);
    zelJobRunScripts({{f.name, f.script}}, true, nullptr);
    return;
  }
}
