// zelexports: the table of export formats and the export entry (see zelexports.h).
// Depends on the writers of zelmaps and zelmesh, the incremental layers
// (zeldistrib) and the log.
#include "export/zelexports.h"

#include <cstring>

#include "core/zellog.h"
#include "export/zelmaps.h"
#include "export/zelmasks.h"
#include "export/zelmesh.h"
#include "export/zelplantexp.h"
#include "export/zelsplat.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"

bool zelExportsEnabled = true;

static bool zelWriteColor(const char* path, std::string* why) {
  return zelExportColorPNG(path, BzelExportShadows, why);
}
static bool zelWriteGLB(const char* path, std::string* why) {
  return zelExportGLB(path, zelExportLod, BzelExportShadows, why);
}
static bool zelWriteTexturedGLB(const char* path, std::string* why) {
  return zelExportTexturedGLB(path, zelExportLod, BzelExportShadows, why);
}
static bool zelWriteOBJ(const char* path, std::string* why) {
  return zelExportOBJ(path, zelExportLod, BzelExportShadows, why);
}

const zelExportFormat zelExportFormats[] = {
    {"heightmap", "EXPORT_HEIGHTMAP", "16-bit PNG height map", zelExportHeightPNG16},
    {"heightraw", "EXPORT_HEIGHTRAW", "raw 16-bit height map", zelExportHeightRaw16},
    {"heightexr", "EXPORT_HEIGHTEXR", "float EXR height map", zelExportHeightEXR},
    {"colormap", "EXPORT_COLORMAP", "colour map", zelWriteColor},
    {"normalmap", "EXPORT_NORMALMAP", "normal map", zelExportNormalPNG},
    {"gltf", "EXPORT_GLTF", "binary glTF mesh", zelWriteGLB},
    {"obj", "EXPORT_OBJ", "OBJ mesh", zelWriteOBJ},
    {"gltftextured", "EXPORT_GLTFTEXTURED", "textured binary glTF mesh", zelWriteTexturedGLB},
    {"splatmap", "EXPORT_SPLATMAP", "splat map", zelExportSplatPNG},
    {"slopemask", "EXPORT_SLOPEMASK", "slope mask", zelExportSlopeMask},
    {"flowmask", "EXPORT_FLOWMASK", "flow mask", zelExportFlowMask},
    {"sedimentmask", "EXPORT_SEDIMENTMASK", "sediment mask", zelExportSedimentMask},
    {"depthmask", "EXPORT_DEPTHMASK", "water depth mask", zelExportDepthMask},
    {"shadowmask", "EXPORT_SHADOWMASK", "shadow mask", zelExportShadowMask},
    {"aomask", "EXPORT_AOMASK", "ambient occlusion mask", zelExportAmbientOcclusionMask},
    {"plantscsv", "EXPORT_PLANTSCSV", "plant list (CSV)", zelExportPlantsCSV},
    {"plantsjson", "EXPORT_PLANTSJSON", "plant list (JSON)", zelExportPlantsJSON},
};
const int zelExportFormatCount = sizeof zelExportFormats / sizeof zelExportFormats[0];

const zelExportFormat* zelFindExportFormat(const char* name) {
  for (const zelExportFormat& f : zelExportFormats)
    if (std::strcmp(f.name, name) == 0) return &f;
  return nullptr;
}

const zelExportFormat* zelFindExportCommand(const char* command) {
  for (const zelExportFormat& f : zelExportFormats)
    if (std::strcmp(f.command, command) == 0) return &f;
  return nullptr;
}

std::string zelExportFormatNames() {
  std::string names;
  for (const zelExportFormat& f : zelExportFormats) names += std::string(names.empty() ? "" : ", ") + f.name;
  return names;
}

bool zelExportTerrain(const zelExportFormat& format, const char* path) {
  if (!zelExportsEnabled) {
    zelError(ZEL_TO_BOTH, "Exports are switched off in this run: '%s' not written.\n", path);
    return false;
  }
  if (!zelCompletePendingLayers())
    zelError(ZEL_TO_BOTH, "The colour and shadow layers did not complete; the %s shows them unfinished.\n",
              format.what);
  std::string why;
  if (!format.write(path, &why)) {
    zelError(ZEL_TO_BOTH, "Cannot write the %s '%s': %s.\n", format.what, path, why.c_str());
    return false;
  }
  zelLogOut("Terrain %s saved in '%s'.\n", format.what, path);
  return true;
}
