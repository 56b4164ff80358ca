// Guards the left-button script menu read from "importree.txt": the tree it
// builds (children first, root on the left button), entry values from 100,
// the reader's lines, the token rule's consequences (two blanks, a last line
// with no line end), the capacity of 60 entries, the faults that are skipped
// with one error line, a missing file, and what choosing an entry runs.
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/zelgfx_record.h"
#include "support/zelhostile_import.h"
#include "support/zelmenu_record.h"
#include "support/zelshipped.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"
#include "ui/zelimport.h"
#include "ui/zelmenu.h"
#include "ui/zelperipherals.h"

namespace {

// A small script file: each script sets the water level to its own height.
const char* const kScripts =
    "SNOW_ENVIRONMENT\nWorldEnvironment\nWaterHeight 1\nEND\nENDSCRIPT\n"
    "LAVA_ENVIRONMENT\nWorldEnvironment\nWaterHeight 2\nEND\nENDSCRIPT\n"
    "STANDARD_PERLIN\nWorldEnvironment\nWaterHeight 3\nEND\nENDSCRIPT\n";

const char* const kWorkedExample =
    "CREATE_MENU 1\n"
    "ENTRY Snowy zm_env.txt SNOW_ENVIRONMENT\n"
    "ENTRY Lava zm_env.txt LAVA_ENVIRONMENT\n"
    "CREATE_MENU 0\n"
    "SUBMENU Environments 1\n"
    "ENTRY Flatland zm_generation.txt STANDARD_PERLIN\n";

class ImportMenuTest : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    zelMenuRecordStart();
    zelGfxRecordStart();
    ASSERT_NE(getcwd(oldDir, sizeof oldDir), nullptr);
    std::string tmpl = ::testing::TempDir() + "zelimport" + std::to_string(MAXTERR) + "XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    ASSERT_NE(mkdtemp(buf.data()), nullptr);
    dir = buf.data();
    ASSERT_EQ(chdir(dir.c_str()), 0);
    write("zm_env.txt", kScripts);
    write("zm_generation.txt", kScripts);
  }
  void TearDown() override {
    for (const char* f : {"importree.txt", "zm_env.txt", "zm_generation.txt"}) std::remove(f);
    EXPECT_EQ(chdir(oldDir), 0);
    rmdir(dir.c_str());
    zelGfxRecordStop();
    zelMenuRecordStop();
    ZelTest::TearDown();
  }
  static void write(const char* name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }
  // Writes the tree file and builds it as start-up does.
  void build(const std::string& tree) {
    write("importree.txt", tree);
    zelAddImportMenu();
  }
  bool pick(const std::vector<std::string>& path) { return zelMenuRecordPick(ZEL_LEFT_BUTTON, path); }
  static int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
  }
  std::string dir;
  char oldDir[4096];
};

TEST_F(ImportMenuTest, WorkedExampleBuildsChildrenFirstAndAttachesTheRoot) {
  build(kWorkedExample);
  const auto& menus = zelMenuRecorded();
  ASSERT_EQ(menus.size(), 2u);
  for (const zelRecMenu& m : menus) EXPECT_EQ(m.callback, zelImportMenu);
  ASSERT_EQ(menus[0].entries.size(), 2u);
  EXPECT_EQ(menus[0].entries[0].text, "Snowy");
  EXPECT_EQ(menus[0].entries[0].value, 100);
  EXPECT_EQ(menus[0].entries[1].text, "Lava");
  EXPECT_EQ(menus[0].entries[1].value, 101);
  ASSERT_EQ(menus[1].entries.size(), 2u);
  EXPECT_EQ(menus[1].entries[0].text, "Environments");
  EXPECT_EQ(menus[1].entries[0].subMenu, 1);
  EXPECT_EQ(menus[1].entries[1].text, "Flatland");
  EXPECT_EQ(menus[1].entries[1].value, 102);
  EXPECT_EQ(zelMenuRecordAttached(ZEL_LEFT_BUTTON), 2);
  EXPECT_EQ(outText,
            "Import Menu initialized.\n"
            "[] Building ImportScript Menu... Created Menu 1 (GLUT ID: 1).\n"
            "Added Entry 0 : Script 'SNOW_ENVIRONMENT' of file 'zm_env.txt' (GLUT ID: 100)\n"
            "Added Entry 1 : Script 'LAVA_ENVIRONMENT' of file 'zm_env.txt' (GLUT ID: 101)\n"
            "Created Menu 0 (GLUT ID: 2).\n"
            "Parsed SubMenu Environments.\n"
            "Added Entry 2 : Script 'STANDARD_PERLIN' of file 'zm_generation.txt' (GLUT ID: 102)\n"
            "ENTRY 0 : Script 'SNOW_ENVIRONMENT' of File 'zm_env.txt'.\n"
            "ENTRY 1 : Script 'LAVA_ENVIRONMENT' of File 'zm_env.txt'.\n"
            "ENTRY 2 : Script 'STANDARD_PERLIN' of File 'zm_generation.txt'.\n"
            "Done. 3 Scripts loaded.\n");
  EXPECT_EQ(logText,
            "\n[] Building ImportScript Menu...\n"
            "Created Menu 1 (GLUT ID: 1).\n"
            "Added Entry 0 : Script 'SNOW_ENVIRONMENT' of file 'zm_env.txt' (GLUT ID: 100)\n"
            "Added Entry 1 : Script 'LAVA_ENVIRONMENT' of file 'zm_env.txt' (GLUT ID: 101)\n"
            "Created Menu 0 (GLUT ID: 2).\n"
            "Parsed SubMenu Environments.\n"
            "Added Entry 2 : Script 'STANDARD_PERLIN' of file 'zm_generation.txt' (GLUT ID: 102)\n"
            "ENTRY 0 : Script 'SNOW_ENVIRONMENT' of File 'zm_env.txt'.\n"
            "ENTRY 1 : Script 'LAVA_ENVIRONMENT' of File 'zm_env.txt'.\n"
            "ENTRY 2 : Script 'STANDARD_PERLIN' of File 'zm_generation.txt'.\n");
}

// Choosing an entry runs its script, then applies the environment.
TEST_F(ImportMenuTest, ChoosingAnEntryRunsItsScriptAndAppliesTheEnvironment) {
  build(kWorkedExample);
  struct Case {
    std::vector<std::string> path;
    float water;
    const char* selected;
  } cases[] = {
      {{"Environments", "Lava"}, 2, "Selected entry 1. Script 'LAVA_ENVIRONMENT' of File = 'zm_env.txt' Script.\n"},
      {{"Environments", "Snowy"}, 1, "Selected entry 0. Script 'SNOW_ENVIRONMENT' of File = 'zm_env.txt' Script.\n"},
      {{"Flatland"}, 3,
       "Selected entry 2. Script 'STANDARD_PERLIN' of File = 'zm_generation.txt' Script.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.back());
    logText.clear();
    zwater = 0;
    zelGfxRecordStart();
    ASSERT_TRUE(pick(c.path));
    EXPECT_EQ(zwater, c.water);
    EXPECT_EQ(logText.substr(0, std::string(c.selected).size()), c.selected);
    EXPECT_NE(logText.find("Environment Updated.\n"), std::string::npos);
    EXPECT_GT(zelGfxCount("clearColor"), 0);
  }
  logText.clear();
  zelImportMenu(103);  // no entry carries it
  zelImportMenu(0);    // nor the value of an unused slot
  EXPECT_EQ(logText, "");
}

// Hostile trees: GLUT recurses without end into a menu that links to itself
// and fails on an empty menu (X error BadValue) when it is opened or hovered,
// and a text past 127 characters used to spill into the next field. Whatever
// the file holds, every menu built has at least one item, every link names a
// menu built before the one holding it (so no loop), the faults are error
// lines, and the root is attached only when it was built.
TEST_F(ImportMenuTest, HostileTreesNeverBuildAnEmptyMenuOrALoop) {
  for (const zelHostileTree& c : zelHostileImportTrees()) {
    SCOPED_TRACE(c.name);
    zelMenuRecordStart();
    logText.clear();
    build(c.tree);
    EXPECT_EQ(count(logText, "ERROR : "), c.errors) << logText;
    const auto& menus = zelMenuRecorded();
    EXPECT_EQ((int)menus.size(), c.menus);
    for (size_t h = 1; h <= menus.size(); h++) {
      EXPECT_FALSE(menus[h - 1].entries.empty()) << "menu " << h << " is empty";
      for (const zelRecEntry& e : menus[h - 1].entries) {
        EXPECT_LT(e.text.size(), 128u);
        if (e.subMenu) {
          EXPECT_TRUE(e.subMenu >= 1 && e.subMenu < (int)h) << "menu " << h << " links to " << e.subMenu;
        }
      }
    }
    const int root = zelMenuRecordAttached(ZEL_LEFT_BUTTON);
    std::vector<zelHostileItem> items;
    if (root >= 1 && root <= (int)menus.size()) {
      for (const zelRecEntry& e : menus[root - 1].entries) items.push_back({e.text, e.subMenu != 0});
    }
    EXPECT_EQ(zelHostileDescribe(items), zelHostileDescribe(c.root));
    if (c.root.empty()) {
      EXPECT_EQ(root, 0);
    }
    for (int i = 0; i < zelImport.currentryindex; i++) EXPECT_EQ(zelImport.importFiles[i].script, std::string("LAVA_ENVIRONMENT"));
  }
}

// The token rule: one whitespace character ends a token, so a second blank
// makes an empty token and shifts the arguments; a token running into the
// end of the file names no script.
TEST_F(ImportMenuTest, TokenRuleShapesTheEntries) {
  struct Case {
    const char* tree;
    const char* text;
    const char* file;
    std::string script;
  } cases[] = {
      {"CREATE_MENU 0\nENTRY  Snowy  zm_env.txt  SNOW_ENVIRONMENT\n", "", "Snowy", ""},
      {"CREATE_MENU  0\nENTRY Snowy zm_env.txt SNOW_ENVIRONMENT\n", "Snowy", "zm_env.txt", "SNOW_ENVIRONMENT"},
      {"CREATE_MENU 0\r\nENTRY Snowy zm_env.txt SNOW_ENVIRONMENT\r\n", "Snowy", "zm_env.txt", "SNOW_ENVIRONMENT"},
      {"CREATE_MENU 0\nENTRY Snowy zm_env.txt SNOW_ENVIRONMENT", "Snowy", "zm_env.txt", "SNOW_ENVIRONMENT\xFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    zelMenuRecordStart();
    build(c.tree);
    ASSERT_EQ(zelImport.currentryindex, 1);
    ASSERT_EQ(zelMenuRecorded().size(), 1u);
    ASSERT_EQ(zelMenuRecorded()[0].entries.size(), 1u);
    EXPECT_EQ(zelMenuRecorded()[0].entries[0].text, c.text);
    EXPECT_STREQ(zelImport.importFiles[0].name, c.file);
    EXPECT_EQ(zelImport.importFiles[0].script, c.script);
  }
}

TEST_F(ImportMenuTest, EntryOnTheLastLineWithoutLineEndRunsNoScript) {
  build("CREATE_MENU 0\nENTRY Snowy zm_env.txt SNOW_ENVIRONMENT");
  zwater = 0;
  logText.clear();
  ASSERT_TRUE(pick({"Snowy"}));
  EXPECT_EQ(zwater, 0.0f);
  EXPECT_NE(logText.find("ERROR : Script"), std::string::npos) << logText;
  EXPECT_NE(logText.find("Environment Updated.\n"), std::string::npos);  // applied all the same
}

TEST_F(ImportMenuTest, TwoEntriesNamingTheSameScriptBothRunIt) {
  build("CREATE_MENU 0\nENTRY One zm_env.txt LAVA_ENVIRONMENT\nENTRY Two zm_env.txt LAVA_ENVIRONMENT\n");
  const auto& entries = zelMenuRecorded()[0].entries;
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].value, 100);
  EXPECT_EQ(entries[1].value, 101);
  for (const char* text : {"One", "Two"}) {
    zwater = 0;
    ASSERT_TRUE(pick({text}));
    EXPECT_EQ(zwater, 2.0f) << text;
  }
}

// Past 60 entries the rest is dropped with one error line, so every item
// that is in the menu still finds its own record.
TEST_F(ImportMenuTest, EntriesPastSixtyAreDroppedWithOneErrorLine) {
  std::string tree = "CREATE_MENU 0\n";
  for (int i = 0; i < 62; i++)
    tree += "ENTRY E" + std::to_string(i) + " zm_env.txt " + (i == 0 ? "SNOW_ENVIRONMENT" : "LAVA_ENVIRONMENT") + "\n";
  build(tree);
  const auto& entries = zelMenuRecorded()[0].entries;
  ASSERT_EQ(entries.size(), 60u);
  EXPECT_EQ(entries.back().text, "E59");
  EXPECT_EQ(entries.back().value, 159);
  EXPECT_EQ(count(logText, "ERROR : "), 1) << logText;
  EXPECT_NE(logText.find("ENTRY 59 : "), std::string::npos);
  EXPECT_NE(outText.find("Done. 60 Scripts loaded.\n"), std::string::npos);
  EXPECT_FALSE(pick({"E60"}));
  zwater = 0;
  ASSERT_TRUE(pick({"E0"}));
  EXPECT_EQ(zwater, 1.0f);  // the first entry keeps its own record
  zwater = 0;
  ASSERT_TRUE(pick({"E59"}));
  EXPECT_EQ(zwater, 2.0f);
}

// Faults that would reach a menu that does not exist are skipped with one
// error line each; the rest of the file is still read.
TEST_F(ImportMenuTest, FaultyMenuNumbersAndEarlyLinesAreSkipped) {
  struct Case {
    const char* tree;
    int menus;    // menus created
    int entries;  // entries in the root (the menu created last)
  } cases[] = {
      {"CREATE_MENU 20\nCREATE_MENU 0\nENTRY A zm_env.txt LAVA_ENVIRONMENT\n", 1, 1},
      {"CREATE_MENU -1\nCREATE_MENU 0\nENTRY A zm_env.txt LAVA_ENVIRONMENT\n", 1, 1},
      {"CREATE_MENU x\nCREATE_MENU 0\nENTRY A zm_env.txt LAVA_ENVIRONMENT\n", 1, 1},
      {"CREATE_MENU 0\nSUBMENU Sub 5\nENTRY A zm_env.txt LAVA_ENVIRONMENT\n", 1, 1},
      {"CREATE_MENU 0\nSUBMENU Sub 20\nENTRY A zm_env.txt LAVA_ENVIRONMENT\n", 1, 1},
      {"CREATE_MENU 0\nSUBMENU Sub -3\nENTRY A zm_env.txt LAVA_ENVIRONMENT\n", 1, 1},
      {"ENTRY A zm_env.txt LAVA_ENVIRONMENT\nCREATE_MENU 0\nENTRY B zm_env.txt LAVA_ENVIRONMENT\n", 1, 1},
      {"SUBMENU Sub 0\nCREATE_MENU 0\nENTRY B zm_env.txt LAVA_ENVIRONMENT\n", 1, 1},
      {"SUBMENU Sub 1\nCREATE_MENU 1\nENTRY A zm_env.txt LAVA_ENVIRONMENT\nCREATE_MENU 0\nSUBMENU Sub 1\n", 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    zelMenuRecordStart();
    logText.clear();
    build(c.tree);
    EXPECT_EQ(count(logText, "ERROR : "), 1) << logText;
    EXPECT_EQ(zelMenuRecordStrayCalls(), 0);
    ASSERT_EQ((int)zelMenuRecorded().size(), c.menus);
    const zelRecMenu& root = zelMenuRecorded().back();
    EXPECT_EQ((int)root.entries.size(), c.entries);
    for (const zelRecEntry& e : root.entries)
      EXPECT_TRUE(e.subMenu == 0 || (e.subMenu >= 1 && e.subMenu < c.menus)) << e.text;
    EXPECT_EQ(zelMenuRecordAttached(ZEL_LEFT_BUTTON), c.menus);
  }
}

TEST_F(ImportMenuTest, MisspeltKeywordIsSkippedSilently) {
  build("CREATE_MENU 0\nENTRYY A zm_env.txt LAVA_ENVIRONMENT\nENTRY B zm_env.txt LAVA_ENVIRONMENT\n");
  ASSERT_EQ(zelMenuRecorded().size(), 1u);
  ASSERT_EQ(zelMenuRecorded()[0].entries.size(), 1u);
  EXPECT_EQ(zelMenuRecorded()[0].entries[0].text, "B");
  EXPECT_EQ(logText.find("ERROR"), std::string::npos);
}

// Without a tree file, or with one that creates no menu, the left button is
// left to the mouse handler instead of carrying the main menu.
TEST_F(ImportMenuTest, NoTreeLeavesTheLeftButtonFree) {
  struct Case {
    const char* tree;  // null: no file at all
    const char* line;
  } cases[] = {
      {nullptr, "ERROR : ImportMenu Tree 'importree.txt' not found.\n"},
      {"ENTRY A zm_env.txt LAVA_ENVIRONMENT\n", "Done. 0 Scripts loaded.\n"},
      {"", "Done. 0 Scripts loaded.\n"},
  };
  for (const Case& c : cases) {
    zelMenuRecordStart();
    zelAddMainMenu();
    outText.clear();
    std::remove("importree.txt");
    if (c.tree)
      build(c.tree);
    else
      zelAddImportMenu();
    EXPECT_NE(outText.find(c.line), std::string::npos) << outText;
    EXPECT_EQ(zelMenuRecorded().size(), 24u);
    EXPECT_EQ(zelMenuRecordAttached(ZEL_LEFT_BUTTON), 0);
    EXPECT_EQ(zelMenuRecordAttached(ZEL_RIGHT_BUTTON), 24);
  }
}

// Built after the main tree, the import menus take the handles after its 24.
TEST_F(ImportMenuTest, ImportHandlesFollowTheMainMenus) {
  zelAddMainMenu();
  build(kWorkedExample);
  EXPECT_NE(outText.find("Created Menu 1 (GLUT ID: 25).\n"), std::string::npos);
  EXPECT_NE(outText.find("Created Menu 0 (GLUT ID: 26).\n"), std::string::npos);
  EXPECT_EQ(zelMenuRecordAttached(ZEL_LEFT_BUTTON), 26);
  EXPECT_EQ(zelMenuRecordAttached(ZEL_RIGHT_BUTTON), 24);
}

// The shipped tree builds cleanly and offers every shipped script.
TEST_F(ImportMenuTest, ShippedTreeOffersEveryShippedScript) {
  ASSERT_EQ(chdir(ZEL_TEST_DATA), 0);
  zelAddImportMenu();
  EXPECT_EQ(logText.find("ERROR"), std::string::npos) << logText;
  EXPECT_GT(zelMenuRecordAttached(ZEL_LEFT_BUTTON), 0);
  std::set<std::pair<std::string, std::string>> offered;
  for (int i = 0; i < zelImport.currentryindex; i++) offered.insert({zelImport.importFiles[i].name, zelImport.importFiles[i].script});
  EXPECT_TRUE(offered.count({"zm_main.txt", "INIT"}));
  for (const auto& s : kZelShippedScripts) EXPECT_TRUE(offered.count({s[0], s[1]})) << s[0] << " " << s[1];
  ASSERT_EQ(chdir(dir.c_str()), 0);
}

}  // namespace
