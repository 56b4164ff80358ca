// The land most benchmarks measure: the batch start-up of the shipped scripts
// at a given side, every layer complete, its log lines kept out of the
// benchmark's output.
#pragma once
#include <string>

#include "app/zelcli.h"
#include "app/zelstartup.h"
#include "core/zellog.h"
#include "terrain/zeldef.h"

// With sizeOption false the start-up is that of a program at its own side
// (no --size), which keeps the serial droplet form among the defaults.
inline void zelBenchLandAt(int side, bool sizeOption = true) {
  std::string log, out;
  zelLogCapture(&log, &out);
  zelResetState();
  zelSetGridSide(side);
  zelCliOptions opts;
  opts.dataDir = ZEL_BENCH_DATA;
  opts.size = sizeOption ? side : 0;
  zelStartUpScripts(opts);
  zelLogCapture(&log, &out);
  zelInitWorld(nullptr);
  zelLogCapture(nullptr, nullptr);
}
