// zelgrid: grid placement, layer initialisation, undo, bounds (see zelgrid.h).
#include "terrain/zelgrid.h"

#include "core/zellog.h"
#include "terrain/zelcolor.h"
#include "terrain/zeldef.h"
#include "terrain/zelerode.h"
#include "terrain/zelrivers.h"
#include "terrain/zelworld.h"

// Works in place on the global vertex layers: sets x and y from the vertex indices, gives the
// derived layers their starting values and keeps one undo copy of the vertices. Placement writes
// only x and y, so realigning keeps the heights. Border snapping reads the minimum that the bounds
// pass stored, so run that pass first when heights have changed. Region bounds are inclusive and
// go unchecked.
static void zelPlaceOnGrid(float us, float vs) {
  for (int u = 0; u < zelGridSide(); u++)
    for (int v = 0; v < zelGridSide(); v++) {
      terrain[u][v].x = zelGridCoord(u, us);
      terrain[u][v].y = zelGridCoord(v, vs);
    }
}

void zelInitTerrain(float ustep, float vstep) {
  zelInitTerrainCol();
  zelInitTerrainNormals();
  zelInitTerrShadows();
  zelInitTerrainVeg();
  zelInitErosionLayers();  // a new land has no water history
  zelInitDrainageLayer();
  zelPlaceOnGrid(ustep, vstep);
  for (int u = 0; u < zelGridSide(); u++)
    for (int v = 0; v < zelGridSide(); v++) terrain[u][v].z = 0;
  zelTerrainUpdateCol();
  zelLogOut("Terrain Initialized.\n");
}

void zelAlignTerrain(float us, float vs) {
  zelPlaceOnGrid(us, vs);
  zelLogOut("Terrain Aligned.\n");
}

void zelInitTerrainCol() {
  for (grgba& c : terrainCol.cells()) c = {0, 0, 0, 1};
  zelLogOut("Terrain Colors initialized.\n");
}

void zelInitTerrainNormals() {
  for (zelv3& n : terrainNorm.cells()) n = {0, 0, 1};
  zelLogOut("Terrain Normals initialized.\n");
}

void zelInitTerrShadows() {
  for (float& s : terrainShdw.cells()) s = 0;
  zelLogOut("Terrain Shadows initialized.\n");
}

void zelInitTerrainVeg() {
  for (float& h : terrainVeg.cells()) h = 0;
  zelLogOut("Terrain Vegetation Layer initialized.\n");
}

void zelInitTerrainWeights() {
  zelMaxImportance = 0;
  for (uint8_t& w : terrainWeight.cells()) w = 255;
  zelLogOut("Terrain Vertex-Weights initialized.\n");
}

void zelTerrainNormalize() {
  for (zelv3& n : terrainNorm.cells()) n = vNormalize(n);
  zelLogOut("Terrain Normals normalized.\n");
}

// Overwrites the undo copy inside this rectangle, so a second store over the same vertices
// replaces what an undo brings back. Rows 2 to 4 are three rows; U below u copies nothing.
void zelStoreRegion(int u, int v, int U, int V) {
  for (int i = u; i <= U; i++)
    for (int j = v; j <= V; j++) terrainUndo[i][j] = terrain[i][j];
}

void zelUndoRegion(int u, int v, int U, int V) {
  for (int i = u; i <= U; i++)
    for (int j = v; j <= V; j++) terrain[i][j] = terrainUndo[i][j];
}

void zelTerrainUpdateMinMaxH() {
  // Both bounds start at 0, so the range always includes height 0: heights from 5 to 9 give 0 and
  // 9. A NaN fails both comparisons and is passed over.
  float hmax = 0, hmin = 0;
  for (int u = 0; u < zelGridSide(); u++)
    for (int v = 0; v < zelGridSide(); v++) {
      float z = terrain[u][v].z;
      if (z > hmax) hmax = z;
      if (z < hmin) hmin = z;
    }
  zelHmax = hmax;
  zelHmin = hmin;
  zelLogOut("Terrain Min/Max Heights Updated.\n");
}

void zelTerrainSnapBorders() {
  for (int i = 0; i < zelGridSide(); i++) {
    terrain[i][0].z = zelHmin;
    terrain[i][zelGridSide() - 1].z = zelHmin;
  }
  // Runs from 1 to side - 2, as the first loop has already set the corners.
  for (int i = 1; i < zelGridSide() - 1; i++) {
    terrain[0][i].z = zelHmin;
    terrain[zelGridSide() - 1][i].z = zelHmin;
  }
}

bool zelIsValidUV(int u, int v) { return u >= 0 && u <= zelGridSide() - 1 && v >= 0 && v <= zelGridSide() - 1; }
