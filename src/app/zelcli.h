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
#include <cstdint>
#include <string>
#include <vector>

struct zelRunItem {
  std::string file, script;
};

struct zelExportItem {
  std::string format, file;  // a known format name, a non-empty path
};

struct zelSetItem {
  std::string section, keyword, values;  // the values joined by single blanks
};

struct zelCliOptions {
  std::string startupScript = "zm_main.txt";
  std::string screenshot;        // empty: no picture
  int frames = -1;               // ticks to run; -1: until the drawing is refined
  int size = 0;                  // grid side (2..8193); 0: the program's own
  double extent = 0;             // --extent: world units across the land; 0: as the scripts set it
  double exportScale = 0;        // --export-scale: metres per world unit; 0: as the scripts set it
  std::vector<zelRunItem> runs;  // scripts run after start-up, in order
  std::vector<zelExportItem> exports;  // files written after the runs, in order
  int exportLod = 0;             // mesh step of the exports; 0: as the scripts set it
  int exportShadows = -1;        // colours with shadows: 1 yes, 0 no, -1 as the scripts set it
  std::string dataDir;           // folder of the shipped scripts and textures; "" for none
  bool batch = false;            // no display: start-up, runs, layers, exports, exit
  bool lenient = false;          // errors do not change the exit status
  bool help = false, version = false;
  // Engine options (zelcliengine): applied after start-up, before the --run scripts.
  bool seedSet = false;
  uint32_t seed = 0;             // --seed N: the random seed (low 32 bits)
  std::vector<zelSetItem> sets;  // --set SECTION KEYWORD VALUE...: settings, in order
  std::string importFile;        // --import FILE: a height map as the land's heights
  bool watch = false;            // --watch: the viewer runs the --run scripts again on a save
  std::string checkFile, checkScript;  // --check FILE [SCRIPT]: check the script file and exit
};

// Upper bound of ticks while waiting for full detail and idle layers.
constexpr int ZEL_MAX_SETTLE_TICKS = 3000;

extern const char* const zelUsage;     // one line, printed on a bad command line
extern const char* const zelHelpText;  // every option, printed by --help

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
