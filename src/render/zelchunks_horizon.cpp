// zelchunks_horizon: chunks hidden behind nearer land (see zelchunks_horizon.h).
#include "render/zelchunks_horizon.h"

#include <algorithm>
#include <cmath>

#include "terrain/zeldef.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Slack on the slopes and distances compared: the proof holds for exact
// rays; these keep the renderer's rounding and the depth buffer's resolution
// (a hidden chunk lies at least 1 % farther than the land in front of it) clear.
constexpr double kSlopeSlack = 1e-5;
constexpr double kDistanceSlack = 1.01;

// Horizontal distance from the eye to a ground rectangle (0 over it).
double groundDistance(double x0, double x1, double y0, double y1, zelv3 e) {
  const double dx = std::max({x0 - e.x, 0.0, e.x - x1}), dy = std::max({y0 - e.y, 0.0, e.y - y1});
  return std::sqrt(dx * dx + dy * dy);
}

// A rectangle of the ground seen from the eye: nearest and farthest
// horizontal distance and the azimuths it spans (a0 <= a1, radians, a1 - a0
// < pi); inside is true when the eye stands over it.
struct zelGroundSpan {
  double dmin = 0, dmax = 0, a0 = 0, a1 = 0;
  bool inside = false;
};

zelGroundSpan groundSpan(double x0, double x1, double y0, double y1, zelv3 e) {
  zelGroundSpan s;
  s.dmin = groundDistance(x0, x1, y0, y1, e);
  const double fx = std::max(std::fabs(x0 - e.x), std::fabs(x1 - e.x)), fy = std::max(std::fabs(y0 - e.y), std::fabs(y1 - e.y));
  s.dmax = std::sqrt(fx * fx + fy * fy);
  s.inside = s.dmin == 0;
  if (s.inside) return s;
  // Corner azimuths about the direction of the centre: the span is under pi.
  const double mid = std::atan2((y0 + y1) / 2 - e.y, (x0 + x1) / 2 - e.x);
  s.a0 = HUGE_VAL, s.a1 = -HUGE_VAL;
  for (double x : {x0, x1})
    for (double y : {y0, y1}) {
      double a = std::atan2(y - e.y, x - e.x) - mid;
      a -= kTwoPi * std::floor((a + kTwoPi / 2) / kTwoPi);
      s.a0 = std::min(s.a0, mid + a), s.a1 = std::max(s.a1, mid + a);
    }
  return s;
}

// Bin of an azimuth (any real, taken modulo 2 pi), as a real bin coordinate.
double binAt(double a) { return (a / kTwoPi + 1.0) * ZEL_HORIZON_BINS; }
int wrap(long b) { return static_cast<int>(((b % ZEL_HORIZON_BINS) + ZEL_HORIZON_BINS) % ZEL_HORIZON_BINS); }

// True when every bin the span touches has its horizon above `slope` set by
// land nearer than the span.
bool belowHorizon(const zelHorizon& h, const zelGroundSpan& s, double slope) {
  const long b0 = static_cast<long>(std::floor(binAt(s.a0))), b1 = static_cast<long>(std::floor(binAt(s.a1)));
  for (long b = b0; b <= b1; b++) {
    const int k = wrap(b);
    if (!(slope < h.slope[k] - kSlopeSlack * (1 + std::fabs(h.slope[k])))) return false;
    if (!(s.dmin > h.distance[k] * kDistanceSlack)) return false;
  }
  return true;
}

// Drawn land at least `low` high over the span: rays of the bins wholly in
// the span whose slope is under the returned one are below it by the time
// they enter the span, at most s.dmax from the eye.
void raiseHorizon(zelHorizon* h, const zelGroundSpan& s, double low, zelv3 e) {
  if (s.inside) return;
  const double slope = low >= e.z ? (low - e.z) / s.dmax : (low - e.z) / s.dmin;
  const long b0 = static_cast<long>(std::ceil(binAt(s.a0))), b1 = static_cast<long>(std::floor(binAt(s.a1))) - 1;
  for (long b = b0; b <= b1; b++) {
    const int k = wrap(b);
    if (slope <= h->slope[k]) continue;
    h->slope[k] = slope;
    h->distance[k] = std::max(h->distance[k], s.dmax);
  }
}

// The ground rectangle of vertices [ua..ub] x [va..vb] (a regular grid: its corners bound it).
zelGroundSpan spanOf(int ua, int ub, int va, int vb, zelv3 e) {
  const zelv3 p = terrain[ua][va], q = terrain[ub][vb];
  return groundSpan(std::min(p.x, q.x), std::max(p.x, q.x), std::min(p.y, q.y), std::max(p.y, q.y), e);
}

// What a drawn chunk hides: per cell at steps up to the cell size (its
// triangles then stay within their cells), else as a whole.
void addOccluder(zelHorizon* h, const zelChunk& c, zelv3 e) {
  if (c.step > ZEL_CHUNK_CELL) {
    raiseHorizon(h, spanOf(c.u0, c.u1, c.v0, c.v1, e), c.lo.z, e);
    return;
  }
  for (int i = 0; i < 4 && c.u0 + i * ZEL_CHUNK_CELL < c.u1; i++)
    for (int j = 0; j < 4 && c.v0 + j * ZEL_CHUNK_CELL < c.v1; j++) {
      const int ua = c.u0 + i * ZEL_CHUNK_CELL, va = c.v0 + j * ZEL_CHUNK_CELL;
      const zelGroundSpan s = spanOf(ua, std::min(ua + ZEL_CHUNK_CELL, c.u1), va, std::min(va + ZEL_CHUNK_CELL, c.v1), e);
      raiseHorizon(h, s, c.cellLo[i][j], e);
    }
}

// The highest kept vertex of a chunk within a horizontal radius of the eye.
float highestNear(const zelChunk& c, zelv3 e, double radius) {
  float top = -HUGE_VALF;
  for (int u : zelChunkSamples(c.u0, c.u1, c.step))
    for (int v : zelChunkSamples(c.v0, c.v1, c.step)) {
      const zelv3 p = terrain[u][v];
      if (std::hypot(p.x - e.x, p.y - e.y) <= radius) top = std::max(top, p.z);
    }
  return top;
}

}  // namespace

double zelNearClipDistance(const zelLodView& view) {
  if (!view.hasClip || !view.perspective) return HUGE_VAL;
  // Invert the clip matrix (Gauss-Jordan on [M | I], column-major input).
  double a[4][8];
  for (int r = 0; r < 4; r++)
    for (int c = 0; c < 4; c++) a[r][c] = view.clip[c * 4 + r], a[r][4 + c] = r == c;
  for (int c = 0; c < 4; c++) {
    int pivot = c;
    for (int r = c + 1; r < 4; r++)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    if (std::fabs(a[pivot][c]) < 1e-300) return HUGE_VAL;
    std::swap(a[c], a[pivot]);
    const double inv = 1 / a[c][c];
    for (double& x : a[c]) x *= inv;
    for (int r = 0; r < 4; r++)
      if (r != c) {
        const double f = a[r][c];
        for (int k = 0; k < 8; k++) a[r][k] -= f * a[c][k];
      }
  }
  const zelv3 e = view.eye;
  double eyeClip[4];
  for (int r = 0; r < 4; r++) eyeClip[r] = view.clip[r] * e.x + view.clip[4 + r] * e.y + view.clip[8 + r] * e.z + view.clip[12 + r];
  // The faces w + z and w - z that the eye lies outside cut the rays nearest
  // it; the farthest corner of such a face bounds where.
  double nearest = 0;
  for (double z : {-1.0, 1.0}) {
    if (eyeClip[3] - z * eyeClip[2] >= 0) continue;  // the face w - z * zc >= 0 of NDC z
    for (double x : {-1.0, 1.0})
      for (double y : {-1.0, 1.0}) {
        const double ndc[4] = {x, y, z, 1};
        double p[4] = {};
        for (int r = 0; r < 4; r++)
          for (int k = 0; k < 4; k++) p[r] += a[r][4 + k] * ndc[k];
        if (p[3] == 0) return HUGE_VAL;
        nearest = std::max(nearest, std::sqrt(std::pow(p[0] / p[3] - e.x, 2) + std::pow(p[1] / p[3] - e.y, 2) +
                                              std::pow(p[2] / p[3] - e.z, 2)));
      }
  }
  return nearest;
}

bool zelEyeClearOfLand(const zelChunkSet& set, zelv3 e, double nearDistance) {
  if (set.chunks.empty() || !std::isfinite(nearDistance)) return false;
  const zelChunk &first = set.chunks.front(), &last = set.chunks.back();
  if (!(e.x > first.lo.x && e.x < last.hi.x && e.y > first.lo.y && e.y < last.hi.y)) return false;
  for (const zelChunk& c : set.chunks) {
    // Drawn land within nearDistance lies on triangles whose corners are
    // within nearDistance plus the diagonal of a cell at the chunk's step.
    const double cx = (static_cast<double>(c.hi.x) - c.lo.x) / std::max(1, c.u1 - c.u0);
    const double cy = (static_cast<double>(c.hi.y) - c.lo.y) / std::max(1, c.v1 - c.v0);
    const double radius = nearDistance + c.step * std::hypot(cx, cy);
    if (groundDistance(c.lo.x, c.hi.x, c.lo.y, c.hi.y, e) > radius) continue;
    if (!(e.z - highestNear(c, e, radius) > nearDistance)) return false;
  }
  return true;
}

int zelHideChunksBehindLand(zelChunkSet* set, zelHorizon* h, zelv3 e, double nearDistance) {
  if (!zelEyeClearOfLand(*set, e, nearDistance)) return 0;
  h->slope.assign(ZEL_HORIZON_BINS, -HUGE_VAL);
  h->distance.assign(ZEL_HORIZON_BINS, 0.0);
  h->order.clear();
  std::vector<double> near(set->chunks.size());
  for (size_t i = 0; i < set->chunks.size(); i++) {
    const zelChunk& c = set->chunks[i];
    if (!c.visible) continue;
    near[i] = groundDistance(c.lo.x, c.hi.x, c.lo.y, c.hi.y, e);
    h->order.push_back(static_cast<int>(i));
  }
  std::sort(h->order.begin(), h->order.end(), [&near](int a, int b) { return near[a] < near[b] || (near[a] == near[b] && a < b); });
  int hidden = 0;
  for (int i : h->order) {
    zelChunk& c = set->chunks[i];
    const zelGroundSpan s = groundSpan(c.lo.x, c.hi.x, c.lo.y, c.hi.y, e);
    // The steepest ray to any point of the box (its skirts hang below its top).
    const double top = c.hi.z >= e.z ? (c.hi.z - e.z) / s.dmin : (c.hi.z - e.z) / s.dmax;
    if (!s.inside && belowHorizon(*h, s, top)) {
      c.visible = false;
      hidden++;
    } else {
      addOccluder(h, c, e);
    }
  }
  return hidden;
}
