// The viewer's frames while a natural land picked from the script library is
// made: the real start-up at side state.range(0) (the shipped scripts, its
// layers completed), then the land of zm_natural.txt number range(1) picked
// as the library's entry picks it, run at once on the frame loop (range(2)
// 0: how every pick ran before) or off it (1: in slices between frames, as
// the viewer now runs it). Reported: the longest gap between two drawn
// frames until the script has ended, and until the shadows and colours it
// asked for are complete too, with the script's wall time. Run under
// xvfb-run, one row per process (GLUT starts afresh after its loop returns):
//   --benchmark_filter='NaturalPickFrameGap/1025/0/1$'.
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "app/zelcli.h"
#include "app/zelgfx_gl.h"
#include "app/zelinit_gl.h"
#include "app/zelloop_gl.h"
#include "app/zelstartup.h"
#include "core/zellog.h"
#include "glbench_window.h"
#include "render/zellod.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"
#include "ui/zeljob.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const kLands[] = {"ALPINE_RANGE", "NATURAL_ISLAND", "CANYON_PLATEAU", "ROLLING_HILLS", "BADLANDS"};

// What one run saw, written by the wrapped callbacks.
struct PickFigures {
  Clock::time_point lastFrame{}, picked{}, scriptEnded{};
  bool pickDone = false, scriptOver = false, layersOver = false;
  double gapScript = 0, gapLayers = 0;
  int frames = 0;
  std::string land;
};
PickFigures pick;

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

bool layersPending() { return !DL_control[L_SHADOW].completed || !DL_control[L_COLOR].completed; }

void timedDisplay() {
  display();
  const auto now = Clock::now();
  if (pick.pickDone && !pick.layersOver) {
    const double gap = std::chrono::duration<double>(now - pick.lastFrame).count();
    if (!pick.scriptOver) pick.gapScript = std::max(pick.gapScript, gap);
    pick.gapLayers = std::max(pick.gapLayers, gap);
    pick.frames++;
  }
  pick.lastFrame = now;
}

void tickEnd() {
  if (!pick.pickDone) {
    if (pick.frames == 0 && pick.lastFrame == Clock::time_point{}) return;  // a frame first
    pick.pickDone = true;
    pick.picked = Clock::now();
    zelJobRunScripts({{"zm_natural.txt", pick.land}}, true, nullptr);
    return;
  }
  if (!pick.scriptOver && !zelJobRunning()) {
    pick.scriptOver = true;
    pick.scriptEnded = Clock::now();
  }
  if (pick.scriptOver && !layersPending()) pick.layersOver = true;
  if (pick.layersOver || since(pick.picked) > 300) glutLeaveMainLoop();
}

void BM_NaturalPickFrameGap(benchmark::State& state) {
  int window = 0;
  if (!zelBenchWindow(&window, 800, 600)) {
    state.SkipWithError("no display");
    return;
  }
  const int side = static_cast<int>(state.range(0));
  const bool offTheLoop = state.range(2) == 1;
  const std::string home = std::filesystem::current_path();
  const std::string dir = "/tmp/zelbench-pick-" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  std::string logText, outText;
  for (auto _ : state) {
    zelLogCapture(&logText, &outText);
    zelBenchViewerStartUp(window, side, timedDisplay);
    zelCompletePendingLayers();
    pick = {};
    pick.land = kLands[state.range(1)];
    zelJobOnRunning = nullptr;
    if (offTheLoop) zelLoopInstallJobs();
    zelLoop = {tickEnd, nullptr};
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    glutTimerFunc(zelTimerPeriod(), zelUpdate, 0);  // GLUT forgets its timers when its loop returns
    glutMainLoop();
    state.SetIterationTime(since(pick.picked));
  }
  zelLoop = {nullptr, nullptr};
  zelJobOnRunning = nullptr;
  zelLogCapture(nullptr, nullptr);
  std::filesystem::current_path(home);
  std::filesystem::remove_all(dir);
  state.SetLabel(pick.land + (offTheLoop ? " off the frame loop" : " at once"));
  state.counters["longest_gap_script_ms"] = pick.gapScript * 1e3;
  state.counters["longest_gap_layers_ms"] = pick.gapLayers * 1e3;
  state.counters["script_s"] = std::chrono::duration<double>(pick.scriptEnded - pick.picked).count();
  state.counters["frames"] = pick.frames;
}
BENCHMARK(BM_NaturalPickFrameGap)
    ->ArgsProduct({{1025, 2049}, {0, 1, 2, 3, 4}, {0, 1}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
