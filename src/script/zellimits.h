// zellimits: the most work one generation command may ask for. Past a limit
// the command does less (fewer droplets, iterations or steps) with an
// "ERROR : " line. The built-in limits keep one command within about half a
// minute at the program's own side; the fuzz targets lower them so that each
// input runs in milliseconds and still reaches every path, the cut included.
#pragma once
#include "script/zelnatcmd.h"
#include "terrain/zelerode.h"

constexpr int ZEL_MAX_THERMAL_ITERATIONS = 10000;

struct zelCommandLimits {
  double dropWork;        // HYDRAULIC_EROSION: droplet steps x brush vertices
  int thermalIterations;  // THERMAL_EROSION: iterations
  double riverWork;       // STREAM_POWER: steps x vertices
};
constexpr zelCommandLimits ZEL_DEFAULT_LIMITS = {ZEL_MAX_DROP_WORK, ZEL_MAX_THERMAL_ITERATIONS,
                                                 ZEL_MAX_RIVER_WORK};

// The limits in force: the built-in ones unless a harness set others.
extern zelCommandLimits zelLimits;
