// zelpert: local perturbations over a rectangle and the height filters of
// hills and valleys (see zelpert.h). Depends on zelnormals for the normal
// recomputation after a NORMAL HILL and on zellog for the report lines.
#include "terrain/zelpert.h"

#include <cmath>   // cos, log, llrint, signbit
#include <cstdio>  // snprintf for values too large to format by hand
#include <vector>

#include "core/zelinterpol.h"   // zelLinearInterpolate
#include "core/zellog.h"        // report lines
#include "terrain/zeldef.h"     // terrain, terrainNorm, zelPertMag, zelPertFilter, FilterParam
#include "terrain/zelgrid.h"    // zelIsValidUV
#include "terrain/zelnormals.h" // zelComputeLocalNormal

// One perturbation rectangle: its full extent (may cross the border), its
// centre, the cosine factors and the part of it inside the grid.
struct zelPertRect {
  long long uL, vL, U, V;  // inclusive bounds, before clipping
  int upiv, vpiv;          // centre
  float uK, vK;            // radians per vertex step of the shape weight
  int i0, i1, j0, j1;      // clipped bounds; empty when i0 > i1 or j0 > j1
};

static const double ZEL_HALF_PI = 1.5707963267948966;

// The module's state: the cosines of the shape weight along each axis,
// indexed by grid position (only the clipped part is filled), written by
// zelMakeRect for the perturbation being applied; the weight is their product.
static struct zelPertState {
  std::vector<double> cosU, cosV;
} zelPert;

static float zelShapeFactor(long long far, int piv) {
  return far == piv ? 0.0f : (float)(ZEL_HALF_PI / (double)(far - piv));
}

static int zelClip(long long i) { return (int)(i < 0 ? 0 : i > zelGridSide() - 1 ? zelGridSide() - 1 : i); }

// Integer arithmetic with arithmetic shifts: the rectangle holds (range+1)
// vertices per axis and an odd range leaves the near edge one step closer.
static zelPertRect zelMakeRect(int u, int v, int urange, int vrange) {
  zelPertRect r;
  r.uL = (long long)u - (urange >> 1);
  r.vL = (long long)v - (vrange >> 1);
  r.U = r.uL + urange;
  r.V = r.vL + vrange;
  r.upiv = (int)((r.U + r.uL) >> 1);
  r.vpiv = (int)((r.V + r.vL) >> 1);
  r.uK = zelShapeFactor(r.U, r.upiv);
  r.vK = zelShapeFactor(r.V, r.vpiv);
  r.i0 = zelClip(r.uL);
  r.j0 = zelClip(r.vL);
  r.i1 = zelClip(r.U);
  r.j1 = zelClip(r.V);
  if (r.uL >= zelGridSide() || r.U < 0) r.i1 = r.i0 - 1;  // entirely outside along u
  if (r.vL >= zelGridSide() || r.V < 0) r.j1 = r.j0 - 1;
  std::vector<double>&cu = zelPert.cosU, &cv = zelPert.cosV;
  if ((int)cu.size() != zelGridSide()) cu.assign(zelGridSide(), 0.0), cv.assign(zelGridSide(), 0.0);
  for (int i = r.i0; i <= r.i1; i++) cu[i] = std::cos((double)(i - r.upiv) * r.uK);
  for (int j = r.j0; j <= r.j1; j++) cv[j] = std::cos((double)(j - r.vpiv) * r.vK);
  return r;
}

static inline float zelShapeWeight(int i, int j) { return (float)(zelPert.cosU[i] * zelPert.cosV[j]); }

float zelApplyPertFilter(float H, int filter) {
  if (filter < 0 || filter >= ZEL_HEIGHT_FILTERS) return H;
  float p = FilterParam[filter];
  switch (filter) {
    case PRIDGED: return H >= p ? 1.0f - H : H;
    case PCUT: return H >= p ? p : H;
    case PLOG: return H >= p ? (float)(std::log((double)H) + H) : H;
    case PCYL: return H <= p ? 0.0f : H;
    default: return H;  // PNONE, and PCAVE which is reserved
  }
}

// HILL (sign +1) and VALLEY (sign -1): the filtered weight times the magnitude.
static void zelPertBump(const zelPertRect& r, double sign) {
  int filter = zelPertFilter;
  double mag = sign * zelPertMag;
  for (int j = r.j0; j <= r.j1; j++)
    for (int i = r.i0; i <= r.i1; i++) {
      float h = zelApplyPertFilter(zelShapeWeight(i, j), filter);
      terrain[i][j].z = (float)(terrain[i][j].z + h * mag);
    }
}

// Mean height of the clipped rectangle, summed in float as the heights stand.
static float zelPertMean(const zelPertRect& r) {
  float sum = 0;
  int count = 0;
  for (int j = r.j0; j <= r.j1; j++)
    for (int i = r.i0; i <= r.i1; i++) {
      sum += terrain[i][j].z;
      count++;
    }
  return (float)((double)sum / count);  // no vertex: not a number
}

static void zelPertSmooth(const zelPertRect& r, float mean) {
  for (int j = r.j0; j <= r.j1; j++)
    for (int i = r.i0; i <= r.i1; i++)
      terrain[i][j].z = zelLinearInterpolate(terrain[i][j].z, mean, zelShapeWeight(i, j) * 0.5f);
}

static void zelPertFlat(const zelPertRect& r, float mean) {
  for (int j = r.j0; j <= r.j1; j++)
    for (int i = r.i0; i <= r.i1; i++) terrain[i][j].z = mean;
}

// Moves every vertex along the centre normal, then renews the normals of the
// rectangle's vertices that have all four neighbours.
static void zelPertNormalHill(const zelPertRect& r) {
  zelv3 n = terrainNorm[r.upiv][r.vpiv];
  double mag = zelPertMag;
  for (int j = r.j0; j <= r.j1; j++)
    for (int i = r.i0; i <= r.i1; i++) {
      double k = zelShapeWeight(i, j) * mag;
      zelv3& p = terrain[i][j];
      p = {(float)(p.x + k * n.x), (float)(p.y + k * n.y), (float)(p.z + k * n.z)};
    }
  for (int j = r.j0 < 1 ? 1 : r.j0; j <= r.j1 && j <= zelGridSide() - 2; j++)
    for (int i = r.i0 < 1 ? 1 : r.i0; i <= r.i1 && i <= zelGridSide() - 2; i++) zelComputeLocalNormal(i, j);
}

static void zelPertRiseScale(const zelPertRect& r, bool scale) {
  double mag = zelPertMag;
  for (int j = r.j0; j <= r.j1; j++)
    for (int i = r.i0; i <= r.i1; i++) {
      float& z = terrain[i][j].z;
      z = (float)(scale ? z * mag : z + mag);
    }
}

// Report lines: filters print one per perturbation, up to zelGridSide()^2 of them,
// so the text is assembled by hand rather than by a printf format parse.
static char* zelPutInt(char* p, long long n) {
  char digits[24];
  int k = 0;
  unsigned long long m = n < 0 ? 0ULL - (unsigned long long)n : (unsigned long long)n;
  do digits[k++] = (char)('0' + m % 10); while (m /= 10);
  if (n < 0) *p++ = '-';
  while (k) *p++ = digits[--k];
  return p;
}

static char* zelPutText(char* p, const char* text) {
  while (*text) *p++ = *text++;
  return p;
}

// "%.2f" of a float: float x 100 is exact in long double, and rounding it to
// nearest-even is how printf rounds the exact value; other values go to printf.
static char* zelPutHundredths(char* p, float f) {
  long double scaled = (long double)f * 100;
  if (!(std::fabs(scaled) < 1e17L)) return p + std::snprintf(p, 64, "%.2f", (double)f);
  long long c = std::llrint(scaled);
  if (std::signbit(f)) *p++ = '-';
  unsigned long long m = c < 0 ? 0ULL - (unsigned long long)c : (unsigned long long)c;
  p = zelPutInt(p, (long long)(m / 100));
  *p++ = '.';
  *p++ = (char)('0' + m / 10 % 10);
  *p++ = (char)('0' + m % 10);
  return p;
}

static char* zelPutHead(char* p, const char* word, const zelPertRect& r, int urange, int vrange) {
  p = zelPutText(p, word);
  p = zelPutText(p, " Perturbation centered in (");
  p = zelPutInt(p, r.upiv);
  *p++ = ',';
  p = zelPutInt(p, r.vpiv);
  p = zelPutText(p, ") with radii(");
  p = zelPutInt(p, urange);
  *p++ = ',';
  p = zelPutInt(p, vrange);
  return zelPutText(p, ").");
}

static void zelPertReport(const char* word, const zelPertRect& r, int urange, int vrange) {
  char line[160];
  char* end = zelPutText(zelPutHead(line, word, r, urange, vrange), "\n");
  *end = 0;
  zelOut("%s", line);
}

static void zelPertReportMean(const zelPertRect& r, int urange, int vrange, float mean) {
  char line[192];
  char* p = zelPutText(zelPutHead(line, "SMOOTH", r, urange, vrange), " Medium Height = ");
  p = zelPutText(zelPutHundredths(p, mean), "\n");
  *p = 0;
  zelOut("%s", line);
}

void zelTerrainPerturbate(int u, int v, int urange, int vrange, int mode) {
  unsigned m = (unsigned)mode;
  if (m > PERT_SCALE || m == PERT_NONE) return;
  zelPertRect r = zelMakeRect(u, v, urange, vrange);
  switch (m) {
    case PERT_VALLEY: zelPertBump(r, -1.0); zelPertReport("VALLEY", r, urange, vrange); break;
    case PERT_HILL: zelPertBump(r, 1.0); zelPertReport("HILL", r, urange, vrange); break;
    case PERT_SMOOTH: {
      float mean = zelPertMean(r);
      zelPertSmooth(r, mean);
      zelPertReportMean(r, urange, vrange, mean);
      break;
    }
    case PERT_FLAT: zelPertFlat(r, zelPertMean(r)); zelPertReport("FLAT", r, urange, vrange); break;
    case PERT_NORMAL_HILL:
      // The centre normal is read from the layer: a centre outside the grid has none.
      if (!zelIsValidUV(r.upiv, r.vpiv)) {
        zelError(ZEL_TO_LOG, "NORMAL HILL centre (%d,%d) lies outside the terrain: ignored.\n", r.upiv, r.vpiv);
        return;
      }
      zelPertNormalHill(r);
      zelPertReport("NORMAL HILL", r, urange, vrange);
      break;
    case PERT_RISE: zelPertRiseScale(r, false); zelPertReport("RISE", r, urange, vrange); break;
    case PERT_SCALE: zelPertRiseScale(r, true); zelPertReport("SCALE", r, urange, vrange); break;
  }
}
