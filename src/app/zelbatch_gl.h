// zelbatch_gl: unattended runs from the command line (--screenshot, --frames):
// counts ticks, saves the back buffer as PNG before the swap, leaves the main loop.
#pragma once
#include "app/zelcli.h"

// Arms the end rule of opts; an interactive run is left untouched.
// Screenshot runs are strict unless --lenient: after an "ERROR : " line no
// picture is saved and the status is 1. A file not written (an export or the
// picture) makes it 1 in any case. A failed run ends with one summary line on
// standard error.
void zelBatchStart(const zelCliOptions& opts);
// The loop's tick-end hook (app/zelloop_gl.h): decides whether this run is over.
void zelBatchTick();
// The loop's before-swap hook: saves the picture when one is due and leaves
// the main loop.
void zelBatchCapture();
// Exit status of the program once the main loop has returned.
int zelBatchExitStatus();
