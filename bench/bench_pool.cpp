// What the machine gives at this moment: a loop of pure arithmetic with no
// memory traffic, split by the worker pool like the grid computations, on one
// thread against 1, 2, 4, 8 threads and all cores. On a shared machine its
// ratio is the ceiling for the other thread rows of the same run.
#include <benchmark/benchmark.h>

#include <cmath>

#include "zelbench_threads.h"

static void BM_PoolArithmetic(benchmark::State& state) {
  zelBenchSerialVsThreads(
      state, [] {},
      [] {
        zelParallelFor(400, 1, [](int b, int e) {
          double s = 0;
          for (long i = b * 20000L; i < e * 20000L; i++) s += std::sqrt((double)i);
          benchmark::DoNotOptimize(s);
        });
      });
}
ZEL_BENCH_THREAD_ROWS(BM_PoolArithmetic);
