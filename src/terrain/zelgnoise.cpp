// zelgnoise: simplex noise, fractal sums and domain warping (see zelgnoise.h).
#include "terrain/zelgnoise.h"

#include <array>
#include <cmath>

#include "core/zelpool.h"

constexpr double ZEL_PI = 3.14159265358979323846;
constexpr int ZEL_GRADIENTS = 256;
constexpr int ZEL_WARP_OCTAVES = 4;
// Skew and unskew factors of the 2D simplex lattice: (sqrt 3 - 1) / 2, (3 - sqrt 3) / 6.
constexpr double ZEL_F2 = 0.36602540378443864676;
constexpr double ZEL_G2 = 0.21132486540518711775;
// Brings the sum of the three corner kernels with unit gradients to about -1..1.
constexpr double ZEL_SIMPLEX_SCALE = 99.0;
constexpr double ZEL_FAR_LATTICE = 1e15;  // lattice units beyond which no fraction is left
constexpr double ZEL_GOLDEN_ANGLE = 2.39996322972865332;  // radians between octave lattices

struct zelGradient {
  double x, y;
};

static const std::array<zelGradient, ZEL_GRADIENTS> zelGradients = [] {
  std::array<zelGradient, ZEL_GRADIENTS> g{};
  for (int i = 0; i < ZEL_GRADIENTS; i++) {
    double a = 2 * ZEL_PI * (i + 0.5) / ZEL_GRADIENTS;
    g[i] = {std::cos(a), std::sin(a)};
  }
  return g;
}();

uint32_t zelHash3(uint32_t a, uint32_t b, uint32_t c) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

// Kernel of one simplex corner at offset (dx, dy) from it.
static double zelCorner(int64_t i, int64_t j, double dx, double dy, uint32_t seed) {
  double t = 0.5 - dx * dx - dy * dy;
  if (t <= 0) return 0.0;
  const zelGradient& g = zelGradients[zelHash3((uint32_t)i, (uint32_t)j, seed) & (ZEL_GRADIENTS - 1)];
  t *= t;
  return t * t * (g.x * dx + g.y * dy);
}

double zelSimplex(double x, double y, uint32_t seed) {
  // Far out (or not a number) the lattice index no longer fits, nor would the
  // fraction that the noise is made of survive: the noise is 0 there.
  if (!(std::fabs(x) < ZEL_FAR_LATTICE && std::fabs(y) < ZEL_FAR_LATTICE)) return 0.0;
  double s = (x + y) * ZEL_F2;
  double fi = std::floor(x + s), fj = std::floor(y + s);
  double t = (fi + fj) * ZEL_G2;
  double x0 = x - (fi - t), y0 = y - (fj - t);
  int64_t i = (int64_t)fi, j = (int64_t)fj;
  int i1 = x0 > y0 ? 1 : 0, j1 = 1 - i1;
  double n = zelCorner(i, j, x0, y0, seed);
  n += zelCorner(i + i1, j + j1, x0 - i1 + ZEL_G2, y0 - j1 + ZEL_G2, seed);
  n += zelCorner(i + 1, j + 1, x0 - 1 + 2 * ZEL_G2, y0 - 1 + 2 * ZEL_G2, seed);
  return ZEL_SIMPLEX_SCALE * n;
}

// One octave's lattice: rotated by the golden angle per octave and shifted by
// an offset of the seed, so no two octaves share axes or an origin.
struct zelOctave {
  double c, s, ox, oy, freq, weight;
  uint32_t seed;
};

static zelOctave zelMakeOctave(int i, double wavelength, double lacunarity, double gain, uint32_t seed) {
  zelOctave o;
  double a = ZEL_GOLDEN_ANGLE * (i + 1);
  o.c = std::cos(a);
  o.s = std::sin(a);
  o.seed = zelHash3(seed, (uint32_t)i, 0x5EEDu);
  o.ox = (o.seed & 0xFFFF) / 65536.0 * 1024.0;
  o.oy = (o.seed >> 16) / 65536.0 * 1024.0;
  o.freq = std::pow(lacunarity, i) / wavelength;
  o.weight = std::pow(gain, i);
  return o;
}

static double zelOctaveAt(const zelOctave& o, double x, double y) {
  double px = (x * o.c - y * o.s) * o.freq + o.ox;
  double py = (x * o.s + y * o.c) * o.freq + o.oy;
  return zelSimplex(px, py, o.seed);
}

// The octaves of one noise field, set up once for a whole fill.
struct zelNoiseSetup {
  zelNoiseParams p;
  zelOctave oct[ZEL_MAX_NOISE_OCTAVES];
  zelOctave warpX[ZEL_WARP_OCTAVES], warpY[ZEL_WARP_OCTAVES];
  double total, warpTotal;
};

static zelNoiseSetup zelSetupNoise(const zelNoiseParams& p, uint32_t seed) {
  zelNoiseSetup n;
  n.p = p;
  n.total = n.warpTotal = 0;
  for (int i = 0; i < p.octaves; i++) {
    n.oct[i] = zelMakeOctave(i, p.wavelength, p.lacunarity, p.gain, seed);
    if (p.weighed <= 0 || i < p.weighed) n.total += n.oct[i].weight;
  }
  for (int i = 0; i < ZEL_WARP_OCTAVES; i++) {
    n.warpX[i] = zelMakeOctave(i, p.warpWavelength, 2.0, 0.5, zelHash3(seed, 1, 0xA11Fu));
    n.warpY[i] = zelMakeOctave(i, p.warpWavelength, 2.0, 0.5, zelHash3(seed, 2, 0xA11Fu));
    n.warpTotal += n.warpX[i].weight;
  }
  return n;
}

static double zelSum(const zelOctave* oct, int octaves, double total, double x, double y) {
  double sum = 0;
  for (int i = 0; i < octaves; i++) sum += oct[i].weight * zelOctaveAt(oct[i], x, y);
  return sum / total;
}

static double zelRidged(const zelNoiseSetup& n, double x, double y) {
  double sum = 0, prev = 1.0;
  for (int i = 0; i < n.p.octaves; i++) {
    double r = 1.0 - std::fabs(zelOctaveAt(n.oct[i], x, y));
    r = r < 0 ? 0 : r * r;
    double w = i == 0 ? 1.0 : std::fmin(1.0, prev * 2.0);
    sum += n.oct[i].weight * w * r;
    prev = r;
  }
  return sum / n.total;
}

static double zelBillow(const zelNoiseSetup& n, double x, double y) {
  double sum = 0;
  for (int i = 0; i < n.p.octaves; i++) sum += n.oct[i].weight * std::fabs(zelOctaveAt(n.oct[i], x, y));
  return sum / n.total;
}

static double zelNoiseAt(const zelNoiseSetup& n, double x, double y) {
  if (n.p.warp != 0) {
    double wx = zelSum(n.warpX, ZEL_WARP_OCTAVES, n.warpTotal, x, y);
    double wy = zelSum(n.warpY, ZEL_WARP_OCTAVES, n.warpTotal, x, y);
    x += n.p.warp * wx;
    y += n.p.warp * wy;
  }
  switch (n.p.form) {
    case ZEL_NOISE_RIDGED: return zelRidged(n, x, y);
    case ZEL_NOISE_BILLOW: return zelBillow(n, x, y);
    default: return zelSum(n.oct, n.p.octaves, n.total, x, y);
  }
}

double zelFractalNoise(double x, double y, const zelNoiseParams& p, uint32_t seed) {
  return zelNoiseAt(zelSetupNoise(p, seed), x, y);
}

static double zelClampTo(double x, double lo, double hi, double dflt) {
  if (!(x == x)) return dflt;
  return x < lo ? lo : x > hi ? hi : x;
}

zelNoiseParams zelNoiseClamp(zelNoiseParams p) {
  if (p.form < ZEL_NOISE_FBM || p.form > ZEL_NOISE_BILLOW) p.form = ZEL_NOISE_FBM;
  p.octaves = p.octaves < 1 ? 1 : p.octaves > ZEL_MAX_NOISE_OCTAVES ? ZEL_MAX_NOISE_OCTAVES : p.octaves;
  p.wavelength = zelClampTo(p.wavelength, 1e-4, 1e4, 1.0);
  return p;
}

// Octaves of wavelength at least two vertex spacings of a land one side across at `side`.
static int zelOctavesThatFit(const zelNoiseParams& p, int side) {
  const double room = p.wavelength * (side - 1) / 2.0;
  if (!(room >= 1)) return 1;
  return 1 + (int)std::floor(std::log(room) / std::log(p.lacunarity) + 1e-9);
}

int zelNoiseOctavesAtSide(const zelNoiseParams& p, int side, int own, double stopWavelength) {
  if (side <= own || !(p.lacunarity > 1)) return p.octaves;
  const int ownFit = zelOctavesThatFit(p, own);
  if (p.octaves < ownFit - 1) return p.octaves;
  int extra = zelOctavesThatFit(p, side) - ownFit;
  int n = p.octaves;
  for (; extra > 0 && n < ZEL_MAX_NOISE_OCTAVES; extra--, n++)
    if (stopWavelength > 0 && p.wavelength / std::pow(p.lacunarity, n) < stopWavelength) break;
  return n;
}

void zelNoiseFill(float* out, int side, double x0, double y0, double extent, double amplitude,
                  const zelNoiseParams& p, uint32_t seed) {
  if (side < 1) return;
  double step = side > 1 ? extent / (side - 1) : 0.0;
  const zelNoiseSetup n = zelSetupNoise(p, seed);
  zelParallelFor(side, 4, [&](int begin, int end) {
    for (int u = begin; u < end; u++)
      for (int v = 0; v < side; v++)
        out[(long)u * side + v] = (float)(amplitude * zelNoiseAt(n, x0 + u * step, y0 + v * step));
  });
}
