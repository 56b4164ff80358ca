// zelheadless: the batch mode (see zelheadless.h).
#include "app/zelheadless.h"

#include <cstdio>

#include "app/zelstartup.h"
#include "core/zellog.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"
#include "terrain/zelgrid.h"

int zelRunBatch(const zelCliOptions& opts) {
  zelStartUpScripts(opts);
  zelInitWorld(nullptr);
  zelStoreRegion(0, 0, zelGridSide() - 1, zelGridSide() - 1);
  zelRunCliScripts(opts);
  if (!zelCompletePendingLayers())
    zelError(ZEL_TO_BOTH, "The colour and shadow layers did not complete.\n");
  zelWriteCliExports(opts);  // held back after an error line unless --lenient
  zelLogFlush();
  if (!zelUnattendedFailed(opts)) return 0;
  std::fprintf(stderr, "%s\n", zelRunSummary().c_str());
  return 1;
}
