// Lands larger than the programs' own: the per-vertex time of the batch
// pipeline (start-up script, RAIN_EROSION, every export) at 4097 against 400,
// in one row each, and the shadows and screenshots at those sides. The
// parallel droplet form is measured in bench_erosion.cpp.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <png.h>

#include "app/zelcli.h"
#include "app/zelpng.h"
#include "app/zelstartup.h"
#include "core/zellog.h"
#include "core/zelpool.h"
#include "export/zelexports.h"
#include "script/zelin.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"
#include "terrain/zelshadw.h"
#include "zelbench_land.h"
#include "zelbench_threads.h"

namespace {

std::string benchLog, benchOut;

// The batch start-up at side n in a scratch folder, the shipped scripts from data/.
void startAt(int n) {
  zelBenchLandAt(n);
  zelLogCapture(&benchLog, &benchOut);
  benchLog.clear(), benchOut.clear();
}

// Start-up, RAIN_EROSION and every export at side n; seconds.
double pipelineSeconds(int n) {
  char home[4096];
  if (!getcwd(home, sizeof home)) return 0;
  const std::string dir = "/tmp/zelbench-sizes-" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  if (chdir(dir.c_str()) != 0) return 0;
  double s = zelBenchSeconds([n] {
    startAt(n);
    zelReadInFile("zm_filters.txt", "RAIN_EROSION");
    for (int f = 0; f < zelExportFormatCount; f++)
      zelExportTerrain(zelExportFormats[f], (std::string("out.") + zelExportFormats[f].name).c_str());
  });
  if (chdir(home) != 0) return 0;
  std::filesystem::remove_all(dir);
  zelLogCapture(nullptr, nullptr);
  return s;
}

void BM_PipelinePerVertex(benchmark::State& state) {
  const int big = (int)state.range(0);
  double small = 0, large = 0;
  for (auto _ : state) {
    small = pipelineSeconds(400);
    large = pipelineSeconds(big);
    state.SetIterationTime(large);
  }
  const double perSmall = small / (400.0 * 400.0) * 1e9, perLarge = large / ((double)big * big) * 1e9;
  state.counters["ns_per_vertex_400"] = perSmall;
  state.counters["ns_per_vertex_big"] = perLarge;
  state.counters["ratio"] = perLarge / perSmall;
}
BENCHMARK(BM_PipelinePerVertex)->Arg(1025)->Arg(4097)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// One full shadow computation of the shipped start-up land under the shipped
// sun (DEFAULT_ENVIRONMENT: SunLightPosition 12 -9 8, precision 60, reach 60),
// whose low rays march far, at side state.range(1); one thread against
// state.range(0) threads (0: all cores).
void BM_ShadowsShippedSun(benchmark::State& state) {
  startAt((int)state.range(1));
  std::string log, out;
  zelLogCapture(&log, &out);
  zelBenchSerialVsThreads(
      state, [&] { DL_control[L_SHADOW] = {1, 1, true}, log.clear(), out.clear(); },
      [] { zelTerrainUpdShadows(); });
  state.counters["ns_per_vertex_serial"] = state.counters["serial_ms"] * 1e6 / ((double)zelGridSide() * zelGridSide());
  zelLogCapture(nullptr, nullptr);
}
BENCHMARK(BM_ShadowsShippedSun)->Args({1, 400})->Args({0, 400})->Args({0, 1025})->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// A screenshot written by zelWritePNG (libpng's fast setting) against
// libpng's default setting, on the shipped start-up picture: time and size.
void BM_ScreenshotPng(benchmark::State& state) {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  if (!zelReadPNG(ZEL_BENCH_DATA "/../docs/images/zelmora.png", &w, &h, &rgb)) {
    state.SkipWithError("docs/images/zelmora.png missing");
    return;
  }
  const std::string fast = "/tmp/zelbench-fast-" + std::to_string(getpid()) + ".png";
  std::vector<unsigned char> dflt;
  double fastSec = 0, defaultSec = 0;
  for (auto _ : state) {
    fastSec = zelBenchSeconds([&] { zelWritePNG(fast.c_str(), w, h, rgb.data()); });
    defaultSec = zelBenchSeconds([&] {
      png_image image{};
      image.version = PNG_IMAGE_VERSION;
      image.width = w, image.height = h, image.format = PNG_FORMAT_RGB;
      png_alloc_size_t size = 0;
      png_image_write_get_memory_size(image, size, 0, rgb.data(), 0, nullptr);
      dflt.resize(size);
      png_image_write_to_memory(&image, dflt.data(), &size, 0, rgb.data(), 0, nullptr);
      dflt.resize(size);
    });
    state.SetIterationTime(fastSec);
  }
  state.counters["fast_ms"] = fastSec * 1e3;
  state.counters["default_ms"] = defaultSec * 1e3;
  state.counters["speedup"] = defaultSec / fastSec;
  state.counters["size_ratio"] = (double)std::filesystem::file_size(fast) / dflt.size();
  std::filesystem::remove(fast);
}
BENCHMARK(BM_ScreenshotPng)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
