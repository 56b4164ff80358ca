// Cost of the generation steps on a 400 x 400 grid: noise plus value-noise
// smoothing, a normals plus weights update, and shore erosion over a typical
// terrain, the latter with its per-perturbation report lines going to a test
// capture, /dev/null, a regular file and a pseudo-terminal.
#include <benchmark/benchmark.h>

#include <fcntl.h>   // open, posix_openpt
#include <unistd.h>  // dup, dup2, read, close, ftruncate

#include <cstdio>
#include <cstdlib>  // grantpt, unlockpt, ptsname
#include <cstring>
#include <string>
#include <thread>

#include "core/zellog.h"
#include "terrain/zeldef.h"
#include "terrain/zelnoise.h"
#include "terrain/zelnormals.h"
#include "terrain/zelpert.h"
#include "terrain/zeltfil.h"
#include "zelbench_threads.h"
#include "zelbench_land.h"

static zelv3 benchTerrain[ZEL_BENCH_SIDE][ZEL_BENCH_SIDE];
static zelv3 benchNormals[ZEL_BENCH_SIDE][ZEL_BENCH_SIDE];

// Random heights, value noise of wavelength 16 and five broad hills; normals
// computed; water at the default 0.2. Built once, copied in before each run.
static void zelBenchBuildTerrain() {
  static bool built = false;
  if (built) return;
  std::string logText, outText;
  zelLogOpen("/dev/null");  // as in the program: the log is open, stdout fully buffered
  zelLogCapture(&logText, &outText);
  zelResetState();
  zelSetGridSide(ZEL_BENCH_SIDE);
  for (int u = 0; u < ZEL_BENCH_SIDE; u++)
    for (int v = 0; v < ZEL_BENCH_SIDE; v++) terrain[u][v] = {(float)(u - ZEL_BENCH_SIDE / 2), (float)(v - ZEL_BENCH_SIDE / 2), 0};
  zelTerrainInitRandom();
  zelTerrainInterpolNoise(16);
  zelPertMag = 1.5f;
  const int hills[5][2] = {{80, 90}, {300, 120}, {200, 200}, {120, 320}, {330, 330}};
  for (const auto& h : hills) zelTerrainPerturbate(h[0], h[1], 120, 120, PERT_HILL);
  zelComputeTerrainNormals();
  zelLogCapture(nullptr, nullptr);
  std::memcpy(benchTerrain, terrain.data(), terrain.bytes());
  std::memcpy(benchNormals, terrainNorm.data(), terrainNorm.bytes());
  built = true;
}

static void zelBenchRestore() {
  std::memcpy(terrain.data(), benchTerrain, terrain.bytes());
  std::memcpy(terrainNorm.data(), benchNormals, terrainNorm.bytes());
}

static void BM_NoiseInterpolate16(benchmark::State& state) {
  zelBenchBuildTerrain();
  zelBenchRestore();
  for (auto _ : state) {
    seedTerr = 7;
    zelTerrainInitRandom();
    zelTerrainInterpolNoise(16);
    benchmark::DoNotOptimize(terrain[ZEL_BENCH_SIDE / 2][ZEL_BENCH_SIDE / 2].z);
  }
}
BENCHMARK(BM_NoiseInterpolate16)->Unit(benchmark::kMillisecond);

static void BM_NormalsAndWeights(benchmark::State& state) {
  zelBenchBuildTerrain();
  zelBenchRestore();
  std::string logText, outText;
  zelLogCapture(&logText, &outText);
  zelBenchSerialVsThreads(
      state, [&] { logText.clear(), outText.clear(); },
      [] {
        zelComputeTerrainNormals();
        zelTerrainUpdateWeights();
        benchmark::DoNotOptimize(zelMaxImportance);
      });
  zelLogCapture(nullptr, nullptr);
}
ZEL_BENCH_THREAD_ROWS(BM_NormalsAndWeights);

// Points standard output (fd 1) at another file while alive.
class ZelStdoutTo {
 public:
  explicit ZelStdoutTo(int fd) {
    std::fflush(stdout);
    saved = dup(1);
    dup2(fd, 1);
  }
  ~ZelStdoutTo() {
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
  }

 private:
  int saved;
};

// A pseudo-terminal whose master side is drained by a thread, so the slave
// behaves like an interactive terminal that keeps up with the output.
class ZelPty {
 public:
  ZelPty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    slave = open(ptsname(master), O_WRONLY | O_NOCTTY);
    drain = std::thread([this] {
      char buf[1 << 16];
      while (read(master, buf, sizeof buf) > 0) {
      }
    });
  }
  ~ZelPty() {
    if (slave >= 0) close(slave);
    if (drain.joinable()) drain.join();  // read returns an error once the slave is closed
    if (master >= 0) close(master);
  }
  int slave = -1;

 private:
  int master = -1;
  std::thread drain;
};

enum ZelSink { SINK_CAPTURE, SINK_DEVNULL, SINK_FILE, SINK_PTY, SINK_PTY_LINEBUF };

static void zelShoreRun(benchmark::State& state, int fd, bool truncate) {
  float par[ZEL_MAX_TFPAR] = {1.0f, 4.0f, 0, 0};
  for (auto _ : state) {
    state.PauseTiming();
    zelBenchRestore();
    if (truncate) ftruncate(fd, 0), lseek(fd, 0, SEEK_SET);
    state.ResumeTiming();
    zelApplyTerrainFilter(TF_SHORE, par);
    std::fflush(stdout);
  }
}

static void BM_ShoreErosion(benchmark::State& state) {
  zelBenchBuildTerrain();
  ZelSink sink = (ZelSink)state.range(0);
  if (sink == SINK_CAPTURE) {
    std::string logText, outText;
    zelLogCapture(&logText, &outText);
    float par[ZEL_MAX_TFPAR] = {1.0f, 4.0f, 0, 0};
    size_t bytes = 0;
    for (auto _ : state) {
      state.PauseTiming();
      zelBenchRestore();
      outText.clear();
      state.ResumeTiming();
      zelApplyTerrainFilter(TF_SHORE, par);
      bytes = outText.size();
    }
    zelLogCapture(nullptr, nullptr);
    state.counters["report_bytes"] = (double)bytes;
    state.SetLabel("capture to string");
    return;
  }
  if (sink == SINK_PTY || sink == SINK_PTY_LINEBUF) {
    ZelPty pty;
    if (pty.slave < 0) return state.SkipWithError("no pseudo-terminal");
    ZelStdoutTo redirect(pty.slave);
    static char fullBuffer[1 << 16];
    if (sink == SINK_PTY_LINEBUF) setvbuf(stdout, nullptr, _IOLBF, 0);  // what a default tty stdout does
    zelShoreRun(state, pty.slave, false);
    std::fflush(stdout);
    if (sink == SINK_PTY_LINEBUF) setvbuf(stdout, fullBuffer, _IOFBF, sizeof fullBuffer);
    state.SetLabel(sink == SINK_PTY ? "pseudo-terminal, 64 KiB buffer" : "pseudo-terminal, line buffered");
    return;
  }
  const char* path = sink == SINK_DEVNULL ? "/dev/null" : "/tmp/zel_bench_shore_out.txt";
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return state.SkipWithError("cannot open the sink");
  {
    ZelStdoutTo redirect(fd);
    zelShoreRun(state, fd, sink == SINK_FILE);
  }
  close(fd);
  if (sink == SINK_FILE) std::remove(path);
  state.SetLabel(sink == SINK_DEVNULL ? "/dev/null" : "regular file");
}
BENCHMARK(BM_ShoreErosion)
    ->Arg(SINK_CAPTURE)->Arg(SINK_DEVNULL)->Arg(SINK_FILE)->Arg(SINK_PTY)->Arg(SINK_PTY_LINEBUF)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
