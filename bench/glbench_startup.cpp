// Start-up time of the real program: from launch to the saved picture of
// `zelmora --screenshot` (the first full-detail frame with every layer
// complete), run in a fresh copy of data/, on one worker thread
// (ZEL_THREADS=1) against the machine's count, side by side. Needs the X
// display the benchmark runs under (xvfb-run); each round starts the program
// twice, so the figures include its whole start-up and the first ticks.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/zelpool.h"
#include "zelbench_threads.h"

namespace {

namespace fs = std::filesystem;

fs::path dataFolder() { return fs::path(__FILE__).parent_path().parent_path() / "data"; }

// Runs `binary --screenshot shot.png` in dir; seconds from fork to exit, or
// -1 when the program failed or left no picture.
double runOnce(const std::string& binary, const fs::path& dir, const char* threads) {
  fs::remove(dir / "shot.png");
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0), dup2(null, 1), dup2(null, 2);
    if (threads)
      setenv("ZEL_THREADS", threads, 1);
    else
      unsetenv("ZEL_THREADS");
    execl(binary.c_str(), binary.c_str(), "--screenshot", "shot.png", (char*)nullptr);
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && fs::exists(dir / "shot.png");
  return ok ? s : -1;
}

void BM_StartupToPicture(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) return state.SkipWithError("no X display (run under xvfb-run)");
  const int size = (int)state.range(0);
  const std::string binary = size == 400 ? ZEL_BIN_400 : size == 200 ? ZEL_BIN_200 : ZEL_BIN_100;
  char pattern[] = "/tmp/zelstartup.XXXXXX";
  if (!mkdtemp(pattern)) return state.SkipWithError("no scratch folder");
  const fs::path dir = pattern;
  fs::copy(dataFolder(), dir, fs::copy_options::recursive);
  std::vector<double> serial, threaded;
  for (auto _ : state) {
    double s = runOnce(binary, dir, "1"), p = runOnce(binary, dir, nullptr);
    if (s < 0 || p < 0) {
      state.SkipWithError("the program failed or saved no picture");
      break;
    }
    serial.push_back(s);
    threaded.push_back(p);
    state.SetIterationTime(p);
  }
  fs::remove_all(dir);
  double s = zelBenchMedian(serial), p = zelBenchMedian(threaded);
  state.counters["serial_ms"] = s * 1e3;
  state.counters["threads_ms"] = p * 1e3;
  state.counters["speedup"] = p > 0 ? s / p : 0;
  state.SetLabel("side " + std::to_string(size) + ", " + std::to_string(zelPoolDefaultThreads()) +
                 " threads against 1");
}
BENCHMARK(BM_StartupToPicture)->Arg(400)->Arg(200)->Arg(100)->Iterations(7)->UseManualTime()->Unit(
    benchmark::kMillisecond);

}  // namespace
