// The real batch program at large sides, as the table of docs/sizes.md gives
// it: `zelmora --size N --batch` on the shipped start-up in a scratch folder,
// with no export, with the six exports of that table (16-bit PNG, raw and EXR
// height maps, colour and normal maps, OBJ mesh at every vertex), or with all
// nineteen formats at `--export-lod 2`. Each row reports the wall time, the
// peak resident memory of the program, its processor time over the wall time
// (the cores it actually had) and the load average when it started, so a
// figure can be read against how busy the machine was.
// The 8193 rows (minutes, 6 GB of memory, 8 GB of files) run only with
// ZEL_BENCH_8193=1 in the environment.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "export/zelexports.h"

namespace {

namespace fs = std::filesystem;

enum zelBatchExports { kNoExport = 0, kTableSix = 1, kAllNineteen = 2 };

// The export options of a run (files named out.FORMAT).
std::vector<std::string> exportArgs(int which) {
  static const char* const six[] = {"heightmap", "heightraw", "heightexr", "colormap", "normalmap", "obj"};
  std::vector<std::string> args;
  if (which == kTableSix)
    for (const char* f : six) args.insert(args.end(), {"--export", f, std::string("out.") + f});
  if (which == kAllNineteen) {
    args.insert(args.end(), {"--export-lod", "2"});
    for (int f = 0; f < zelExportFormatCount; f++)
      args.insert(args.end(), {"--export", zelExportFormats[f].name, std::string("out.") + zelExportFormats[f].name});
  }
  return args;
}

struct zelBatchRun {
  double seconds = -1, cpuSeconds = 0, peakBytes = 0;
};

// Runs the program in dir with args; -1 seconds when it failed.
zelBatchRun runBatch(const fs::path& dir, const std::vector<std::string>& args) {
  std::vector<char*> argv = {const_cast<char*>(ZEL_BIN_400)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0), dup2(null, 1), dup2(null, 2);
    execv(ZEL_BIN_400, argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage use = {};
  zelBatchRun run;
  if (pid < 0 || wait4(pid, &status, 0, &use) != pid) return run;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  run.cpuSeconds = (double)use.ru_utime.tv_sec + use.ru_stime.tv_sec + 1e-6 * (use.ru_utime.tv_usec + use.ru_stime.tv_usec);
  run.peakBytes = 1024.0 * (double)use.ru_maxrss;
  return run;
}

void BM_BatchProgramAtSide(benchmark::State& state) {
  const int side = (int)state.range(0), which = (int)state.range(1);
  char pattern[] = "/tmp/zelbatchsides.XXXXXX";
  if (!mkdtemp(pattern)) return state.SkipWithError("no scratch folder");
  const fs::path dir = pattern;
  std::vector<std::string> args = {"--size", std::to_string(side), "--batch", "--data", ZEL_BENCH_DATA};
  for (const std::string& a : exportArgs(which)) args.push_back(a);
  double load = 0;
  getloadavg(&load, 1);
  zelBatchRun run;
  for (auto _ : state) {
    run = runBatch(dir, args);
    if (run.seconds < 0) break;
    state.SetIterationTime(run.seconds);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  if (run.seconds < 0) return state.SkipWithError("the batch run failed");
  state.counters["seconds"] = run.seconds;
  state.counters["peak_MiB"] = run.peakBytes / (1 << 20);
  state.counters["cores_used"] = run.cpuSeconds / run.seconds;
  state.counters["load_at_start"] = load;
}

void batchSides(benchmark::internal::Benchmark* b) {
  for (int side : {1025, 4097})
    for (int which : {kNoExport, kTableSix}) b->Args({side, which});
  if (std::getenv("ZEL_BENCH_8193")) b->Args({8193, kNoExport})->Args({8193, kTableSix})->Args({8193, kAllNineteen});
}
BENCHMARK(BM_BatchProgramAtSide)
    ->ArgNames({"side", "exports"})
    ->Apply(batchSides)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
