// zelmadeby: what made the land, written into every side file of the exports
// so that a map can be traced back and made again: the program and its
// version, the grid side, the seed given on the command line (--seed), the
// start-up script, the --set settings, the --import file and the file and
// script of every --run. The application records the command line once, at
// start-up; a run without one (tests, tools) writes the program and side with
// empty lists.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr const char* ZEL_PROGRAM_VERSION = "zelmora 2.0";

struct zelMadeByRun {
  std::string file, script;
};

// Written by the application at start-up (zelRecordMadeBy), read by the side files.
struct zelMadeByState {
  bool seedGiven = false;
  uint32_t seed = 0;                // --seed N, low 32 bits
  std::string startupScript;        // the file of INIT; "" when not recorded
  std::vector<std::string> sets;    // "SECTION KEYWORD VALUES" of each --set
  std::string importFile;           // --import FILE, or ""
  std::vector<zelMadeByRun> runs;   // every --run, in order
};
extern zelMadeByState zelMadeBy;

// The field itself, "  \"made_by\": {...}\n", to write as the last field.
std::string zelMadeByField();
// The side-file text `json` (an object ending in "}\n") with the field
// "made_by" added as its last field.
std::string zelWithMadeBy(const std::string& json);
