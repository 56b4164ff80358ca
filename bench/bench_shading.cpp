// Cost of one full shadow computation and one full colour update on a typical
// 400 x 400 terrain (random heights, smooth noise and hills, heights ~0..5),
// on one thread against 1, 2, 4, 8 threads and all cores. The built-in sun
// used here is steep and ends most rays at once: bench_sizes.cpp times the
// shipped sun on the shipped land.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/zelcli.h"
#include "app/zelstartup.h"

#include "core/zelinterpol.h"
#include "core/zellog.h"
#include "core/zelpool.h"
#include "core/zelrng.h"
#include "support/zelshadowref.h"
#include "terrain/zelcolor.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"
#include "terrain/zelshadw.h"
#include "zelbench_land.h"
#include "zelbench_threads.h"

// Builds the terrain without the generation module so the figures do not move
// with it: white noise 0..1, cosine-blended lattice noise of spacing 40 and
// amplitude 2.5, and a few round hills; normals by central differences.
static void zelBenchTerrain() {
  zelResetState();
  zelSetGridSide(ZEL_BENCH_SIDE);
  uint32_t seed = 7;
  const int L = 40;
  static float lattice[ZEL_BENCH_SIDE / 40 + 2][ZEL_BENCH_SIDE / 40 + 2];
  for (auto& row : lattice)
    for (float& h : row) h = rndf(&seed, 2.5f);
  const float hills[4][3] = {{120, 150, 2.0f}, {260, 90, 1.5f}, {300, 300, 2.2f}, {80, 320, 1.2f}};
  for (int u = 0; u < ZEL_BENCH_SIDE; u++)
    for (int v = 0; v < ZEL_BENCH_SIDE; v++) {
      float fu = (float)(u % L) / L, fv = (float)(v % L) / L;
      int a = u / L, b = v / L;
      float h = zelCosineInterpolate(zelCosineInterpolate(lattice[a][b], lattice[a + 1][b], fu),
                                     zelCosineInterpolate(lattice[a][b + 1], lattice[a + 1][b + 1], fu), fv);
      for (const auto& k : hills) {
        double r2 = ((u - k[0]) * (u - k[0]) + (v - k[1]) * (v - k[1])) / 900.0;
        h += (float)(k[2] * std::exp(-r2));
      }
      terrain[u][v] = {(float)(u - ZEL_BENCH_SIDE / 2), (float)(v - ZEL_BENCH_SIDE / 2), h + rndf(&seed, 0.3f)};
      terrainCol[u][v] = {0, 0, 0, 1};
    }
  for (int u = 0; u < ZEL_BENCH_SIDE; u++)
    for (int v = 0; v < ZEL_BENCH_SIDE; v++) {
      int u0 = u > 0 ? u - 1 : u, u1 = u < ZEL_BENCH_SIDE - 1 ? u + 1 : u;
      int v0 = v > 0 ? v - 1 : v, v1 = v < ZEL_BENCH_SIDE - 1 ? v + 1 : v;
      float dx = (terrain[u1][v].z - terrain[u0][v].z) / (u1 - u0);
      float dy = (terrain[u][v1].z - terrain[u][v0].z) / (v1 - v0);
      terrainNorm[u][v] = vNormalize(vVect(-dx, -dy, 1.0f));
    }
  zelHmax = 0, zelHmin = 0;
  for (zelv3& p : terrain.cells()) {
    if (p.z > zelHmax) zelHmax = p.z;
    if (p.z < zelHmin) zelHmin = p.z;
  }
  for (auto& c : DL_control) c = {1, 1, true};
}

static void BM_ShadowsFull(benchmark::State& state) {
  std::string logText, outText;
  zelBenchTerrain();
  zelShadowsPrec = 60.0f;
  zelShadowMaxDist = 50.0f;
  zelLogCapture(&logText, &outText);
  // The pass of counter 1 with stride 1 covers rows 1..ZEL_BENCH_SIDE-1 and does not
  // complete, so no colour request is timed with it.
  zelBenchSerialVsThreads(
      state, [&] { DL_control[L_SHADOW] = {1, 1, true}, logText.clear(), outText.clear(); },
      [] {
        zelTerrainUpdShadows();
        benchmark::DoNotOptimize(terrainShdw);
      });
  zelLogCapture(nullptr, nullptr);
}
ZEL_BENCH_THREAD_ROWS(BM_ShadowsFull);

// Four height bands and six deposition maps; shadows on.
static void zelBenchColourTables() {
  const zelColorLayer bands[4] = {{0.3f, 0.8f, 0.7f, 0.4f, 1}, {1.5f, 0.2f, 0.6f, 0.1f, 1},
                                  {3.0f, 0.5f, 0.4f, 0.3f, 1}, {4.0f, 1, 1, 1, 1}};
  for (int i = 0; i < 4; i++) terrainColorLayers[i] = bands[i];
  currTColorLayers = 4;
  for (int m = 0; m < 6; m++)
    zelDepMaps[m] = {{0, 0, 1}, 5.0f * m, 5.0f * m + 20, 10, 0.2f, 0.5f * m, 0.5f * m + 3,
                     0.1f * m, 0.5f, 0.2f};
  currdepmaps = 6;
}

static void BM_ColoursFull(benchmark::State& state) {
  std::string logText, outText;
  zelBenchTerrain();
  zelBenchColourTables();
  for (float& s : terrainShdw.cells()) s = 0.3f;
  zelLogCapture(&logText, &outText);
  // Counter 0 with stride 1 recomputes every vertex and completes.
  zelBenchSerialVsThreads(
      state, [&] { DL_control[L_COLOR] = {0, 1, false}, logText.clear(), outText.clear(); },
      [] {
        zelTerrainUpdateCol();
        benchmark::DoNotOptimize(terrainCol);
      });
  zelLogCapture(nullptr, nullptr);
}
ZEL_BENCH_THREAD_ROWS(BM_ColoursFull);

// The shadow march's height sampling before and after it was made inline and
// typed float/double per step: the frozen copy of the old march
// (tests/support/zelshadowref.h) against the module's pass, on the shipped
// start-up land under the shipped sun (SunLightPosition 12 -9 8, precision 60,
// reach 60), at sides 400 and 2049, on state.range(0) threads (0: all cores).
// Both compute rows 1 .. side-1 pass by pass, as the viewer's ticks do: the
// passes 1 .. stride of a computation (the land's own stride, no completion
// work); same_bits says whether they gave the same layer.
static void zelBenchShippedLand(int side) { zelBenchLandAt(side); }

static void BM_ShadowSamplingBeforeAfter(benchmark::State& state) {
  const int threads = state.range(0) > 0 ? (int)state.range(0) : zelPoolDefaultThreads(), side = (int)state.range(1);
  zelBenchShippedLand(side);
  std::string log, out;
  zelLogCapture(&log, &out);
  std::vector<float> before((size_t)side * side, 0.0f);
  const int setting = DL_control[L_SHADOW].maxPass, stride = zelLayerStride(L_SHADOW);
  // The old pass: its ray set-up (the plant ceiling scanned on one thread),
  // then the rows of the pass on the pool.
  auto oldMarch = [&] {
    for (int pass = 1; pass <= stride; pass++) {
      const zelref::Ray ray = zelref::makeRay();
      const int rows = (side - 1 - pass) / stride + 1;
      zelParallelFor(rows * side, 64, [&](int k0, int k1) {
        for (int k = k0; k < k1; k++) {
          const int u = pass + k / side * stride, v = k % side;
          before[(size_t)u * side + v] = zelref::march(ray, u, v);
        }
      });
    }
  };
  auto newMarch = [&] {
    for (int pass = 1; pass <= stride; pass++) {
      DL_control[L_SHADOW] = {pass, setting, false};
      zelTerrainUpdShadows();
    }
  };
  zelPoolSetThreads(threads);
  std::vector<double> oldTimes, newTimes;
  for (auto _ : state) {
    oldTimes.push_back(zelBenchSeconds(oldMarch));
    terrainShdw.clear();
    const double t = zelBenchSeconds(newMarch);
    newTimes.push_back(t);
    state.SetIterationTime(t);
    log.clear(), out.clear();
  }
  zelPoolSetThreads(0);
  bool same = true;
  for (int k = side; k < side * side && same; k++) same = std::memcmp(&before[k], &terrainShdw.data()[k], sizeof(float)) == 0;
  const double o = zelBenchMedian(oldTimes), n = zelBenchMedian(newTimes);
  state.counters["before_ms"] = o * 1e3;
  state.counters["after_ms"] = n * 1e3;
  state.counters["speedup"] = n > 0 ? o / n : 0;
  state.counters["ns_per_vertex_after"] = n * 1e9 / ((double)side * side);
  state.counters["same_bits"] = same;
  state.counters["passes"] = stride;
  state.SetLabel(std::to_string(threads) + " threads");
  zelLogCapture(nullptr, nullptr);
}
BENCHMARK(BM_ShadowSamplingBeforeAfter)
    ->Args({1, 400})
    ->Args({0, 400})
    ->Args({1, 2049})
    ->Args({0, 2049})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
