// Droplet and thermal erosion on the shipped start-up land of zelmora's own side:
// droplets per second (the aim: 200 000 droplets in under a second), thermal
// iterations per second, and the figures of one strong run: pits and mean
// slope before and after, the share of droplets and water leaving the grid,
// and the mass balance of the droplets. On the start-up lands of larger
// sides: the parallel droplet form and the scree rows on one thread against
// all cores, side by side in one row, each with its same-bytes check.
#include <benchmark/benchmark.h>

#include <unistd.h>  // chdir, getcwd

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/zelcli.h"
#include "app/zelstartup.h"
#include "core/zellog.h"
#include "core/zelpool.h"
#include "script/zelin.h"
#include "support/zelscree_sweep.h"  // the scree's one-sweep form, the reference
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"
#include "terrain/zellayers.h"
#include "terrain/zelerode.h"
#include "zelbench_land.h"
#include "zelbench_threads.h"

static std::vector<zelv3> shippedLand;
static std::string benchLog, benchOut;

// Runs the start-up script in data/ once and keeps its land.
static void zelBenchShippedLand() {
  static bool built = false;
  if (!built || zelGridSide() != ZEL_BENCH_SIDE) {
    zelLogCapture(&benchLog, &benchOut);
    zelResetState();
    zelSetGridSide(ZEL_BENCH_SIDE);
    zelClearLayers();
    zelRegisterTerrainLayers();
    zelInitDistribModule();
    char home[4096];
    if (!getcwd(home, sizeof home) || chdir(ZEL_BENCH_DATA) != 0) return;
    zelReadInFile("zm_main.txt", "INIT");
    if (chdir(home) != 0) return;
    zelLogCapture(nullptr, nullptr);
    shippedLand.assign(terrain.data(), terrain.data() + terrain.count());
    built = true;
  }
  std::memcpy(terrain.data(), shippedLand.data(), terrain.bytes());
  zelInitErosionLayers();
}

static void BM_HydraulicDroplets(benchmark::State& state) {
  zelBenchShippedLand();
  long long n = state.range(0);
  for (auto _ : state) {
    state.PauseTiming();
    zelBenchShippedLand();
    seedTerr = 7;
    state.ResumeTiming();
    zelHydraulicErosion(n);
    benchmark::DoNotOptimize(terrain[zelGridSide() / 2][zelGridSide() / 2].z);
  }
  state.counters["droplets_per_s"] = benchmark::Counter((double)n * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HydraulicDroplets)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_ThermalIterations(benchmark::State& state) {
  zelBenchShippedLand();
  int n = (int)state.range(0);
  float talus = zelTalusAngle;
  zelTalusAngle = 10;  // steeper than many slopes of this land, so every iteration moves material
  for (auto _ : state) {
    state.PauseTiming();
    zelBenchShippedLand();
    state.ResumeTiming();
    zelThermalErosion(n);
  }
  zelTalusAngle = talus;
  state.counters["iterations_per_s"] = benchmark::Counter((double)n * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ThermalIterations)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// The shipped mountain recipe's strength: 200 000 droplets, then the talus rule.
static void BM_ErosionFigures(benchmark::State& state) {
  for (auto _ : state) {
    zelBenchShippedLand();
    seedTerr = 7;
    int pits0 = zelCountPits();
    double slope0 = zelMeanSlopeAngle();
    double sum0 = 0;
    for (zelv3& p : terrain.cells()) sum0 += p.z;
    zelHydraulicErosion(200000);
    double sum1 = 0;
    for (zelv3& p : terrain.cells()) sum1 += p.z;
    const zelDropStats r = zelErosion.lastDropRun;
    int pits1 = zelCountPits();
    double slope1 = zelMeanSlopeAngle();
    zelThermalErosion(50);
    state.counters["pits_before"] = pits0;
    state.counters["pits_after"] = pits1;
    state.counters["pits_after_thermal"] = zelCountPits();
    state.counters["slope_deg_before"] = slope0;
    state.counters["slope_deg_after"] = slope1;
    state.counters["slope_deg_after_thermal"] = zelMeanSlopeAngle();
    state.counters["drops_off_pct"] = 100.0 * r.dropletsOff / r.droplets;
    state.counters["water_off_pct"] = 100.0 * r.waterOff / r.waterReleased;
    state.counters["eroded"] = r.eroded;
    state.counters["deposited"] = r.deposited;
    state.counters["carried_off"] = r.carriedOff;
    state.counters["balance_residue"] = r.eroded - r.deposited - r.carriedOff;
    state.counters["height_sum_change_plus_off"] = (sum1 - sum0) + r.carriedOff;
    state.counters["thermal_iterations"] = zelErosion.lastThermalRun.iterations;
  }
}
BENCHMARK(BM_ErosionFigures)->Iterations(1)->Unit(benchmark::kMillisecond);

// The batch start-up land at side n.
static void zelBenchErosionLand(int n) { zelBenchLandAt(n); }

static std::vector<float> zelBenchHeights() {
  std::vector<float> z;
  for (const zelv3& p : terrain.cells()) z.push_back(p.z);
  return z;
}

static void zelBenchSetHeights(const std::vector<float>& z) {
  for (size_t i = 0; i < z.size(); i++) terrain.data()[i].z = z[i];
}

// One thread against all cores, side by side: each benchmark iteration runs
// `prepare` then `run` (timed) on one thread, then again on every core.
// Returns the two medians in seconds; the benchmark's own time is the
// all-core run.
struct zelBenchPair {
  double serial, threads;
};
static zelBenchPair zelBenchOneVsAll(benchmark::State& state, const std::function<void()>& prepare,
                                     const std::function<void()>& run) {
  const int all = zelPoolDefaultThreads();
  std::vector<double> one, many;
  for (auto _ : state) {
    for (int t : {1, all}) {
      zelPoolSetThreads(t);
      prepare();
      double sec = zelBenchSeconds(run);
      (t == 1 ? one : many).push_back(sec);
      if (t == all) state.SetIterationTime(sec);
    }
  }
  zelPoolSetThreads(0);
  state.SetLabel(std::to_string(all) + " threads");
  return {zelBenchMedian(one), zelBenchMedian(many)};
}

// Droplets of the parallel form (side^2 / 4 of them) on the start-up land of
// side state.range(0): one thread against all cores, after the check that 1,
// 2, 8 and 15 threads leave the same heights, flow and sediment.
static void BM_DropletsParallel(benchmark::State& state) {
  const int n = (int)state.range(0);
  zelBenchErosionLand(n);
  const std::vector<float> land = zelBenchHeights();
  auto reset = [&] {
    zelBenchSetHeights(land);
    zelInitErosionLayers();
    seedTerr = 7;
    zelDropParallel = true;
  };
  const long long drops = (long long)n * n / 4;
  std::vector<float> first;
  bool same = true;
  for (int t : {1, 2, 8, 15}) {
    zelPoolSetThreads(t);
    reset();
    zelHydraulicErosion(drops);
    std::vector<float> now = zelBenchHeights();
    now.insert(now.end(), terrainFlow.data(), terrainFlow.data() + terrainFlow.count());
    now.insert(now.end(), terrainSediment.data(), terrainSediment.data() + terrainSediment.count());
    if (first.empty()) first = now;
    else same = same && std::memcmp(now.data(), first.data(), now.size() * sizeof(float)) == 0;
  }
  const zelBenchPair t = zelBenchOneVsAll(state, reset, [&] { zelHydraulicErosion(drops); });
  state.counters["serial_ms"] = t.serial * 1e3;
  state.counters["threads_ms"] = t.threads * 1e3;
  state.counters["speedup"] = t.serial / t.threads;
  state.counters["same_bytes_1_2_8_15"] = same;
  state.counters["droplets"] = (double)drops;
}
BENCHMARK(BM_DropletsParallel)->Arg(1025)->Arg(2049)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Scree on the start-up land of side state.range(0) with a talus of 10
// degrees (every iteration moves material), per iteration: the one-sweep
// form the module had before (sweep_ms), the rows on one thread (serial_ms)
// and on all cores (threads_ms), and whether all leave the same heights.
static void BM_ScreeRows(benchmark::State& state) {
  const int n = (int)state.range(0), iterations = n > 1000 ? 4 : 20;
  zelBenchErosionLand(n);
  zelTalusAngle = 10;
  const std::vector<float> land = zelBenchHeights();
  std::vector<double> sweeps;
  for (int k = 0; k < 3; k++) {
    double moved;
    zelBenchSetHeights(land);
    sweeps.push_back(zelBenchSeconds([&] { zelScreeSweepReference(iterations, &moved); }));
  }
  const double sweep = zelBenchMedian(sweeps);
  const std::vector<float> sweepHeights = zelBenchHeights();
  bool same = true;
  for (int t : {1, 2, 8, 15}) {
    zelPoolSetThreads(t);
    zelBenchSetHeights(land);
    zelThermalErosion(iterations);
    same = same && zelBenchHeights() == sweepHeights;
  }
  const zelBenchPair t =
      zelBenchOneVsAll(state, [&] { zelBenchSetHeights(land); }, [&] { zelThermalErosion(iterations); });
  state.counters["sweep_ms"] = sweep * 1e3 / iterations;
  state.counters["serial_ms"] = t.serial * 1e3 / iterations;
  state.counters["threads_ms"] = t.threads * 1e3 / iterations;
  state.counters["sweep_over_serial"] = sweep / t.serial;
  state.counters["sweep_over_threads"] = sweep / t.threads;
  state.counters["same_bytes_1_2_8_15"] = same;
}
BENCHMARK(BM_ScreeRows)->Arg(400)->Arg(2049)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
