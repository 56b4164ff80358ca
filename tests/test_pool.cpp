// Guards the worker pool: every index of a loop is visited exactly once in
// ranges no shorter than the grain, the work really spreads over threads, and
// the thread count follows the forced value, ZEL_THREADS and the keyword.
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/zelpool.h"
#include "script/zelin.h"
#include "support/zeltest.h"

namespace {

class PoolTest : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    const char* env = std::getenv("ZEL_THREADS");
    hadEnv = env != nullptr;
    if (hadEnv) savedEnv = env;
    unsetenv("ZEL_THREADS");
  }
  void TearDown() override {
    if (hadEnv)
      setenv("ZEL_THREADS", savedEnv.c_str(), 1);
    else
      unsetenv("ZEL_THREADS");
    zelPoolSetThreads(0);
    ZelTest::TearDown();
  }
  bool hadEnv = false;
  std::string savedEnv;
};

TEST_F(PoolTest, EveryIndexOnceInRangesOfAtLeastTheGrain) {
  struct Case {
    int n, grain, threads;
  } cases[] = {{1, 1, 4}, {7, 1, 64}, {100, 8, 3}, {400, 1, 15}, {1000, 16, 2}, {399, 1, 1}, {5, 10, 8}};
  for (const Case& c : cases) {
    zelPoolSetThreads(c.threads);
    std::vector<std::atomic<int>> hits(c.n);
    std::mutex m;
    std::vector<std::pair<int, int>> ranges;
    zelParallelFor(c.n, c.grain, [&](int b, int e) {
      for (int i = b; i < e; i++) hits[i]++;
      std::lock_guard<std::mutex> lock(m);
      ranges.push_back({b, e});
    });
    for (int i = 0; i < c.n; i++) EXPECT_EQ(hits[i].load(), 1) << "n " << c.n << ", index " << i;
    for (auto [b, e] : ranges) {
      EXPECT_LT(b, e);
      if (e < c.n) {
        EXPECT_GE(e - b, c.grain) << "n " << c.n << " range " << b << ".." << e;
      }
    }
  }
  zelParallelFor(0, 1, [](int, int) { ADD_FAILURE() << "an empty loop ran its body"; });
}

// A loop started inside a range must not wait on workers busy with the outer
// loop (that would hang); it runs on the thread that started it.
TEST_F(PoolTest, LoopInsideARangeRunsThere) {
  zelPoolSetThreads(4);
  std::atomic<int> inner{0};
  zelParallelFor(16, 1, [&](int b, int e) {
    for (int i = b; i < e; i++) zelParallelFor(10, 1, [&](int ib, int ie) { inner += ie - ib; });
  });
  EXPECT_EQ(inner.load(), 160);
}

TEST_F(PoolTest, WorkSpreadsOverSeveralThreadsAndOneThreadStaysOnTheCaller) {
  auto threadsUsed = [](int threads) {
    zelPoolSetThreads(threads);
    std::mutex m;
    std::set<std::thread::id> ids;
    zelParallelFor(64, 1, [&](int, int) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      std::lock_guard<std::mutex> lock(m);
      ids.insert(std::this_thread::get_id());
    });
    return ids;
  };
  std::set<std::thread::id> one = threadsUsed(1);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(*one.begin(), std::this_thread::get_id());
  EXPECT_GE(threadsUsed(4).size(), 2u);
  // Changing the count replaces the workers; loops go on working.
  EXPECT_GE(threadsUsed(3).size(), 2u);
  EXPECT_EQ(threadsUsed(1).size(), 1u);
}

// A child made by fork() has none of the parent's workers: its loops must
// still finish (tests and tools run the core in forked children).
TEST_F(PoolTest, LoopsRunInAForkedChild) {
  zelPoolSetThreads(4);
  std::atomic<int> sum{0};
  zelParallelFor(100, 1, [&](int b, int e) { sum += e - b; });  // the parent's workers exist now
  ASSERT_EQ(sum.load(), 100);
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    alarm(20);
    std::atomic<int> childSum{0};
    for (int round = 0; round < 3; round++)
      zelParallelFor(1000, 1, [&](int b, int e) { childSum += e - b; });
    _exit(childSum.load() == 3000 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's loops hung or lost ranges";
  sum = 0;
  zelParallelFor(100, 1, [&](int b, int e) { sum += e - b; });  // the parent's pool still works
  EXPECT_EQ(sum.load(), 100);
}

TEST_F(PoolTest, ThreadCountFromForcedValueEnvironmentAndMachine) {
  int machine = zelPoolDefaultThreads();
  EXPECT_GE(machine, 1);
  EXPECT_EQ(zelPoolThreads(), machine);
  struct Case {
    const char* env;
    int want;  // 0: the machine's count
  } cases[] = {{"3", 3}, {"1", 1}, {"1000", ZEL_MAX_THREADS}, {"0", 0}, {"-2", 0}, {"two", 0}, {"2x", 0}, {"", 0}};
  for (const Case& c : cases) {
    setenv("ZEL_THREADS", c.env, 1);
    EXPECT_EQ(zelPoolThreads(), c.want ? c.want : machine) << "ZEL_THREADS='" << c.env << "'";
  }
  setenv("ZEL_THREADS", "3", 1);
  zelPoolSetThreads(5);
  EXPECT_EQ(zelPoolThreads(), 5);  // a forced count wins over the environment
  zelPoolSetThreads(500);
  EXPECT_EQ(zelPoolThreads(), ZEL_MAX_THREADS);
  zelPoolSetThreads(0);
  EXPECT_EQ(zelPoolThreads(), 3);
}

TEST_F(PoolTest, GeneralKeywordSetsTheCount) {
  std::string path = ::testing::TempDir() + "pool_threads.txt";
  auto general = [&](const std::string& body) {
    std::ofstream(path, std::ios::binary) << "S\nGeneral\n" << body << "\nEND\nENDSCRIPT\n";
    zelReadInFile(path.c_str(), "S");
  };
  general("WorkerThreads 6");
  EXPECT_EQ(zelPoolThreads(), 6);
  general("WorkerThreads many");  // no number: the count stays
  EXPECT_EQ(zelPoolThreads(), 6);
  general("WorkerThreads 0");
  EXPECT_EQ(zelPoolThreads(), zelPoolDefaultThreads());
}

}  // namespace

// A range that runs out of memory on a worker thread used to end the program
// (std::terminate): the exception reaches the thread that started the loop,
// once every thread is done, and the next loop runs whole.
TEST_F(PoolTest, ExceptionOfARangeReachesTheCaller) {
  zelPoolSetThreads(4);
  std::atomic<int> done{0};
  std::atomic<bool> thrown{false};
  const std::thread::id caller = std::this_thread::get_id();
  bool caught = false;
  try {
    zelParallelFor(64, 1, [&](int, int) {
      // The caller's ranges are slow, so the workers take ranges too; the
      // first range a worker takes fails.
      if (std::this_thread::get_id() == caller) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      } else if (!thrown.exchange(true)) {
        throw std::bad_alloc();
      }
      done++;
    });
  } catch (const std::bad_alloc&) {
    caught = true;
  }
  EXPECT_TRUE(caught);
  EXPECT_LT(done.load(), 64);
  std::vector<int> seen(64, 0);
  zelParallelFor(64, 1, [&](int begin, int end) {
    for (int i = begin; i < end; i++) seen[i]++;
  });
  EXPECT_EQ(seen, std::vector<int>(64, 1));
}
