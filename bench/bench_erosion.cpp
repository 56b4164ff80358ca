// Droplet and thermal erosion on the shipped start-up land of the 400 build:
// droplets per second (the aim: 200 000 droplets in under a second), thermal
// iterations per second, and the figures of one strong run: pits and mean
// slope before and after, the share of droplets and water leaving the grid,
// and the mass balance of the droplets.
#include <benchmark/benchmark.h>

#include <unistd.h>  // chdir, getcwd

#include <cmath>
#include <cstring>
#include <string>

#include "core/zellog.h"
#include "script/zelin.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"
#include "terrain/zellayers.h"
#include "terrain/zelerode.h"

static zelv3 shippedLand[MAXTERR][MAXTERR];
static std::string benchLog, benchOut;

// Runs the start-up script in data/ once and keeps its land.
static void zelBenchShippedLand() {
  static bool built = false;
  if (!built) {
    zelLogCapture(&benchLog, &benchOut);
    zelResetState();
    zelClearLayers();
    zelRegisterTerrainLayers();
  zelInitDistribModule();
    char home[4096];
    if (!getcwd(home, sizeof home) || chdir(ZEL_BENCH_DATA) != 0) return;
    zelReadInFile("zm_main.txt", "INIT");
    if (chdir(home) != 0) return;
    zelLogCapture(nullptr, nullptr);
    std::memcpy(shippedLand, terrain.data(), terrain.bytes());
    built = true;
  }
  std::memcpy(terrain.data(), shippedLand, terrain.bytes());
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
    benchmark::DoNotOptimize(terrain[MAXTERR / 2][MAXTERR / 2].z);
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
    const zelDropStats r = zelLastDropRun;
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
    state.counters["thermal_iterations"] = zelLastThermalRun.iterations;
  }
}
BENCHMARK(BM_ErosionFigures)->Iterations(1)->Unit(benchmark::kMillisecond);
