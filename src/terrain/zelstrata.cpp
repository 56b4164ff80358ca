// zelstrata: rock layers (see zelstrata.h). Depends on the Landform settings
// (zeldef), the gradient noise (zelgnoise) and the worker pool.
#include "terrain/zelstrata.h"

#include <algorithm>
#include <cmath>

#include "core/zelpool.h"
#include "terrain/zeldef.h"
#include "terrain/zelgnoise.h"

static constexpr double ZEL_STRATA_DEGREE = 3.14159265358979323846 / 180.0;
static constexpr int ZEL_STRATA_NOISE_OCTAVES = 4;
static constexpr size_t ZEL_STRATA_BLOCK = 16384;  // vertices per task of the pool

zelStrata zelStrataSettings() {
  zelStrata s;
  s.hard = zelStrataHard;
  s.soft = zelStrataSoft;
  s.period = zelStrataPeriod;
  s.hardShare = zelStrataHardShare;
  s.base = zelStrataBase;
  s.dip = zelStrataDip;
  s.dipAzimuth = zelStrataDipAzimuth;
  s.variation = zelStrataVariation;
  s.seed = (uint32_t)zelStrataSeed;
  s.noise = zelStrataNoise;
  s.noiseWavelength = zelStrataNoiseWavelength;
  return s;
}

bool zelStrataOn(const zelStrata& s) { return (s.period > 0 && s.hard != s.soft) || s.noise > 0; }

// Value noise of one variable, -1..1 at the integers, smooth between: its
// slope stays below 3, so q + variation / 4 x this is monotone in q.
static double zelBedWobble(double q, uint32_t seed) {
  const double k = std::floor(q), t = q - k;
  auto knot = [seed](double i) {
    uint32_t h = zelHash3(seed, (uint32_t)(int64_t)i, 0xBEDu);
    return h / 2147483647.5 - 1.0;
  };
  const double w = t * t * (3 - 2 * t);
  return knot(k) + (knot(k + 1) - knot(k)) * w;
}

double zelStrataBedFactor(const zelStrata& s, double r) {
  if (!(s.period > 0)) return s.soft;
  double q = (r - s.base) / s.period;
  if (!std::isfinite(q)) return s.soft;
  q += 0.25 * s.variation * zelBedWobble(q, s.seed);
  return q - std::floor(q) < s.hardShare ? s.hard : s.soft;
}

void zelStrataBegin(zelStrataRun& run, const zelStrata& s, int side, double spacing, double centre, double u0,
                    double v0) {
  run.s = s;
  const size_t n = (size_t)side * side;
  run.shift.assign(n, 0.0f);
  run.field.assign(n, 1.0f);
  run.lifted.assign(n, 0.0f);
  run.factor.assign(n, 1.0f);
  const double a = s.dipAzimuth * ZEL_STRATA_DEGREE, t = std::tan(s.dip * ZEL_STRATA_DEGREE);
  for (int u = 0; u < side; u++)
    for (int v = 0; v < side; v++)
      run.shift[(size_t)u * side + v] =
          (float)(t * spacing * ((u - centre) * std::cos(a) + (v - centre) * std::sin(a)));
  if (!(s.noise > 0)) return;
  zelNoiseParams p = zelNoiseClamp({ZEL_NOISE_FBM, ZEL_STRATA_NOISE_OCTAVES, s.noiseWavelength, 2.0, 0.5, 0, 1});
  zelNoiseFill(run.field.data(), side, u0, v0, 1.0, 1.0, p, zelHash3(s.seed, 0xF1E1Du, 0));
  for (float& f : run.field) f = (float)std::exp2(s.noise * f);
}

const float* zelStrataFactors(zelStrataRun& run, const float* z) {
  // Vertices are independent: blocks of the array spread over the worker pool.
  const int blocks = (int)((run.factor.size() + ZEL_STRATA_BLOCK - 1) / ZEL_STRATA_BLOCK);
  zelParallelFor(blocks, 1, [&](int begin, int end) {
    const size_t last = std::min(run.factor.size(), (size_t)end * ZEL_STRATA_BLOCK);
    for (size_t i = (size_t)begin * ZEL_STRATA_BLOCK; i < last; i++) {
      // Beds sink towards the dip, so the same height lies higher in the stack there.
      double r = (double)z[i] - run.lifted[i] + run.shift[i];
      run.factor[i] = (float)(zelStrataBedFactor(run.s, r) * run.field[i]);
    }
  });
  return run.factor.data();
}

void zelStrataLift(zelStrataRun& run, double uplift, const float* share) {
  for (size_t i = 0; i < run.lifted.size(); i++) run.lifted[i] += (float)(uplift * (share ? share[i] : 1.0));
}
