// The land most benchmarks measure: the batch start-up of the shipped scripts
// at a given side, every layer complete, its log lines kept out of the
// benchmark's output.
#pragma once
#include <string>

#include "app/zelcli.h"
#include "app/zelstartup.h"
#include "core/zellog.h"
#include "terrain/zeldef.h"

// The side the benchmarks of one land measure at: zelmora's own.
constexpr int ZEL_BENCH_SIDE = ZEL_SIDE_ZELMORA;

inline void zelBenchLandAt(int side) {
  std::string log, out;
  zelLogCapture(&log, &out);
  zelResetState();
  zelSetGridSide(side);
  zelCliOptions opts;
  opts.dataDir = ZEL_BENCH_DATA;
  opts.size = side;
  zelStartUpScripts(opts);
  zelLogCapture(&log, &out);
  zelInitWorld(nullptr);
  zelLogCapture(nullptr, nullptr);
}
