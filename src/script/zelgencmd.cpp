// zelgencmd: the Generation section of a script. Commands are tokens, run one
// after the other the moment they are read; random placements draw from seedTerr.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/zellog.h"
#include "core/zelrng.h"
#include "core/zelstop.h"  // progress of each command; a stop ends the section
#include "script/zelenginecmd.h"
#include "script/zelexpcmd.h"
#include "script/zelin.h"
#include "script/zellimits.h"
#include "script/zelnatcmd.h"
#include "script/zeltoolcmd.h"
#include "terrain/zelcolor.h"
#include "terrain/zeldef.h"
#include "terrain/zelerode.h"
#include "terrain/zelgrid.h"
#include "terrain/zelnoise.h"
#include "terrain/zelnormals.h"
#include "terrain/zelpert.h"
#include "terrain/zelshadw.h"
#include "terrain/zeltfil.h"
#include "terrain/zelworld.h"

static bool zelIs(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// Commands without arguments: the operation and the reader's own log line.
struct zelPlainCommand {
  const char* name;
  void (*run)();
  const char* logLine;  // null: the command writes none of its own
};

static void zelGenInit() { zelInitTerrain((float)zelCellSpacingU(), (float)zelCellSpacingV()); }
static void zelGenShadows() {
  zelTerrainUpdateMinMaxH();
  zelTerrainUpdShadows();
}
static void zelGenResetMag() { zelPertMag = 4.0f; }
static void zelGenStoreUndo() { zelStoreRegion(0, 0, zelGridSide() - 1, zelGridSide() - 1); }

static const zelPlainCommand zelPlainCommands[] = {
    {"INIT", zelGenInit, "Terrain Set.\n"},
    {"RANDOM", zelTerrainInitRandom, "Terrain Randomized.\n"},
    {"RESETMAG", zelGenResetMag, nullptr},
    {"UPDATENORMALS", zelComputeTerrainNormals, "Normals Updated.\n"},
    {"UPDATECOLORS", zelTerrainUpdateCol, "Colors Updated.\n"},
    {"UPDATESHADOWS", zelGenShadows, "Shadows Updated.\n"},
    {"UPDATEHEIGHTBOUNDS", zelTerrainUpdateMinMaxH, "Height Bounds (Min/Max) Updated.\n"},
    {"UPDATEWEIGHTS", zelTerrainUpdateWeights, nullptr},
    {"STOREUNDO", zelGenStoreUndo, "Terrain Stored for Undo.\n"},
};

// Random perturbations: the names, their modes and their log words.
struct zelRandomPert {
  const char* name;
  int mode;
  const char* label;
};

static const zelRandomPert zelRandomPerts[] = {
    {"HILL", PERT_HILL, "Hill"},
    {"VALLEY", PERT_VALLEY, "Valley"},
    {"SMOOTH", PERT_SMOOTH, "Smooth"},
    {"FLAT", PERT_FLAT, "Flat"},
};

// A marker other than "%" or ">": the command does nothing, and its numbers
// are read as commands and skipped.
static void zelBadMarker(const char* cmd, const char* marker) {
  zelError(ZEL_TO_LOG, "%s takes the marker %% or >, not '%s': nothing done.\n", cmd, marker);
}

// A percentage of the program's own grid side in its vertices, held to the int range.
static int zelPercentOfGrid(int x) {
  long long v = (long long)x * zelOwnSide() / 100;
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (int)v;
}

// A count past the most this land's side allows, but one a larger side would
// take, is the side's limit and not the script's mistake: it is cut with one
// note line instead of an error.
static int zelCutToSide(const char* name, int count, int most) {
  if (count <= most) return count;
  zelLogOut("Note : %s %d cut to %d, one per vertex of this %d x %d land.\n", name, count, most, zelGridSide(),
            zelGridSide());
  return most;
}

// Marker "%" gives radii in percent of the grid side, ">" in vertices; any
// other marker reads no numbers and generates nothing. Centres and radii are
// drawn on the program's own grid and taken to this one's (zelworld), so a
// seed puts the same hills at the same places of the land at every side.
static void zelGenRandomPert(FILE* fp, const zelRandomPert& pert) {
  char marker[ZEL_TOKEN_LEN];
  zelScanString(fp, marker);
  bool percent = zelIs(marker, "%");
  if (!percent && !zelIs(marker, ">")) return zelBadMarker(pert.name, marker);
  int r[4] = {0, 0, 0, 0};  // ur, vr, urV, vrV
  int count = 0;
  for (int& x : r) zelScanInt(fp, pert.name, &x);
  // Each perturbation writes a report line to the log and to standard output:
  // a count past what the largest grid can use would fill the disk.
  if (zelScanIntIn(fp, pert.name, &count, {0, (double)ZEL_MAX_SIDE * ZEL_MAX_SIDE, ZEL_RANGE_ERROR}))
    count = zelCutToSide(pert.name, count, zelMaxPerts());
  if (percent)
    for (int& x : r) x = zelPercentOfGrid(x);
  for (int i = 0; i < count; i++) {
    int u = zelScaleOwnSteps(rnd(&seedTerr, zelOwnSide() - 1));
    int v = zelScaleOwnSteps(rnd(&seedTerr, zelOwnSide() - 1));
    int UR = zelScaleOwnSteps(xrnd(&seedTerr, r[0], r[2]));
    int VR = zelScaleOwnSteps(xrnd(&seedTerr, r[1], r[3]));
    zelTerrainPerturbate(u, v, UR, VR, pert.mode);
    zelLog("Generated %s centered in (%d,%d) with radii(%d,%d).\n", pert.label, u, v, UR, VR);
  }
}

static void zelGenHeightFilter(FILE* fp) {
  char name[ZEL_TOKEN_LEN];
  zelScanString(fp, name);
  if (zelIs(name, "NONE")) {
    zelPertFilter = PNONE;
  } else if (zelIs(name, "RIDGED")) {
    zelPertFilter = PRIDGED;
    zelScanFloat(fp, "SETHEIGHTFILTER", &FilterParam[1]);
  } else if (zelIs(name, "CUT")) {
    zelPertFilter = PCUT;
    zelScanFloat(fp, "SETHEIGHTFILTER", &FilterParam[2]);
  } else if (zelIs(name, "LOG")) {
    zelPertFilter = PLOG;
    zelScanFloat(fp, "SETHEIGHTFILTER", &FilterParam[3]);
  } else {
    zelError(ZEL_TO_LOG, "SETHEIGHTFILTER takes NONE, RIDGED, CUT or LOG, not '%s': the filter stays.\n", name);
  }
  zelLog("Height Filter set to %s.\n", name);
}

// Values past the capacity of tfpar are read and dropped. Once a number fails
// to read, every later read would fail on the same text, so a huge count ends there.
static void zelGenFilterParams(FILE* fp) {
  int n = 0;
  zelScanIntIn(fp, "TERRAINFILTERPARAMS", &n, {0, ZEL_INT_RANGE.hi, ZEL_RANGE_ERROR});
  for (int i = 0; i < n; i++) {
    float dropped = 0.0f;
    if (!zelScanFloat(fp, "TERRAINFILTERPARAMS", i < ZEL_MAX_TFPAR ? &tfpar[i] : &dropped) && !zelScanConsumed())
      break;
  }
  if (n > ZEL_MAX_TFPAR)
    zelError(ZEL_TO_LOG, "TERRAINFILTERPARAMS: %d values given, only the first %d kept (capacity %d).\n",
           n, ZEL_MAX_TFPAR, ZEL_MAX_TFPAR);
}

struct zelFilterName {
  const char* name;
  int filter;
};

static const zelFilterName zelFilterNames[] = {
    {"SHORE_EROSION", TF_SHORE}, {"UNDERWATER_EROSION", TF_UNDERWAT},
    {"UNDERWATER_DEPOSITION", TF_UWATDEP}, {"PEAK_EROSION", TF_PEAK},
    {"XY_QUAKE", TF_SHAKE}, {"RIDGED", TF_RIDGED},
    {"SMOOTHING", TF_SMOOTH}, {"CANYONIZE", TF_CANYONIZE},
};

static void zelGenTerrainFilter(FILE* fp) {
  char name[ZEL_TOKEN_LEN];
  zelScanString(fp, name);
  const zelFilterName* found = nullptr;
  for (const zelFilterName& f : zelFilterNames)
    if (zelIs(name, f.name)) found = &f;
  if (found) {
    zelApplyTerrainFilter(found->filter, tfpar.data());
  } else {
    std::string known;
    for (const zelFilterName& f : zelFilterNames) known += (known.empty() ? "" : ", ") + std::string(f.name);
    zelError(ZEL_TO_LOG, "APPLYTERRAINFILTER: unknown filter '%s' (known: %s): nothing applied.\n", name,
             known.c_str());
  }
  zelLog("Terrain Filter '%s' applied.\n", name);
}

// Droplets: marker "%" gives them in percent of the vertices the own land
// would have over this land's world area (at the program's own side and
// extent, of the grid's vertices; the same rain at every side), ">" as a
// count; any other marker reads no number and releases none. At most
// ZEL_MAX_DROPS_PER_VERTEX per vertex, and no more than zelDropWorkLimit of
// work in one command; past either, fewer droplets with an error line.
constexpr int ZEL_MAX_DROPS_PER_VERTEX = 50;

static long long zelDropletsWithinWork(long long want) {
  const double work = zelDropWork(want);
  const double limit = zelDropWorkLimit((double)zelGridSide() * zelGridSide());
  if (work <= limit) return want;
  long long fit = (long long)((double)want * (limit / work));
  zelError(ZEL_TO_LOG,
           "HYDRAULIC_EROSION: %lld droplets of %d steps with a brush of %d vertices are more work than one "
           "command may take (%.0f): %lld released.\n",
           want, zelDropSteps(), zelBrushVertices(zelDropBrushRadius()), limit, fit);
  return fit;
}

static void zelGenHydraulic(FILE* fp) {
  char marker[ZEL_TOKEN_LEN];
  zelScanString(fp, marker);
  bool percent = zelIs(marker, "%");
  if (!percent && !zelIs(marker, ">")) return zelBadMarker("HYDRAULIC_EROSION", marker);
  const double cells = (double)zelGridSide() * zelGridSide();
  const double most = percent ? 100.0 * ZEL_MAX_DROPS_PER_VERTEX : ZEL_MAX_DROPS_PER_VERTEX * cells;
  float n = 0.0f;
  zelOwnMissingNumber own;  // said below
  if (!zelScanFloatIn(fp, "HYDRAULIC_EROSION", &n, {0, most, ZEL_RANGE_ERROR})) {
    if (!zelScanConsumed()) zelError(ZEL_TO_LOG, "HYDRAULIC_EROSION: no droplet count, no droplets released.\n");
    return;
  }
  long long want = (long long)(percent ? (double)n * zelOwnVerticesOfLand() / 100.0 : (double)n);
  zelHydraulicErosion(zelDropletsWithinWork(want));
  const zelDropStats& r = zelErosion.lastDropRun;
  double waterOff = r.waterReleased > 0 ? 100.0 * r.waterOff / r.waterReleased : 0.0;
  zelLog("Hydraulic Erosion: %lld droplets, %lld left the grid (%.1f%% of the water); eroded %.4f, "
         "deposited %.4f, carried off %.4f.\n",
         r.droplets, r.dropletsOff, waterOff, r.eroded, r.deposited, r.carriedOff);
}

static void zelGenThermal(FILE* fp) {
  int n = 0;
  zelOwnMissingNumber own;  // said below
  if (!zelScanIntIn(fp, "THERMAL_EROSION", &n, {0, (double)zelLimits.thermalIterations, ZEL_RANGE_ERROR})) {
    if (!zelScanConsumed()) zelError(ZEL_TO_LOG, "THERMAL_EROSION: no iteration count, nothing run.\n");
    return;
  }
  int done = zelThermalErosion(zelScreeIterations(n));
  zelLog("Thermal Erosion: %d iterations moved %.4f (talus %.1f degrees).\n", done, zelErosion.lastThermalRun.moved,
         zelTalusAngle);
}

// Commands with numbers; false when the token is none of them.
static bool zelGenNumericCommand(FILE* fp, const char* cmd) {
  if (zelIs(cmd, "SETSEED")) {
    uint32_t given = seedTerr;
    if (zelScanSeed(fp, cmd, &given)) seedTerr = zelMixedSeed(given);
    zelLog("Random Seed Set to %lu.\n", (unsigned long)seedTerr);
    if (zelScript.seedMixOn)
      zelLog("(the script's seed %lu mixed with --seed %lu)\n", (unsigned long)given, (unsigned long)zelScript.seedMix);
  } else if (zelIs(cmd, "SETMAG")) {
    zelScanFloat(fp, cmd, &zelPertMag);
    zelLog("Perturbation Magnitudo set to %.2f\n", zelPertMag);
  } else if (zelIs(cmd, "MULTMAG")) {
    float m = 1.0f;
    zelScanFloat(fp, cmd, &m);
    zelPertMag = (float)((double)zelPertMag * m);
    zelLog("Perturbation Magnitudo multiplied by %.2f = %.2f\n", m, zelPertMag);
  } else if (zelIs(cmd, "INTERPOLATE_NOISES")) {
    int wl = 0;
    zelScanInt(fp, cmd, &wl);
    if (wl > 0) wl = std::max(1, zelScaleOwnSteps(wl));  // the own grid's wavelength on this one
    zelTerrainInterpolNoise(wl);
    zelLog("Noises Interpolated with Wavelength %d\n", wl);
  } else if (zelIs(cmd, "TERRAINFILTERPARAMS")) {
    zelGenFilterParams(fp);
  } else if (zelIs(cmd, "HYDRAULIC_EROSION")) {
    zelGenHydraulic(fp);
  } else if (zelIs(cmd, "THERMAL_EROSION")) {
    zelGenThermal(fp);
  } else {
    return false;
  }
  return true;
}

// Commands acting on the whole grid or reading a name; false when none of them.
static bool zelGenWholeGridCommand(FILE* fp, const char* cmd) {
  if (zelIs(cmd, "RISE")) {
    zelTerrainPerturbate(zelGridSide() / 2, zelGridSide() / 2, zelGridSide(), zelGridSide(), PERT_RISE);
    zelLog("Terrain raised of %.2f.\n", zelPertMag);
  } else if (zelIs(cmd, "SCALE")) {
    zelTerrainPerturbate(zelGridSide() / 2, zelGridSide() / 2, zelGridSide(), zelGridSide(), PERT_SCALE);
    zelLog("Terrain scaled of %.2f.\n", zelPertMag);
  } else if (zelIs(cmd, "UPDATEADAPTIVE")) {
    zelComputeAdaptMesh(zelAdapTol);
    zelLog("Adaptive-Terrain Layer Updated. (Tol = %.2f)\n", zelAdapTol);
  } else if (zelIs(cmd, "SETHEIGHTFILTER")) {
    zelGenHeightFilter(fp);
  } else if (zelIs(cmd, "APPLYTERRAINFILTER")) {
    zelGenTerrainFilter(fp);
  } else {
    return false;
  }
  return true;
}

static void zelGenCommand(FILE* fp, const char* cmd) {
  for (const zelPlainCommand& c : zelPlainCommands)
    if (zelIs(cmd, c.name)) {
      c.run();
      if (c.logLine) zelLog("%s", c.logLine);
      return;
    }
  for (const zelRandomPert& p : zelRandomPerts)
    if (zelIs(cmd, p.name)) {
      zelGenRandomPert(fp, p);
      return;
    }
  if (zelGenExportCommand(fp, cmd) || zelGenEngineCommand(fp, cmd) || zelGenToolCommand(fp, cmd)) return;
  if (zelGenNaturalCommand(fp, cmd)) return;
  if (!zelGenNumericCommand(fp, cmd)) zelGenWholeGridCommand(fp, cmd);
}

// Heights before a command, to put back when the command would leave one of
// them non-finite (an overflow to infinity, or inf - inf): no later layer,
// export or query then has to deal with such a land.
struct zelHeightGuard {
  std::vector<float> z;
  void keep() {
    int n = zelGridSide();
    z.resize((size_t)n * n);
    for (int u = 0; u < n; u++)
      for (int v = 0; v < n; v++) z[(size_t)u * n + v] = terrain[u][v].z;
  }
  static bool finite(int n, float (*at)(int, int, const void*), const void* data) {
    for (int u = 0; u < n; u++)
      for (int v = 0; v < n; v++)
        if (!std::isfinite(at(u, v, data))) return false;
    return true;
  }
  static float grid(int u, int v, const void*) { return terrain[u][v].z; }
  static float kept(int u, int v, const void* g) {
    return static_cast<const zelHeightGuard*>(g)->z[(size_t)u * zelGridSide() + v];
  }
  // True when the heights had to be put back.
  bool check(const char* cmd) {
    int n = zelGridSide();
    if (finite(n, grid, nullptr) || !finite(n, kept, this)) return false;
    for (int u = 0; u < n; u++)
      for (int v = 0; v < n; v++) terrain[u][v].z = z[(size_t)u * n + v];
    zelError(ZEL_TO_LOG, "%s would make heights non-finite: the heights are left as they were.\n", cmd);
    return true;
  }
};

FILE* zelReadGen(FILE* fp) {
  char cmd[ZEL_TOKEN_LEN];
  zelHeightGuard guard;
  zelLog("[] Reading Terrain Generation code...\n");
  while (!zelStreamEnded(fp)) {
    zelScanString(fp, cmd);
    if (zelIs(cmd, "END")) return fp;
    zelMarkKeyword(cmd);
    guard.keep();
    zelProgressBegin(cmd);
    zelGenCommand(fp, cmd);
    guard.check(cmd);
    if (zelStopRequested()) return fp;  // the rest of the script is not run
  }
  zelSectionRanOut();
  return fp;
}
