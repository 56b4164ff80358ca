// zelcolor: vertex colours from base colour, shallows tint, height colour
// layers, deposition maps and shadow darkening, computed pass by pass.
// Random draws, in this order per pass: one per base component with a positive
// variation for every vertex of the pass, then one per vertex for each map.
// The rows of constant v of a pass are shared among the worker threads; each
// starts its draws where the serial loop would be, so colours and the final
// seed are those of one thread.
// Colours are not clamped. A maxWaterDepth of 0 makes the shallows tint a step
// at zwater; counters beyond the tables (20 layers, 6 maps) are read as full.
#pragma once

void zelTerrVertexCol(int u, int v);
void zelTerrainUpdateCol();          // one pass of the colour layer (starts it when idle)
void zelInitTerColorLayers();
void zelClearTerColorLayers();
void zelInitDepositionMap(int id);   // ids outside 0..5 are ignored
void zelInitDepMaps();
void zelApplyDepositionMap(int map_ind);
void zelApplyDepMaps();
// Weight of the vertex's own colour under a deposition map for a slope angle
// outside the map's range: 0 at the range edge, 1 at the end of the fade band
// and beyond (and for NaN); 0 inside the range is the map's full colour.
struct deposition_map;
float zelFadeWeight(const deposition_map& m, float ang);
