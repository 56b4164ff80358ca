// zelshot: the picture a script asked for (see zelshot.h).
#include "export/zelshot.h"

#include "core/zellog.h"
#include "export/zelexports.h"  // the record of the files written and not written

zelShotState zelShot;

bool zelShotRequest(const char* path) {
  if (!zelShot.viewer) {
    zelError(ZEL_TO_BOTH, "SCREENSHOT needs the viewer's window: '%s' is not written.\n", path);
    zelExportRecordFile(path, false);
    return false;
  }
  zelShot.pending = path;
  zelLog("Screenshot '%s' asked for: saved at the next frame.\n", path);
  return true;
}
