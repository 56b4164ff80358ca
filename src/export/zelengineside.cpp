// zelengineside: water level and engine import scales (see zelengineside.h).
#include "export/zelengineside.h"

#include <cstdio>

#include "terrain/zeldef.h"

// Nine significant digits are enough to tell any two floats apart; very large or small values come
// out in exponent form.
static std::string zelNum(double x) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", x);
  return buf;
}

// Godot: the cell size along each axis; the one "cell_size" of square cells
// only where the two agree, so no reader takes one axis's spacing for both.
static std::string zelGodotCellSizes(double spacingX, double spacingY) {
  std::string sizes = ", \"cell_size_x\": " + zelNum(spacingX) + ", \"cell_size_y\": " + zelNum(spacingY);
  return spacingX == spacingY ? sizes + ", \"cell_size\": " + zelNum(spacingX) : sizes;
}

std::string zelEngineSideFields(double minHeight, double maxHeight, double spacingX, double spacingY) {
  // The engines get metres: every length of the land times the export scale.
  const double m = zelExportScale;
  minHeight *= m, maxHeight *= m, spacingX *= m, spacingY *= m;
  const int S = zelGridSide();
  const double range = maxHeight - minHeight, step = range / 65535.0;
  int unityRes = 33;
  while (unityRes < S && unityRes < 4097) unityRes = (unityRes - 1) * 2 + 1;
  return "  \"metres_per_unit\": " + zelNum(m) + ",\n  \"water_level\": " + zelNum(zwater * m) +
         ",\n  \"import_scales\": {\n" +
         "    \"unreal\": {\"scale_x\": " + zelNum(100 * spacingX) + ", \"scale_y\": " + zelNum(100 * spacingY) +
         ", \"scale_z\": " + zelNum(12800 * step) + ", \"location_z\": " + zelNum(100 * (minHeight + 32768 * step)) +
         "},\n    \"unity\": {\"terrain_width\": " + zelNum((S - 1) * spacingX) +
         ", \"terrain_length\": " + zelNum((S - 1) * spacingY) + ", \"terrain_height\": " + zelNum(range) +
         ", \"position_y\": " + zelNum(minHeight) + ", \"heightmap_resolution\": " + std::to_string(unityRes) +
         "},\n    \"godot\": {\"height_min\": " + zelNum(minHeight) + ", \"height_max\": " + zelNum(maxHeight) +
         zelGodotCellSizes(spacingX, spacingY) + "}\n  },\n";
}
