// Guards behaviours whose faults the other tests let through: the generator's
// wrap-around constant over a long published sequence, the sign of the
// vertex-adaption bias, and a deposition fuzz that must widen both height bounds.
#include <cmath>

#include "core/zelinterpol.h"
#include "core/zelrng.h"
#include "support/zeltest.h"
#include "terrain/zelcolor.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"
#include "terrain/zeltfil.h"

namespace {

class RobustGaps : public ZelTest {};

// The minimal standard generator's published check: from seed 1 the 10,000th
// state is 1043618065. Along the way Schrage's step goes negative and needs
// the modulus added back, so a wrong wrap-around constant cannot pass.
TEST_F(RobustGaps, TenThousandthStateFromSeedOne) {
  int32_t s = 1;
  int wraps = 0;
  for (int k = 0; k < 10000; k++) {
    long long raw = 16807LL * (s % 127773) - 2836LL * (s / 127773);  // before the wrap
    if (raw < 0) wraps++;
    s = rnd32x(s);
  }
  EXPECT_EQ(s, 1043618065);
  EXPECT_GT(wraps, 100);  // the negative branch is taken on the way (125 times)
  uint32_t seed = 1;
  for (int k = 0; k < 10000; k++) rnd(&seed, 1);
  EXPECT_EQ(seed, 1043618065u);
}

// k = (weight / max - bias) x force. With the weight at half the maximum and a
// bias of 0.2, k = 0.3: a neighbour moves (1 - cos(0.3 pi)) / 2 = 0.206 of the
// way to the centre. A bias added instead gives k = 0.7 and 0.794.
TEST_F(RobustGaps, AdaptionBiasIsSubtracted) {
  const int C = MAXTERR / 2;
  zelTestFlatGrid();
  terrain[C][C].z = 1.0f;
  for (uint8_t& w : terrainWeight.cells()) w = 20;  // k = 0 for every other centre: they pull nothing
  terrainWeight[C][C] = 50;
  zelMaxImportance = 100;
  zelAdaptBias = 0.2f;
  zelAdaptForce = 1.0f;
  zelVertexAdapt();
  const double fraction = (1 - std::cos(0.3 * M_PI)) / 2;
  EXPECT_NEAR(terrain[C + 1][C].z, fraction, 1e-4);
  EXPECT_NEAR(terrain[C - 1][C - 1].z, fraction, 1e-4);
  EXPECT_NEAR(terrain[C + 1][C].x, (C + 1 - MAXTERR / 2) - fraction, 1e-4);  // pulled sideways too
  EXPECT_EQ(terrain[C + 2][C].z, 0.0f);
}

// A fuzz of 0.5 widens the height range by a random 0 .. 0.49 on both sides:
// vertices 0.3 outside either bound are painted for some draws and not for
// others, vertices 0.6 outside never.
TEST_F(RobustGaps, DepositionFuzzWidensBothBounds) {
  zelTestFlatGrid();
  baseTerrainColVar = {0, 0, 0, 0};
  BzelShdw = false;
  const float heights[] = {1.3f, -0.3f, 1.6f, -0.6f};  // by u modulo 4
  for (int u = 0; u < MAXTERR; u++)
    for (int v = 0; v < MAXTERR; v++) terrain[u][v].z = heights[u % 4];
  zshallows = -100;  // no shallows tint
  zelInitDepMaps();
  deposition_map& m = zelDepMaps[0];
  m.minAngle = 0, m.maxAngle = 90;
  m.zmin = 0, m.zmax = 1, m.fuzzy = 0.5f;
  m.r = 1, m.g = 1, m.b = 1;
  currdepmaps = 1;
  DL_control[L_COLOR] = {0, 1, false};
  zelTerrainUpdateCol();
  int painted[4] = {0, 0, 0, 0};
  for (int u = 0; u < MAXTERR; u++)
    for (int v = 0; v < MAXTERR; v++)
      if (terrainCol[u][v].r == 1.0f) painted[u % 4]++;
  const int perBand = MAXTERR / 4 * MAXTERR;
  EXPECT_GT(painted[0], 0) << "the upper bound is never widened";
  EXPECT_LT(painted[0], perBand);
  EXPECT_GT(painted[1], 0) << "the lower bound is never widened";
  EXPECT_LT(painted[1], perBand);
  EXPECT_EQ(painted[2], 0);
  EXPECT_EQ(painted[3], 0);
}

}  // namespace
