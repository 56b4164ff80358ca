// zelexports: the table of export formats and the export entry (see zelexports.h).
// Depends on the writers of zelexport, zelmaps and zelmesh, the incremental
// layers (zeldistrib) and the log.
#include "export/zelexports.h"

#include <cstring>

#include "core/zellog.h"
#include "export/zelexport.h"
#include "export/zelgltf.h"
#include "export/zelmaps.h"
#include "export/zelmasks.h"
#include "export/zelmesh.h"
#include "export/zelplantexp.h"
#include "export/zelsplat.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"

// Drives terrain exports from a table: a row supplies the names a caller looks up, the layers that
// must be finite and the writer to call. A caller finds a row with one of the two lookups and
// passes it to zelExportTerrain, which goes through refusal, completion of pending layers, the
// finiteness check and the writer, then records the outcome. The switches and the record share
// this one global, so flags set before an export govern it, and the summary covers what was
// recorded since the last reset.
zelExportsRun zelExports;

// The table's write pointer passes just a path and a reason string, so this adapter and the ones
// below read the shadow and step settings from globals when the export runs, not when the table is
// built.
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
// With the settings of the Export section, as the key and the menu entry.
static bool zelWriteNURBS(const char* path, std::string* why) { return zelWriteXCModel(path, XCpar, why); }

// The mesh writers store positions, normals and colours together, so a non-finite value in one of
// these layers stops the whole file.
constexpr unsigned ZEL_DATA_MESH = ZEL_DATA_POSITIONS | ZEL_DATA_NORMALS | ZEL_DATA_COLOURS;

// Row order shows in the help text: helpGroup stands only on the first row of a group and the
// following rows are read as belonging to it, so moving a row can change its apparent group.
// Trailing fields left out become null; a row with a note but no group needs the explicit nullptr
// to keep the note in its place.
const zelExportFormat zelExportFormats[] = {
    {"heightmap", "EXPORT_HEIGHTMAP", "16-bit PNG height map", ZEL_DATA_HEIGHTS, zelExportHeightPNG16, nullptr,
     "16-bit PNG"},
    {"heightraw", "EXPORT_HEIGHTRAW", "raw 16-bit height map", ZEL_DATA_HEIGHTS, zelExportHeightRaw16, nullptr,
     "16-bit little-endian"},
    {"heightexr", "EXPORT_HEIGHTEXR", "float EXR height map", ZEL_DATA_HEIGHTS, zelExportHeightEXR, nullptr,
     "32-bit float EXR"},
    {"colormap", "EXPORT_COLORMAP", "colour map", ZEL_DATA_COLOURS, zelWriteColor},
    {"normalmap", "EXPORT_NORMALMAP", "normal map", ZEL_DATA_NORMALS, zelExportNormalPNG, nullptr, "PNG"},
    {"gltf", "EXPORT_GLTF", "binary glTF mesh", ZEL_DATA_MESH, zelWriteGLB, nullptr, "binary .glb"},
    {"obj", "EXPORT_OBJ", "OBJ mesh", ZEL_DATA_MESH, zelWriteOBJ},
    {"gltftextured", "EXPORT_GLTFTEXTURED", "textured binary glTF mesh", ZEL_DATA_MESH, zelWriteTexturedGLB, nullptr,
     "textured .glb"},
    {"splatmap", "EXPORT_SPLATMAP", "splat map", ZEL_DATA_HEIGHTS | ZEL_DATA_NORMALS | ZEL_DATA_EROSION,
     zelExportSplatPNG, "the engine maps"},
    {"slopemask", "EXPORT_SLOPEMASK", "slope mask", ZEL_DATA_HEIGHTS, zelExportSlopeMask},
    {"flowmask", "EXPORT_FLOWMASK", "flow mask", ZEL_DATA_EROSION, zelExportFlowMask},
    {"sedimentmask", "EXPORT_SEDIMENTMASK", "sediment mask", ZEL_DATA_EROSION, zelExportSedimentMask},
    // Reads only the drainage layer, whose non-finite values it takes as 0.
    {"drainagemask", "EXPORT_DRAINAGEMASK", "drainage area mask", 0, zelExportDrainageMask},
    {"depthmask", "EXPORT_DEPTHMASK", "water depth mask", ZEL_DATA_HEIGHTS, zelExportDepthMask},
    {"shadowmask", "EXPORT_SHADOWMASK", "shadow mask", ZEL_DATA_SHADOWS, zelExportShadowMask},
    {"aomask", "EXPORT_AOMASK", "ambient occlusion mask", ZEL_DATA_HEIGHTS, zelExportAmbientOcclusionMask},
    {"plantscsv", "EXPORT_PLANTSCSV", "plant list (CSV)", ZEL_DATA_HEIGHTS, zelExportPlantsCSV, "the plant lists"},
    {"plantsjson", "EXPORT_PLANTSJSON", "plant list (JSON)", ZEL_DATA_HEIGHTS, zelExportPlantsJSON},
    {"nurbs", "EXPORT_NURBS", "XCmodel NURBS surface", ZEL_DATA_POSITIONS, zelWriteNURBS, nullptr,
     "XCmodel NURBS text"},
};
// The header declares the array without a bound, so code outside this file needs this count to
// walk it.
const int zelExportFormatCount = sizeof zelExportFormats / sizeof zelExportFormats[0];

// Compares exactly, including case; name must not be null, since strcmp reads it.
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

std::string zelExportFormatHelp() {
  std::string list;
  for (int i = 0; i < zelExportFormatCount; i++) {
    const zelExportFormat& f = zelExportFormats[i];
    // The last row gets ", and " in place of the comma: three rows a, b, c give "a, b, and c".
    if (i > 0) list += i + 1 == zelExportFormatCount ? ", and " : ", ";
    if (f.helpGroup) list += std::string(f.helpGroup) + " ";
    list += f.name;
    if (f.helpNote) list += std::string(" (") + f.helpNote + ")";
  }
  return list;
}

// ---- record ----

constexpr int ZEL_RECORD_NAMES = 8;  // paths named in the summary per list; the rest are counted

// Expects count to include this path already: the 8th path is still appended, while the 9th
// returns here and survives only in the count.
static void zelRecordName(std::string* names, int count, const char* path) {
  if (count > ZEL_RECORD_NAMES) return;
  *names += std::string(names->empty() ? "" : ", ") + path;
}

// The counter is incremented before the call, as zelRecordName requires.
void zelExportRecordFile(const char* path, bool written) {
  if (written)
    zelRecordName(&zelExports.done.writtenNames, ++zelExports.done.written, path);
  else
    zelRecordName(&zelExports.done.notWrittenNames, ++zelExports.done.notWritten, path);
}

// Clears the counts, held included, and both name lists, but leaves enabled and heldAfterErrors as
// they were.
void zelExportRecordReset() { zelExports.done = zelExportRecord(); }

static std::string zelRecordList(const std::string& names, int count) {
  // With 10 files recorded, names holds 8 paths and more is 2, giving "... and 2 more"; with 8 or
  // fewer the list is complete and returned as it is.
  int more = count - ZEL_RECORD_NAMES;
  return more > 0 ? names + " and " + std::to_string(more) + " more" : names;
}

std::string zelExportRecordSummary() {
  const zelExportRecord& r = zelExports.done;
  std::string s = r.written ? "written: " + zelRecordList(r.writtenNames, r.written) : "nothing written";
  // Held exports appear here too, because zelExportTerrain records them as not written; held is
  // not added separately, which would count them twice.
  if (r.notWritten) s += "; not written: " + zelRecordList(r.notWrittenNames, r.notWritten);
  return s;
}

// ---- the export ----

static bool zelExportRefused(const zelExportFormat& format, const char* path) {
  // Tested before the hold, so a switched-off run reports an error for each attempt and leaves
  // held unchanged.
  if (!zelExports.enabled) {
    zelError(ZEL_TO_BOTH, "Exports are switched off in this run: '%s' not written.\n", path);
    return true;
  }
  // Both conditions are needed: without heldAfterErrors, earlier errors do not stop an export. The
  // message is an ordinary log line, since the error that caused the hold has already been
  // reported.
  if (zelExports.heldAfterErrors && zelLogErrorCount() > 0) {
    zelLogOut("The %s '%s' is not written: the run had an ERROR line.\n", format.what, path);
    zelExports.done.held++;
    return true;
  }
  return false;
}

static bool zelExportChecked(const zelExportFormat& format, const char* path) {
  if (zelExportRefused(format, path)) return false;
  // Runs before the finiteness check so that the check sees the layers as the writer will. A
  // failure here is reported but does not stop the export.
  if (!zelCompletePendingLayers())
    zelError(ZEL_TO_BOTH, "The colour and shadow layers did not complete; the %s shows them unfinished.\n",
             format.what);
  // Tests just the layers named in the row, so a bad value elsewhere does not block this format; a
  // mask of 0 asks for none. An empty string means nothing was found.
  std::string why = zelFindNonFinite(format.reads);
  if (!why.empty()) {
    zelError(ZEL_TO_BOTH, "The terrain holds %s: the %s '%s' is not written.\n", why.c_str(), format.what, path);
    return false;
  }
  if (!format.write(path, &why)) {
    zelError(ZEL_TO_BOTH, "Cannot write the %s '%s': %s.\n", format.what, path, why.c_str());
    return false;
  }
  zelLogOut("Terrain %s saved in '%s'.\n", format.what, path);
  return true;
}

bool zelExportTerrain(const zelExportFormat& format, const char* path) {
  // The result is taken first and recorded once here, so the early returns in zelExportChecked
  // need no recording of their own.
  const bool written = zelExportChecked(format, path);
  zelExportRecordFile(path, written);
  return written;
}
