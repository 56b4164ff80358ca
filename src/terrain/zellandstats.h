// zellandstats: measures that say how natural a height field is, as real land
// is measured. Arrays are side x side, index u * side + v, spacing 1.
//  - Slope directions: the gradient by central differences at every interior
//    vertex above `seaLevel`; "steep ground" is the steeper half of them (slope
//    at or above the median). Isotropic land puts 40 / 360 = 0.111 of its
//    steep ground within 5 degrees of a grid axis.
//  - Drainage-area exceedance: the land is pit-filled and routed by steepest
//    descent (zelflood, no jitter); P(A >= a) over the land vertices is fitted
//    by a power law a^-tau by least squares on logarithms at 24 log-spaced
//    areas from 0.02 % (at least 10 vertices) to 0.5 % of the land: above the
//    hillslopes, below the cut-off of the largest basins (real rivers: 0.40 to 0.50).
//  - Power spectrum: the central square of 2^k vertices (the largest that
//    fits), mean and tilt removed, Hann window, 2D FFT; |F|^2 averaged over
//    rings of integer radius; the slope of log power against log wavenumber
//    fitted between 4 cycles and a quarter of the window (fractal land:
//    about -2 to -3.5).
//  - Hypsometric integral: (mean - min) / (max - min) of the heights above
//    the sea (young uplands near 0.6, worn land near 0.3).
#pragma once
#include <vector>

struct zelLandStats {
  double axisShare;    // share of steep ground within 5 degrees of an axis
  double tau;          // drainage-area exceedance exponent
  double spectrumSlope;
  double hypsometric;
};

zelLandStats zelMeasureLand(const float* z, int side, float seaLevel);
// Share of the steep ground in each of `bins` equal direction bins (0 at +u,
// counter-clockwise).
std::vector<double> zelSlopeDirections(const float* z, int side, float seaLevel, int bins);
double zelAxisShare(const float* z, int side, float seaLevel);
double zelDrainageTau(const float* z, int side, float seaLevel);
double zelSpectrumSlope(const float* z, int side);
double zelHypsometricIntegral(const float* z, int side, float seaLevel);
