// Cost of rebuilding the plant lists with the built-in counts and shapes on a
// 400 x 400 terrain whose heights all suit the kind (every seed grows), with
// no-op graphics hooks: the work done inside the menu or key callback before
// the GL layer compiles the primitives.
#include <benchmark/benchmark.h>

#include <string>

#include "core/zelgfx.h"
#include "core/zellog.h"
#include "terrain/zeldef.h"
#include "vegetation/zelveg.h"
#include "zelbench_land.h"

static void zelBenchVegTerrain() {
  zelResetState();
  zelSetGridSide(ZEL_BENCH_SIDE);
  zelGfxReset();
  for (int u = 0; u < ZEL_BENCH_SIDE; u++)
    for (int v = 0; v < ZEL_BENCH_SIDE; v++)
      terrain[u][v] = {(float)(u - ZEL_BENCH_SIDE / 2), (float)(v - ZEL_BENCH_SIDE / 2), 0.5f};
  zwater = 0.5f;  // lilies: every seed at the water level gets two pads
  zshallows = 0.6f;
  for (int k : {ZELLIST_PINES, ZELLIST_TREES, ZELLIST_CONIFERS}) vegetationGrowth[k] = {1.0f, 0.0f};
}

static void BM_GenTrees(benchmark::State& state) {
  zelBenchVegTerrain();
  std::string log, out;
  zelLogCapture(&log, &out);
  int rec = (int)state.range(0);
  for (auto _ : state) {
    zelGenTrees(vegMaxTrees, vegTreeH, vegTreeR, rec);
    log.clear();
    out.clear();
  }
  zelLogCapture(nullptr, nullptr);
}
BENCHMARK(BM_GenTrees)->Arg(5)->Arg(10)->Unit(benchmark::kMicrosecond);

static void BM_GenAllKinds(benchmark::State& state) {
  zelBenchVegTerrain();
  std::string log, out;
  zelLogCapture(&log, &out);
  for (auto _ : state) {
    zelGenPines(vegMaxPines, vegPineR, vegPineH);
    zelGenTrees(vegMaxTrees, vegTreeH, vegTreeR, vegTreeRec);
    zelGenWLilies(vegMaxLilies, vegLilyH, vegLilyH / 5, vegLilyR, vegLilyR / 2);
    zelGenConifers(vegMaxConifers, vegConifH, vegConifHvar);
    log.clear();
    out.clear();
  }
  zelLogCapture(nullptr, nullptr);
}
BENCHMARK(BM_GenAllKinds)->Unit(benchmark::kMicrosecond);
