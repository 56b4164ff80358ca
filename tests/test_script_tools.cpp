// Guards the tool commands of the Generation section: CREATE_FOLDER makes a
// nested folder below the working folder and refuses paths that would leave
// it (absolute, "." or ".." parts) or any folder while a harness has writing
// switched off; SCREENSHOT without a window is an error line with the file
// recorded as not written, and with the viewer a request the frame loop
// takes (the last one wins).
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "export/zelexports.h"
#include "export/zelshot.h"
#include "script/zelin.h"
#include "support/zelscratch.h"
#include "support/zeltest.h"

namespace fs = std::filesystem;

namespace {

class ToolCmdTest : public ZelTest, public ZelScratchDir {
 protected:
  ToolCmdTest() : ZelScratchDir("zeltoolcmd") {}
  void SetUp() override {
    ZelTest::SetUp();
    home = fs::current_path();
    fs::current_path(dir);
  }
  void TearDown() override {
    fs::current_path(home);
    zelShot = zelShotState();
    zelExports.enabled = true;
    ZelTest::TearDown();
  }
  void gen(const std::string& commands) {
    std::ofstream("gen.txt", std::ios::binary) << "GEN\nGeneration\n" << commands << "\nEND\nENDSCRIPT\n";
    zelReadInFile("gen.txt", "GEN");
  }
  fs::path home;
};

}  // namespace

TEST_F(ToolCmdTest, CreateFolderStaysBelowTheWorkingFolder) {
  struct Case {
    const char* path;
    bool made;          // the folder exists afterwards
    const char* check;  // what must not exist (refused paths)
  } cases[] = {
      {"out", true, nullptr},          {"a/b/c", true, nullptr},         {"a/b/c/", true, nullptr},
      {"/tmp/zeltool-abs", false, "/tmp/zeltool-abs"},                   {"../zeltool-up", false, "../zeltool-up"},
      {"x/../../zeltool-up2", false, "../zeltool-up2"},                  {"./dot", false, "dot"},
  };
  for (const Case& c : cases) {
    logText.clear();
    gen(std::string("CREATE_FOLDER ") + c.path);
    if (c.made) {
      EXPECT_TRUE(fs::is_directory(c.path)) << c.path;
      EXPECT_EQ(logText.find("ERROR"), std::string::npos) << c.path << ": " << logText;
    } else {
      EXPECT_FALSE(fs::exists(c.check)) << c.path;
      EXPECT_NE(logText.find("ERROR : CREATE_FOLDER"), std::string::npos) << c.path;
    }
  }
  // A file standing where a folder must go is named.
  std::ofstream("plain") << "x";
  logText.clear();
  gen("CREATE_FOLDER plain/sub");
  EXPECT_NE(logText.find("'plain' is not a folder"), std::string::npos) << logText;
  // Writing switched off (the fuzz harness): nothing is made.
  zelExports.enabled = false;
  logText.clear();
  gen("CREATE_FOLDER fuzzed");
  EXPECT_FALSE(fs::exists("fuzzed"));
  EXPECT_NE(logText.find("ERROR : CREATE_FOLDER"), std::string::npos);
}

TEST_F(ToolCmdTest, ScreenshotNeedsTheViewer) {
  gen("SCREENSHOT shot.png");
  EXPECT_NE(outText.find("ERROR : SCREENSHOT needs the viewer's window: 'shot.png' is not written.\n"),
            std::string::npos)
      << outText;
  EXPECT_EQ(zelExports.done.notWritten, 1);
  EXPECT_TRUE(zelShot.pending.empty());
  zelShot.viewer = true;
  logText.clear();
  gen("SCREENSHOT first.png\nSCREENSHOT second.png");
  EXPECT_EQ(zelShot.pending, "second.png");
  EXPECT_EQ(logText.find("ERROR"), std::string::npos) << logText;
  EXPECT_FALSE(fs::exists("second.png")) << "the core wrote a picture it cannot take";
}
