// Guards SIGINT in a batch run: the first one stops the running script at
// its next safe point (here inside a long STREAM_POWER); the program then
// writes none of its exports, says so in one line and ends with status 1 and
// its summary line, instead of running the script to its end or dying
// without the summary.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/zelrun.h"

namespace {

const char* const kLongScript =
    "LONG_RIVERS\nGeneration\nINIT\nSETSEED 5\nGRADIENT_NOISE RIDGED 6 0.5 10\nSTREAM_POWER 1000\nEND\n"
    "ENDSCRIPT\n";

// Sends SIGINT once the long command runs (its progress line is on stdout).
void interruptDuringTheRivers(int pid, void*) { kill(pid, SIGINT); }

TEST(BatchStop, InterruptStopsTheScriptAndWritesNothing) {
  zelRunRequest req;
  req.binary = ZEL_BIN_100;
  req.withDisplay = false;
  req.timeoutSec = 60;
  req.args = {"--batch", "--size", "257", "--run", "long.txt", "LONG_RIVERS", "--export", "heightraw", "h.r16"};
  req.files = {{"long.txt", kLongScript}};
  req.waitSec = 2.0;
  req.whileRunning = interruptDuringTheRivers;
  zelRunResult run = zelRun(req);
  ASSERT_FALSE(run.timedOut) << "the interrupt did not stop the 1000 steps";
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.out.find("Stopped by SIGINT: the rest of the scripts and the exports were not run"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.log.find("Stream Power:"), std::string::npos) << "the stream power ran to its end";
  EXPECT_NE(run.err.find("zelmora: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("nothing written"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(run.dir + "/h.r16"));
  zelRunRemove(run);
}

}  // namespace
