// zelriverstep: one stream-power step (see zelriverstep.h). Depends on the
// routing (zelflood) and the worker pool.
#include "terrain/zelriverstep.h"

#include <cmath>

#include "core/zelpool.h"
#include "core/zelstop.h"  // safe points between the phases of a step

// On a planar slope every vertex gathers the area of a strip one cell wide,
// which shrinks with the cell: a vertex is a channel only when what it
// gathers over the width of a cell is also at least ZEL_CHANNEL_RUN times the
// side of the channel area, so planar slopes stay hillslopes at every side.
constexpr double ZEL_CHANNEL_RUN = 6;

namespace {

// The geometry and rates of one step, as the passes use them.
struct zelStepRates {
  double cellArea, kdt, gain, channelCells;
  double channelRun;  // cells a vertex gathers at least to be a channel, from the run of a planar slope
};

// Sum over rows 0..rows-1 of row(u), rows on the pool, added in row order.
template <class Row>
double zelRowSum(int rows, const Row& row) {
  std::vector<double> part(rows > 0 ? rows : 0);
  zelParallelFor(rows, 8, [&](int a, int b) {
    for (int u = a; u < b; u++) part[u] = row(u);
  });
  double s = 0;
  for (double x : part) s += x;
  return s;
}

}  // namespace

// Channel vertex i: the factor F of the implicit equation x - z0 + F (x - zr) = 0.
static double zelChannelFactor(const float* z, const zelDrainage& d, const zelRiverParams& p, const zelStepRates& r,
                               int i) {
  if (d.area[i] < r.channelCells || d.area[i] < r.channelRun) return 0;
  const int rc = d.receiver[i];
  double L = zelReceiverDistance(d, i) * p.cellSize;
  double a = d.area[i] * r.cellArea;
  double am = p.areaExp == 0.5 ? std::sqrt(a) : std::pow(a, p.areaExp);
  double F = r.kdt * am / L * (p.erodibilityShare ? p.erodibilityShare[i] : 1.0);
  if (p.slopeExp != 1.0) {
    double s = ((double)z[i] - z[rc]) / L;
    F *= std::pow(s > 1e-12 ? s : 1e-12, p.slopeExp - 1);
  }
  return F;
}

// G A_cell / A: the share of the arriving sediment a vertex keeps, at most all of it.
static double zelGain(const zelStepRates& r, const zelDrainage& d, int i) {
  double g = r.gain / d.area[i];
  return g < 1 ? g : 1.0;
}

static double zelLift(const zelRiverParams& p, int i) {
  return p.uplift * p.timeStep * (p.upliftShare ? p.upliftShare[i] : 1.0);
}

// From the tops down: each vertex's new height as (c + F x its receiver's) / e,
// and the sediment it sends on as P - Q x its own new height, summed into its
// receiver's P and Q. A lake bed keeps its height and sends nothing on here
// (what reaches it settles later).
static void zelAffinePass(const float* z, const zelDrainage& d, const zelRiverParams& p, const zelStepRates& r,
                          zelRiverWork& w, int k0, int k1) {
  for (int k = k0; k < k1; k++) w.P[d.order[k]] = 0, w.Q[d.order[k]] = 0;
  for (int k = k1; k-- > k0;) {
    int i = d.order[k], rc = d.receiver[i];
    if (rc == i) continue;
    double h0 = (double)z[i] + zelLift(p, i);
    if (d.filled[i] > z[i]) {
      w.c[i] = h0, w.k[i] = 0, w.e[i] = 1;
      continue;
    }
    double F = zelChannelFactor(z, d, p, r, i);
    double g = zelGain(r, d, i);
    w.c[i] = h0 + g * w.P[i];
    w.k[i] = F;
    w.e[i] = 1 + F + g * w.Q[i];
    w.P[rc] += h0 + w.P[i] - (1 + w.Q[i]) * (w.c[i] / w.e[i]);
    w.Q[rc] += (1 + w.Q[i]) * (F / w.e[i]);
  }
}

// From the outlet up: the new heights; a vertex whose receiver rose above it
// keeps its own (no erosion). Leaves in c the net height each vertex lost to
// the rivers, in Q what deposition laid on it, in k the room left over a lake
// bed, and P at 0 for the sediment pass.
static void zelSolvePass(float* z, const zelDrainage& d, const zelRiverParams& p, const zelStepRates& r,
                         zelRiverWork& w, int k0, int k1) {
  for (int k = k0; k < k1; k++) {
    int i = d.order[k], rc = d.receiver[i];
    if (rc == i) {
      w.c[i] = w.Q[i] = w.k[i] = w.P[i] = 0;
      continue;
    }
    double h0 = (double)z[i] + zelLift(p, i);
    bool lake = d.filled[i] > z[i];
    double g = lake ? 0.0 : zelGain(r, d, i);
    double F = h0 > z[rc] ? w.k[i] : 0.0;
    double x = F > 0 ? (w.c[i] + F * z[rc]) / w.e[i] : w.c[i] / (1 + g * w.Q[i]);
    z[i] = (float)x;
    w.Q[i] = lake ? 0.0 : g * (w.P[i] - w.Q[i] * (double)z[i]);
    w.c[i] = lake ? 0.0 : h0 - (double)z[i];
    w.k[i] = lake ? (double)d.filled[i] - z[i] : 0.0;
    w.P[i] = 0;
  }
}

// From the tops down again: the sediment that leaves each vertex; lakes keep
// what fits under their spill level. Leaves in k what settled in a lake and
// in P, at the outlets, what left the land.
static void zelSedimentPass(float* z, const zelDrainage& d, zelRiverWork& w, int k0, int k1) {
  for (int k = k1; k-- > k0;) {
    int i = d.order[k], rc = d.receiver[i];
    double load = w.c[i] + w.P[i];
    double room = w.k[i];
    w.k[i] = 0;
    if (room > 0 && load > 0) {
      float before = z[i];
      z[i] = (float)(z[i] + (load < room ? load : room));
      w.k[i] = (double)z[i] - before;
      load -= w.k[i];
    }
    if (rc == i)
      w.P[i] = load;
    else
      w.P[rc] += load, w.P[i] = 0;
  }
}

static void zelErodeBasins(float* z, const zelRiverParams& p, const zelStepRates& r, zelRiverWork& w) {
  const zelDrainage& d = w.d;
  zelForEachBasins(d, [&](int first, int last) {
    for (int b = first; b < last; b++) {
      int k0 = d.basinStart[b], k1 = d.basinStart[b + 1];
      zelAffinePass(z, d, p, r, w, k0, k1);
      zelSolvePass(z, d, p, r, w, k0, k1);
      zelSedimentPass(z, d, w, k0, k1);
    }
  });
}

static void zelSumErosion(int side, const zelRiverParams& p, zelRiverWork& w, zelRiverStats& st) {
  const zelDrainage& d = w.d;
  auto rowOf = [&](int u, const auto& f) {
    double s = 0;
    for (int i = u * side; i < (u + 1) * side; i++) s += f(i);
    return s;
  };
  st.uplifted += zelRowSum(side, [&](int u) { return rowOf(u, [&](int i) { return zelIsOutlet(d, i) ? 0.0 : zelLift(p, i); }); });
  st.eroded += zelRowSum(side, [&](int u) { return rowOf(u, [&](int i) { return w.c[i] + w.Q[i]; }); });
  st.floors += zelRowSum(side, [&](int u) { return rowOf(u, [&](int i) { return w.Q[i]; }); });
  st.deposited += zelRowSum(side, [&](int u) { return rowOf(u, [&](int i) { return w.k[i]; }); });
  st.carriedOff += zelRowSum(side, [&](int u) { return rowOf(u, [&](int i) { return w.P[i]; }); });
}

// ---- diffusion: implicit along v (rows), then along u (columns) ----
// Each half is a backward Euler step of one line (an M-matrix), so the step
// is stable at any time step and never makes a new pit or peak. Each line is
// solved by elimination, then back substitution through the stored heights.

static void zelFactors(int n, double k, std::vector<double>& cp, std::vector<double>& m) {
  cp.assign(n, 0.0);
  m.assign(n, 1.0);
  const double b = 1 + 2 * k;
  m[1] = b;
  cp[1] = -k / b;
  for (int j = 2; j <= n - 2; j++) {
    m[j] = b + k * cp[j - 1];
    cp[j] = -k / m[j];
  }
}

// (I - k du2) z' = z along u (columns, in blocks of columns for the cache), the border rows held.
static void zelDiffuseColumns(float* z, int side, double k, const std::vector<double>& cp,
                              const std::vector<double>& m) {
  constexpr int B = 16;
  const int inner = side - 2, blocks = (inner + B - 1) / B;
  zelParallelFor(blocks, 1, [&](int b0, int b1) {
    std::vector<double> r((size_t)side * B);
    for (int blk = b0; blk < b1; blk++) {
      int v0 = 1 + blk * B, width = v0 + B <= side - 1 ? B : side - 1 - v0;
      for (int u = 1; u <= side - 2; u++)
        for (int l = 0; l < width; l++) {
          int v = v0 + l;
          double rhs = z[(size_t)u * side + v];
          if (u == 1) rhs += k * z[v];
          if (u == side - 2) rhs += k * z[(size_t)(side - 1) * side + v];
          double prev = u == 1 ? 0.0 : r[(size_t)(u - 1) * B + l];
          r[(size_t)u * B + l] = (rhs + k * prev) / m[u];
        }
      for (int l = 0; l < width; l++) z[(size_t)(side - 2) * side + v0 + l] = (float)r[(size_t)(side - 2) * B + l];
      for (int u = side - 3; u >= 1; u--)
        for (int l = 0; l < width; l++)
          z[(size_t)u * side + v0 + l] = (float)(r[(size_t)u * B + l] - cp[u] * z[(size_t)(u + 1) * side + v0 + l]);
    }
  });
}

// (I - k dv2) z' = z along v (rows), the border columns held.
static void zelDiffuseRows(float* z, int side, double k, const std::vector<double>& cp, const std::vector<double>& m) {
  zelParallelFor(side - 2, 8, [&](int a, int b) {
    std::vector<double> r(side);
    for (int u = a + 1; u < b + 1; u++) {
      float* row = z + (size_t)u * side;
      for (int v = 1; v <= side - 2; v++) {
        double rhs = row[v];
        if (v == 1) rhs += k * row[0];
        if (v == side - 2) rhs += k * row[side - 1];
        r[v] = (rhs + k * (v == 1 ? 0.0 : r[v - 1])) / m[v];
      }
      row[side - 2] = (float)r[side - 2];
      for (int v = side - 3; v >= 1; v--) row[v] = (float)(r[v] - cp[v] * row[v + 1]);
    }
  });
}

static double zelSumHeights(const float* z, int side) {
  return zelRowSum(side, [&](int u) {
    double s = 0;
    for (int v = 0; v < side; v++) s += z[(size_t)u * side + v];
    return s;
  });
}

// One line of n heights (x[j * stride]), the vertices with held[j * stride]
// and the two ends kept: each run of free vertices between kept ones is
// solved as a line of its own. r: scratch of n.
static void zelDiffuseHeldLine(float* x, const char* held, long stride, int n, double k, const std::vector<double>& cp,
                               const std::vector<double>& m, std::vector<double>& r) {
  auto at = [&](int j) -> float& { return x[j * stride]; };
  for (int s = 1; s < n - 1;) {
    if (held[s * stride]) {
      s++;
      continue;
    }
    int e = s;
    while (e + 1 < n - 1 && !held[(e + 1) * stride]) e++;
    for (int j = s; j <= e; j++) {
      double rhs = at(j);
      if (j == s) rhs += k * at(s - 1);
      if (j == e) rhs += k * at(e + 1);
      r[j] = (rhs + k * (j == s ? 0.0 : r[j - 1])) / m[j - s + 1];
    }
    at(e) = (float)r[e];
    for (int j = e - 1; j >= s; j--) at(j) = (float)(r[j] - cp[j - s + 1] * at(j + 1));
    s = e + 1;
  }
}

// Diffusion of the hillslopes alone: the channels are kept where the rivers
// put them, and what creeps into them leaves with the water.
static void zelDiffuseHeld(float* z, const char* held, int side, double k, const std::vector<double>& cp,
                           const std::vector<double>& m) {
  zelParallelFor(side - 2, 8, [&](int a, int b) {
    std::vector<double> r(side);
    for (int u = a + 1; u < b + 1; u++)
      zelDiffuseHeldLine(z + (size_t)u * side, held + (size_t)u * side, 1, side, k, cp, m, r);
  });
  zelParallelFor(side - 2, 8, [&](int a, int b) {
    std::vector<double> r(side);
    for (int v = a + 1; v < b + 1; v++) zelDiffuseHeldLine(z + v, held + v, side, side, k, cp, m, r);
  });
}

// held: the channel vertices to keep, or empty to diffuse every vertex inside the border.
static void zelDiffuse(float* z, int side, const zelRiverParams& p, const std::vector<char>& held,
                       zelRiverStats& st) {
  if (!(p.diffusion > 0) || !(p.timeStep > 0) || side < 3) return;
  const double k = p.diffusion * p.timeStep / (p.cellSize * p.cellSize);
  if (!std::isfinite(k)) return;
  double before = zelSumHeights(z, side);
  std::vector<double> cp, m;
  zelFactors(side, k, cp, m);
  if (held.empty()) {
    zelDiffuseRows(z, side, k, cp, m);
    zelDiffuseColumns(z, side, k, cp, m);
  } else {
    zelDiffuseHeld(z, held.data(), side, k, cp, m);
  }
  st.diffused += zelSumHeights(z, side) - before;
}

// With a channel area and keepChannels, the vertices the rivers shaped this step.
static void zelChannelVertices(const zelRiverWork& w, const zelRiverParams& p, const zelStepRates& r,
                               std::vector<char>& held) {
  const zelDrainage& d = w.d;
  held.clear();
  if (!(r.channelCells > 0) || !p.keepChannels) return;
  held.resize(d.area.size());
  const double least = r.channelCells > r.channelRun ? r.channelCells : r.channelRun;
  zelParallelFor(d.side, 16, [&](int a, int b) {
    for (size_t i = (size_t)a * d.side; i < (size_t)b * d.side; i++)
      held[i] = !d.outlet[i] && d.area[i] >= least && !(d.filled[i] > w.before[i]);
  });
}

// ---- open borders ----

// Border vertex (u, v), its inward step (du, dv): the base level where a
// channel leaves, else the straight continuation of the two inside, never below the base.
static void zelBorderVertex(float* z, zelRiverWork& w, const zelRiverParams& p, const zelStepRates& r, int u,
                            int v, int du, int dv) {
  const int side = w.d.side;
  int i = u * side + v;
  if (!(z[i] > p.seaLevel)) return;
  float a = w.d.area[i];
  bool channel = a > 1.5f && (a - 1) >= r.channelCells;
  double h = w.base;
  if (!channel) {
    double in1 = z[(u + du) * side + v + dv], line = 2.0 * in1 - z[(u + 2 * du) * side + v + 2 * dv];
    line = line < in1 ? line : in1;  // never a wall over the land inside
    if (line > h) h = line;
  }
  w.edgeChange += h - z[i];
  z[i] = (float)h;
}

static void zelOpenBorders(float* z, int side, const zelRiverParams& p, const zelStepRates& r, zelRiverWork& w) {
  if (side < 5) return;
  const int e = side - 1;
  for (int t = 1; t < e; t++) {
    zelBorderVertex(z, w, p, r, 0, t, 1, 0);
    zelBorderVertex(z, w, p, r, e, t, -1, 0);
    zelBorderVertex(z, w, p, r, t, 0, 0, 1);
    zelBorderVertex(z, w, p, r, t, e, 0, -1);
  }
  zelBorderVertex(z, w, p, r, 0, 0, 1, 1);
  zelBorderVertex(z, w, p, r, 0, e, 1, -1);
  zelBorderVertex(z, w, p, r, e, 0, -1, 1);
  zelBorderVertex(z, w, p, r, e, e, -1, -1);
}

static float zelBaseLevel(const float* z, int side, float seaLevel) {
  float lo = INFINITY;
  for (int t = 0; t < side; t++)
    for (int i : {t, (side - 1) * side + t, t * side, t * side + side - 1})
      if (std::isfinite(z[i])) lo = std::fmin(lo, z[i]);
  if (!std::isfinite(lo)) lo = 0;
  return seaLevel > lo ? seaLevel : lo;
}

// Mean |change| of the step over the vertices that are no outlet.
static double zelMeanChange(const float* z, int side, const zelRiverWork& w) {
  double count = 0;
  for (char o : w.d.outlet) count += !o;
  double s = zelRowSum(side, [&](int u) {
    double t = 0;
    for (int i = u * side; i < (u + 1) * side; i++)
      if (!w.d.outlet[i]) t += std::fabs((double)z[i] - w.before[i]);
    return t;
  });
  return count > 0 ? s / count : 0.0;
}

void zelStreamPowerStep(float* z, int side, const zelRiverParams& p, uint32_t seed, zelRiverWork& w,
                        zelRiverStats& st) {
  if (side < 2) return;
  if (!w.started) w.base = zelBaseLevel(z, side, p.seaLevel), w.started = true;
  const size_t n = (size_t)side * side;
  w.before.assign(z, z + n);
  w.d.floodOnlyPits = p.floodOnlyPits;
  zelComputeDrainage(z, side, p.seaLevel, p.jitter, seed, w.d);
  zelStopPoint();  // a turn for the viewer's frames; the step itself goes on
  zelStepRates r;
  r.cellArea = p.cellSize * p.cellSize;
  r.kdt = p.erodibility * p.timeStep;
  r.gain = p.deposition;
  r.channelCells = p.channelArea / r.cellArea;
  r.channelRun = ZEL_CHANNEL_RUN * std::sqrt(p.channelArea) / p.cellSize;
  w.c.resize(n), w.k.resize(n), w.e.resize(n), w.P.resize(n), w.Q.resize(n);
  zelErodeBasins(z, p, r, w);
  zelSumErosion(side, p, w, st);
  zelStopPoint();
  zelChannelVertices(w, p, r, w.held);
  zelDiffuse(z, side, p, w.held, st);
  w.edgeChange = 0;
  zelOpenBorders(z, side, p, r, w);
  st.edges += w.edgeChange;
  st.change = zelMeanChange(z, side, w);
  st.steps++;
}
