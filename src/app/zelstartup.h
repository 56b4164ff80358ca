// zelstartup: the GL-free steps of start-up, shared by the viewer and the
// batch mode so both build the same terrain from the same scripts:
// the log and the start-up scripts, zelInit's world set-up, the --run
// scripts, and the --export files.
#pragma once
#include <functional>
#include <string>

#include "app/zelcli.h"

// Opens "zolv.log" (error count and export record reset; exports held after
// an error line in strict runs), sets the data directory, registers and
// initialises the incremental layers, runs "INIT" from the start-up file, then
// "DEFAULT_ENVIRONMENT" from "zm_env.txt". Nothing here depends on the grid
// side or on whether --size chose it.
void zelStartUpScripts(const zelCliOptions& opts);
// zelInit without OpenGL: the log line, then glSetUp (the viewer's fixed GL
// state; null in the batch mode), the environment, physics, normals, camera,
// adaptive mesh and weights, and the values set whatever the scripts said.
void zelInitWorld(void (*glSetUp)());
// Each --run script in order, the environment applied again after each.
void zelRunCliScripts(const zelCliOptions& opts);
// Applies --export-lod and --export-shadows, then writes each --export file;
// false when one of them could not be written.
bool zelWriteCliExports(const zelCliOptions& opts);

// Whether errors make this run fail: batch and screenshot runs, unless --lenient.
bool zelCliStrict(const zelCliOptions& opts);
// The number of "ERROR : " lines and the first, with its place when a script
// met it ("1 error (first: ERROR : ... at my.txt:3 (script MY))").
std::string zelErrorSummary();
// Whether an unattended run failed: an error line in a strict run, or any
// file (export or screenshot) not written, --lenient or not.
bool zelUnattendedFailed(const zelCliOptions& opts);
// The one summary line of a failed run, for standard error:
// "zelmora: 1 error (first: ERROR : ...); written: a.png; not written: b.glb".
std::string zelRunSummary();
// The batch mode's last line, for standard error, after a failed run or not:
// zelRunSummary() and the side and wall time of the run,
// "zelmora: no errors; written: h.png; 400 x 400 vertices; 2.41 s".
std::string zelBatchSummary(double seconds);

// Runs one stage of a run; running out of memory in it (an allocation that
// fails, a thread the system refuses) is one error line naming the side
// instead of an abort. False when it happened; the stage is then cut short.
bool zelRunGuardingMemory(const std::function<void()>& stage);
