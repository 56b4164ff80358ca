// zelheadless: the batch mode (see zelheadless.h).
#include "app/zelheadless.h"

#include <csignal>  // SIGINT stops the scripts at a safe point

#include <chrono>
#include <cstdio>

#include "app/zelstartup.h"
#include "core/zellog.h"
#include "core/zelstop.h"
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

// After the scripts: the layers and the exports, unless a SIGINT stopped
// them (then nothing of the unfinished land is written). From the exports on
// SIGINT ends the program at once again, as it always did, leaving no
// temporary file.
static bool zelBatchFinish(const zelCliOptions& opts) {
  if (!zelStopRequested() && !zelCompletePendingLayers())
    zelError(ZEL_TO_BOTH, "The colour and shadow layers did not complete.\n");
  if (!zelStopRequested()) sigaction(SIGINT, &zelBatchOldInterrupt, nullptr);
  if (zelStopRequested()) {
    zelLogOut("Stopped by SIGINT: the rest of the scripts and the exports were not run; no file was written.\n");
    return false;
  }
  zelWriteCliExports(opts);  // held back after an error line unless --lenient
  return true;
}

int zelRunBatch(const zelCliOptions& opts) {
  const auto started = std::chrono::steady_clock::now();
  zelBatchCatchInterrupt();
  zelStartUpScripts(opts);
  zelInitWorld(nullptr);
  zelStoreRegion(0, 0, zelGridSide() - 1, zelGridSide() - 1);
  if (!zelStopRequested()) zelRunCliScripts(opts);
  const bool finished = zelBatchFinish(opts);
  zelLogFlush();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
  std::fprintf(stderr, "%s\n", zelBatchSummary(took.count()).c_str());
  return !finished || zelUnattendedFailed(opts) ? 1 : 0;
}
