// zelplantexp: plant lists as CSV and JSON (see zelplantexp.h). Depends on
// the plant record (zelplants) and safe writing (zelmaps).
#include "export/zelplantexp.h"

#include <cstdio>
#include <vector>

#include "export/zelmaps.h"
#include "vegetation/zelplants.h"

// One plant as text. The format must take exactly these arguments in this order: a string, two
// ints, six doubles; both exporters below pass one that does. Nine significant digits are enough
// for a float to be read back unchanged.
static std::string zelPlantFields(const zelPlant& p, const char* format) {
  char buf[256];
  std::snprintf(buf, sizeof buf, format, zelPlantKindName(p.kind), p.u, p.v, (double)p.x, (double)p.y, (double)p.z,
                (double)p.height, (double)p.radius, (double)p.yaw);
  return buf;
}

static bool zelWriteText(const char* path, const std::string& text, std::string* why) {
  return zelWriteBytesFile(path, text.data(), text.size(), why);
}

bool zelExportPlantsCSV(const char* path, std::string* why) {
  // The column names must stay in the order in which zelPlantFields passes its arguments.
  std::string t = "kind,u,v,x,y,z,height,radius,yaw_deg\n";
  for (const zelPlant& p : zelShownPlants()) t += zelPlantFields(p, "%s,%d,%d,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g\n");
  return zelWriteText(path, t, why);
}

bool zelExportPlantsJSON(const char* path, std::string* why) {
  // The list is fetched once, so the count and the array describe the same plants.
  const std::vector<zelPlant> plants = zelShownPlants();
  std::string t = "{\n  \"up_axis\": \"z\",\n  \"count\": " + std::to_string(plants.size()) + ",\n  \"plants\": [";
  for (size_t i = 0; i < plants.size(); i++)
    t += (i ? ",\n    " : "\n    ") +
         zelPlantFields(plants[i],
                        "{\"kind\": \"%s\", \"u\": %d, \"v\": %d, \"x\": %.9g, \"y\": %.9g, \"z\": %.9g, "
                        "\"height\": %.9g, \"radius\": %.9g, \"yaw_deg\": %.9g}");
  // With no plants the bracket closes at once, giving "plants": [].
  t += plants.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return zelWriteText(path, t, why);
}
