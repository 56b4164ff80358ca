// zeljob: a script run in slices between frames, on a copy of the land (see
// zeljob.h). The job's stack is a mapping of its own; ucontext switches to it
// and back on the one thread of the frame loop.
#include "ui/zeljob.h"

#include <sys/mman.h>
#include <ucontext.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>  // std::bad_alloc
#include <thread>

#include "core/zellog.h"
#include "core/zelpool.h"   // the band hook: long loops yield between bands
#include "core/zelstop.h"
#include "render/zelenv.h"  // zelInitEnv after a library script
#include "script/zelin.h"   // zelReadInFile, zelScript (kept when a job is stopped)
#include "terrain/zellandcopy.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>  // stack switches told to AddressSanitizer
#define ZEL_ASAN_FIBERS 1
#endif

void (*zelJobOnRunning)(bool running) = nullptr;

namespace {

constexpr size_t ZEL_JOB_STACK_BYTES = size_t{16} << 20;  // mapped lazily: only touched pages cost
constexpr int ZEL_JOB_COPY_ROWS = 64;                     // rows of the land copied between two safe points

// The job in flight, written by zelJobStart, the slices and the job itself
// (which runs only inside a slice), read by the progress display.
struct zelJobState {
  bool running = false;     // from zelJobStart to the end of `after`
  bool inJob = false;       // the job's stack is the one running
  bool copyInUse = false;  // the copy is made and in use: switches exchange it
  bool finished = false;    // the body has returned
  double sliceEndMs = 0.0;
  std::thread::id frameThread;  // the thread that slices the job
  ucontext_t frameCtx{}, jobCtx{};
  void* stack = nullptr;
  zelJobOrder order;
  zelLandCopy other;             // the land and settings of the side not running
  zelSettings start;          // the settings when the job's copy was made
  zelScriptState scriptNames; // the master parser's names before the job
#ifdef ZEL_ASAN_FIBERS
  void* fake = nullptr;
  const void* frameStackBottom = nullptr;
  size_t frameStackSize = 0;
#endif
};
zelJobState zelJob;

// Switches to the other stack; `toJob` says which.
void zelJobSwitch(bool toJob) {
#ifdef ZEL_ASAN_FIBERS
  if (toJob) {
    __sanitizer_start_switch_fiber(&zelJob.fake, zelJob.stack, ZEL_JOB_STACK_BYTES);
  } else {
    __sanitizer_start_switch_fiber(zelJob.finished ? nullptr : &zelJob.fake, zelJob.frameStackBottom,
                                   zelJob.frameStackSize);
  }
#endif
  if (toJob)
    swapcontext(&zelJob.frameCtx, &zelJob.jobCtx);
  else
    swapcontext(&zelJob.jobCtx, &zelJob.frameCtx);
#ifdef ZEL_ASAN_FIBERS
  if (toJob)
    __sanitizer_finish_switch_fiber(zelJob.fake, nullptr, nullptr);
  else
    __sanitizer_finish_switch_fiber(zelJob.fake, &zelJob.frameStackBottom, &zelJob.frameStackSize);
#endif
}

// The safe points' and bands' hook: back to the frame loop once the slice is used.
void zelJobYieldIfDue() {
  if (!zelJob.inJob || std::this_thread::get_id() != zelJob.frameThread) return;
  if (zelStopClockMs() < zelJob.sliceEndMs) return;
  zelJobSwitch(false);
}

// Copies the land in bands of rows, giving frames their turn between them.
bool zelJobCopyLand() {
  if (!zelLandCopyAllocate(&zelJob.other)) return false;
  const int n = zelGridSide();
  for (int u = 0; u < n; u += ZEL_JOB_COPY_ROWS) {
    zelLandCopyRows(&zelJob.other, u, std::min(n, u + ZEL_JOB_COPY_ROWS));
    if (zelStopPoint((double)u / n)) return false;
  }
  return true;
}

void zelJobEntry() {
#ifdef ZEL_ASAN_FIBERS
  __sanitizer_finish_switch_fiber(nullptr, &zelJob.frameStackBottom, &zelJob.frameStackSize);
#endif
  zelProgressBegin("copying the land");
  // Nothing may leave this stack but by the switch below: a lack of memory
  // ends the job like a stop, the land kept as it was.
  try {
    if (zelJobCopyLand()) {
      // From here the copy is the land in force while the job runs.
      zelSettingsSave(&zelJob.start);
      zelJob.other.settings = zelJob.start;
      zelLandCopySwap(&zelJob.other);
      zelJob.copyInUse = true;
      zelJob.order.body();
    }
  } catch (const std::bad_alloc&) {
    zelError(ZEL_TO_BOTH, "Out of memory while running '%s'.\n", zelJob.order.title.c_str());
    zelStopRequest();
  }
  zelJob.finished = true;
  zelJobSwitch(false);  // never comes back
}

// On the frame loop once the body has returned: keeps the job's land with
// the settings it changed, or, stopped, puts the land as it was back.
void zelJobEnd() {
  const bool stopped = zelStopRequested();
  zelStopClear();
  if (zelJob.copyInUse && !stopped) {
    zelSettingsKeepChanged(zelJob.start, zelJob.other.settings);
  } else {
    if (zelJob.copyInUse) zelLandCopySwap(&zelJob.other);
    zelScript = zelJob.scriptNames;
  }
  zelLandCopyFree(&zelJob.other);
  zelStopSetYield(nullptr);
  zelPoolSetBandHook(nullptr);
  munmap(zelJob.stack, ZEL_JOB_STACK_BYTES);
  zelJob.stack = nullptr;
  if (stopped) zelLogOut("Stopped: '%s' ended early; the land is as it was before it.\n", zelJob.order.title.c_str());
  std::function<void(bool)> after = std::move(zelJob.order.after);
  zelJob.order = zelJobOrder();
  zelJob.running = false;
  if (zelJobOnRunning) zelJobOnRunning(false);
  if (after) after(stopped);
  zelLogFlush();
}

}  // namespace

bool zelJobRunning() { return zelJob.running; }

bool zelJobStart(zelJobOrder order) {
  if (zelJob.running) return false;
  void* stack = mmap(nullptr, ZEL_JOB_STACK_BYTES, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK,
                     -1, 0);
  if (stack == MAP_FAILED) {
    zelError(ZEL_TO_BOTH, "No memory for a background run: '%s' not run.\n", order.title.c_str());
    return false;
  }
  zelJob.stack = stack;
  zelJob.order = std::move(order);
  zelJob.running = true;
  zelJob.copyInUse = zelJob.finished = zelJob.inJob = false;
  zelJob.scriptNames = zelScript;
  zelStopClear();
  getcontext(&zelJob.jobCtx);
  zelJob.jobCtx.uc_stack.ss_sp = stack;
  zelJob.jobCtx.uc_stack.ss_size = ZEL_JOB_STACK_BYTES;
  zelJob.jobCtx.uc_link = nullptr;
  makecontext(&zelJob.jobCtx, zelJobEntry, 0);
  zelStopSetYield(zelJobYieldIfDue);
  zelPoolSetBandHook(zelJobYieldIfDue);
  if (zelJobOnRunning) zelJobOnRunning(true);
  return true;
}

void zelJobSlice(double budgetMs) {
  if (!zelJob.running || zelJob.finished) return;
  zelJob.sliceEndMs = zelStopClockMs() + budgetMs;
  zelJob.frameThread = std::this_thread::get_id();
  if (zelJob.copyInUse) zelLandCopySwap(&zelJob.other);
  zelJob.inJob = true;
  zelJobSwitch(true);
  zelJob.inJob = false;
  if (zelJob.finished) {
    zelJobEnd();
    return;
  }
  if (zelJob.copyInUse) zelLandCopySwap(&zelJob.other);
}

void zelJobFinish() {
  while (zelJob.running) zelJobSlice(1e9);
}

void zelJobStop() {
  if (zelJob.running) zelStopRequest();
}

zelJobView zelJobNow() {
  zelJobView v{};
  v.running = zelJob.running;
  if (!v.running) return v;
  v.copying = !zelJob.copyInUse;
  v.title = zelJob.order.title;
  v.now = zelProgressNow();
  v.commandMs = zelStopClockMs() - v.now.startedMs;
  v.leftMs = v.now.share > 0.0 ? v.commandMs * (1.0 - v.now.share) / v.now.share : -1.0;
  return v;
}

// "[Running ]COMMAND[ (TITLE)]: SHARE %, T s left" or, with no share known,
// "[Running ]COMMAND[ (TITLE)]: T s" (the time it has run).
static std::string zelJobProgressText(bool whole) {
  const zelJobView v = zelJobNow();
  if (!v.running) return "";
  const std::string what = v.copying ? "copying the land" : v.now.command;
  const std::string head = whole ? "Running " + what + " (" + v.title + ")" : what;
  char line[256];
  if (v.leftMs >= 0.0)
    std::snprintf(line, sizeof line, "%s: %.0f %%, %.1f s left", head.c_str(), 100.0 * v.now.share,
                  v.leftMs / 1000.0);
  else
    std::snprintf(line, sizeof line, "%s: %.1f s", head.c_str(), v.commandMs / 1000.0);
  return line;
}

std::string zelJobProgressLine() {
  const std::string text = zelJobProgressText(true);
  return text.empty() ? text : text + " - Ctrl+C stops";
}

std::string zelJobProgressShort() { return zelJobProgressText(false); }

bool zelJobRunScripts(const std::vector<zelScriptRun>& runs, bool envAfter, std::function<void(bool)> after) {
  if (runs.empty()) return false;
  if (!zelJobOnRunning) {
    // Nobody hands out slices (tests, the batch mode): the scripts run here.
    for (const zelScriptRun& run : runs) {
      zelReadInFile(run.file.c_str(), run.script.c_str());
      if (envAfter) zelInitEnv();
    }
    if (after) after(false);
    return true;
  }
  zelJobOrder order;
  order.title = runs.front().script + " of " + runs.front().file;
  order.body = [runs, envAfter] {
    for (const zelScriptRun& run : runs) {
      zelReadInFile(run.file.c_str(), run.script.c_str());
      if (zelStopRequested()) return;
      if (envAfter) zelInitEnv();
    }
  };
  order.after = std::move(after);
  return zelJobStart(std::move(order));
}
