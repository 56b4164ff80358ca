// zellimits: the most work one generation command may ask for. Past a limit
// the command does less (fewer droplets, iterations or steps) with an
// "ERROR : " line. The built-in limits keep one command within about half a
// minute at the program's own side; the droplets' limit grows with the grid
// past 4097 x 4097 vertices, so the shipped rain runs whole at every side up
// to 8193. The fuzz targets lower the limits so that each input runs in
// milliseconds and still reaches every path, the cut included.
#pragma once
#include "terrain/zelerode.h"

constexpr int ZEL_MAX_THERMAL_ITERATIONS = 10000;
// Stream-power work of one command, steps x vertices: about a minute on all cores.
constexpr double ZEL_MAX_RIVER_WORK = 4e9;
// Droplet work allowed per vertex of the grid (about ZEL_MAX_DROP_WORK over
// 4097 x 4097 vertices): the shipped rain asks for about 810 per vertex.
constexpr double ZEL_MAX_DROP_WORK_PER_VERTEX = 2000;

struct zelCommandLimits {
  double dropWork;        // HYDRAULIC_EROSION: droplet steps x brush vertices, on any grid
  int thermalIterations;  // THERMAL_EROSION: iterations
  double riverWork;       // STREAM_POWER: steps x vertices
  double dropWorkPerVertex;  // HYDRAULIC_EROSION: the same per grid vertex, when that allows more
};
constexpr zelCommandLimits ZEL_DEFAULT_LIMITS = {ZEL_MAX_DROP_WORK, ZEL_MAX_THERMAL_ITERATIONS,
                                                 ZEL_MAX_RIVER_WORK, ZEL_MAX_DROP_WORK_PER_VERTEX};

// The limits in force: the built-in ones unless a harness set others.
extern zelCommandLimits zelLimits;

// The droplet work one HYDRAULIC_EROSION may do on a grid of this many
// vertices: the larger of dropWork and dropWorkPerVertex x vertices.
double zelDropWorkLimit(double vertices);
