// Guards `--watch` on the files the runs really opened: a --run file missing
// from the working directory is read from the --data folder, and a save there
// must be seen, not one of a same-named file that is not there.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/zelcli.h"
#include "app/zelwatch.h"
#include "core/zelfile.h"
#include "support/zelscratch.h"
#include "support/zeltest.h"

namespace {

class WatchTest : public ZelTest, public ZelScratchDir {
 protected:
  WatchTest() : ZelScratchDir("watch") {}
  void TearDown() override {
    zelWatchStop();
    zelSetDataDir("");
    ZelTest::TearDown();
  }
};

// Makes a folder the working directory for the life of a case.
struct InFolder {
  std::filesystem::path old = std::filesystem::current_path();
  explicit InFolder(const std::string& dir) { std::filesystem::current_path(dir); }
  ~InFolder() { std::filesystem::current_path(old); }
};

// A script in the data folder only, then one in both: a save of the file the
// run opened is seen, one of the other copy or of another file is not.
TEST_F(WatchTest, WatchesTheFileTheRunOpened) {
  std::filesystem::create_directories(path("here"));
  std::filesystem::create_directories(path("data"));
  InFolder here(path("here"));
  zelSetDataDir(path("data").c_str());
  struct Case {
    const char* name;
    const char* inHere;  // also in the working directory: the run reads this copy
  } cases[] = {{"only-in-data.txt", nullptr}, {"in-both.txt", "in-both.txt"}};
  for (const Case& c : cases) {
    const std::string inData = path("data/") + c.name;
    std::ofstream(inData) << "W\nGeneration\nEND\nENDSCRIPT\n";
    if (c.inHere) std::ofstream(c.inHere) << "W\nGeneration\nEND\nENDSCRIPT\n";
    ASSERT_TRUE(zelWatchStart({{c.name, "W"}}));
    EXPECT_FALSE(zelWatchChanged()) << c.name;
    std::ofstream(path("data/other.txt")) << "x";
    EXPECT_FALSE(zelWatchChanged()) << c.name << ": another file counted as the script";
    std::ofstream(inData) << "W\nGeneration\nSETSEED 3\nEND\nENDSCRIPT\n";
    EXPECT_EQ(zelWatchChanged(), c.inHere == nullptr) << c.name << ": the data folder's copy";
    if (c.inHere) {
      std::ofstream(c.inHere) << "W\nGeneration\nSETSEED 4\nEND\nENDSCRIPT\n";
      EXPECT_TRUE(zelWatchChanged()) << c.name << ": the working directory's copy";
    }
  }
}

}  // namespace
