// Guards `--watch`: the viewer runs its --run script again after the file is
// saved, both by writing it in place and by an editor's write-and-rename.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "support/zeldrive.h"
#include "support/zelrun.h"

namespace {

int count(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t at = 0; (at = text.find(needle, at)) != std::string::npos; at += needle.size()) n++;
  return n;
}

std::string script(int seed) {
  return "W\nGeneration\nSETSEED " + std::to_string(seed) + "\nEND\nENDSCRIPT\n";
}

// Waits until the log holds `needle` (the program flushes it every tick).
bool waitForLog(const std::string& dir, const std::string& needle, double seconds) {
  for (auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
       std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(std::chrono::milliseconds(100)))
    if (zelReadFile(dir + "/zolv.log").find(needle) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST(E2eWatch, RunsTheScriptAgainAfterEachSave) {
  zelRunRequest req;
  req.binary = ZEL_BIN_100;
  req.args = {"--watch", "--run", "w.txt", "W", "--frames", "400"};  // a way out if Escape is lost
  req.files["w.txt"] = script(5);
  zelDriver drive(req);
  ASSERT_TRUE(drive.started());
  const std::string dir = drive.dir();
  ASSERT_TRUE(waitForLog(dir, "Watching 1 script file(s) for changes.", 30));
  ASSERT_TRUE(waitForLog(dir, "Random Seed Set to 5.", 10));
  std::ofstream(dir + "/w.txt") << script(77);  // written in place
  EXPECT_TRUE(waitForLog(dir, "Random Seed Set to 77.", 10));
  {
    std::ofstream(dir + "/w.txt.new") << script(91);  // an editor's save: a new file renamed over the old
  }
  std::rename((dir + "/w.txt.new").c_str(), (dir + "/w.txt").c_str());
  EXPECT_TRUE(waitForLog(dir, "Random Seed Set to 91.", 10));
  // Leave as a user would, not after the 400 ticks (16 s).
  ASSERT_TRUE(drive.waitReady());
  ASSERT_TRUE(drive.keys("Escape"));
  zelRunResult run = drive.finish(60);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_GE(count(run.log, "A watched script changed: running the scripts again."), 2) << run.log;
  EXPECT_EQ(count(run.log, "Random Seed Set to 5."), 1);
}
