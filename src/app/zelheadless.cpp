// zelheadless: the batch mode (see zelheadless.h).
#include "app/zelheadless.h"

#include <chrono>
#include <cstdio>

#include "app/zelstartup.h"
#include "core/zellog.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"
#include "terrain/zelgrid.h"

int zelRunBatch(const zelCliOptions& opts) {
  const auto started = std::chrono::steady_clock::now();
  zelStartUpScripts(opts);
  zelInitWorld(nullptr);
  zelStoreRegion(0, 0, zelGridSide() - 1, zelGridSide() - 1);
  zelRunCliScripts(opts);
  if (!zelCompletePendingLayers())
    zelError(ZEL_TO_BOTH, "The colour and shadow layers did not complete.\n");
  zelWriteCliExports(opts);  // held back after an error line unless --lenient
  zelLogFlush();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
  std::fprintf(stderr, "%s\n", zelBatchSummary(took.count()).c_str());
  return zelUnattendedFailed(opts) ? 1 : 0;
}
