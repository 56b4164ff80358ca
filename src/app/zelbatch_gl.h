// zelbatch_gl: unattended runs from the command line (--screenshot, --frames):
// counts ticks, saves the back buffer as PNG before the swap, leaves the main loop.
#pragma once
#include "app/zelcli.h"

// Arms the end rule of opts; an interactive run is left untouched.
// exportsWritten: whether every --export file was written (else status 1).
// Screenshot runs are strict unless --lenient: after an "ERROR : " line no
// picture is saved, the status is 1 and one summary line goes to stderr.
void zelBatchStart(const zelCliOptions& opts, bool exportsWritten);
// The loop's tick-end hook (app/zelloop_gl.h): decides whether this run is over.
void zelBatchTick();
// The loop's before-swap hook: saves the picture when one is due and leaves
// the main loop.
void zelBatchCapture();
// Exit status of the program once the main loop has returned.
int zelBatchExitStatus();
