// zelrivers: stream-power landscape evolution, the drainage layers and their
// colours (see zelrivers.h). Depends on the grid layers and settings (zeldef),
// the routing (zelflood), the worker pool and the random generator (two draws
// per run of steps).
#include "terrain/zelrivers.h"

#include <cmath>

#include "core/zelpool.h"
#include "core/zelrng.h"
#include "core/zelstop.h"  // safe points between the steps
#include "terrain/zelgnoise.h"  // zelHash3

zelRiverStats zelLastRiverRun;

constexpr int ZEL_NEWTON_STEPS = 30;

static double zelClampR(double x, double lo, double hi) {
  if (!(x >= lo)) return lo;
  return x > hi ? hi : x;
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
  return p;
}

// New height of a vertex above its receiver at zr: solves
// x - z0 + F (x - zr)^n = 0 for x in [zr, z0] (exact for n = 1, Newton else).
static double zelImplicitHeight(double z0, double zr, double F, double n) {
  if (!(z0 > zr) || !(F > 0)) return z0;
  if (n == 1.0) return (z0 + F * zr) / (1 + F);
  double x = z0;
  for (int k = 0; k < ZEL_NEWTON_STEPS; k++) {
    double d = x - zr;
    double f = x - z0 + F * std::pow(d, n);
    double df = 1 + n * F * std::pow(d, n - 1);
    double next = x - f / df;
    if (next <= zr) next = zr + 0.5 * d;  // stay above the receiver
    if (std::fabs(next - x) <= 1e-12 * (1 + std::fabs(x))) return next;
    x = next;
  }
  return x;
}

// Uplift and implicit fluvial erosion, outlets first; eroded[i] gets the
// height vertex i lost to the rivers, room[i] the depth of water left over a
// lake bed (0 elsewhere).
static void zelErodeAlongTree(float* z, const zelDrainage& d, const zelRiverParams& p, std::vector<double>& eroded,
                              std::vector<double>& room, zelRiverStats& st) {
  const int side = d.side;
  const double dx = 1.0 / (side > 1 ? side - 1 : 1);
  const double cellArea = dx * dx;
  const double kdt = p.erodibility * p.timeStep;
  eroded.assign(d.order.size(), 0.0);
  room.assign(d.order.size(), 0.0);
  for (size_t k = 0; k < d.order.size(); k++) {
    if ((k & 0xFFFF) == 0) zelStopPoint();  // a turn for the viewer's frames
    const int i = d.order[k];
    int r = d.receiver[i];
    if (r == i) continue;
    double lift = p.uplift * p.timeStep * (p.upliftShare ? p.upliftShare[i] : 1.0);
    double z0 = (double)z[i] + lift;
    st.uplifted += lift;
    if (d.filled[i] > z[i]) {  // lake bed: under water, no rivers
      z[i] = (float)z0;
      room[i] = (double)d.filled[i] - z[i];
      continue;
    }
    double L = zelReceiverDistance(d, i) * dx;
    double a = d.area[i] * cellArea;
    double am = p.areaExp == 0.5 ? std::sqrt(a) : std::pow(a, p.areaExp);
    double F = kdt * am / (p.slopeExp == 1.0 ? L : std::pow(L, p.slopeExp));
    double x = zelImplicitHeight(z0, z[r], F, p.slopeExp);
    z[i] = (float)x;
    eroded[i] = z0 - (double)z[i];
    st.eroded += eroded[i];
  }
}

// Sediment runs down the tree from the tops; lakes keep what fits under their
// spill level, the rest leaves at the outlets.
static void zelSettleInLakes(float* z, const zelDrainage& d, std::vector<double>& load,
                             const std::vector<double>& room, zelRiverStats& st) {
  for (size_t k = d.order.size(); k-- > 0;) {
    if ((k & 0xFFFF) == 0) zelStopPoint();  // a turn for the viewer's frames
    int i = d.order[k];
    if (room[i] > 0 && load[i] > 0) {
      double put = load[i] < room[i] ? load[i] : room[i];
      float before = z[i];
      z[i] = (float)(z[i] + put);
      put = (double)z[i] - before;
      load[i] -= put;
      st.deposited += put;
    }
    int r = d.receiver[i];
    if (r == i)
      st.carriedOff += load[i];
    else
      load[r] += load[i];
  }
}

// Solves (1 + 2k) x_j - k x_{j-1} - k x_{j+1} = b_j for j = 1..n-2, with x_0
// and x_{n-1} held; `at(j)` is the j-th height of the line; c and r are scratch.
template <class At>
static void zelImplicitLine(At at, int n, double k, std::vector<double>& c, std::vector<double>& r) {
  if (n < 3) return;
  c.resize(n);
  r.resize(n);
  double b = 1 + 2 * k;
  auto rhs = [&](int j) { return at(j) + (j == 1 ? k * at(0) : 0.0) + (j == n - 2 ? k * at(n - 1) : 0.0); };
  c[1] = -k / b;
  r[1] = rhs(1) / b;
  for (int j = 2; j <= n - 2; j++) {
    double m = b + k * c[j - 1];
    c[j] = -k / m;
    r[j] = (rhs(j) + k * r[j - 1]) / m;
  }
  at(n - 2) = (float)r[n - 2];
  for (int j = n - 3; j >= 1; j--) at(j) = (float)(r[j] - c[j] * at(j + 1));
}

static void zelDiffuse(float* z, int side, const zelRiverParams& p, zelRiverStats& st) {
  if (!(p.diffusion > 0) || !(p.timeStep > 0) || side < 3) return;
  const double dx = 1.0 / (side - 1);
  const double k = p.diffusion * p.timeStep / (dx * dx);
  double before = 0, after = 0;
  for (long i = 0; i < (long)side * side; i++) before += z[i];
  zelStopPoint();
  zelParallelFor(side - 2, 16, [&](int begin, int end) {
    std::vector<double> c, r;
    for (int u = begin + 1; u < end + 1; u++)
      zelImplicitLine([&](int j) -> float& { return z[(long)u * side + j]; }, side, k, c, r);
  });
  zelParallelFor(side - 2, 16, [&](int begin, int end) {
    std::vector<double> c, r;
    for (int v = begin + 1; v < end + 1; v++)
      zelImplicitLine([&](int j) -> float& { return z[(long)j * side + v]; }, side, k, c, r);
  });
  for (long i = 0; i < (long)side * side; i++) after += z[i];
  st.diffused += after - before;
}

void zelStreamPowerStep(float* z, int side, const zelRiverParams& p, uint32_t seed, zelDrainage& d,
                        zelRiverStats& st) {
  if (side < 2) return;
  zelComputeDrainage(z, side, p.seaLevel, p.jitter, seed, d);
  zelStopPoint();  // a turn for the viewer's frames; the step itself goes on
  std::vector<double> load, room;
  zelErodeAlongTree(z, d, p, load, room, st);
  zelSettleInLakes(z, d, load, room, st);
  zelStopPoint();
  zelDiffuse(z, side, p, st);
  st.steps++;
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

void zelStreamPower(int steps) {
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
  zelDrainage d;
  // Stopped between two steps, the grid keeps its heights and drainage.
  for (int s = 0; s < steps; s++) {
    if (zelStopPoint((double)s / steps)) return;
    zelStreamPowerStep(z.data(), side, p, zelHash3(seed, (uint32_t)s, 0x51EEu), d, zelLastRiverRun);
  }
  zelSetGridHeights(z);
  zelComputeDrainage(z.data(), side, p.seaLevel, p.jitter, zelHash3(seed, (uint32_t)steps, 0x51EEu), d);
  zelStoreDrainage(z, d);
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

void zelRiverTint(grgba& c, int u, int v) {
  const zelErosionColor& f = zelRiverCol;
  if (!f.on) return;
  double t = zelLakeDepthAt(u, v) > 0 ? 1.0 : zelAreaRamp(zelDrainageAt(u, v), f.lo, f.hi);
  zelMix(c, f.r, f.g, f.b, t);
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
