// Cost of the two exports that grew fastest with the side: the OBJ mesh at
// 2049, on one thread beside the worker pool (same bytes), and the ambient-
// occlusion mask's time per vertex at 400 beside 4097, with their ratio (the
// horizon is sought up to a fixed world distance, so the ratio stays near 1).
// Both on the shipped start-up land; files go to a scratch folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "core/zellog.h"
#include "export/zelexports.h"
#include "export/zelmasks.h"
#include "export/zelmesh.h"
#include "terrain/zeldistrib.h"
#include "zelbench_land.h"
#include "zelbench_threads.h"

namespace fs = std::filesystem;

namespace {

// The start-up land at side n with its colour and shadow layers complete.
void zelBenchFinishedLand(int n) {
  zelBenchLandAt(n);
  std::string log, out;
  zelLogCapture(&log, &out);
  zelCompletePendingLayers();
  zelLogCapture(nullptr, nullptr);
}

void BM_ObjThreads(benchmark::State& state) {
  const fs::path file = fs::temp_directory_path() / ("zelbench-obj-" + std::to_string(getpid()) + ".obj");
  zelBenchFinishedLand(2049);
  std::string why;
  zelBenchSerialVsThreads(state, [] {}, [&] {
    if (!zelExportOBJ(file.c_str(), 1, false, &why)) state.SkipWithError(why.c_str());
  });
  state.counters["bytes"] = (double)fs::file_size(file);
  fs::remove(file);
}
BENCHMARK(BM_ObjThreads)->Arg(4)->Arg(0)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

double zelAoSeconds(int n, int runs) {
  zelBenchFinishedLand(n);
  double best = 1e30;
  for (int i = 0; i < runs; i++)
    best = std::min(best, zelBenchSeconds([] { benchmark::DoNotOptimize(zelAmbientOcclusionMask()); }));
  return best;
}

void BM_AoPerVertex(benchmark::State& state) {
  zelBenchPerVertex400And4097(state, [](int n) { return zelAoSeconds(n, n > 400 ? 1 : 5); });
}
BENCHMARK(BM_AoPerVertex)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
