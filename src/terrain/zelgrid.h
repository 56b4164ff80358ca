// zelgrid: whole-grid operations on the layers of zeldef.h: regular placement,
// layer initialisation, undo copy, height bounds, border snapping.
// Callers keep indices inside 0..zelGridSide()-1 (zelIsValidUV is the test).
#pragma once

void zelInitTerrain(float ustep, float vstep);  // flat regular grid, layers reset, colour request
void zelAlignTerrain(float us, float vs);       // x, y back on the regular grid; heights kept
void zelInitTerrainCol();
void zelInitTerrainNormals();
void zelInitTerrShadows();
void zelInitTerrainVeg();
void zelInitTerrainWeights();
void zelTerrainNormalize();
void zelStoreRegion(int u, int v, int U, int V);  // terrain -> terrainUndo, bounds inclusive
void zelUndoRegion(int u, int v, int U, int V);   // terrainUndo -> terrain
void zelTerrainUpdateMinMaxH();
void zelTerrainSnapBorders();
bool zelIsValidUV(int u, int v);
