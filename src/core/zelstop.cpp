// zelstop: the stop request, the progress of the running command and the
// yield hook (see zelstop.h).
#include "core/zelstop.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>

#include "core/zelpool.h"  // zelPoolInsideLoop: no yield inside a loop's range

namespace {

// The stop request and the progress, written by the script's thread (the
// share also by pool workers) and by a signal handler (the request), read by
// the viewer's progress display.
struct zelStopState {
  std::atomic<bool> requested{false};
  std::atomic<double> share{0.0};
  std::atomic<zelStopYieldFn> yield{nullptr};
  std::mutex nameLock;  // guards command and startedMs
  char command[ZEL_PROGRESS_NAME_LEN] = "";
  double startedMs = 0.0;
};
zelStopState zelStops;

}  // namespace

void zelStopRequest() { zelStops.requested.store(true, std::memory_order_relaxed); }
bool zelStopRequested() { return zelStops.requested.load(std::memory_order_relaxed); }
void zelStopClear() { zelStops.requested.store(false, std::memory_order_relaxed); }

double zelStopClockMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

bool zelStopPoint() {
  if (zelStopYieldFn fn = zelStops.yield.load(std::memory_order_relaxed); fn && !zelPoolInsideLoop()) fn();
  return zelStopRequested();
}

bool zelStopPoint(double share) {
  zelStops.share.store(share < 0.0 ? 0.0 : share > 1.0 ? 1.0 : share, std::memory_order_relaxed);
  return zelStopPoint();
}

void zelProgressBegin(const char* command) {
  std::lock_guard<std::mutex> lock(zelStops.nameLock);
  std::strncpy(zelStops.command, command, ZEL_PROGRESS_NAME_LEN - 1);
  zelStops.command[ZEL_PROGRESS_NAME_LEN - 1] = '\0';
  zelStops.startedMs = zelStopClockMs();
  zelStops.share.store(0.0, std::memory_order_relaxed);
}

zelCommandProgress zelProgressNow() {
  zelCommandProgress p;
  std::lock_guard<std::mutex> lock(zelStops.nameLock);
  std::memcpy(p.command, zelStops.command, sizeof p.command);
  p.startedMs = zelStops.startedMs;
  p.share = zelStops.share.load(std::memory_order_relaxed);
  return p;
}

void zelStopSetYield(zelStopYieldFn fn) { zelStops.yield.store(fn, std::memory_order_relaxed); }
