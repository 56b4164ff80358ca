// Guards runs that meet the end of their memory (an address-space limit,
// RLIMIT_AS, set in the child process): the run used to end in an uncaught
// std::bad_alloc (the heights kept before each command) or std::system_error
// (a worker thread the system refused), or, where the grid itself was refused,
// without its summary line on standard error. Now a batch run either goes on
// with fewer threads or ends with one ERROR line, status 1 and the summary.
#include <gtest/gtest.h>

#include <string>

#include "support/zelrun.h"
#include "terrain/zeldef.h"

namespace {

constexpr long long kMiB = 1 << 20;

size_t lines(const std::string& text, const std::string& needle) {
  size_t n = 0;
  for (size_t at = 0; (at = text.find(needle, at)) != std::string::npos; at += needle.size()) n++;
  return n;
}

zelRunRequest limitedRun(long long bytes, int threads, std::vector<std::string> args) {
  zelRunRequest req;
  req.binary = ZEL_BIN_100;
  req.withDisplay = false;
  req.timeoutSec = 60;
  req.addressSpaceLimit = bytes;
  req.env = {{"ZEL_THREADS", std::to_string(threads)}};
  req.args = args;
  return req;
}

}  // namespace

TEST(BatchMemory, TooLittleMemoryIsOneErrorLineAndTheSummary) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs far more address space than any limit here";
#endif
  // The grid of the largest side is about 6 GB. With 100 MB more than it the
  // grid fits but not the heights a Generation section keeps before each
  // command (4 bytes a vertex); with 1 GB the grid itself cannot be had.
  const long long side = ZEL_MAX_SIDE, grid = (long long)zelLayerBytesPerVertex() * side * side;
  const struct {
    long long limit;
    const char* why;
  } cases[] = {{grid + 100 * kMiB, "the grid fits, the kept heights do not"}, {1024 * kMiB, "no grid"}};
  for (const auto& c : cases) {
    zelRunResult run = zelRun(limitedRun(c.limit, 1, {"--size", "8193", "--batch", "--export", "heightmap", "h.png"}));
    ASSERT_FALSE(run.timedOut) << c.why;
    EXPECT_EQ(run.status, 1) << c.why << "\n" << run.err;
    EXPECT_EQ(lines(run.out, "ERROR : "), 1u) << c.why << "\n" << run.out;
    const bool named = zelFind(run.out, "ERROR : Out of memory at a grid of 8193 x 8193 vertices") != std::string::npos ||
                       zelFind(run.out, "ERROR : No memory for a grid of 8193 x 8193 vertices.") != std::string::npos;
    EXPECT_TRUE(named) << c.why << "\n" << run.out;
    EXPECT_EQ(zelFind(run.err, "zelmora: 1 error (first: ERROR : "), 0u) << c.why << "\n" << run.err;
    EXPECT_EQ(zelFind(run.err, "terminate called"), std::string::npos) << run.err;
    EXPECT_EQ(zelReadFile(run.dir + "/h.png"), "") << c.why;
    zelRunRemove(run);
  }
}

TEST(BatchMemory, RefusedWorkerThreadsLeaveTheSameLand) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs far more address space than any limit here";
#endif
  // 64 threads want 512 MB of stacks alone: under 200 MB most are refused.
  const std::vector<std::string> args = {"--batch", "--export", "heightmap", "h.png"};
  zelRunResult free = zelRun(limitedRun(0, 4, args));
  zelRunResult tight = zelRun(limitedRun(200 * kMiB, 64, args));
  ASSERT_FALSE(tight.timedOut);
  EXPECT_EQ(tight.status, 0) << tight.err;
  EXPECT_EQ(zelFind(tight.out, "ERROR"), std::string::npos) << tight.out;
  const std::string map = zelReadFile(free.dir + "/h.png");
  EXPECT_NE(map, "");
  EXPECT_TRUE(map == zelReadFile(tight.dir + "/h.png")) << "another land on fewer threads";
  zelRunRemove(free);
  zelRunRemove(tight);
}
