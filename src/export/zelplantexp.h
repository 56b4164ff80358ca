// zelplantexp: every plant of the shown kinds, for instancing in an engine.
//   CSV:  a header line "kind,u,v,x,y,z,height,radius,yaw_deg", then one line a plant
//   JSON: {"up_axis": "z", "count": N, "plants": [{"kind": ..., "u": ..., ...}, ...]}
// Positions are the ground points in Zelmora's frame (z up, as the height
// maps); a Y-up engine takes (x, z, -y), as the meshes do. Heights, radii and
// yaws as zelplants records them.
#pragma once
#include <string>

bool zelExportPlantsCSV(const char* path, std::string* why);
bool zelExportPlantsJSON(const char* path, std::string* why);
