// zelrivers: river networks carved by uplift and fluvial erosion on the grid:
// the Landform settings of the stream-power step (zelriverstep), runs of
// steps on the grid heights, the drainage layers and their colours.
// Lengths are in land sides and areas in land areas (the land is 1 across,
// its vertices zelRiverCellSize() apart, whatever the grid side), so the
// same settings give the same land at every grid side.
//
// The grid layers terrainDrainage and terrainLakeDepth (zeldef.h) keep the
// drainage area and the lake depths of the last routing; zelRiverTint and
// zelRiverMapColor paint by them.
#pragma once
#include <cstdint>
#include <vector>

#include "terrain/zeldef.h"
#include "terrain/zelflood.h"
#include "terrain/zelriverstep.h"

// Land sides between neighbouring vertices of the grid: 1 / (side - 1).
double zelRiverCellSize();
// The settings of the Landform section (their keywords keep them in range).
zelRiverParams zelRiverSettings();

// ---- on the grid ----
extern zelRiverStats zelLastRiverRun;

// The grid heights as one array (index u * side + v), and back.
std::vector<float> zelGridHeights();
void zelSetGridHeights(const std::vector<float>& z);
// Runs `steps` steps on the grid heights with the Landform settings, drawing
// two numbers from seedTerr for the routing; fills the two layers. With
// RiverUpliftShape f > 0 the uplift follows the land as it stood at the
// start: U ((1 - f) + f s), s going from 0 at the sea level (or the lowest
// height) to 1 at the highest, so ranges rise where the land is high. With
// rock layers (zelstrata) each step takes its factors of K from the rock at
// the vertices' heights, the beds rising with the uplift. With progressLines
// a run of 10 steps or more says on standard output when each tenth of its
// steps is done ("Stream Power: 10% done.").
void zelStreamPower(int steps, bool progressLines = false);
// Routes the water of the grid as it stands into the two layers (no draws, no change of heights).
void zelUpdateDrainage();
void zelInitDrainageLayer();  // both layers to 0
float zelDrainageAt(int u, int v);
float zelLakeDepthAt(int u, int v);

// Colour rule zelRiverCol applied to a vertex colour (fades in from lo to hi
// share of the land on a logarithmic scale; lakes take it fully); no draws.
void zelRiverTint(grgba& c, int u, int v);
// How far zelRiverTint moves a vertex's colour towards the river colour,
// 0..1 (0 with the rule off).
double zelRiverTintShare(int u, int v);
// Height-map colour of the network: grey heights, rivers blue by their
// drainage area, lakes light blue, the sea dark blue.
grgba zelRiverMapColor(int u, int v, float grey);
