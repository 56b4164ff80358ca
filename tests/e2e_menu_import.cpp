// Guards the real viewer against hostile "importree.txt" files: GLUT recursed
// without end into a menu linking to itself at the first left click, and
// ended the program with an X error (BadValue) when an empty menu was opened
// or hovered. For each file of the shared table the viewer starts, the left
// button opens what the file's root became (or reaches the mouse handler when
// nothing was left of it), every sub-menu link is hovered open, a leaf runs
// its script, and the viewer still answers a key and leaves cleanly.
#include <gtest/gtest.h>

#include <string>

#include "support/zeldrive.h"
#include "support/zelhostile_import.h"

namespace {

class E2eHostileImport : public ::testing::TestWithParam<zelHostileTree> {};

// Entries of an open menu, from its height (about 25 pixels an entry).
int entriesShown(const zelMenuWindow& m) { return m.h < 25 ? 1 : (m.h + 12) / 25; }

TEST_P(E2eHostileImport, ViewerSurvivesOpeningTheMenu) {
  const zelHostileTree& c = GetParam();
  zelRunRequest req;
  req.binary = ZEL_BIN_100;
  req.files["importree.txt"] = c.tree;
  zelDriver drive(req);
  ASSERT_TRUE(drive.waitReady()) << drive.out();
  ASSERT_TRUE(drive.waitOut("Scripts loaded.\n")) << drive.out();
  drive.mark();
  if (c.root.empty()) {
    ASSERT_TRUE(drive.click(1, 400, 250));
    EXPECT_TRUE(drive.waitOut("Left Button Press at (400,250)\n")) << drive.out();
  } else {
    zelMenuWindow root, sub;
    const int n = static_cast<int>(c.root.size());
    int leaf = -1;
    ASSERT_TRUE(drive.openMenu(1, 100, 20, &root));
    EXPECT_EQ(entriesShown(root), n) << "the root shows other entries than " << zelHostileDescribe(c.root);
    for (int i = 0; i < n; i++) {
      if (!c.root[i].link) {
        leaf = i;
        continue;
      }
      ASSERT_TRUE(drive.openSubMenu(root, i, n, &sub)) << c.root[i].text;
    }
    if (leaf >= 0)
      ASSERT_TRUE(drive.pickEntry(root, leaf, n));
    else
      ASSERT_TRUE(drive.pickEntry(sub, 0, entriesShown(sub)));
    EXPECT_TRUE(drive.waitLog("Script 'LAVA_ENVIRONMENT' of File = 'zm_env.txt' Script.\n")) << drive.log();
  }
  ASSERT_TRUE(drive.keys("i"));
  EXPECT_TRUE(drive.waitOut("Info ON/OFF.\n")) << drive.out();
  ASSERT_TRUE(drive.keys("Escape"));
  zelRunResult run = drive.finish(20);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.status, 0) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Trees, E2eHostileImport, ::testing::ValuesIn(zelHostileImportTrees()));

}  // namespace
