// zellandstats: slope directions, drainage exceedance, power spectrum and
// hypsometry of a height field (see zellandstats.h).
#include "terrain/zellandstats.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "terrain/zelflood.h"

// Computes four independent measures from one read-only height array and keeps no state between
// calls. The two direction measures share the filtered gradients of zelSteepGround. The drainage
// exponent routes water first, then counts how many vertices exceed each area; the spectrum goes
// from window to FFT by rows and columns to ring averages. Those last two end in the same line fit
// on logarithms. A measure with too little ground to work on returns 0.
constexpr double ZEL_PI = 3.14159265358979323846;

namespace {
struct zelSlopeSample {
  double slope, angle;  // slope as rise over run; direction of the gradient, radians
};
}  // namespace

// Gradients of the interior land vertices, the steeper half of them.
static std::vector<zelSlopeSample> zelSteepGround(const float* z, int side, float seaLevel) {
  std::vector<zelSlopeSample> s;
  for (int u = 1; u < side - 1; u++)
    for (int v = 1; v < side - 1; v++) {
      long i = (long)u * side + v;
      // Written as a negation so that a NaN height is skipped along with the sea.
      if (!(z[i] > seaLevel)) continue;
      double gu = 0.5 * ((double)z[i + side] - z[i - side]), gv = 0.5 * ((double)z[i + 1] - z[i - 1]);
      double g = std::hypot(gu, gv);
      if (g > 0 && std::isfinite(g)) s.push_back({g, std::atan2(gv, gu)});
    }
  if (s.empty()) return s;
  std::vector<double> slopes(s.size());
  for (size_t k = 0; k < s.size(); k++) slopes[k] = s[k].slope;
  // nth_element reorders its input, so it works on a copy of the slopes. Slopes 1, 2, 3, 4 give
  // the median 3 and keep two samples; equal slopes are all kept.
  std::nth_element(slopes.begin(), slopes.begin() + slopes.size() / 2, slopes.end());
  double median = slopes[slopes.size() / 2];
  std::erase_if(s, [&](const zelSlopeSample& x) { return x.slope < median; });
  return s;
}

std::vector<double> zelSlopeDirections(const float* z, int side, float seaLevel, int bins) {
  std::vector<double> h(bins > 0 ? bins : 1, 0.0);
  std::vector<zelSlopeSample> s = zelSteepGround(z, side, seaLevel);
  for (const zelSlopeSample& x : s) {
    double a = x.angle < 0 ? x.angle + 2 * ZEL_PI : x.angle;
    // With 8 bins, an angle of -90 degrees becomes 270 and lands in bin 6. A tiny negative angle
    // can round up to a full turn, which would index one past the end, so it wraps to bin 0.
    int b = (int)(a / (2 * ZEL_PI) * (double)h.size());
    h[b < (int)h.size() ? b : 0] += 1;
  }
  for (double& x : h) x = s.empty() ? 0 : x / (double)s.size();
  return h;
}

double zelAxisShare(const float* z, int side, float seaLevel) {
  std::vector<zelSlopeSample> s = zelSteepGround(z, side, seaLevel);
  if (s.empty()) return 0;
  const double tol = 5 * ZEL_PI / 180;
  size_t near = 0;
  for (const zelSlopeSample& x : s) {
    // The added turn keeps the argument of fmod positive. An angle of -3 degrees gives 357, then
    // 87, which counts as near because it is at least 85.
    double q = std::fmod(x.angle + 2 * ZEL_PI, ZEL_PI / 2);  // 0..90 degrees
    near += q <= tol || q >= ZEL_PI / 2 - tol;
  }
  return (double)near / (double)s.size();
}

// Least-squares slope of y against x.
static double zelFitSlope(const std::vector<double>& x, const std::vector<double>& y) {
  double n = (double)x.size(), sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (size_t i = 0; i < x.size(); i++) sx += x[i], sy += y[i], sxx += x[i] * x[i], sxy += x[i] * y[i];
  // The divisor is 0 when there are no points or a single one, and the fit then returns 0.
  double d = n * sxx - sx * sx;
  return d != 0 ? (n * sxy - sx * sy) / d : 0.0;
}

double zelDrainageTau(const float* z, int side, float seaLevel) {
  zelDrainage d;
  zelComputeDrainage(z, side, seaLevel, 0.0, 0, d);
  std::vector<float> a;
  for (size_t i = 0; i < d.area.size(); i++)
    if (!zelIsOutlet(d, (int)i)) a.push_back(d.area[i]);
  if (a.size() < 100) return 0;
  std::sort(a.begin(), a.end());
  // The range is empty until 0.5 % of the land exceeds 10 vertices, that is up to 2000 land
  // vertices, and the result is then 0. With 100000 it runs from 20 to 500.
  const double lo = std::fmax(10.0, 2e-4 * (double)a.size()), hi = 5e-3 * (double)a.size();
  std::vector<double> lx, ly;
  for (int k = 0; k < 24 && hi > lo; k++) {
    double t = lo * std::pow(hi / lo, k / 23.0);
    size_t above = a.end() - std::lower_bound(a.begin(), a.end(), (float)t);
    // The logarithm of 0 must not enter the fit, and larger thresholds would find nothing either.
    if (above == 0) break;
    lx.push_back(std::log(t));
    ly.push_back(std::log((double)above / (double)a.size()));
  }
  return lx.size() >= 2 ? -zelFitSlope(lx, ly) : 0.0;
}

// In-place radix-2 FFT of n (a power of 2) values with stride.
static void zelFft(std::complex<double>* x, int n, int stride) {
  // Puts the values in bit-reversed order, as the butterflies below expect. j counts with its bits
  // mirrored: for n = 8, i = 1, 2, 3 gives j = 4, 2, 6. The test i < j swaps each pair once, not
  // back again.
  for (int i = 1, j = 0; i < n; i++) {
    int bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[(long)i * stride], x[(long)j * stride]);
  }
  for (int len = 2; len <= n; len <<= 1) {
    std::complex<double> w1 = std::polar(1.0, -2 * ZEL_PI / len);
    for (int i = 0; i < n; i += len) {
      std::complex<double> w = 1;
      for (int k = 0; k < len / 2; k++, w *= w1) {
        std::complex<double>& a = x[(long)(i + k) * stride];
        std::complex<double>& b = x[(long)(i + k + len / 2) * stride];
        std::complex<double> t = b * w;
        // b is written first because it still needs the old a.
        b = a - t;
        a += t;
      }
    }
  }
}

// The window: mean and least-squares plane removed, Hann taper.
static std::vector<std::complex<double>> zelSpectrumWindow(const float* z, int side, int n) {
  int o = (side - n) / 2;
  std::vector<std::complex<double>> w((size_t)n * n);
  // Offsets from the centre c sum to 0, so the mean and the two tilts can be solved separately. By
  // symmetry suu serves both axes.
  double s = 0, su = 0, sv = 0, c = (n - 1) / 2.0, suu = 0;
  for (int u = 0; u < n; u++)
    for (int v = 0; v < n; v++) {
      double h = z[(long)(u + o) * side + v + o];
      s += h, su += h * (u - c), sv += h * (v - c), suu += (u - c) * (u - c);
    }
  double mean = s / ((double)n * n), tu = su / suu, tv = sv / suu;
  for (int u = 0; u < n; u++)
    for (int v = 0; v < n; v++) {
      double h = z[(long)(u + o) * side + v + o] - mean - tu * (u - c) - tv * (v - c);
      // The taper falls to 0 at the edges, so the FFT, which treats the window as periodic, sees
      // no jump where opposite sides meet.
      double hann = (0.5 - 0.5 * std::cos(2 * ZEL_PI * u / (n - 1))) * (0.5 - 0.5 * std::cos(2 * ZEL_PI * v / (n - 1)));
      w[(size_t)u * n + v] = h * hann;
    }
  return w;
}

double zelSpectrumSlope(const float* z, int side) {
  int n = 1;
  while (n * 2 <= side) n *= 2;
  if (n < 32) return 0;
  std::vector<std::complex<double>> w = zelSpectrumWindow(z, side, n);
  for (int u = 0; u < n; u++) zelFft(&w[(size_t)u * n], n, 1);
  for (int v = 0; v < n; v++) zelFft(&w[v], n, n);
  std::vector<double> power(n, 0.0), count(n, 0.0);
  for (int u = 0; u < n; u++)
    for (int v = 0; v < n; v++) {
      // Indices above n / 2 stand for negative frequencies: for n = 32, u = 31 is -1 and belongs
      // to ring 1, not 31.
      int ku = u <= n / 2 ? u : u - n, kv = v <= n / 2 ? v : v - n;
      int r = (int)std::lround(std::hypot(ku, kv));
      if (r < n) power[r] += std::norm(w[(size_t)u * n + v]), count[r] += 1;
    }
  std::vector<double> lx, ly;
  for (int r = 4; r <= n / 4; r++)
    if (count[r] > 0 && power[r] > 0) lx.push_back(std::log(r)), ly.push_back(std::log(power[r] / count[r]));
  return zelFitSlope(lx, ly);
}

double zelHypsometricIntegral(const float* z, int side, float seaLevel) {
  double lo = INFINITY, hi = -INFINITY, sum = 0;
  long n = 0;
  for (long i = 0; i < (long)side * side; i++)
    if (z[i] > seaLevel && std::isfinite(z[i])) lo = std::fmin(lo, z[i]), hi = std::fmax(hi, z[i]), sum += z[i], n++;
  // Flat land has no height range to divide by. Otherwise heights 1, 2 and 6 above a sea at 0 give
  // (3 - 1) / (6 - 1) = 0.4.
  if (n == 0 || !(hi > lo)) return 0;
  return (sum / (double)n - lo) / (hi - lo);
}

zelLandStats zelMeasureLand(const float* z, int side, float seaLevel) {
  return {zelAxisShare(z, side, seaLevel), zelDrainageTau(z, side, seaLevel), zelSpectrumSlope(z, side),
          zelHypsometricIntegral(z, side, seaLevel)};
}
