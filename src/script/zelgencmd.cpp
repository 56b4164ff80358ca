// zelgencmd: the Generation section of a script. Commands are tokens, run one
// after the other the moment they are read; random placements draw from seedTerr.
#include <cstring>

#include "core/zellog.h"
#include "core/zelrng.h"
#include "script/zelenginecmd.h"
#include "script/zelexpcmd.h"
#include "script/zelin.h"
#include "script/zelnatcmd.h"
#include "terrain/zelcolor.h"
#include "terrain/zeldef.h"
#include "terrain/zelerode.h"
#include "terrain/zelgrid.h"
#include "terrain/zelnoise.h"
#include "terrain/zelnormals.h"
#include "terrain/zelpert.h"
#include "terrain/zelshadw.h"
#include "terrain/zeltfil.h"

static bool zelIs(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// Commands without arguments: the operation and the reader's own log line.
struct zelPlainCommand {
  const char* name;
  void (*run)();
  const char* logLine;  // null: the command writes none of its own
};

static void zelGenInit() { zelInitTerrain(Ustretch, Vstretch); }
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

// A percentage of the grid side in vertices, held to the int range.
static int zelPercentOfGrid(int x) {
  long long v = (long long)x * zelGridSide() / 100;
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (int)v;
}

// Marker "%" gives radii in percent of the grid side, ">" in vertices; any
// other marker reads no numbers and generates nothing.
static void zelGenRandomPert(FILE* fp, const zelRandomPert& pert) {
  char marker[ZEL_TOKEN_LEN];
  zelScanString(fp, marker);
  bool percent = zelIs(marker, "%");
  if (!percent && !zelIs(marker, ">")) return;
  int r[4] = {0, 0, 0, 0};  // ur, vr, urV, vrV
  int count = 0;
  for (int& x : r) zelScanInt(fp, &x);
  zelScanInt(fp, &count);
  if (percent)
    for (int& x : r) x = zelPercentOfGrid(x);
  // Each perturbation writes a report line to the log and to standard output:
  // a count past what a grid can use would fill the disk.
  if (count > zelMaxPerts()) {
    zelError(ZEL_TO_LOG, "%s: %d perturbations asked, only %d made.\n", pert.name, count, zelMaxPerts());
    count = zelMaxPerts();
  }
  for (int i = 0; i < count; i++) {
    int u = rnd(&seedTerr, zelGridSide() - 1);
    int v = rnd(&seedTerr, zelGridSide() - 1);
    int UR = xrnd(&seedTerr, r[0], r[2]);
    int VR = xrnd(&seedTerr, r[1], r[3]);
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
    zelScanFloat(fp, &FilterParam[1]);
  } else if (zelIs(name, "CUT")) {
    zelPertFilter = PCUT;
    zelScanFloat(fp, &FilterParam[2]);
  } else if (zelIs(name, "LOG")) {
    zelPertFilter = PLOG;
    zelScanFloat(fp, &FilterParam[3]);
  }
  zelLog("Height Filter set to %s.\n", name);
}

// Values past the capacity of tfpar are read and dropped. Once a number fails
// to read, every later read would fail on the same text, so a huge count ends there.
static void zelGenFilterParams(FILE* fp) {
  int n = 0;
  zelScanInt(fp, &n);
  for (int i = 0; i < n; i++) {
    float dropped = 0.0f;
    if (!zelScanFloat(fp, i < ZEL_MAX_TFPAR ? &tfpar[i] : &dropped)) break;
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
  for (const zelFilterName& f : zelFilterNames)
    if (zelIs(name, f.name)) {
      zelApplyTerrainFilter(f.filter, tfpar.data());
      break;
    }
  zelLog("Terrain Filter '%s' applied.\n", name);
}

// Droplets: marker "%" gives them in percent of the grid's vertices, ">" as a
// count; any other marker reads no number and releases none. Past
// ZEL_MAX_DROPS_PER_VERTEX per vertex the count is cut with an error line.
constexpr int ZEL_MAX_DROPS_PER_VERTEX = 50;

static void zelGenHydraulic(FILE* fp) {
  char marker[ZEL_TOKEN_LEN];
  zelScanString(fp, marker);
  bool percent = zelIs(marker, "%");
  if (!percent && !zelIs(marker, ">")) return;
  float n = 0.0f;
  zelScanFloat(fp, &n);
  const double cap = (double)ZEL_MAX_DROPS_PER_VERTEX * zelGridSide() * zelGridSide();
  double want = percent ? (double)n * zelGridSide() * zelGridSide() / 100.0 : (double)n;
  if (!(want >= 0)) want = 0;
  if (want > cap) {
    zelError(ZEL_TO_LOG, "HYDRAULIC_EROSION: %.0f droplets asked, %.0f released (at most %d per vertex).\n", want, cap,
           ZEL_MAX_DROPS_PER_VERTEX);
    want = cap;
  }
  zelHydraulicErosion((long long)want);
  const zelDropStats& r = zelLastDropRun;
  double waterOff = r.waterReleased > 0 ? 100.0 * r.waterOff / r.waterReleased : 0.0;
  zelLog("Hydraulic Erosion: %lld droplets, %lld left the grid (%.1f%% of the water); eroded %.4f, "
         "deposited %.4f, carried off %.4f.\n",
         r.droplets, r.dropletsOff, waterOff, r.eroded, r.deposited, r.carriedOff);
}

constexpr int ZEL_MAX_THERMAL_ITERATIONS = 10000;

static void zelGenThermal(FILE* fp) {
  int n = 0;
  zelScanInt(fp, &n);
  if (n > ZEL_MAX_THERMAL_ITERATIONS) {
    zelError(ZEL_TO_LOG, "THERMAL_EROSION: %d iterations asked, %d run.\n", n, ZEL_MAX_THERMAL_ITERATIONS);
    n = ZEL_MAX_THERMAL_ITERATIONS;
  }
  int done = zelThermalErosion(n);
  zelLog("Thermal Erosion: %d iterations moved %.4f (talus %.1f degrees).\n", done, zelLastThermalRun.moved,
         zelTalusAngle);
}

// Commands with numbers; false when the token is none of them.
static bool zelGenNumericCommand(FILE* fp, const char* cmd) {
  if (zelIs(cmd, "SETSEED")) {
    unsigned long s = seedTerr;
    zelScanULong(fp, &s);
    seedTerr = (uint32_t)s;
    zelLog("Random Seed Set to %lu.\n", (unsigned long)seedTerr);
  } else if (zelIs(cmd, "SETMAG")) {
    zelScanFloat(fp, &zelPertMag);
    zelLog("Perturbation Magnitudo set to %.2f\n", zelPertMag);
  } else if (zelIs(cmd, "MULTMAG")) {
    float m = 1.0f;
    zelScanFloat(fp, &m);
    zelPertMag = (float)((double)zelPertMag * m);
    zelLog("Perturbation Magnitudo multiplied by %.2f = %.2f\n", m, zelPertMag);
  } else if (zelIs(cmd, "INTERPOLATE_NOISES")) {
    int wl = 0;
    zelScanInt(fp, &wl);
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
  if (zelGenExportCommand(fp, cmd) || zelGenEngineCommand(fp, cmd)) return;
  if (zelGenNaturalCommand(fp, cmd)) return;
  if (!zelGenNumericCommand(fp, cmd)) zelGenWholeGridCommand(fp, cmd);
}

FILE* zelReadGen(FILE* fp) {
  char cmd[ZEL_TOKEN_LEN];
  zelLog("[] Reading Terrain Generation code...\n");
  while (!zelStreamEnded(fp)) {
    zelScanString(fp, cmd);
    if (zelIs(cmd, "END")) return fp;
    zelGenCommand(fp, cmd);
  }
  return fp;
}
