// zelheadless: the batch mode, `zelmora --batch`. No window, no display, no
// OpenGL call: the graphics hooks stay no-ops. It runs the start-up scripts
// and every --run script exactly as the viewer does, completes every pending
// incremental layer, writes the --export files and returns the exit status.
// Strict unless --lenient: after any "ERROR : " line no export (of a script
// or --export) is written and the status is 1; a file not written makes it 1
// in any case. Every run, failed or not, ends with one summary line on
// standard error: errors, files written and not written, side, wall time.
#pragma once
#include "app/zelcli.h"

int zelRunBatch(const zelCliOptions& opts);
