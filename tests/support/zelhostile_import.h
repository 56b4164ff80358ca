// Hostile "importree.txt" files, shared by the reader's unit test and the
// end-to-end run that opens their menus in the real viewer. Each one used to
// hand GLUT a menu that kills the viewer (a link to itself: endless
// recursion at the first click; an empty menu: X error BadValue when opened
// or hovered) or shifted the fields of a line whose text passed 127
// characters. Every leaf runs "LAVA_ENVIRONMENT" of "zm_env.txt".
#pragma once
#include <string>
#include <vector>

struct zelHostileItem {
  std::string text;
  bool link = false;  // opens a sub-menu
};

struct zelHostileTree {
  const char* name;
  std::string tree;
  std::vector<zelHostileItem> root;  // items of the root on the left button; empty: no menu there
  int menus;                         // menus built
  int errors;                        // "ERROR : " lines of the reader
};

// "A, Full>" for a leaf A and a link Full: readable in a failure message.
inline std::string zelHostileDescribe(const std::vector<zelHostileItem>& items) {
  std::string s;
  for (const zelHostileItem& it : items) s += (s.empty() ? "" : ", ") + it.text + (it.link ? ">" : "");
  return s;
}

inline std::vector<zelHostileTree> zelHostileImportTrees() {
  const std::string leaf = " zm_env.txt LAVA_ENVIRONMENT\n";
  std::string sixty, twenty;  // the leaf capacity in one menu, and a third of it
  for (int i = 0; i < 60; i++) sixty += "ENTRY F" + std::to_string(i) + leaf;
  for (int i = 0; i < 20; i++) twenty += "ENTRY T" + std::to_string(i) + leaf;
  const std::string longText(200, 'L');
  return {
      {"link to itself", "CREATE_MENU 0\nENTRY A" + leaf + "SUBMENU Self 0\n", {{"A"}}, 1, 1},
      {"link to itself only", "CREATE_MENU 0\nSUBMENU Self 0\n", {}, 0, 2},
      {"only CREATE_MENU", "CREATE_MENU 0\n", {}, 0, 1},
      {"empty sub-menu", "CREATE_MENU 1\nCREATE_MENU 0\nSUBMENU Empty 1\nENTRY A" + leaf, {{"A"}}, 1, 2},
      {"chain of empty menus",
       "CREATE_MENU 2\nCREATE_MENU 1\nSUBMENU Inner 2\nCREATE_MENU 0\nSUBMENU Outer 1\nENTRY A" + leaf, {{"A"}}, 1, 4},
      {"cap empties a later menu",
       "CREATE_MENU 1\n" + twenty + "CREATE_MENU 3\n" + twenty + "CREATE_MENU 4\n" + twenty +
           "CREATE_MENU 2\nENTRY Late" + leaf + "CREATE_MENU 0\nSUBMENU Full 1\nSUBMENU Late 2\n",
       {{"Full", true}}, 4, 3},
      {"cap empties the root", "CREATE_MENU 1\n" + sixty + "CREATE_MENU 0\nENTRY Late" + leaf, {}, 1, 2},
      {"long entry text", "CREATE_MENU 0\nENTRY " + longText + leaf + "ENTRY B" + leaf, {{"B"}}, 1, 1},
      {"long file name", "CREATE_MENU 0\nENTRY A " + longText + " LAVA_ENVIRONMENT\nENTRY B" + leaf, {{"B"}}, 1, 1},
      {"long script name", "CREATE_MENU 0\nENTRY A zm_env.txt " + longText + "\nENTRY B" + leaf, {{"B"}}, 1, 1},
      // Cut at 127 characters, the link text's 129th character, "1", was read as the menu number.
      {"long link text",
       "CREATE_MENU 1\nENTRY A" + leaf + "CREATE_MENU 0\nSUBMENU " + std::string(128, 'S') + "1 1\nENTRY B" + leaf,
       {{"B"}}, 2, 1},
  };
}
