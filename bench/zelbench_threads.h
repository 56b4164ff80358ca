// Serial against threaded timing of one whole-grid computation, side by side
// in one benchmark row: every iteration runs the computation once on one
// thread and once on the row's thread count (0: every core the process may
// use), and the row reports both medians and their ratio. The benchmark's own
// time is the threaded run.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "core/zelpool.h"

inline double zelBenchMedian(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n == 0 ? 0.0 : n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

inline double zelBenchSeconds(const std::function<void()>& run) {
  auto t0 = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// state.range(0) is the thread count; `prepare` runs untimed before each run.
inline void zelBenchSerialVsThreads(benchmark::State& state, const std::function<void()>& prepare,
                                    const std::function<void()>& run) {
  int threads = state.range(0) > 0 ? (int)state.range(0) : zelPoolDefaultThreads();
  std::vector<double> serial, threaded;
  for (auto _ : state) {
    zelPoolSetThreads(1);
    prepare();
    serial.push_back(zelBenchSeconds(run));
    zelPoolSetThreads(threads);
    prepare();
    double t = zelBenchSeconds(run);
    threaded.push_back(t);
    state.SetIterationTime(t);
  }
  zelPoolSetThreads(0);
  double s = zelBenchMedian(serial), p = zelBenchMedian(threaded);
  state.counters["serial_ms"] = s * 1e3;
  state.counters["threads_ms"] = p * 1e3;
  state.counters["speedup"] = p > 0 ? s / p : 0;
  state.SetLabel(std::to_string(threads) + (state.range(0) > 0 ? " threads" : " threads (all cores)"));
}

// 1, 2, 4, 8 threads and all cores; a fixed number of rounds, so the medians
// are over the same count at every row.
#define ZEL_BENCH_THREAD_ROWS(name)                                                                        \
  BENCHMARK(name)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(0)->Iterations(9)->UseManualTime()->Unit(           \
      benchmark::kMillisecond)
