// zelgnoise: isotropic gradient noise and its fractal sums.
// The base is 2D simplex noise with 256 gradient directions spread evenly
// round the circle, picked by a hash of the lattice point and a 32-bit noise
// seed. Every value is a pure function of the position and the seed, so two
// tiles of a larger world made apart meet without a seam. Positions are in
// land sides: 0..1 spans the land whatever its vertex count, so the same
// parameters give the same land at every grid side, only finer.
//
// Fractal forms (octave i has wavelength w / lacunarity^i, weight gain^i;
// every octave has its own seed and a rotated lattice, which hides the
// directions of the simplex grid):
//   ZEL_NOISE_FBM    sum of octaves, about -1..1, mean 0;
//   ZEL_NOISE_RIDGED sharp crests: (1 - |n|)^2 per octave, each octave
//                    weighted by the one before (crests carry the detail), 0..1;
//   ZEL_NOISE_BILLOW rounded heaps: |n| per octave, 0..1.
// Domain warping displaces the position by two further fBm fields of the
// given strength and wavelength (land sides) before the sum is taken.
// Depends on the worker pool only.
#pragma once
#include <cstdint>

enum { ZEL_NOISE_FBM, ZEL_NOISE_RIDGED, ZEL_NOISE_BILLOW };
constexpr int ZEL_MAX_NOISE_OCTAVES = 16;

struct zelNoiseParams {
  int form;               // ZEL_NOISE_FBM, _RIDGED or _BILLOW
  int octaves;            // 1..ZEL_MAX_NOISE_OCTAVES
  double wavelength;      // of the first octave, land sides (> 0)
  double lacunarity;      // wavelength divisor per octave (>= 1)
  double gain;            // weight factor per octave (0..1)
  double warp;            // domain displacement, land sides (0: none)
  double warpWavelength;  // wavelength of the warping fields, land sides
  int weighed = 0;        // octaves the sum is scaled by (0: all); the others add on top
};

// Simplex noise at (x, y) in lattice units, about -1..1 (0 beyond 1e15 units).
double zelSimplex(double x, double y, uint32_t seed);
// The fractal sum at (x, y) in land sides; parameters as given (call
// zelNoiseClamp first when they come from outside).
double zelFractalNoise(double x, double y, const zelNoiseParams& p, uint32_t seed);
// Holds the parameters a noise command gives (form, octaves, wavelength)
// inside their valid range; a NaN wavelength takes 1. The other parameters
// come from the Landform settings, which their keywords keep in range.
zelNoiseParams zelNoiseClamp(zelNoiseParams p);
// Octaves a sum takes at grid side `side` when `p.octaves` is its count at
// the program's own side `own`. A sum that reaches the detail of the own grid
// (its last octave within one octave of two vertex spacings of a land one
// side across) gets one more for each further octave of at least two spacings
// that `side` has room for and `own` has not, so its last octave spans about
// as many vertices at every side; a sum that stops earlier keeps its count.
// None is added at or below the own side, nor any shorter than
// `stopWavelength` land sides (> 0), nor past ZEL_MAX_NOISE_OCTAVES. The
// added octaves go on top of the command's: set `weighed` to its count.
int zelNoiseOctavesAtSide(const zelNoiseParams& p, int side, int own, double stopWavelength);
// out[u * side + v] = amplitude * noise at (x0 + u * extent / (side - 1),
// y0 + v * extent / (side - 1)), rows spread over the worker pool.
void zelNoiseFill(float* out, int side, double x0, double y0, double extent, double amplitude,
                  const zelNoiseParams& p, uint32_t seed);
// The integer hash the noise is built on (avalanche of the bits of three words).
uint32_t zelHash3(uint32_t a, uint32_t b, uint32_t c);
