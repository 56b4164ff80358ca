// zelcliengine: the command-line options for engine work and presets.
//   --seed N                      the random seed, after the start-up script;
//                                 from then on every SETSEED s sets
//                                 s XOR (N x 2654435761) (zelMixedSeed)
//   --set SECTION KEYWORD [VALUE...]  any keyword of a section, after the
//                                 seed; the values (none for a switch or a
//                                 plain Generation command) run up to the next
//                                 argument starting with "--", so negative
//                                 numbers are values
//   --import FILE                 a height map (PNG, raw with side file, EXR)
//                                 as the land's heights, after the settings,
//                                 with normals, bounds, weights, colours and
//                                 shadows recomputed
//   --watch                       the viewer runs the --run scripts again
//                                 whenever one of their files is saved
// All of them act after the start-up script and before the --run scripts.
#pragma once
#include <string>

#include "app/zeloptions.h"

// Parses the option at argv[*i] when it is one of these (true, *i past its
// values); false when it is none. A bad value sets *error (then *bad is true).
bool zelParseEngineOption(int argc, char** argv, int* i, zelCliOptions* opts, std::string* error, bool* bad);

// Records the command line's start-up script, --seed, --set, --import and
// --run for the side files of the exports (zelMadeBy), before any script runs.
void zelRecordMadeBy(const zelCliOptions& opts);

// Applies --seed, --set and --import in that order; a bad setting or file is
// an "ERROR : ..." line like any script error.
void zelApplyEngineOptions(const zelCliOptions& opts);
