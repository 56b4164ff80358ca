// zelcolor: vertex colours from base colour, shallows tint, height colour
// layers, deposition maps and shadow darkening, computed pass by pass.
#pragma once

void zelTerrVertexCol(int u, int v);
void zelTerrainUpdateCol();          // one pass of the colour layer (starts it when idle)
void zelInitTerColorLayers();
void zelClearTerColorLayers();
void zelInitDepositionMap(int id);
void zelInitDepMaps();
void zelApplyDepositionMap(int map_ind);
void zelApplyDepMaps();
