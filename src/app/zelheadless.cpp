// zelheadless: the batch mode (see zelheadless.h).
#include "app/zelheadless.h"

#include <cstdio>

#include "app/zelstartup.h"
#include "core/zellog.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"
#include "terrain/zelgrid.h"

static int zelBatchFail(const char* what) {
  zelLogFlush();
  std::fprintf(stderr, "zelmora: %s; %s\n", zelErrorSummary().c_str(), what);
  return 1;
}

int zelRunBatch(const zelCliOptions& opts) {
  zelStartUpScripts(opts);
  zelInitWorld(nullptr);
  zelStoreRegion(0, 0, zelGridSide() - 1, zelGridSide() - 1);
  zelRunCliScripts(opts);
  if (!zelCompletePendingLayers())
    zelError(ZEL_TO_BOTH, "The colour and shadow layers did not complete.\n");
  const bool strict = zelCliStrict(opts);
  if (strict && zelLogErrorCount() > 0) return zelBatchFail("no export written");
  bool written = zelWriteCliExports(opts);
  zelLogFlush();
  if (!written) return zelBatchFail("an export was not written");
  if (strict && zelLogErrorCount() > 0) return zelBatchFail("the run had errors");
  return 0;
}
