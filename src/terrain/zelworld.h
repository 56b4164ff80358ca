// zelworld: where the land lies in the world, and how many world units a
// vertex step is. The land has a world extent of its own, separate from its
// side: by default that of the program's own land (its side - 1 units across),
// so a land of another side is the same world sampled more or less finely,
// its vertices extent / (side - 1) apart. TerrainStretchUV scales the world
// along each axis on top of that: at the program's own side and extent the
// spacing is exactly the stretch, as it always was.
// The extent is the setting zelWorldExtentSet (zeldef.h; 0: the own land's),
// written by the Terrain keyword "TerrainWorldExtent" and the option --extent.
// Every mapping from a vertex to a world position goes through here.
#pragma once

// Largest extent a script or option may set, world units; and the range of
// the export scale, metres per world unit.
constexpr double ZEL_MAX_WORLD_EXTENT = 1e7;
constexpr double ZEL_MIN_EXPORT_SCALE = 1e-6;
constexpr double ZEL_MAX_EXPORT_SCALE = 1e6;

// World units across the program's own land at stretch 1: its side - 1.
double zelOwnWorldExtent();
// World units across this land at stretch 1: the setting, or the own land's.
double zelWorldExtent();
// World units between neighbouring vertices at stretch 1: extent / (side - 1).
double zelCellSpacing();
// The spacing along u and v, times the stretch (signed, as placed).
double zelCellSpacingU();
double zelCellSpacingV();
// Their sizes for slopes and distances: never quite 0.
double zelSlopeSpacingU();
double zelSlopeSpacingV();

// The land's area in vertices of the program's own grid (one per square world
// unit at stretch 1): side^2 x spacing^2, side^2 at the own side and extent.
double zelOwnVerticesOfLand();
// Vertices of this grid that span `units` world units (at stretch 1).
double zelVerticesOfWorld(double units);
// This grid's vertex steps per vertex step of the program's own grid over the
// same share of the land: (side - 1) / (own side - 1).
double zelSideScale();
// A count of the own grid's vertex steps taken to this grid, rounded to the
// nearest and held to the int range; at the own side it is `own` itself.
int zelScaleOwnSteps(int own);

// The grid index (fractional at most sides) that lies at the world origin:
// the own land's centre vertex, own side / 2, at the same share of the land,
// so a land of any side covers the same world rectangle as the own land.
// At the program's own side it is side / 2, a whole index.
double zelGridCentre();
// World coordinate of grid index i with the step given: (i - centre) x step.
float zelGridCoord(int i, float step);
