// zelplants: the record of every plant the generators grew, kind by kind, for
// the plant exports (instancing in an engine). A kind's record is replaced
// whenever the kind is grown again, like its display list.
//
// Each plant: its kind, the ground point it stands on (world x, y, z), its
// height, its radius and a yaw in degrees. The plants are drawn unrotated and
// the pines, lilies and conifers are round about their axis, so any yaw
// matches what the viewer shows; the yaw is taken from the plant's vertex
// (no random draw, so growing plants draws exactly what it always drew) to
// give instances variety.
#pragma once
#include <vector>

struct zelPlant {
  int kind;                // ZELLIST_PINES, _TREES, _WLILIES or _CONIFERS
  int u, v;                // the grid vertex it grew on
  float x, y, z;           // the point it stands on
  float height, radius;    // world units
  float yaw;               // degrees, 0 .. 360
};

// "pine", "tree", "water_lily", "conifer"; "" for other numbers.
const char* zelPlantKindName(int kind);

void zelClearPlants(int kind);  // before a kind grows again
void zelClearAllPlants();       // every plant removed
void zelRecordPlant(int kind, int u, int v, float z, float height, float radius);

// The plants of the kinds shown now (vegeLayers), kind by kind in growing order.
std::vector<zelPlant> zelShownPlants();
