// zeloptions: what the command line asks of one run, as zelParseCli (zelcli)
// fills it in; the engine options among them are parsed and applied by
// zelcliengine, the rest by the start-up, the viewer and the batch mode.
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
