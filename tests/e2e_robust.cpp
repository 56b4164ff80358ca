// Guards the real program against a hostile working folder: missing start-up,
// environment and import files, FIFOs where the start-up script or the log
// should be, and a screenshot that cannot be written (past a file-size limit,
// onto a full or read-only file system) over a good picture that must survive
// byte for byte. The program must end on its own, never report a failed
// screenshot as success, and say what went wrong.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/zelrun.h"
#include "support/zelshipped.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
  int status = -1;  // 124: killed by the time limit
  std::string out, err;
};

class E2eRobust : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zelrobust.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    for (const char* m : {"/full", "/ro"}) ::umount2((dir + m).c_str(), MNT_DETACH);
    fs::remove_all(dir);
  }
  // Runs the 400 program in `folder` with a time limit; `prefix` is shell
  // text run first (limits, signal dispositions).
  Outcome run(const std::string& folder, const std::string& args, const std::string& prefix = "") {
    std::string cmd = "cd '" + folder + "' && " + prefix + " timeout 90 " + ZEL_BIN_400 + " " + args +
                      " > '" + dir + "/out.txt' 2> '" + dir + "/err.txt'";
    int rc = std::system(("bash -c \"" + cmd + "\"").c_str());
    Outcome o;
    o.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    o.out = zelReadFile(dir + "/out.txt");
    o.err = zelReadFile(dir + "/err.txt");
    return o;
  }
  void copyData(const std::string& to) {
    fs::create_directories(to);
    std::string why;
    ASSERT_TRUE(zelCopyShippedData(to, &why)) << why;
  }
  std::string dir;
};

TEST_F(E2eRobust, MissingAndFifoInputFilesAreReportedAndTheProgramRuns) {
  const struct {
    const char* name;
    const char* fifo;                 // made a FIFO in the folder (nullptr: none)
    bool withData;                    // the shipped files are there
    std::vector<std::string> says;    // lines on standard output
  } cases[] = {
      {"empty folder", nullptr, false,
       {"ERROR : Input File 'zm_main.txt' not found.", "ERROR : Input File 'zm_env.txt' not found.",
        "ERROR : ImportMenu Tree 'importree.txt' not found."}},
      {"FIFO start-up script", "zm_main.txt", true, {"ERROR : Input File 'zm_main.txt' not found."}},
      {"FIFO environment", "zm_env.txt", true, {"ERROR : Input File 'zm_env.txt' not found."}},
      {"FIFO import tree", "importree.txt", true, {"ERROR : ImportMenu Tree 'importree.txt' not found."}},
      {"FIFO log", "zolv.log", true, {"Zelmora INIT..."}},
  };
  for (const auto& c : cases) {
    std::string folder = dir + "/run";
    fs::remove_all(folder);
    if (c.withData) copyData(folder);
    fs::create_directories(folder);
    if (c.fifo) {
      fs::remove(folder + "/" + c.fifo);
      ASSERT_EQ(mkfifo((folder + "/" + c.fifo).c_str(), 0600), 0);
    }
    Outcome o = run(folder, "--frames 3");
    EXPECT_EQ(o.status, 0) << c.name << " (124: blocked)\n" << o.err;
    for (const std::string& line : c.says) EXPECT_NE(o.out.find(line + "\n"), std::string::npos) << c.name << ": " << line;
    if (c.fifo) {
      EXPECT_TRUE(fs::is_fifo(folder + "/" + c.fifo)) << c.name;
    }
  }
}

// The screenshot over a good picture: the failure is an exit status and one
// line naming the file; the good picture stays as it was.
TEST_F(E2eRobust, FailedScreenshotKeepsTheGoodPictureAndFails) {
  const std::string good = "\x89PNG good picture bytes\n";
  struct Case {
    const char* name;
    std::string sub;     // folder of the picture, made ready by setup()
    std::string prefix;  // shell text before the program
    bool needsRoot;
    const char* reason;  // in the summary line
  };
  const Case cases[] = {
      {"file-size limit", "/plain", "ulimit -f 4 &&", false, "File too large"},
      {"full tmpfs", "/full", "", true, "No space left on device"},
      {"read-only file system", "/ro", "", true, "Read-only file system"},
  };
  std::string folder = dir + "/run";
  copyData(folder);
  for (const Case& c : cases) {
    std::string pics = dir + c.sub;
    fs::create_directories(pics);
    if (c.needsRoot) {
      if (geteuid() != 0 || ::mount("zelrobust", pics.c_str(), "tmpfs", 0, "size=128k") != 0) {
        std::cout << "[ SKIPPED  ] " << c.name << ": needs root and tmpfs\n";
        continue;
      }
    }
    std::ofstream(pics + "/shot.png", std::ios::binary) << good;
    if (c.sub == "/full") {
      std::ofstream filler(pics + "/filler", std::ios::binary);
      std::string block(4096, 'f');
      while (filler.write(block.data(), block.size())) {}
    }
    if (c.sub == "/ro") {
      ASSERT_EQ(::mount(nullptr, pics.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    }
    Outcome o = run(folder, "--screenshot " + pics + "/shot.png", c.prefix);
    EXPECT_EQ(o.status, 1) << c.name << "\n" << o.err;
    EXPECT_NE(o.err.find("Cannot write the screenshot '" + pics + "/shot.png': " + c.reason + "."), std::string::npos)
        << o.err;
    EXPECT_EQ(zelReadFile(pics + "/shot.png"), good) << c.name;
    for (const auto& e : fs::directory_iterator(pics))
      EXPECT_TRUE(e.path().filename() == "shot.png" || e.path().filename() == "filler") << e.path();
  }
}

}  // namespace
