// zelworld: the land's extent and vertex spacing (see zelworld.h).
#include "terrain/zelworld.h"

#include <cmath>
#include <cstdint>

#include "terrain/zeldef.h"

// The smallest spacing used for slopes and distances: a land squeezed to
// nothing along an axis still has finite slopes.
constexpr double ZEL_MIN_SLOPE_SPACING = 1e-6;

double zelOwnWorldExtent() { return (double)(zelOwnSide() - 1); }

double zelWorldExtent() { return zelWorldExtentSet > 0 ? (double)zelWorldExtentSet : zelOwnWorldExtent(); }

double zelCellSpacing() { return zelWorldExtent() / (double)(zelGridSide() - 1); }

double zelCellSpacingU() { return zelCellSpacing() * (double)Ustretch; }
double zelCellSpacingV() { return zelCellSpacing() * (double)Vstretch; }

static double zelSlopeSpacing(double s) {
  double a = std::fabs(s);
  return a > ZEL_MIN_SLOPE_SPACING ? a : ZEL_MIN_SLOPE_SPACING;
}
double zelSlopeSpacingU() { return zelSlopeSpacing(zelCellSpacingU()); }
double zelSlopeSpacingV() { return zelSlopeSpacing(zelCellSpacingV()); }

double zelOwnVerticesOfLand() {
  const double n = zelGridSide(), h = zelCellSpacing();
  return h == 1 ? n * n : n * n * h * h;
}

double zelVerticesOfWorld(double units) { return units / zelCellSpacing(); }

double zelSideScale() { return (double)(zelGridSide() - 1) / (double)(zelOwnSide() - 1); }

int zelScaleOwnSteps(int own) {
  double s = std::nearbyint((double)own * zelSideScale());
  return s > INT32_MAX ? INT32_MAX : s < INT32_MIN ? INT32_MIN : (int)s;
}

double zelGridCentre() {
  const int own = zelOwnSide();
  return (double)(zelGridSide() - 1) * (own / 2) / (double)(own - 1);
}

// At the own side the difference is a whole number, exact in float, so the
// product is the one of the integer difference.
float zelGridCoord(int i, float step) { return (float)((double)i - zelGridCentre()) * step; }
