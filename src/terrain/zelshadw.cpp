// zelshadw: terrain queries at world positions, sun shadows by ray marching,
// their box blur (see zelshadw.h).
// Depends on the grid layers and settings (zeldef), vectors and interpolation,
// the worker pool, the control record of the shadow layer (zeldistrib), which
// calls its pass (registered by zellayers), and the colour pass, which a
// completed computation requests.
#include "terrain/zelshadw.h"

#include <algorithm>  // std::min, std::max
#include <cmath>      // sqrt, fabs, ldexp
#include <cstddef>    // std::ptrdiff_t
#include <vector>

#include "core/zelinterpol.h"
#include "core/zellog.h"
#include "core/zelpool.h"
#include "terrain/zelcolor.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"
#include "terrain/zelworld.h"

// What a height sample reads, fetched once per ray or query rather than at
// every sample: the storage of the two layers and the constants of the cell
// lookup.
struct zelHeightGrid {
  const zelv3* pos;  // terrain, vertex [i][j] at i * side + j
  const float* veg;  // terrainVeg, same layout
  int side;
  double half;       // the index at the world origin (zelGridCentre)
  float ustretch, vstretch;
};

static zelHeightGrid zelCurrentHeightGrid() {
  return {terrain.data(), terrainVeg.data(), zelGridSide(), zelGridCentre(),
          (float)zelCellSpacingU(), (float)zelCellSpacingV()};
}

// The sampling works in float where float gives the same bits as the wider
// form it stands for, and in double where it does not:
//  - the cell index trunc(centre + c / spacing) is taken in double: in float
//    the sum rounds and can cross a cell boundary (c = 0.99999994f gives
//    200 + c = 201.0f);
//  - the side of a cell and the offset in it are differences of two floats,
//    exact in double; where the side is exactly 1 the ratio is the offset
//    itself, and the float difference is that offset correctly rounded (the
//    double's 53 bits make rounding twice the same as once); any other side
//    divides the exact double offset by the exact double side, which a float
//    division of the rounded differences would not reproduce;
//  - the corner heights z + veg are float sums, as stored;
//  - the blend (1 - x) a + x b is formed in double and rounded once
//    (zelLinearInterpolate): its products are not exact in float.

// Cell index of a world coordinate: trunc(centre + c / spacing), clamped to
// the last full cell at the far edges and to 0 below (NaN goes to 0 as well).
template <bool unit = false>
[[gnu::always_inline]] static inline int zelCellIndex(const zelHeightGrid& g, float c, float stretch) {
  double t = g.half + (unit || stretch == 1.0f ? (double)c : (double)c / stretch);  // c / 1 is exact
  if (!(t >= 1.0)) return 0;
  if (t >= g.side - 2) return g.side - 2;
  return (int)t;
}

// (c - a) / (b - a) rounded to float, for the cell side from a to b.
[[gnu::always_inline]] static inline float zelCellRatio(float c, float a, float b) {
  double side = (double)b - a;
  return side == 1.0 ? c - a : (float)(((double)c - a) / side);
}

// Bilinear height of ground plus plants, using the vertices' actual x and y.
// `unit`: both stretches are 1, as the caller has checked.
template <bool unit = false>
[[gnu::always_inline]] static inline float zelHeightAt(const zelHeightGrid& g, float x, float y) {
  const int i = zelCellIndex<unit>(g, x, g.ustretch), j = zelCellIndex<unit>(g, y, g.vstretch);
  const std::ptrdiff_t k = (std::ptrdiff_t)i * g.side + j, n = g.side;
  const zelv3 &p00 = g.pos[k], &p10 = g.pos[k + n], &p01 = g.pos[k + 1], &p11 = g.pos[k + n + 1];
  const float h00 = p00.z + g.veg[k], h10 = p10.z + g.veg[k + n];
  const float h01 = p01.z + g.veg[k + 1], h11 = p11.z + g.veg[k + n + 1];
  const float rx0 = zelCellRatio(x, p00.x, p10.x), rx1 = zelCellRatio(x, p01.x, p11.x);
  const float ry = zelCellRatio(y, p00.y, p01.y);
  return zelLinearInterpolate(zelLinearInterpolate(h00, h10, rx0), zelLinearInterpolate(h01, h11, rx1), ry);
}

// One cell's corners as the samples of a ray read them, kept while the ray
// stays in the cell (about four samples a cell with the shipped sun).
struct zelRayCell {
  std::ptrdiff_t k = -1;  // index of corner [i][j]; -1: none yet
  float h00 = 0, h10 = 0, h01 = 0, h11 = 0;  // ground plus plants
  float x00 = 0, x01 = 0, y00 = 0;           // the offsets are taken from these
  double sideX0 = 1, sideX1 = 1, sideY = 1;  // exact cell sides, as zelCellRatio forms them
  double top = 0;                            // the highest corner
  double slack = 0;                          // rounding allowance of the blend (see zelGroundReaches)
};

[[gnu::always_inline]] static inline void zelLoadRayCell(const zelHeightGrid& g, std::ptrdiff_t k, zelRayCell* c) {
  const std::ptrdiff_t n = g.side;
  const zelv3 &p00 = g.pos[k], &p10 = g.pos[k + n], &p01 = g.pos[k + 1], &p11 = g.pos[k + n + 1];
  c->k = k;
  c->h00 = p00.z + g.veg[k], c->h10 = p10.z + g.veg[k + n];
  c->h01 = p01.z + g.veg[k + 1], c->h11 = p11.z + g.veg[k + n + 1];
  c->x00 = p00.x, c->x01 = p01.x, c->y00 = p00.y;
  c->sideX0 = (double)p10.x - p00.x, c->sideX1 = (double)p11.x - p01.x, c->sideY = (double)p01.y - p00.y;
  c->top = std::max(std::max(c->h00, c->h10), std::max(c->h01, c->h11));
  c->slack = ((double)std::fabs(c->h00) + std::fabs(c->h10) + std::fabs(c->h01) + std::fabs(c->h11)) * 0x1p-18 + 1e-37;
}

[[gnu::always_inline]] static inline float zelSideRatio(float c, float a, double side) {
  return side == 1.0 ? c - a : (float)(((double)c - a) / side);
}

// Whether the ground plus plants reaches the sample p, zelHeightAt(p.x, p.y)
// >= p.z, decided as zelHeightAt decides it. With the offsets inside the cell
// the blend is a weighted mean of the corners: it cannot pass the highest by
// more than its roundings (float ones, below 2^-23 of the corners' sum), so a
// sample above that, with a margin of 2^-18 of the sum and of p.z, is clear of
// the ground without the blend. NaN and infinite corners never take that way.
template <bool unit>
[[gnu::always_inline]] static inline bool zelGroundReaches(const zelHeightGrid& g, zelRayCell* c, zelv3 p) {
  const int i = zelCellIndex<unit>(g, p.x, g.ustretch), j = zelCellIndex<unit>(g, p.y, g.vstretch);
  const std::ptrdiff_t k = (std::ptrdiff_t)i * g.side + j;
  if (k != c->k) zelLoadRayCell(g, k, c);
  const float rx0 = zelSideRatio(p.x, c->x00, c->sideX0), rx1 = zelSideRatio(p.x, c->x01, c->sideX1);
  const float ry = zelSideRatio(p.y, c->y00, c->sideY);
  const bool inside = rx0 >= 0.0f && rx0 <= 1.0f && rx1 >= 0.0f && rx1 <= 1.0f && ry >= 0.0f && ry <= 1.0f;
  if (inside && (double)p.z - c->top > c->slack + std::fabs((double)p.z) * 0x1p-18) return false;
  const float h = zelLinearInterpolate(zelLinearInterpolate(c->h00, c->h10, rx0), zelLinearInterpolate(c->h01, c->h11, rx1), ry);
  return h >= p.z;
}

float zelGetH(float x, float y) { return zelHeightAt(zelCurrentHeightGrid(), x, y); }

zelv3 zelGetNormal(float x, float y) {
  const zelHeightGrid g = zelCurrentHeightGrid();
  int i = zelCellIndex(g, x, g.ustretch);
  int j = zelCellIndex(g, y, g.vstretch);
  return vNormalize(vAdd4(terrainNorm[i][j], terrainNorm[i + 1][j], terrainNorm[i][j + 1],
                          terrainNorm[i + 1][j + 1]));
}

// The terrain's box: grid extent sideways, measured height bounds vertically.
struct zelBox {
  float xlo, xhi, ylo, yhi, zlo, zhi;
};

static zelBox zelTerrainBox() {
  const double su = (float)zelCellSpacingU(), sv = (float)zelCellSpacingV();
  const double c = zelGridCentre(), n = zelGridSide();
  return {(float)((0 - c) * su), (float)((n - c) * su), (float)((0 - c) * sv), (float)((n - c) * sv),
          zelHmin, zelHmax};
}

static inline bool zelOutside(const zelBox& b, zelv3 p) {
  return p.z > b.zhi || p.z < b.zlo || p.y > b.yhi || p.y < b.ylo || p.x > b.xhi || p.x < b.xlo;
}

bool zelIsOutOfBounds(float x, float y, float z) { return zelOutside(zelTerrainBox(), {x, y, z}); }

// Everything a shadow ray needs that does not change from vertex to vertex.
struct zelShadowRay {
  zelHeightGrid grid;
  zelBox box;
  zelv3 step;     // SunLightPos / zelShadowsPrec
  float maxDist;  // zelShadowMaxDist
  long maxSteps;  // more samples than a straight ray can take inside box and reach
  bool usable;    // false: rays could not advance in useful time; every vertex is lit
};

// Samples a ray may need to cover its reach; steps shorter than this allows
// (an enormous precision, a vanishing sun vector) count as unusable settings.
constexpr double ZEL_MAX_RAY_STEPS = 1e6;

// A large land's plants are scanned on the worker threads: every pass needs
// the ceiling of the plants standing now, and the serial scan of such a
// layer cost as much as a pass.
float zelShadowCeiling() {
  const int n = zelGridSide();
  std::vector<float> rowTallest((size_t)n, 0.0f);
  // Ranges of at least a million plants: a small land is scanned at once.
  zelParallelFor(n, std::max(1, (1 << 20) / n), [&](int r0, int r1) {
    for (int r = r0; r < r1; r++)
      for (int v = 0; v < n; v++)
        if (terrainVeg[r][v] > rowTallest[r]) rowTallest[r] = terrainVeg[r][v];
  });
  float tallest = 0.0f;
  for (float h : rowTallest)
    if (h > tallest) tallest = h;
  return zelHmax + tallest;
}

// Samples a ray can take before it passes `reach`. Each float step P + step
// may round every coordinate by half an ulp, so a step can advance the ray by
// less than its length (far from the origin, with short steps, by several
// percent); the cap allows for the shortest advance so that it never ends a
// ray the plain walk would carry on. Steps that rounding may swallow whole
// are capped at twice the nominal count.
static long zelRaySampleCap(const zelBox& b, double reach, double len) {
  double largest = std::max({std::fabs(b.xlo), std::fabs(b.xhi), std::fabs(b.ylo), std::fabs(b.yhi),
                             std::fabs(b.zlo), std::fabs(b.zhi)});
  double slip = std::sqrt(3.0) * (largest + len) * std::ldexp(1.0, -24);
  double advance = std::max(len - slip, 0.5 * len);
  return (long)(reach / advance * 1.001) + 4;
}

static zelShadowRay zelMakeShadowRay() {
  zelShadowRay r;
  r.grid = zelCurrentHeightGrid();
  r.box = zelTerrainBox();
  r.box.zhi = zelShadowCeiling();
  r.step = {SunLightPos[0] / zelShadowsPrec, SunLightPos[1] / zelShadowsPrec,
            SunLightPos[2] / zelShadowsPrec};
  r.maxDist = zelShadowMaxDist;
  const zelBox& b = r.box;
  double diag = std::sqrt((double)(b.xhi - b.xlo) * (b.xhi - b.xlo) + (double)(b.yhi - b.ylo) * (b.yhi - b.ylo) +
                          (double)(b.zhi - b.zlo) * (b.zhi - b.zlo));
  double len = std::sqrt((double)r.step.x * r.step.x + (double)r.step.y * r.step.y +
                         (double)r.step.z * r.step.z);
  double reach = std::min(diag, (double)zelShadowMaxDist);
  double steps = reach / len;
  // An infinite or not-a-number step (a sun vector past the float range) has
  // no length to march by: such settings are unusable too.
  r.usable = zelShadowsPrec > 0.0f && zelShadowMaxDist > 0.0f && std::isfinite(len) && len > 0.0 &&
             steps <= ZEL_MAX_RAY_STEPS;
  r.maxSteps = r.usable ? zelRaySampleCap(b, reach, len) : 0;
  return r;
}

// Marches from vertex [i][j] towards the sun. The first sample at or below the
// ground gives 1 - D / maxDist; an occluder beyond maxDist or a ray leaving the
// box leaves the vertex lit. The step cap only ends rays that float rounding
// keeps from advancing. The exact distance (a square root) is only taken at an
// occluder or near maxDist: well inside, the squared distance already settles
// the test, with a margin far above the rounding of either form.
template <bool unit>
static float zelMarchOn(const zelShadowRay& r, int i, int j) {
  const zelv3 start = r.grid.pos[(std::ptrdiff_t)i * r.grid.side + j];
  zelv3 p = start;
  if (zelOutside(r.box, p)) return 0.0f;
  const double surelyInReach = (double)r.maxDist * r.maxDist * (1.0 - 1e-6);
  bool inReach = true;  // D <= maxDist for the last sample
  zelRayCell cell;
  for (long k = 0; k < r.maxSteps && inReach; k++) {
    p = {p.x + r.step.x, p.y + r.step.y, p.z + r.step.z};
    if (zelOutside(r.box, p)) return 0.0f;
    // A not-a-number height reaches nothing; the ray then goes on, as it
    // does below, for the squared distance settles that it is in reach.
    const bool reaches = zelGroundReaches<unit>(r.grid, &cell, p);
    float dx = p.x - start.x, dy = p.y - start.y, dz = p.z - start.z;
    double squared = (double)dx * dx + (double)dy * dy + (double)dz * dz;
    if (!reaches && squared < surelyInReach) continue;
    float dist = zelPointDist(start, p);
    if (reaches) return dist <= r.maxDist ? (float)(1.0 - (double)dist / r.maxDist) : 0.0f;
    inReach = dist <= r.maxDist;
  }
  return 0.0f;
}

static float zelMarch(const zelShadowRay& r, int i, int j) {
  return r.grid.ustretch == 1.0f && r.grid.vstretch == 1.0f ? zelMarchOn<true>(r, i, j) : zelMarchOn<false>(r, i, j);
}

float zelIsVertexCov(int i, int j) {
  zelShadowRay r = zelMakeShadowRay();
  return r.usable ? zelMarch(r, i, j) : 0.0f;
}

static zelLayer<float>& zelBlurScratch = terrainScratch;  // working storage of the blur

// One blur level over the interior rows 1 + i0 .. i1 (i counted from the first
// interior row): the 3 x 3 means into the scratch grid, reading the layer only.
static void zelBlurRows(int i0, int i1) {
  for (int i = 1 + i0; i < 1 + i1; i++)
    for (int j = 1; j < zelGridSide() - 1; j++) {
      double sum = 0.0;
      for (int di = -1; di <= 1; di++)
        for (int dj = -1; dj <= 1; dj++) sum += terrainShdw[i + di][j + dj];
      zelBlurScratch[i][j] = (float)(sum / 9.0);
    }
}

void zelShadowsAntialias() {
  for (int s = 0; s < zelShadowBlur; s++) {
    zelParallelFor(zelGridSide() - 2, 8, zelBlurRows);
    zelParallelFor(zelGridSide() - 2, 8, [](int i0, int i1) {
      for (int i = 1 + i0; i < 1 + i1; i++)
        for (int j = 1; j < zelGridSide() - 1; j++) terrainShdw[i][j] = zelBlurScratch[i][j];
    });
    zelOut("Shadows Antialiasing Level %d computed.\n", s);
  }
}

// The shadow computation under way; written by zelTerrainUpdShadows only.
struct zelShadowState {
  bool errorLogged = false;  // its one error line about unusable settings is written
};
static zelShadowState zelShadow;

// Shadow amounts of the pass of counter `first`, for the vertices k0..k1-1
// of the pass taken in memory order: vertex k is [first + (k / zelGridSide()) *
// stride][k % zelGridSide()]. Rays do not depend on each other, so the order is free;
// this one keeps each thread's writes together.
static void zelShadowRange(const zelShadowRay& r, int first, int stride, int k0, int k1) {
  for (int k = k0; k < k1; k++) {
    int i = first + k / zelGridSide() * stride, j = k % zelGridSide();
    terrainShdw[i][j] = r.usable ? zelMarch(r, i, j) : 0.0f;
  }
}

void zelTerrainUpdShadows() {
  zelLayerControl& c = DL_control[L_SHADOW];
  if (c.completed) {
    zelStartComputation(L_SHADOW);
    zelShadow.errorLogged = false;
  }
  zelLogOut("Computing Shadows: pass %d/%d...\n", c.currPass, zelLayerStride(L_SHADOW));
  zelShadowRay r = zelMakeShadowRay();
  if (!r.usable && !zelShadow.errorLogged) {
    zelError(ZEL_TO_BOTH, "shadows need a sun vector, a ShadowsPrecision and a ShadowsMaxDistance "
              "that give positive steps of useful length; every vertex is left lit.\n");
    zelShadow.errorLogged = true;
  }
  int stride = zelLayerStride(L_SHADOW), first = c.currPass;
  if (first >= 0 && first < zelGridSide()) {
    int rows = (zelGridSide() - 1 - first) / stride + 1;
    zelParallelFor(rows * zelGridSide(), 64, [&](int k0, int k1) { zelShadowRange(r, first, stride, k0, k1); });
  }
  if (zelIsCompleted(L_SHADOW)) {
    zelShadowsAntialias();
    zelLogOut("Shadows Computed.\n");
    zelTerrainUpdateCol();
  }
}
