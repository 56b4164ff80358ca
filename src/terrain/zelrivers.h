// zelrivers: river networks carved by uplift and fluvial erosion.
// One step of the landscape evolution on a height field (side x side):
//  1. route the water (zelflood: priority flood, stochastic D-infinity receivers,
//     stack order, drainage area A);
//  2. uplift every vertex that is no outlet by U dt and erode it by the stream
//     power law dz/dt = -K A^m S^n, solved implicitly from the outlets upwards
//     along the drainage tree (each vertex after its receiver, whose new height
//     is known), so any time step is stable; vertices under a lake are not
//     eroded, and the sediment eroded upstream settles in the lakes it reaches,
//     up to their spill level, the rest leaving at the outlets;
//  3. hillslope diffusion dz/dt = D laplacian(z), implicit along rows, then
//     along columns, the border held.
// Lengths are in land sides and A in land areas, so K, D and the step mean the
// same at every grid side. Outlets (the border, the sea) stay where they are.
// Every part is linear in the vertex count; receivers and diffusion run on the
// worker pool. At steady state (dz/dt = 0) the slope from a vertex to its
// receiver is (U / (K A^m))^(1/n).
//
// The grid layers terrainDrainage and terrainLakeDepth (zeldef.h) keep the
// drainage area and the lake depths of the last routing; zelRiverTint and
// zelRiverMapColor paint by them.
#pragma once
#include <cstdint>
#include <vector>

#include "terrain/zeldef.h"
#include "terrain/zelflood.h"

struct zelRiverParams {
  double erodibility;  // K
  double areaExp;      // m, 0..2
  double slopeExp;     // n, 0.5..4
  double uplift;       // U, height per unit time
  double diffusion;    // D, land sides^2 per unit time
  double timeStep;     // dt
  double jitter;       // 0..1, randomness of the receivers
  float seaLevel;      // vertices at or below are outlets
  const float* upliftShare = nullptr;  // per vertex 0..1 times U; null: U everywhere
};

// Figures summed over the steps of the last run (heights summed over vertices).
struct zelRiverStats {
  int steps;
  double uplifted;    // height added by uplift
  double eroded;      // height taken by the rivers
  double deposited;   // sediment settled in lakes
  double carriedOff;  // sediment that left at the outlets
  double diffused;    // net height change of diffusion (what crossed the border, < 0: lost)
};

// The settings of the Landform section (their keywords keep them in range).
zelRiverParams zelRiverSettings();
// One step on z; `seed` picks the random receivers. Adds to stats; d keeps the routing used.
void zelStreamPowerStep(float* z, int side, const zelRiverParams& p, uint32_t seed, zelDrainage& d,
                        zelRiverStats& stats);

// ---- on the grid ----
extern zelRiverStats zelLastRiverRun;

// The grid heights as one array (index u * side + v), and back.
std::vector<float> zelGridHeights();
void zelSetGridHeights(const std::vector<float>& z);
// Runs `steps` steps on the grid heights with the Landform settings, drawing
// two numbers from seedTerr for the routing; fills the two layers. With
// RiverUpliftShape f > 0 the uplift follows the land as it stood at the
// start: U ((1 - f) + f s), s going from 0 at the sea level (or the lowest
// height) to 1 at the highest, so ranges rise where the land is high.
void zelStreamPower(int steps);
// Routes the water of the grid as it stands into the two layers (no draws, no change of heights).
void zelUpdateDrainage();
void zelInitDrainageLayer();  // both layers to 0
float zelDrainageAt(int u, int v);
float zelLakeDepthAt(int u, int v);

// Colour rule zelRiverCol applied to a vertex colour (fades in from lo to hi
// share of the land on a logarithmic scale; lakes take it fully); no draws.
void zelRiverTint(grgba& c, int u, int v);
// Height-map colour of the network: grey heights, rivers blue by their
// drainage area, lakes light blue, the sea dark blue.
grgba zelRiverMapColor(int u, int v, float grey);
