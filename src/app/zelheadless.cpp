// zelheadless: the batch mode (see zelheadless.h).
#include "app/zelheadless.h"

#include <csignal>  // SIGINT stops the scripts at a safe point

#include <chrono>
#include <cstdio>

#include "app/zelstartup.h"
#include "core/zellog.h"
#include "core/zelstop.h"
#include "export/zelexports.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"
#include "terrain/zelgrid.h"

// The handler SIGINT had before the batch run took it (the file module's,
// which removes the temporary files and ends the program).
static struct sigaction zelBatchOldInterrupt;

// The first SIGINT stops the running script at its next safe point; the
// handler before it takes the next one. Async-signal-safe.
static void zelBatchInterrupt(int) {
  zelStopRequest();
  sigaction(SIGINT, &zelBatchOldInterrupt, nullptr);
}

static void zelBatchCatchInterrupt() {
  struct sigaction sa = {};
  sa.sa_handler = zelBatchInterrupt;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, &zelBatchOldInterrupt);
}

// The start-up and --run scripts, then the layers they left pending; a
// SIGINT on the way leaves out what follows it.
static void zelBatchMakeLand(const zelCliOptions& opts) {
  zelStartUpScripts(opts);
  zelInitWorld(nullptr);
  zelStoreRegion(0, 0, zelGridSide() - 1, zelGridSide() - 1);
  if (!zelStopRequested()) zelRunCliScripts(opts);
  if (!zelStopRequested() && !zelCompletePendingLayers())
    zelError(ZEL_TO_BOTH, "The colour and shadow layers did not complete.\n");
}

// After a SIGINT nothing of the unfinished land is written. From the exports
// on SIGINT ends the program at once again, as it always did, leaving no
// temporary file.
static bool zelBatchStopped() {
  if (!zelStopRequested()) sigaction(SIGINT, &zelBatchOldInterrupt, nullptr);
  if (!zelStopRequested()) return false;
  zelLogOut("Stopped by SIGINT: the rest of the scripts and the exports were not run; no file was written.\n");
  return true;
}

int zelRunBatch(const zelCliOptions& opts) {
  const auto started = std::chrono::steady_clock::now();
  zelBatchCatchInterrupt();
  // A land cut short by a lack of memory is never exported, --lenient or not.
  bool enough = zelRunGuardingMemory([&] { zelBatchMakeLand(opts); });
  if (!enough) zelExports.heldAfterErrors = true;
  const bool stopped = zelBatchStopped();
  // held back after an error line unless --lenient
  if (!stopped) enough = zelRunGuardingMemory([&] { zelWriteCliExports(opts); }) && enough;
  zelLogFlush();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
  std::fprintf(stderr, "%s\n", zelBatchSummary(took.count()).c_str());
  return enough && !stopped && !zelUnattendedFailed(opts) ? 0 : 1;
}
