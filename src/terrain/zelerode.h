// zelerode: water and gravity wear the height field down.
//  - Droplet (hydraulic) erosion: each droplet starts at a random point drawn
//    from seedTerr (two draws), runs down the bilinear gradient with inertia,
//    takes up sediment with a round brush while it carries less than its
//    capacity (slope x speed x water x zelDropCapacity), drops it where it
//    carries too much or climbs, evaporates, and ends after zelDropLifetime
//    world units, one cell a step (its load is then spread where it stops) or when it
//    leaves the grid (its load is carried off). Serial and in a fixed order,
//    so a seed and settings always give the same heights, bit for bit.
//    With zelDropParallel the same starts run tile by tile, distant tiles at
//    once: another order, so other heights, but again the same bits on any
//    number of threads (on a grid of one tile, the serial result).
//  - Thermal erosion: material steeper than zelTalusAngle slides to the lower
//    neighbours, iterated until nothing moves (or only by float rounding) or
//    the count runs out. No vertex rises above the highest neighbour that sent
//    to it nor sinks below the lowest it sent to; the height sum is kept.
//    Rows run on the worker pool, the same heights on any number of threads.
// The droplets count themselves into terrainFlow and record every height they
// change in terrainSediment (zeldef.h); zelDropDensity keeps the droplets
// released per vertex so that flow reads the same whatever the droplet count.
// The script reader keeps the settings in the ranges below; the droplets
// follow the world slope, so TerrainStretchUV matters as for the talus.
// Lengths are world units, so a land of another side (zelworld) wears the
// same way: lifetime and brush radius are world distances (the radius at
// most ZEL_MAX_DROP_RADIUS vertices), the shares are per world unit
// travelled, the capacity a volume, the starts places of the land.
// Long runs print a progress line to standard output every tenth.
#pragma once
#include "terrain/zeldef.h"

constexpr int ZEL_MAX_DROP_RADIUS = 8;       // brush radius limit, vertices
constexpr int ZEL_MAX_DROP_LIFETIME = 1000;  // world units travelled
constexpr int ZEL_MAX_DROP_STEPS = 1 << 20;  // vertex steps a lifetime may come to
constexpr double ZEL_MAX_DROP_INERTIA = 0.99;  // at 1 a droplet would never turn downhill
constexpr double ZEL_MAX_TALUS_ANGLE = 89.9;    // degrees
// Work of one droplet command, in droplet steps x brush vertices: past it the
// command releases fewer droplets (with an error line): about half a minute.
constexpr double ZEL_MAX_DROP_WORK = 3e10;
constexpr double ZEL_PROGRESS_DROP_WORK = 2e9;    // droplet runs that print progress
constexpr double ZEL_PROGRESS_SCREE_WORK = 2e8;   // iterations x vertices, likewise
constexpr float ZEL_TALUS_EPS = 1e-5f;       // excess height below which nothing slides

// Figures of the last droplet run. Mass balance: eroded = deposited +
// carriedOff + residue, where residue is what float rounding of the heights kept.
struct zelDropStats {
  long long droplets;     // released
  long long dropletsOff;  // that left the grid
  double eroded;          // height taken from vertices, summed
  double deposited;       // height added to vertices, summed
  double carriedOff;      // sediment carried past the border
  double residue;         // sediment left to rounding (a tiny part of eroded)
  double waterReleased;   // water of all droplets at their start
  double waterOff;        // water that left the grid
};

// Figures of the last thermal run.
struct zelThermalStats {
  int iterations;  // iterations that moved material
  double moved;    // height moved, summed over iterations
};

// One vertex of the droplet brush, as an offset from its centre.
struct zelBrushTap {
  int du, dv;
  double w;  // weights sum to 1 over the whole brush
};

// The module's state. The brush is rebuilt by a droplet run when the radius
// changed; the figures are written by each run (reset at its start) and read
// by the command's log lines and the tests.
struct zelErosionState {
  zelBrushTap brush[(2 * ZEL_MAX_DROP_RADIUS + 1) * (2 * ZEL_MAX_DROP_RADIUS + 1)];
  int brushTaps = 0;
  int brushRadius = -1;  // radius of the brush built, -1: none yet
  zelDropStats lastDropRun = {};
  zelThermalStats lastThermalRun = {};
};
extern zelErosionState zelErosion;

void zelHydraulicErosion(long long droplets);  // random starts from seedTerr
// Work of `droplets` droplets with the current lifetime and brush.
double zelDropWork(long long droplets);
// The lifetime and the brush radius in vertex steps of this grid: the world
// distances of the settings over the vertex spacing (zelworld), the radius
// held to ZEL_MAX_DROP_RADIUS.
int zelDropSteps();
int zelDropBrushRadius();
// Vertices a brush of `radius` touches: those within that distance.
int zelBrushVertices(int radius);
// One droplet from grid position (x, y) (u and v in vertices); outside the
// grid it does nothing. Adds to zelErosion.lastDropRun without resetting it.
void zelErosionDroplet(double x, double y);
int zelThermalErosion(int iterations);         // returns the iterations that moved material
// Iterations of this grid for `own` iterations of the program's own spacing:
// material slides one vertex step an iteration, so a finer grid of the same
// world takes proportionally more for the same distance on the land.
int zelScreeIterations(int own);
void zelInitErosionLayers();                   // both layers and zelDropDensity to 0

// Colour rules zelFlowCol and zelSedimentCol applied to a vertex colour;
// no random draws.
void zelErosionTint(grgba& c, int u, int v);
// The shares of the flow and sediment colours in that tint, 0..1 each (0 for
// a rule that is off); the tint blends the flow colour in first.
void zelErosionTintWeights(int u, int v, double* flow, double* sediment);
// Height-map colour of a vertex: grey by height (0..1), blue where water
// flowed, yellow where sediment lies, red where the land was worn away; the
// scales are those of the two colour rules (lo..hi of the flow, 0..hi of the
// sediment), whether the rules are on or not.
grgba zelErosionMapColor(int u, int v, float grey);
// Relative flow: droplets that passed per droplet released per vertex (per
// square world unit and per world unit of width on a land of another spacing).
double zelRelativeFlow(int u, int v);

// Measures of the land: interior vertices lower than all eight neighbours,
// and the mean slope angle of the interior in degrees (central differences).
int zelCountPits();
double zelMeanSlopeAngle();
