// zelcli: the command line of the viewer and of the batch mode.
//   zelmora [OPTIONS] [START-UP-SCRIPT]
// The first argument that is no option is the start-up script file (further
// such arguments are ignored); an argument starting with "-" is always an
// option, and after "--" the next argument is the script file whatever it
// looks like. --run scripts run after start-up, in order; --export files are
// written after them; --screenshot saves the window as PNG and exits;
// --size N gives the grid N x N vertices instead of the program's own side
// (the same world, sampled more finely; --extent sets the world's width);
// --frames N sets the number of timer ticks before the picture or, without
// --screenshot, before the program leaves on its own; --batch runs without
// any display and exits once the exports are written.
#pragma once
#include <string>

#include "app/zeloptions.h"

// Upper bound of ticks while waiting for full detail and idle layers.
constexpr int ZEL_MAX_SETTLE_TICKS = 3000;

extern const char* const zelUsage;     // one line, printed on a bad command line
// Every option, printed by --help; the export formats are those of the
// format table (export/zelexports), with their notes.
std::string zelHelpText();

// Parses argv; on an unknown option or a missing or bad value returns false
// with the reason in *error.
bool zelParseCli(int argc, char** argv, zelCliOptions* opts, std::string* error);

// "zelmora 2.0 (grid N x N)" for --version.
std::string zelVersionText();

// True when the viewer runs unattended and leaves after a number of ticks.
bool zelCliBatch(const zelCliOptions& opts);
// Whether the run should end after `ticks` ticks; `settled` tells that the
// drawing is at full detail and every incremental layer is idle.
bool zelCliDone(const zelCliOptions& opts, int ticks, bool settled);
