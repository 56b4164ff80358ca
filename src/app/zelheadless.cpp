// zelheadless: the batch mode (see zelheadless.h).
#include "app/zelheadless.h"

#include <chrono>
#include <cstdio>

#include "app/zelstartup.h"
#include "core/zellog.h"
#include "export/zelexports.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"
#include "terrain/zelgrid.h"

// The start-up and --run scripts, then the layers they left pending.
static void zelBatchMakeLand(const zelCliOptions& opts) {
  zelStartUpScripts(opts);
  zelInitWorld(nullptr);
  zelStoreRegion(0, 0, zelGridSide() - 1, zelGridSide() - 1);
  zelRunCliScripts(opts);
  if (!zelCompletePendingLayers())
    zelError(ZEL_TO_BOTH, "The colour and shadow layers did not complete.\n");
}

int zelRunBatch(const zelCliOptions& opts) {
  const auto started = std::chrono::steady_clock::now();
  // A land cut short by a lack of memory is never exported, --lenient or not.
  bool enough = zelRunGuardingMemory([&] { zelBatchMakeLand(opts); });
  if (!enough) zelExports.heldAfterErrors = true;
  // held back after an error line unless --lenient
  enough = zelRunGuardingMemory([&] { zelWriteCliExports(opts); }) && enough;
  zelLogFlush();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
  std::fprintf(stderr, "%s\n", zelBatchSummary(took.count()).c_str());
  return enough && !zelUnattendedFailed(opts) ? 0 : 1;
}
