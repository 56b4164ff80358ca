// The one-sweep scree iteration (see zelscree_sweep.h).
#include "support/zelscree_sweep.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

#include "terrain/zeldef.h"
#include "terrain/zelerode.h"
#include "terrain/zelworld.h"

namespace {

// Neighbour order: two steps along u, two along v, four diagonals. The dist and limit tables in
// zelScreeSweepReference follow the same order.
const int kNbU[8] = {1, -1, 0, 0, 1, 1, -1, -1};
const int kNbV[8] = {0, 0, 1, -1, 1, -1, 1, -1};

struct Sweep {
  int n = 0;
  // h is the snapshot of heights, top the highest sender per receiver, delta the net change. in
  // first sums what arrives, then moves() overwrites it with the fraction accepted.
  std::vector<double> h, in, top, delta;
  std::vector<float> share;  // 8 per vertex
  std::vector<uint8_t> sends;
  size_t at(int u, int v) const { return (size_t)u * n + v; }
  bool inGrid(int u, int v) const { return u >= 0 && v >= 0 && u < n && v < n; }
};

// The world spacing of a vertex step (zelworld), as slopes take it.
double spacing(double s) {
  double a = std::fabs(s);
  return a > 1e-6 ? a : 1e-6;
}

// Splits what a vertex gives among the neighbours that lie lower by more than their limit, in
// proportion to the excess. With rate 0.5 and excesses 2 and 1, give is 0.5 * 2 * 0.5 = 0.5,
// shared as about 0.33 and 0.17.
void slideShares(Sweep& sc, int u, int v, const double* limit, double rate) {
  size_t self = sc.at(u, v);
  double z = sc.h[self], excess[8], sum = 0, most = 0;
  for (int k = 0; k < 8; k++) {
    int uu = u + kNbU[k], vv = v + kNbV[k];
    excess[k] = 0;
    if (!sc.inGrid(uu, vv)) continue;
    double e = z - sc.h[sc.at(uu, vv)] - limit[k];
    if (e <= ZEL_TALUS_EPS) continue;
    excess[k] = e;
    sum += e;
    if (e > most) most = e;
  }
  // share is not cleared between iterations, so this flag keeps moves() from reading old shares of
  // a vertex that sends nothing now.
  sc.sends[self] = sum > 0;
  if (sum == 0) return;
  double give = rate * most * 0.5;
  float* out = &sc.share[self * 8];
  for (int k = 0; k < 8; k++) {
    out[k] = 0.0f;
    if (excess[k] <= 0) continue;
    out[k] = (float)(give * excess[k] / sum);
    size_t to = sc.at(u + kNbU[k], v + kNbV[k]);
    sc.in[to] += out[k];
    if (z > sc.top[to]) sc.top[to] = z;
  }
}

double moves(Sweep& sc) {
  std::vector<double>& taken = sc.in;
  for (size_t i = 0; i < taken.size(); i++) {
    // A receiver may rise at most half way to its highest sender: top 10 and height 4 leave room
    // 3, so an inflow of 4 is scaled by 0.75. Where nobody sends, the factor is never read.
    double room = 0.5 * (sc.top[i] - sc.h[i]);
    taken[i] = taken[i] > room ? room / taken[i] : 1.0;
  }
  double moved = 0;
  for (int u = 0; u < sc.n; u++)
    for (int v = 0; v < sc.n; v++) {
      size_t self = sc.at(u, v);
      if (!sc.sends[self]) continue;
      const float* out = &sc.share[self * 8];
      for (int k = 0; k < 8; k++) {
        if (out[k] == 0.0f) continue;
        size_t to = sc.at(u + kNbU[k], v + kNbV[k]);
        double t = out[k] * taken[to];
        // The same t is taken and given, so material is conserved up to rounding. The sums depend
        // on the visiting order; another loop order could change the last bits of the reference
        // heights.
        sc.delta[self] -= t;
        sc.delta[to] += t;
        moved += t;
      }
    }
  return moved;
}

bool apply(Sweep& sc) {
  bool real = false;
  for (int u = 0; u < sc.n; u++)
    for (int v = 0; v < sc.n; v++) {
      float& z = terrain[u][v].z;
      float old = z;
      z = (float)(z + sc.delta[sc.at(u, v)]);
      // Changes within about two float roundings of the old height do not count as real: at height
      // 100 that is about 0.000024. FLT_MIN keeps the bound above zero at height 0.
      double noise = 2 * FLT_EPSILON * std::max(std::fabs((double)old), (double)FLT_MIN);
      if (std::fabs((double)z - old) > noise) real = true;
    }
  return real;
}

double step(Sweep& sc, const double* limit, double rate, bool* real) {
  // Heights are copied first, so every share is worked out from the same state and terrain changes
  // only in apply().
  for (int u = 0; u < sc.n; u++)
    for (int v = 0; v < sc.n; v++) sc.h[sc.at(u, v)] = terrain[u][v].z;
  std::fill(sc.in.begin(), sc.in.end(), 0.0);
  std::fill(sc.top.begin(), sc.top.end(), -HUGE_VAL);
  std::fill(sc.delta.begin(), sc.delta.end(), 0.0);
  for (int u = 0; u < sc.n; u++)
    for (int v = 0; v < sc.n; v++) slideShares(sc, u, v, limit, rate);
  double moved = moves(sc);
  *real = moved != 0 && apply(sc);
  return moved;
}

}  // namespace

int zelScreeSweepReference(int iterations, double* movedSum) {
  Sweep sc;
  sc.n = zelGridSide();
  size_t cells = (size_t)sc.n * sc.n;
  for (auto* a : {&sc.h, &sc.in, &sc.top, &sc.delta}) a->assign(cells, 0.0);
  sc.share.assign(cells * 8, 0.0f);
  sc.sends.assign(cells, 0);
  double tanTalus = std::tan(zelTalusAngle * 3.141592653589793 / 180.0);
  double su = spacing(zelCellSpacingU()), sv = spacing(zelCellSpacingV()), sd = std::sqrt(su * su + sv * sv);
  const double dist[8] = {su, su, sv, sv, sd, sd, sd, sd};
  double limit[8];
  // The drop allowed at the talus angle over each distance: 45 degrees and a spacing of 2 give 2
  // along the axes and about 2.83 diagonally.
  for (int k = 0; k < 8; k++) limit[k] = tanTalus * dist[k];
  int done = 0;
  *movedSum = 0;
  for (int it = 0; it < iterations; it++) {
    bool real;
    double moved = step(sc, limit, zelThermalRate, &real);
    // An iteration that moves nothing is not counted; one whose changes are all rounding noise is
    // counted, then ends the run.
    if (moved == 0) break;
    done++;
    *movedSum += moved;
    if (!real) break;
  }
  return done;
}
