// zelbatch_gl: tick counting, screenshot and exit of unattended runs.
#include "app/zelbatch_gl.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/zelshot_gl.h"  // the picture
#include "app/zelstartup.h"
#include "core/zellog.h"
#include "export/zelexports.h"  // the record of files written and not written
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"

// The unattended run: the options are written by zelBatchStart, the counts
// and flags by each tick and by the capture before the swap.
struct zelBatchState {
  zelCliOptions opts;
  bool active = false;      // ticks are counted towards the end of the run
  int ticks = 0;            // ticks since the start
  bool captureDue = false;  // the next frame is the screenshot
  int exitStatus = 0;       // the status the program ends with
};
static zelBatchState zelBatch;

// Full detail reached and no incremental layer pending, and the lights placed
// as every later frame has them: a tick sets their positions through the view
// that the frame before it left, so the frame after the first tick is lit
// from elsewhere.
static bool zelSettled() {
  if (tprec > 1 || zelBatch.ticks < 2) return false;
  for (const zelLayerControl& layer : DL_control)
    if (!layer.completed) return false;
  return true;
}

void zelBatchStart(const zelCliOptions& opts) {
  zelBatch.opts = opts;
  zelBatch.active = zelCliBatch(opts);
  // A screenshot without a tick count shows the finished land: the pending
  // layers are completed at once, as the batch mode does, and the first frame
  // is drawn at full detail instead of refining tick by tick.
  if (!opts.screenshot.empty() && opts.frames < 0) {
    if (!zelCompletePendingLayers()) zelError(ZEL_TO_BOTH, "The colour and shadow layers did not complete.\n");
    tprec = 1;
  }
}

// Ends a failed run with status 1 and its summary; true when it failed.
static bool zelBatchFailed() {
  if (!zelUnattendedFailed(zelBatch.opts)) return false;
  zelLogFlush();
  std::fprintf(stderr, "%s\n", zelRunSummary().c_str());
  zelBatch.exitStatus = 1;
  return true;
}

void zelBatchTick() {
  if (!zelBatch.active || zelBatch.captureDue) return;
  zelBatch.ticks++;
  if (!zelCliDone(zelBatch.opts, zelBatch.ticks, zelSettled())) return;
  if (zelBatch.opts.screenshot.empty()) {
    zelBatchFailed();
    glutLeaveMainLoop();
  } else {
    zelBatch.captureDue = true;  // the redisplay this tick posted takes the picture
  }
}

void zelBatchCapture() {
  if (!zelBatch.captureDue) return;
  zelBatch.captureDue = false;
  zelBatch.active = false;
  if (zelUnattendedFailed(zelBatch.opts))
    zelExportRecordFile(zelBatch.opts.screenshot.c_str(), false);  // no picture after an error line
  else
    zelSaveWindowPNG(zelBatch.opts.screenshot.c_str());
  zelBatchFailed();
  glutLeaveMainLoop();
}

int zelBatchExitStatus() { return zelBatch.exitStatus; }
