// zelbatch_gl: tick counting, screenshot and exit of unattended runs.
#include "app/zelbatch_gl.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <vector>

#include "app/zelpng.h"
#include "app/zelstartup.h"
#include "core/zelfile.h"  // zelFileError
#include "core/zellog.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"

static zelCliOptions batchOpts;
static bool batchActive = false;
static int batchTicks = 0;
static bool captureDue = false;
static int exitStatus = 0;
static bool batchExportsWritten = true;

// Full detail reached and no incremental layer pending.
static bool zelSettled() {
  if (tprec > 1) return false;
  for (const zelLayerControl& layer : DL_control)
    if (!layer.completed) return false;
  return true;
}

void zelBatchStart(const zelCliOptions& opts, bool exportsWritten) {
  batchOpts = opts;
  batchActive = zelCliBatch(opts);
  batchExportsWritten = exportsWritten;
}

// Leaves the main loop; true when the run failed (status 1, summary said).
static bool zelBatchFailed(const char* what) {
  const bool errors = zelCliStrict(batchOpts) && zelLogErrorCount() > 0;
  if (!errors && batchExportsWritten) return false;
  zelLogFlush();
  std::fprintf(stderr, "zelmora: %s; %s\n", zelErrorSummary().c_str(),
               batchExportsWritten ? what : "an export was not written");
  exitStatus = 1;
  return true;
}

void zelBatchTick() {
  if (!batchActive || captureDue) return;
  batchTicks++;
  if (!zelCliDone(batchOpts, batchTicks, zelSettled())) return;
  if (batchOpts.screenshot.empty()) {
    zelBatchFailed("the run had errors");
    glutLeaveMainLoop();
  } else {
    captureDue = true;  // the redisplay this tick posted takes the picture
  }
}

void zelBatchCapture() {
  if (!captureDue) return;
  captureDue = false;
  batchActive = false;
  if (zelBatchFailed("no screenshot written")) {
    glutLeaveMainLoop();
    return;
  }
  std::vector<unsigned char> rgb(static_cast<size_t>(zelWinW) * zelWinH * 3);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, zelWinW, zelWinH, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  if (!zelWritePNG(batchOpts.screenshot.c_str(), zelWinW, zelWinH, rgb.data())) {
    std::fprintf(stderr, "zelmora: cannot write the screenshot '%s' (%s)\n", batchOpts.screenshot.c_str(),
                 zelFileError());
    exitStatus = 1;
  }
  glutLeaveMainLoop();
}

int zelBatchExitStatus() { return exitStatus; }
