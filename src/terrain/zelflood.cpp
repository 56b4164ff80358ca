// zelflood: priority flood, receivers, stack order, drainage area (see zelflood.h).
#include "terrain/zelflood.h"

#include <algorithm>
#include <cmath>

#include "core/zelpool.h"
#include "core/zelstop.h"  // safe points in the long serial passes
#include "terrain/zelgnoise.h"  // zelHash3

constexpr double ZEL_SQRT2 = 1.41421356237309504880;

// Neighbour offsets counter-clockwise from +u; even entries are the four
// axis neighbours, odd ones the diagonals.
static const int zelDU[8] = {1, 1, 0, -1, -1, -1, 0, 1};
static const int zelDV[8] = {0, 1, 1, 1, 0, -1, -1, -1};

static float zelFiniteOr(float z, float low) { return std::isfinite(z) ? z : low; }

// ---- priority flood over a bucket queue ----

namespace {
struct zelBuckets {
  std::vector<int> head, tail, next;
  double lo = 0, scale = 0;
  int count = 0, current = 0;

  void init(int n, double zlo, double zhi) {
    count = n > 1024 ? n : 1024;
    head.assign(count, -1);
    tail.assign(count, -1);
    next.assign(n, -1);
    lo = zlo;
    scale = zhi > zlo ? (count - 1) / (zhi - zlo) : 0.0;
    current = 0;
  }
  int bucketOf(float z) const {
    double b = ((double)z - lo) * scale;
    if (!(b > 0)) return 0;
    return b >= count - 1 ? count - 1 : (int)b;
  }
  // Buckets never go below the one being emptied: the flood only rises.
  void push(int i, float z) {
    int b = bucketOf(z);
    if (b < current) b = current;
    next[i] = -1;
    if (tail[b] < 0) head[b] = i; else next[tail[b]] = i;
    tail[b] = i;
  }
  int pop() {
    while (current < count && head[current] < 0) current++;
    if (current == count) return -1;
    int i = head[current];
    head[current] = next[i];
    if (head[current] < 0) tail[current] = -1;
    return i;
  }
};
}  // namespace

// Fills d.filled and, in `rank`, the place of each vertex in the flood order
// (outlets first; every vertex after the one it was flooded from).
constexpr int ZEL_FLOOD_YIELD_MASK = 0xFFFF;  // vertices flooded between two safe points, less one
static void zelFlood(const float* z, int side, float seaLevel, zelDrainage& d, std::vector<int>& rank) {
  const int n = side * side;
  float zlo = INFINITY, zhi = -INFINITY;
  for (int i = 0; i < n; i++)
    if (std::isfinite(z[i])) zlo = std::fmin(zlo, z[i]), zhi = std::fmax(zhi, z[i]);
  if (!(zlo <= zhi)) zlo = zhi = 0;
  zelBuckets q;
  q.init(n, zlo, zhi);
  rank.assign(n, -1);
  int next = 0;
  d.filled.resize(n);
  std::vector<char>& done = d.outlet;
  done.assign(n, 0);
  for (int u = 0; u < side; u++)
    for (int v = 0; v < side; v++) {
      int i = u * side + v;
      float h = zelFiniteOr(z[i], zlo);
      bool border = u == 0 || v == 0 || u == side - 1 || v == side - 1;
      if (!border && !(h <= seaLevel)) continue;
      d.filled[i] = h;
      done[i] = 1;
      q.push(i, h);
    }
  std::vector<char> reached(done);
  zelStopPoint();
  for (int i; (i = q.pop()) >= 0;) {
    if ((next & ZEL_FLOOD_YIELD_MASK) == 0) zelStopPoint();  // a turn for the viewer's frames
    rank[i] = next++;
    int u = i / side, v = i % side;
    for (int k = 0; k < 8; k++) {
      int a = u + zelDU[k], b = v + zelDV[k];
      if (a < 0 || b < 0 || a >= side || b >= side) continue;
      int j = a * side + b;
      if (reached[j]) continue;
      reached[j] = 1;
      d.filled[j] = std::fmax(zelFiniteOr(z[j], zlo), d.filled[i]);
      q.push(j, d.filled[j]);
    }
  }
}

// True when some vertex that is no outlet has no lower neighbour (a pit or a
// flat), or a height is not finite: only then does the water need the flood.
static bool zelNeedsFlood(const float* z, int side, float seaLevel) {
  std::vector<char> rowHas(side, 0);
  zelParallelFor(side, 16, [&](int begin, int end) {
    for (int u = begin; u < end; u++) {
      bool has = false;
      for (int v = 0; v < side && !has; v++) {
        float h = z[u * side + v];
        if (!std::isfinite(h)) {
          has = true;
          break;
        }
        if (u == 0 || v == 0 || u == side - 1 || v == side - 1 || h <= seaLevel) continue;
        bool lower = false;
        for (int k = 0; k < 8 && !lower; k++) lower = z[(u + zelDU[k]) * side + v + zelDV[k]] < h;
        has = !lower;
      }
      rowHas[u] = has;
    }
  });
  for (char c : rowHas)
    if (c) return true;
  return false;
}

// Without pits the water surface is the land itself.
static void zelNoFlood(const float* z, int side, float seaLevel, zelDrainage& d) {
  const int n = side * side;
  d.filled.resize(n);
  d.outlet.resize(n);
  zelParallelFor(side, 16, [&](int begin, int end) {
    for (int u = begin; u < end; u++)
      for (int v = 0; v < side; v++) {
        int i = u * side + v;
        d.filled[i] = z[i];
        d.outlet[i] = u == 0 || v == 0 || u == side - 1 || v == side - 1 || z[i] <= seaLevel;
      }
  });
}

// ---- receivers: stochastic D-infinity on the filled surface ----

static float zelFilledAt(const zelDrainage& d, int u, int v) { return d.filled[u * d.side + v]; }

// The neighbour (0..7) water leaves a vertex of water level z0 for, given
// its neighbours' levels nb, or -1 when no facet descends.
static int zelFacetChoice(float z0, const float nb[8], double jitter, uint32_t noise) {
  double best = 0, share = 0;  // share: chance of the diagonal
  int card = -1, diag = -1;
  for (int f = 0; f < 8; f++) {
    int c = (f + 1) / 2 % 8 * 2 % 8;  // axis neighbour of facet f: 0,2,2,4,4,6,6,0
    int g = f % 2 == 0 ? (c + 1) % 8 : (c + 7) % 8;  // its diagonal
    double s1 = (double)z0 - nb[c], s2 = (double)nb[c] - nb[g];
    double s, r;
    if (s2 <= 0) {
      s = s1, r = 0;
    } else if (s2 >= s1) {
      s = ((double)z0 - nb[g]) / ZEL_SQRT2, r = 1;
    } else {
      s = std::sqrt(s1 * s1 + s2 * s2), r = -1;
    }
    if (s <= best) continue;
    best = s, card = c, diag = g;
    share = r >= 0 ? r : s2 / s1;  // tan of the angle from the axis: the mean step points that way
  }
  if (card < 0) return -1;
  double x = jitter > 0 ? (noise >> 8) / 16777216.0 : 0.5;
  double p = jitter * share + (1 - jitter) * (share > 0.5 ? 1.0 : 0.0);
  return x < p ? diag : card;
}

// On a flat (a lake, a filled pit) water may go to any neighbour as high that
// the flood reached earlier: that leads to the spill and can never loop. With
// jitter one of them is taken at random (weights 1 / distance), which keeps
// channels across former lakes from running along the grid; without, the first.
static int zelFlatReceiver(const zelDrainage& d, const std::vector<int>& rank, int u, int v, double jitter,
                           uint32_t seed) {
  const int side = d.side, i = u * side + v;
  int pick[8], n = 0;
  double w[8], total = 0;
  for (int k = 0; k < 8; k++) {
    int j = (u + zelDU[k]) * side + v + zelDV[k];
    if (rank[j] >= rank[i] || d.filled[j] > d.filled[i]) continue;
    pick[n] = j;
    w[n] = k % 2 ? 1 / ZEL_SQRT2 : 1.0;
    total += w[n++];
  }
  if (n == 0) return i;  // unreachable: the vertex it was flooded from qualifies
  if (!(jitter > 0)) return pick[0];
  double x = (zelHash3((uint32_t)u, (uint32_t)v, seed ^ 0xF1A7u) >> 8) / 16777216.0 * total;
  for (int k = 0; k < n; k++)
    if ((x -= w[k]) < 0) return pick[k];
  return pick[n - 1];
}

// Receiver of an interior vertex: the facet choice when that neighbour is
// lower, else the steepest lower neighbour, else a flat receiver.
static int zelReceiverOf(const zelDrainage& d, const std::vector<int>& rank, int u, int v, double jitter,
                         uint32_t seed) {
  const int side = d.side;
  const float z0 = zelFilledAt(d, u, v);
  float nb[8];
  for (int k = 0; k < 8; k++) nb[k] = zelFilledAt(d, u + zelDU[k], v + zelDV[k]);
  int k = zelFacetChoice(z0, nb, jitter, jitter > 0 ? zelHash3((uint32_t)u, (uint32_t)v, seed) : 0);
  if (k >= 0 && nb[k] < z0) return (u + zelDU[k]) * side + v + zelDV[k];
  double best = 0;
  int pick = -1;
  for (k = 0; k < 8; k++) {
    double s = ((double)z0 - nb[k]) / (k % 2 ? ZEL_SQRT2 : 1.0);
    if (s > best) best = s, pick = (u + zelDU[k]) * side + v + zelDV[k];
  }
  return pick >= 0 ? pick : zelFlatReceiver(d, rank, u, v, jitter, seed);
}

static void zelReceivers(zelDrainage& d, const std::vector<int>& rank, double jitter, uint32_t seed) {
  const int side = d.side;
  d.receiver.resize((size_t)side * side);
  zelParallelFor(side, 8, [&](int begin, int end) {
    for (int u = begin; u < end; u++)
      for (int v = 0; v < side; v++) {
        int i = u * side + v;
        bool outlet = d.outlet[i];
        d.receiver[i] = outlet ? i : zelReceiverOf(d, rank, u, v, jitter, seed);
      }
  });
}

// ---- stack order and drainage area, basin by basin ----

// Appends to `out` the tree of outlet o, breadth first: every vertex after its
// receiver, the donors of each vertex in index order.
static void zelBasinTree(const zelDrainage& d, int o, std::vector<int>& out) {
  const int side = d.side;
  size_t k = out.size();
  out.push_back(o);
  for (; k < out.size(); k++) {
    int i = out[k], u = i / side, v = i % side;
    for (int a = u - 1; a <= u + 1; a++)  // donors in index order
      for (int b = v - 1; b <= v + 1; b++) {
        if (a < 0 || b < 0 || a >= side || b >= side) continue;
        int j = a * side + b;
        if (j != i && d.receiver[j] == i) out.push_back(j);
      }
  }
}

// The outlets in index order, then every basin's tree into its place in
// d.order: trees are built on the pool into one buffer per range of outlets,
// then copied behind each other.
static void zelStackOrder(zelDrainage& d) {
  const int n = (int)d.receiver.size();
  std::vector<int> outlets;
  for (int i = 0; i < n; i++)
    if (d.receiver[i] == i) outlets.push_back(i);
  const int nb = (int)outlets.size();
  std::vector<std::vector<int>> trees(nb);  // filled at the first outlet of each range
  std::vector<int> size(nb, 0);
  zelParallelFor(nb, 1, [&](int begin, int end) {
    std::vector<int>& out = trees[begin];
    for (int b = begin; b < end; b++) {
      size_t before = out.size();
      zelBasinTree(d, outlets[b], out);
      size[b] = (int)(out.size() - before);
    }
  });
  d.basinStart.assign(nb + 1, 0);
  for (int b = 0; b < nb; b++) d.basinStart[b + 1] = d.basinStart[b] + size[b];
  d.order.resize(n);
  zelParallelFor(nb, 1, [&](int begin, int end) {
    for (int b = begin; b < end; b++)
      if (!trees[b].empty()) std::copy(trees[b].begin(), trees[b].end(), d.order.begin() + d.basinStart[b]);
  });
}

void zelForEachBasins(const zelDrainage& d, const std::function<void(int, int)>& body) {
  zelParallelFor(zelBasinCount(d), 1, body);
}

static void zelAccumulate(zelDrainage& d) {
  d.area.resize(d.receiver.size());
  zelForEachBasins(d, [&](int first, int last) {
    for (int k = d.basinStart[first]; k < d.basinStart[last]; k++) d.area[d.order[k]] = 1.0f;
    for (int k = d.basinStart[last]; k-- > d.basinStart[first];) {
      int i = d.order[k];
      if (d.receiver[i] != i) d.area[d.receiver[i]] += d.area[i];
    }
  });
}

void zelComputeDrainage(const float* z, int side, float seaLevel, double jitter, uint32_t seed, zelDrainage& d) {
  d.side = side;
  if (side < 1) return;
  if (!(jitter >= 0)) jitter = 0;
  if (jitter > 1) jitter = 1;
  std::vector<int> rank;
  d.flooded = !d.floodOnlyPits || zelNeedsFlood(z, side, seaLevel);
  if (d.flooded)
    zelFlood(z, side, seaLevel, d, rank);
  else
    zelNoFlood(z, side, seaLevel, d);
  zelReceivers(d, rank, jitter, seed);
  zelStopPoint();
  zelStackOrder(d);
  zelStopPoint();
  zelAccumulate(d);
}

double zelReceiverDistance(const zelDrainage& d, int i) {
  int r = d.receiver[i];
  return (r / d.side != i / d.side && r % d.side != i % d.side) ? ZEL_SQRT2 : 1.0;
}
