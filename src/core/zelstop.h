// zelstop: stopping a running script at its next safe point, the progress of
// the command it runs, and the slices in which the viewer runs a script
// between two frames.
//
// Long commands (droplets, scree, stream power, noise, shadows) call
// zelStopPoint at their safe points: places where leaving the command early
// leaves every layer it writes whole (a finished row, droplet or step). When
// it returns true the command ends there; the script around it ends too, and
// whoever started the script decides what becomes of the land (the viewer
// keeps the land as it was before the script, the batch mode exits with 1).
//
// zelStopPoint may be called from any thread, pool workers included. The
// yield hook, when one is installed, is called only on the thread that runs
// the script and outside the ranges of a pool loop, so the viewer can draw a
// frame there while the command's own state waits on its stack.
#pragma once

// Asks the running script to stop. Async-signal-safe (the batch mode's SIGINT
// handler calls it); the request stays until zelStopClear.
void zelStopRequest();
bool zelStopRequested();
void zelStopClear();

// A safe point of a long command that has done `share` (0..1) of its work;
// true when the command must end now.
bool zelStopPoint(double share);
// A safe point that knows no share.
bool zelStopPoint();

// The command now running, for the progress shown while a script runs. The
// script readers name each command as it starts; the share starts at 0.
constexpr int ZEL_PROGRESS_NAME_LEN = 32;
struct zelCommandProgress {
  char command[ZEL_PROGRESS_NAME_LEN];  // "" before the first command
  double share;                         // 0..1 of that command
  double startedMs;                     // zelStopClockMs() when it started
};
void zelProgressBegin(const char* command);
zelCommandProgress zelProgressNow();
// Milliseconds of a steady clock (for progress times and slice lengths).
double zelStopClockMs();

// Called at every safe point outside pool ranges (see above); null: none.
using zelStopYieldFn = void (*)();
void zelStopSetYield(zelStopYieldFn fn);
