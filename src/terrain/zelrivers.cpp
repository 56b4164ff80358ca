// zelrivers: stream-power landscape evolution, the drainage layers and their
// colours (see zelrivers.h). Depends on the grid layers and settings (zeldef),
// the routing (zelflood), the worker pool and the random generator (two draws
// per run of steps).
#include "terrain/zelrivers.h"

#include <cmath>
#include <memory>

#include "core/zellog.h"  // progress lines
#include "core/zelpool.h"
#include "core/zelrng.h"
#include "core/zelstop.h"  // safe points between the steps
#include "terrain/zelgnoise.h"  // zelHash3
#include "terrain/zelstrata.h"
#include "terrain/zelworld.h"  // where the beds lie in the world

zelRiverStats zelLastRiverRun;

static double zelClampR(double x, double lo, double hi) {
  if (!(x >= lo)) return lo;
  return x > hi ? hi : x;
}

double zelRiverCellSize() {
  const int side = zelGridSide();
  return 1.0 / (side > 1 ? side - 1 : 1);
}

zelRiverParams zelRiverSettings() {
  zelRiverParams p;
  p.erodibility = zelRiverErodibility;
  p.areaExp = zelRiverAreaExp;
  p.slopeExp = zelRiverSlopeExp;
  p.uplift = zelRiverUplift;
  p.diffusion = zelRiverDiffusion;
  p.timeStep = zelRiverTimeStep;
  p.jitter = zelRiverJitter;
  p.seaLevel = zelRiverSeaLevel;
  p.channelArea = zelRiverChannelArea;
  p.deposition = zelRiverDeposition;
  p.cellSize = zelRiverCellSize();
  p.floodOnlyPits = zelRiverFloodPits;
  p.keepChannels = zelRiverKeepChannels;
  return p;
}

// ---- on the grid ----

void zelInitDrainageLayer() {
  terrainDrainage.clear();
  terrainLakeDepth.clear();
}

static void zelStoreDrainage(const std::vector<float>& z, const zelDrainage& d) {
  if (terrainDrainage.count() != z.size() || terrainLakeDepth.count() != z.size()) return;
  const double total = (double)z.size();
  float* area = terrainDrainage.data();
  float* lake = terrainLakeDepth.data();
  for (size_t i = 0; i < z.size(); i++) {
    area[i] = (float)(d.area[i] / total);
    float depth = d.filled[i] - z[i];
    lake[i] = depth > 0 && !zelIsOutlet(d, (int)i) ? depth : 0.0f;
  }
}

std::vector<float> zelGridHeights() {
  const int side = zelGridSide();
  std::vector<float> z((size_t)side * side);
  for (int u = 0; u < side; u++)
    for (int v = 0; v < side; v++) z[(size_t)u * side + v] = terrain[u][v].z;
  return z;
}

void zelSetGridHeights(const std::vector<float>& z) {
  const int side = zelGridSide();
  if (z.size() != (size_t)side * side) return;
  for (int u = 0; u < side; u++)
    for (int v = 0; v < side; v++) terrain[u][v].z = z[(size_t)u * side + v];
}

// Uplift share of each vertex from the heights at the start (see zelStreamPower).
static std::vector<float> zelUpliftShares(const std::vector<float>& z, float seaLevel, double f) {
  float lo = INFINITY, hi = -INFINITY;
  for (float h : z)
    if (std::isfinite(h)) lo = std::fmin(lo, h), hi = std::fmax(hi, h);
  if (seaLevel > lo) lo = seaLevel;
  std::vector<float> s(z.size());
  for (size_t i = 0; i < z.size(); i++) {
    double t = hi > lo ? ((double)z[i] - lo) / ((double)hi - lo) : 1.0;
    s[i] = (float)((1 - f) + f * zelClampR(t, 0, 1));
  }
  return s;
}

// The rock layers of the Landform settings over the grid, null when the rock is the same everywhere.
static std::unique_ptr<zelStrataRun> zelRiverRock() {
  const zelStrata s = zelStrataSettings();
  if (!zelStrataOn(s)) return nullptr;
  auto run = std::make_unique<zelStrataRun>();
  zelStrataBegin(*run, s, zelGridSide(), zelCellSpacing(), zelGridCentre(), zelNoiseOriginU, zelNoiseOriginV);
  return run;
}

// Long runs say how far they are on standard output, every tenth of the steps.
struct zelRiverProgress {
  int steps, tenth;  // tenth: the next tenth to report, 10 when none
};

static void zelRiverStepDone(zelRiverProgress& pr, int done) {
  for (; pr.tenth < 10 && (long long)done * 10 >= (long long)pr.steps * pr.tenth; pr.tenth++)
    zelOut("Stream Power: %d%% done.\n", 10 * pr.tenth);
}

void zelStreamPower(int steps, bool progressLines) {
  const int side = zelGridSide();
  zelRiverParams p = zelRiverSettings();
  uint32_t seed = (uint32_t)rnd(&seedTerr, 65536) << 16;
  seed |= (uint32_t)rnd(&seedTerr, 65536);
  zelLastRiverRun = {};
  std::vector<float> z = zelGridHeights();
  const double shape = zelRiverUpliftShape;
  std::vector<float> shares;
  if (shape > 0) {
    shares = zelUpliftShares(z, p.seaLevel, shape);
    p.upliftShare = shares.data();
  }
  std::unique_ptr<zelStrataRun> rock = zelRiverRock();
  zelRiverWork w;
  zelRiverProgress pr = {steps, progressLines && steps >= 10 ? 1 : 10};
  // Stopped between two steps, the grid keeps its heights and drainage.
  for (int s = 0; s < steps; s++) {
    if (zelStopPoint((double)s / steps)) return;
    if (rock) p.erodibilityShare = zelStrataFactors(*rock, z.data());
    zelStreamPowerStep(z.data(), side, p, zelHash3(seed, (uint32_t)s, 0x51EEu), w, zelLastRiverRun);
    if (rock) zelStrataLift(*rock, p.uplift * p.timeStep, p.upliftShare);
    zelRiverStepDone(pr, s + 1);
  }
  zelSetGridHeights(z);
  zelComputeDrainage(z.data(), side, p.seaLevel, p.jitter, zelHash3(seed, (uint32_t)steps, 0x51EEu), w.d);
  zelStoreDrainage(z, w.d);
}

void zelUpdateDrainage() {
  const zelRiverParams p = zelRiverSettings();
  std::vector<float> z = zelGridHeights();
  zelDrainage d;
  zelComputeDrainage(z.data(), zelGridSide(), p.seaLevel, p.jitter, 0x51EEu, d);
  zelStoreDrainage(z, d);
}

float zelDrainageAt(int u, int v) { return terrainDrainage[u][v]; }
float zelLakeDepthAt(int u, int v) { return terrainLakeDepth[u][v]; }

// ---- colours ----

// 0 at or below lo, 1 at or above hi on a logarithmic scale of the share.
static double zelAreaRamp(double a, double lo, double hi) {
  if (!(a > 0) || !(lo > 0) || !(a > lo)) return 0;
  if (!(hi > lo) || a >= hi) return 1;
  return std::log(a / lo) / std::log(hi / lo);
}

static void zelMix(grgba& c, double r, double g, double b, double t) {
  if (!(t > 0)) return;
  c.r = (float)(c.r + (r - c.r) * t);
  c.g = (float)(c.g + (g - c.g) * t);
  c.b = (float)(c.b + (b - c.b) * t);
}

double zelRiverTintShare(int u, int v) {
  const zelErosionColor& f = zelRiverCol;
  if (!f.on) return 0.0;
  return zelLakeDepthAt(u, v) > 0 ? 1.0 : zelAreaRamp(zelDrainageAt(u, v), f.lo, f.hi);
}

void zelRiverTint(grgba& c, int u, int v) {
  const zelErosionColor& f = zelRiverCol;
  if (!f.on) return;
  zelMix(c, f.r, f.g, f.b, zelRiverTintShare(u, v));
}

grgba zelRiverMapColor(int u, int v, float grey) {
  double g = 0.2 + 0.7 * zelClampR(grey, 0, 1);
  grgba c = {(float)g, (float)g, (float)g, 1.0f};
  if (terrain[u][v].z <= zwater) {
    zelMix(c, 0.05, 0.12, 0.35, 0.85);
    return c;
  }
  if (zelLakeDepthAt(u, v) > 0) {
    zelMix(c, 0.45, 0.7, 0.95, 0.9);
    return c;
  }
  double lo = zelRiverCol.lo > 0 ? zelRiverCol.lo : 1e-4, hi = zelRiverCol.hi > lo ? zelRiverCol.hi : lo * 100;
  zelMix(c, 0.1, 0.35, 1.0, zelAreaRamp(zelDrainageAt(u, v), lo, hi));
  return c;
}
