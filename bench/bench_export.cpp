// Cost of the exports at the 400 build: the whole batch run of the shipped
// island script (start-up scripts, the island, every pending layer completed,
// all seven exports, as `zelmora --batch --run zm_island.txt ISLAND` does it),
// and each export alone on the finished island, the mesh at every vertex.
// The glTF writers' time per vertex on the shipped start-up land at 400 and
// at 4097, side by side with their ratio in one row per writer.
// Files go to a scratch folder that is removed at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/zelcli.h"
#include "app/zelheadless.h"
#include "app/zelstartup.h"
#include "core/zellog.h"
#include "export/zelexports.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"
#include "zelbench_land.h"
#include "zelbench_threads.h"

namespace fs = std::filesystem;

namespace {

// The scratch folder, made the working directory while a benchmark runs.
struct zelBenchFolder {
  fs::path dir, old;
  zelBenchFolder() {
    old = fs::current_path();
    dir = fs::temp_directory_path() / ("zelbench-export-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);
  }
  ~zelBenchFolder() {
    fs::current_path(old);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

zelCliOptions zelIslandRun() {
  zelCliOptions opts;
  opts.batch = true;
  opts.dataDir = ZEL_BENCH_DATA;
  opts.runs.push_back({"zm_island.txt", "ISLAND"});
  return opts;
}

// Start-up, island and its own seven exports, all in one batch run.
void BM_BatchIslandWithAllExports(benchmark::State& state) {
  zelBenchFolder folder;
  std::string logText, outText;
  for (auto _ : state) {
    zelResetState();
    zelClearLayers();
    zelLogCapture(&logText, &outText);
    int status = zelRunBatch(zelIslandRun());
    zelLogCapture(nullptr, nullptr);
    logText.clear();
    outText.clear();
    if (status != 0) state.SkipWithError("the batch run failed");
  }
}
BENCHMARK(BM_BatchIslandWithAllExports)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Builds the island once (exports included), then times one format.
void BM_Export(benchmark::State& state, const zelExportFormat* format) {
  zelBenchFolder folder;
  std::string logText, outText;
  zelLogCapture(&logText, &outText);
  zelResetState();
  zelClearLayers();
  zelRunBatch(zelIslandRun());
  zelExportLod = 1;
  const std::string file = std::string("bench.") + format->name;
  for (auto _ : state) {
    if (!zelExportTerrain(*format, file.c_str())) state.SkipWithError("the export failed");
    outText.clear();
    logText.clear();
  }
  state.counters["bytes"] = (double)fs::file_size(file);
  zelLogCapture(nullptr, nullptr);
}

// The batch start-up land at side n, every layer complete; seconds of the
// fastest of `runs` exports of the format, the mesh at every vertex.
double zelGltfSeconds(const char* format, int n, int runs) {
  zelBenchLandAt(n);
  std::string logText, outText;
  zelLogCapture(&logText, &outText);
  zelExportLod = 1;
  const zelExportFormat& f = *zelFindExportFormat(format);
  zelExportTerrain(f, "warm.glb");  // completes the pending layers, untimed
  double best = 1e30;
  for (int i = 0; i < runs; i++) best = std::min(best, zelBenchSeconds([&] { zelExportTerrain(f, "bench.glb"); }));
  zelLogCapture(nullptr, nullptr);
  return best;
}

void BM_GltfPerVertex(benchmark::State& state, const char* format) {
  zelBenchFolder folder;
  zelBenchPerVertex400And4097(state, [&](int n) { return zelGltfSeconds(format, n, n > 400 ? 2 : 5); });
}
BENCHMARK_CAPTURE(BM_GltfPerVertex, gltf, "gltf")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GltfPerVertex, gltftextured, "gltftextured")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

const bool zelExportBenchmarks = [] {
  for (int i = 0; i < zelExportFormatCount; i++)
    benchmark::RegisterBenchmark(("BM_Export/" + std::string(zelExportFormats[i].name)).c_str(), BM_Export,
                                 &zelExportFormats[i])
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
