// Guards the GLUT form of the menu layer: the main tree and the script
// library really become freeglut menus of the window, with GLUT's own handles.
#include <GL/freeglut.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "core/zellog.h"
#include "support/zelglctx.h"
#include "ui/zelimport.h"
#include "ui/zelmenu.h"
#include "ui/zelmenu_gl.h"
#include "ui/zelmenuapi.h"

TEST(GlMenu, TreesBecomeFreeglutMenus) {
  ASSERT_TRUE(zelGlTestInit());
  std::string out, log;
  zelLogCapture(&log, &out);
  zelMenuInstallGL();
  zelAddMainMenu();
  // GLUT makes a newly created menu current, so this reads the handle without the menu layer
  // passing it back.
  int mainMenu = glutGetMenu();
  EXPECT_GT(mainMenu, 0);
  EXPECT_EQ(glutGet(GLUT_MENU_NUM_ITEMS), 23);

  char oldDir[4096];
  ASSERT_NE(getcwd(oldDir, sizeof oldDir), nullptr);
  std::string dir = ::testing::TempDir() + "zelglmenu";
  mkdir(dir.c_str(), 0700);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // import runs. Menu 1 is defined ahead of menu 0, which takes it as a submenu.
  std::ofstream("importree.txt") << "CREATE_MENU 1\nENTRY A zm_env.txt SNOW_ENVIRONMENT\n"
                                    "CREATE_MENU 0\nSUBMENU Sub 1\nENTRY B zm_env.txt LAVA_ENVIRONMENT\n";
  zelAddImportMenu();
  // rmdir only removes an empty directory, so the file goes first.
  std::remove("importree.txt");
  EXPECT_EQ(chdir(oldDir), 0);
  rmdir(dir.c_str());

  int root = glutGetMenu();
  EXPECT_EQ(root, zelImport.importID[0]);
  // Handles grow in creation order: main tree, menu 1, menu 0.
  EXPECT_GT(zelImport.importID[1], mainMenu);
  EXPECT_GT(root, zelImport.importID[1]);
  // Submenu Sub and entry B; menu 1 holds just entry A.
  EXPECT_EQ(glutGet(GLUT_MENU_NUM_ITEMS), 2);
  glutSetMenu(zelImport.importID[1]);
  EXPECT_EQ(glutGet(GLUT_MENU_NUM_ITEMS), 1);
  char line[64];
  std::snprintf(line, sizeof line, "Created Menu 0 (GLUT ID: %d).\n", root);
  EXPECT_NE(out.find(line), std::string::npos) << out;

  glutDetachMenu(GLUT_RIGHT_BUTTON);
  glutDetachMenu(GLUT_LEFT_BUTTON);
  zelMenuApiReset();
  // The capture points at the local strings, so it must end before they are destroyed.
  zelLogCapture(nullptr, nullptr);
}
