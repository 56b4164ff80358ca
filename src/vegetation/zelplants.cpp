// zelplants: the plant record (see zelplants.h).
#include "vegetation/zelplants.h"

#include <cstdint>

#include "terrain/zeldef.h"

// One list per kind, indexed by the ZELLIST_ number itself. A generator empties its kind's list,
// then appends each plant as it grows; zelShownPlants hands out copies.
static std::vector<zelPlant> zelPlantRecord[ZEL_VEG_KINDS];

// Guards the array index; relies on pines having the lowest and conifers the highest kind number.
static bool zelIsPlantKind(int kind) { return kind >= ZELLIST_PINES && kind <= ZELLIST_CONIFERS; }

const char* zelPlantKindName(int kind) {
  switch (kind) {
    case ZELLIST_PINES: return "pine";
    case ZELLIST_TREES: return "tree";
    case ZELLIST_WLILIES: return "water_lily";
    case ZELLIST_CONIFERS: return "conifer";
    default: return "";
  }
}

void zelClearPlants(int kind) {
  if (zelIsPlantKind(kind)) zelPlantRecord[kind].clear();
}

void zelClearAllPlants() {
  for (std::vector<zelPlant>& r : zelPlantRecord) r.clear();
}

// A yaw from the vertex alone: a 32-bit mix of u and v onto 0 .. 360 degrees.
static float zelVertexYaw(int u, int v) {
  // Unsigned arithmetic wraps on overflow, so the mix is well defined for large u and v.
  uint32_t h = (uint32_t)u * 73856093u ^ (uint32_t)v * 19349663u;
  h ^= h >> 13, h *= 0x5bd1e995u, h ^= h >> 15;
  // Steps of a hundredth: a remainder of 12345 gives 123.45, and the largest, 35999, gives 359.99.
  // Vertex (0, 0) gives 0.
  return (float)(h % 36000u) / 100.0f;
}

void zelRecordPlant(int kind, int u, int v, float z, float height, float radius) {
  if (!zelIsPlantKind(kind)) return;
  // u and v are not checked here, so the caller must pass a vertex inside the grid.
  const zelv3& p = terrain[u][v];
  zelPlantRecord[kind].push_back({kind, u, v, p.x, p.y, z, height, radius, zelVertexYaw(u, v)});
}

std::vector<zelPlant> zelShownPlants() {
  std::vector<zelPlant> all;
  // A hidden kind is skipped but keeps its record.
  for (int k = ZELLIST_PINES; k <= ZELLIST_CONIFERS; k++)
    if (vegeLayers[k]) all.insert(all.end(), zelPlantRecord[k].begin(), zelPlantRecord[k].end());
  return all;
}
