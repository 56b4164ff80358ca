// The viewer's rhythm while its layers are computed: the real start-up of the
// viewer (the shipped scripts, zelInit, GLUT's main loop with the timer tick
// and the display callback) at side state.range(0), run until the shadow and
// colour computations the start-up requested are complete. Reported: the
// longest time between the ends of two ticks in that time, the longest shadow
// pass, the last one (which blurs and requests the colours), the longest
// colour pass and frame (the first one, which cuts a large land into its
// chunks, apart), against the tick period. Run under xvfb-run.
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
#include "terrain/zelcolor.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"
#include "terrain/zelshadw.h"

namespace {

using Clock = std::chrono::steady_clock;

int tickWindow = 0;
bool timerArmed = false;

// Longest times of one run, in seconds; written by the wrapped callbacks.
struct TickFigures {
  Clock::time_point lastTickEnd{};
  Clock::time_point started{};
  double gap = 0, shadowPass = 0, shadowLast = 0, colourPass = 0, frame = 0, firstFrame = 0;
  int ticks = 0, frames = 0;
  bool computing = false;
};
TickFigures figures;

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The pass that completes the layer (blur, colour request) apart from the others.
void timedShadowPass() {
  const auto t = Clock::now();
  const bool wasPending = !DL_control[L_SHADOW].completed;
  zelTerrainUpdShadows();
  double& longest = wasPending && DL_control[L_SHADOW].completed ? figures.shadowLast : figures.shadowPass;
  longest = std::max(longest, since(t));
}

void timedColourPass() {
  const auto t = Clock::now();
  zelTerrainUpdateCol();
  figures.colourPass = std::max(figures.colourPass, since(t));
}

// The first frame of a large land also cuts and measures its chunks: apart.
void timedDisplay() {
  const auto t = Clock::now();
  display();
  if (figures.frames++ == 0) figures.firstFrame = since(t);
  else if (figures.computing) figures.frame = std::max(figures.frame, since(t));
}

bool layersPending() { return !DL_control[L_SHADOW].completed || !DL_control[L_COLOR].completed; }

// End of every tick: the gap since the tick before while the layers are
// pending; the loop is left once they are complete (or after two minutes).
void tickEnd() {
  const auto now = Clock::now();
  if (figures.computing && figures.ticks > 0)
    figures.gap = std::max(figures.gap, std::chrono::duration<double>(now - figures.lastTickEnd).count());
  figures.lastTickEnd = now;
  figures.ticks++;
  figures.computing = layersPending();
  if (!figures.computing || since(figures.started) > 120) glutLeaveMainLoop();
}

void BM_TicksWhileLayersCompute(benchmark::State& state) {
  if (!zelBenchWindow(&tickWindow, 800, 600)) {
    state.SkipWithError("no display");
    return;
  }
  const int side = static_cast<int>(state.range(0));
  const std::string home = std::filesystem::current_path();
  const std::string dir = "/tmp/zelbench-ticks-" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  for (auto _ : state) {
    zelBenchViewerStartUp(tickWindow, side, timedDisplay);
    zelRegisterLayer(L_SHADOW, timedShadowPass);
    zelRegisterLayer(L_COLOR, timedColourPass);
    figures = {};
    figures.started = Clock::now();
    figures.computing = layersPending();
    zelLoop = {tickEnd, nullptr};
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    if (!timerArmed) glutTimerFunc(zelTimerPeriod(), zelUpdate, 0);
    timerArmed = true;  // the tick re-arms itself, also across main loops
    glutMainLoop();
    state.SetIterationTime(since(figures.started));
  }
  zelLoop = {nullptr, nullptr};
  zelLogCapture(nullptr, nullptr);
  std::filesystem::current_path(home);
  std::filesystem::remove_all(dir);
  state.counters["tick_period_ms"] = zelTimerPeriod();
  state.counters["longest_gap_ms"] = figures.gap * 1e3;
  state.counters["longest_shadow_pass_ms"] = figures.shadowPass * 1e3;
  state.counters["last_shadow_pass_ms"] = figures.shadowLast * 1e3;
  state.counters["longest_colour_pass_ms"] = figures.colourPass * 1e3;
  state.counters["longest_frame_ms"] = figures.frame * 1e3;
  state.counters["first_frame_ms"] = figures.firstFrame * 1e3;
  state.counters["ticks"] = figures.ticks;
  state.counters["completed"] = !layersPending();
}
BENCHMARK(BM_TicksWhileLayersCompute)->Arg(400)->Arg(4097)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
