// zeljob: a script run off the frame loop. The viewer runs a picked library
// script, a reload, the --run scripts and a --watch rerun as a job: the job
// works on a copy of the land and the settings (terrain/zellandcopy.h) while the
// frames go on drawing the land as it was and the camera keys and the mouse
// go on steering; when the job ends its land and the settings it changed are
// kept at once, between two ticks, and the layers refresh as after any
// script.
//
// The job runs on the frame loop's own thread, on a stack of its own, in
// slices: the frame loop hands it a slice between frames (zelJobSlice), and
// the job hands control back at the first safe point (core/zelstop.h) or
// band of a pool loop past the slice's end. So the job and the frame loop
// never run at the same time; at every switch the two copies of the land and
// settings are exchanged, each side seeing only its own. The job writes the
// same messages in the same order as a run on the frame loop; the frame loop
// writes none meanwhile (the keys and menu entries that would are queued,
// ui/zelqueue.h) and leaves the log unflushed until the job ends.
//
// Stopping (zelJobStop, the stop key) ends the job at its next safe point;
// its land and settings are dropped, the land stays as it was before it, and
// one line says so.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/zelstop.h"  // zelCommandProgress

struct zelJobOrder {
  std::string title;                        // what runs, for the progress ("ISLAND of zm_island.txt")
  std::function<void()> body;               // the run itself, in the job's copy
  std::function<void(bool stopped)> after;  // on the frame loop once the copy is kept or dropped
};

// Whether a job runs (from its start until its copy is kept or dropped; its
// `after` runs with no job running, and may start the next one).
bool zelJobRunning();
// Starts a job; false when one runs already (the caller waits until it ends).
bool zelJobStart(zelJobOrder order);
// Runs the job for about budgetMs: until its first safe point past that, or
// its end; at its end keeps or drops its copy and calls `after`. Nothing
// without a job.
void zelJobSlice(double budgetMs);
// Slices until the job has ended (unattended runs, tests).
void zelJobFinish();
// Asks the running job to stop at its next safe point.
void zelJobStop();

// What the progress display shows.
struct zelJobView {
  bool running;
  bool copying;        // still copying the land
  std::string title;
  zelCommandProgress now;     // the command and its share
  double commandMs;    // time the command has run
  double leftMs;       // estimated time the command still needs; < 0: unknown
};
zelJobView zelJobNow();
// The progress in one line: "Running STREAM_POWER (ISLAND of zm_island.txt):
// 42 %, 3.1 s left - Ctrl+C stops".
std::string zelJobProgressLine();
// The same for the window title, which has little room left:
// "STREAM_POWER: 42 %, 3.1 s left". Both "" without a job.
std::string zelJobProgressShort();

// Called with true when a job starts and false when it has ended, so the GL
// layer hands it slices (null: nobody; zelJobFinish still runs it).
extern void (*zelJobOnRunning)(bool running);

// A job that runs scripts one after the other, each (file, script) as
// zelReadInFile runs it, with zelInitEnv after each when envAfter is set,
// then `after`. The title names the first script. While nobody hands out
// slices (zelJobOnRunning null: tests, the batch mode) the scripts and
// `after` run at once, on the caller's land, as they always did.
struct zelScriptRun {
  std::string file, script;
};
bool zelJobRunScripts(const std::vector<zelScriptRun>& runs, bool envAfter, std::function<void(bool)> after);
