// zelcli: the command line of the viewer.
//   zelmora [START-UP-SCRIPT] [--screenshot FILE.png] [--frames N] [--run FILE SCRIPT]...
// The first argument that does not start with "--" is the start-up script
// file (further such arguments are ignored). --run scripts run after
// start-up, in order; --screenshot saves the window as PNG and exits;
// --frames N sets the number of timer ticks before the picture or, without
// --screenshot, before the program leaves on its own.
#pragma once
#include <string>
#include <vector>

struct zelRunItem {
  std::string file, script;
};

struct zelCliOptions {
  std::string startupScript = "zm_main.txt";
  std::string screenshot;        // empty: no picture
  int frames = -1;               // ticks to run; -1: until the drawing is refined
  std::vector<zelRunItem> runs;  // scripts run after start-up, in order
};

// Upper bound of ticks while waiting for full detail and idle layers.
constexpr int ZEL_MAX_SETTLE_TICKS = 3000;

extern const char* const zelUsage;  // one line, printed on a bad command line

// Parses argv; on an unknown option or a missing or bad value returns false
// with the reason in *error.
bool zelParseCli(int argc, char** argv, zelCliOptions* opts, std::string* error);

// True when the program runs unattended and leaves after a number of ticks.
bool zelCliBatch(const zelCliOptions& opts);
// Whether the run should end after `ticks` ticks; `settled` tells that the
// drawing is at full detail and every incremental layer is idle.
bool zelCliDone(const zelCliOptions& opts, int ticks, bool settled);
