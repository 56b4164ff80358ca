// zelriverstep: one step of landscape evolution on a height field (side x
// side, vertices `cellSize` world units apart):
//  1. route the water (zelflood: receivers, stack order, drainage area A);
//  2. uplift every vertex that is no outlet by U dt and erode it by the
//     stream power law with deposition (the xi-q form of Davy and Lague)
//       dz/dt = U - K A^m S^n + G Qs / A,
//     Qs the sediment flux arriving from upstream, solved implicitly and
//     exactly for n = 1 in two passes along each basin's tree (Yuan et al.
//     2019): from the tops down every vertex's new height is an affine
//     function of its receiver's, from the outlet up each is then known. For
//     n != 1 the slope factor S^(n-1) is taken from the heights before the
//     step. Only vertices that gather at least `channelArea` of world area
//     (and, on planar slopes, the run of six times its side) are channels;
//     above them the hillslopes are shaped by diffusion alone,
//     which gives the land a world length scale of its own, so it is the
//     same land at every grid side. Lake beds are not eroded; the sediment
//     reaching a lake settles in it up to the spill level, the rest goes on;
//  3. hillslope diffusion dz/dt = D laplacian(z), implicit along one axis,
//     then along the other (stable at any step, no new pits or peaks); with
//     a channel area and keepChannels the channels are kept as the rivers
//     left them (what creeps into a channel leaves with its water), so their
//     slopes follow the law; else creep also fills the channels, which
//     flattens their long profiles but smooths the land at the scale of the
//     hillslopes, so it is the same at coarse and fine sides;
//  4. open borders: a border vertex where a channel leaves the land is the
//     base level (the lowest border height at the start of the run, or the
//     sea level if higher); elsewhere the land continues past the border
//     (its height follows the two vertices inside in a straight line, never
//     below the base level), so the border makes no ramp or wall.
// Distances are in the units of cellSize (the grid's callers use land sides:
// the land is 1 across), A in their square, U in height per unit time, D in
// area per unit time: K, D, G and the time step mean the same at every side. At steady state the slope from a channel vertex to its receiver is
// ((1 + G) U / (K A^m))^(1/n) under uniform uplift.
//
// Every part is linear in the vertex count and runs on the worker pool:
// basins are independent trees, diffusion works line by line; the figures
// are summed basin by basin in basin order, so heights and figures are the
// same at every thread count.
#pragma once
#include <cstdint>
#include <vector>

#include "terrain/zelflood.h"

struct zelRiverParams {
  double erodibility;  // K
  double areaExp;      // m, 0..2
  double slopeExp;     // n, 0.5..4
  double uplift;       // U, height per unit time
  double diffusion;    // D, area per unit time
  double timeStep;     // dt
  double jitter;       // 0..1, randomness of the receivers
  float seaLevel;      // vertices at or below are outlets
  double channelArea = 0;  // area a vertex must gather to be a channel
  double deposition = 0;   // G, 0: every grain eroded leaves (detachment-limited)
  double cellSize = 1;     // distance between neighbouring vertices
  bool floodOnlyPits = false;  // route without the flood where the land has no pits
  bool keepChannels = false;   // with a channel area: diffusion keeps the channels as the rivers left them
  const float* upliftShare = nullptr;       // per vertex 0..1 times U; null: U everywhere
  const float* erodibilityShare = nullptr;  // per vertex factor of K; null: K everywhere
};

// Figures summed over the steps of a run (heights summed over vertices).
struct zelRiverStats {
  int steps;
  double uplifted;    // height added by uplift
  double eroded;      // height taken by the rivers
  double floors;      // sediment laid on river floors by deposition
  double deposited;   // sediment settled in lakes
  double carriedOff;  // sediment that left at the outlets
  double diffused;    // net height change of diffusion (what crossed the border, < 0: lost)
  double edges;       // net height change of the open border
  double change;      // mean |height change| of the last step over the vertices that are no outlet
};

// What a run of steps keeps from step to step: the routing of the last step,
// the base level and the scratch arrays.
struct zelRiverWork {
  zelDrainage d;
  bool started = false;
  float base = 0;  // base level of the border
  double edgeChange = 0;
  std::vector<double> c, k, e, P, Q;  // coefficients of the implicit passes
  std::vector<float> before;
  std::vector<char> held;  // channel vertices, kept by the diffusion
};

// One step on z; `seed` picks the random receivers. Adds to stats; w.d keeps
// the routing used. The first step with a fresh w sets the base level.
void zelStreamPowerStep(float* z, int side, const zelRiverParams& p, uint32_t seed, zelRiverWork& w,
                        zelRiverStats& stats);
