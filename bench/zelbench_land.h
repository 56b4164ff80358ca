// The land most benchmarks measure: the batch start-up of the shipped scripts
// at a given side, every layer complete, its log lines kept out of the
// benchmark's output.
#pragma once
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "app/zelcli.h"
#include "app/zelstartup.h"
#include "core/zellog.h"
#include "terrain/zeldef.h"

// The side the benchmarks of one land measure at: zelmora's own.
constexpr int ZEL_BENCH_SIDE = ZEL_SIDE_ZELMORA;

inline void zelBenchLandAt(int side) {
  std::string log, out;
  zelLogCapture(&log, &out);
  zelResetState();
  zelSetGridSide(side);
  zelCliOptions opts;
  opts.dataDir = ZEL_BENCH_DATA;
  opts.size = side;
  zelStartUpScripts(opts);
  zelLogCapture(&log, &out);
  zelInitWorld(nullptr);
  zelLogCapture(nullptr, nullptr);
}

// One benchmark row putting a computation's time per vertex at 400 and at
// 4097 side by side with their ratio: seconds(n) times it on a land of side
// n. The row's own time is the 4097 run; the grid is the program's own side
// again afterwards.
inline void zelBenchPerVertex400And4097(benchmark::State& state, const std::function<double(int)>& seconds) {
  double small = 0, large = 0;
  for (auto _ : state) {
    small = seconds(400);
    large = seconds(4097);
    state.SetIterationTime(large);
  }
  zelResetState();
  zelSetGridSide(ZEL_BENCH_SIDE);
  const double perSmall = small / (400.0 * 400.0) * 1e9, perLarge = large / (4097.0 * 4097.0) * 1e9;
  state.counters["ns_per_vertex_400"] = perSmall;
  state.counters["ns_per_vertex_4097"] = perLarge;
  state.counters["ratio"] = perLarge / perSmall;
}
