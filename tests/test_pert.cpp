// Guards the perturbation rectangle and centre arithmetic, the cosine shape weights, the height filters, clipping at the border, the mean of SMOOTH and FLAT, NORMAL HILL and the report lines.
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/zelinterpol.h"
#include "core/zelrng.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"
#include "terrain/zelpert.h"

namespace {

// Runs zelTerrainPerturbate on small, known grids and compares the moved vertices, normals and
// report text with numbers worked out independently. Most tests take the same path: the fixture
// lays a flat grid, keep() copies it, one or more perturbations run, and changedOutside() counts
// vertices that moved beyond the expected rectangle. Strength and filter come from the globals
// zelPertMag, zelPertFilter and FilterParam, so a test has to set them before the call. Heights
// add up from call to call, so a test that needs a fresh start lays the flat grid again.
const int C = MAXTERR / 2;

class ZelPert : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    // Same side length as terrain, so both can be indexed with the same u and v. The contents mean
    // nothing until keep() has run.
    before.allocate(MAXTERR);
    zelTestFlatGrid();
  }
  // Heights after one perturbation on a flat grid, starting from 0.
  zelLayer<zelv3> before;  // the land as kept
  void keep() { before.copyFrom(terrain); }
  // Counts vertices whose position changed, and checks they lie in the box.
  int changedOutside(int u0, int v0, int u1, int v1) const {
    // Bytes are compared, not values, so even a change from 0 to -0 counts. Passing the inverted
    // box (MAXTERR, MAXTERR, -1, -1) puts every vertex outside it, which turns the check into
    // "nothing moved at all".
    int n = 0;
    for (int u = 0; u < MAXTERR; u++)
      for (int v = 0; v < MAXTERR; v++)
        if (std::memcmp(&terrain[u][v], &before[u][v], sizeof(zelv3)) != 0 &&
            (u < u0 || u > u1 || v < v0 || v > v1))
          n++;
    return n;
  }
};

TEST_F(ZelPert, HillShapeAndReport) {
  keep();
  zelTerrainPerturbate(C, C, 10, 10, PERT_HILL);
  EXPECT_EQ(terrain[C][C].z, 1.0f);
  // Range 10 spans C-5 to C+5 and the weight at distance d is cos(d * pi / 10), so both edges land
  // on cos(pi / 2). In floating point that is only nearly 0, hence the tolerance.
  EXPECT_NEAR(terrain[C - 5][C].z, 0.0f, 1e-7f);
  EXPECT_NEAR(terrain[C + 5][C].z, 0.0f, 1e-7f);
  EXPECT_FLOAT_EQ(terrain[C][C - 3].z, (float)std::cos(3 * M_PI / 10));
  // The weights of the two axes multiply: cos 36 degrees times cos 54 degrees, 0.809 * 0.588, is
  // about 0.476.
  EXPECT_FLOAT_EQ(terrain[C + 2][C - 3].z, (float)(std::cos(2 * M_PI / 10) * std::cos(3 * M_PI / 10)));
  EXPECT_EQ(changedOutside(C - 5, C - 5, C + 5, C + 5), 0);
  EXPECT_EQ(outText, "HILL Perturbation centered in (" + std::to_string(C) + "," + std::to_string(C) +
                         ") with radii(10,10).\n");
  EXPECT_EQ(logText, "");
}

// Odd range: the near edge is one step closer and keeps a positive weight.
TEST_F(ZelPert, OddAndZeroRanges) {
  keep();
  zelTerrainPerturbate(C, C, 5, 0, PERT_HILL);
  // The near edge is C - (5 >> 1) = C-2 and the far edge is 5 further on, C+3. The cosine is
  // scaled to the longer side, 3, so the weight is cos(2 * pi / 6) = 0.5 here and reaches 0 at
  // C+3.
  EXPECT_FLOAT_EQ(terrain[C - 2][C].z, 0.5f);
  EXPECT_NEAR(terrain[C + 3][C].z, 0.0f, 1e-7f);
  EXPECT_FLOAT_EQ(terrain[C + 1][C].z, (float)std::cos(M_PI / 6));
  EXPECT_EQ(changedOutside(C - 2, C, C + 3, C), 0);  // range 0: one row
  EXPECT_NE(outText.find("centered in (" + std::to_string(C) + "," + std::to_string(C) + ") with radii(5,0)"),
            std::string::npos);
}

TEST_F(ZelPert, ValleyMirrorsHill) {
  zelPertMag = 0.75f;
  zelTerrainPerturbate(C, C, 8, 6, PERT_HILL);
  keep();
  zelTestFlatGrid();
  zelTerrainPerturbate(C, C, 8, 6, PERT_VALLEY);
  // Ranges 8 and 6 reach only 4 and 3 vertices from the centre, so this box also covers untouched
  // vertices around the rectangle.
  for (int u = C - 5; u <= C + 5; u++)
    for (int v = C - 5; v <= C + 5; v++) ASSERT_EQ(terrain[u][v].z, -before[u][v].z) << u << "," << v;
  EXPECT_EQ(terrain[C][C].z, -0.75f);
  EXPECT_NE(outText.find("VALLEY Perturbation"), std::string::npos);
}

TEST(ZelPertFilter, FilteredWeights) {
  // Each filter acts on one side of its parameter. With 0.5, the ridge folds 0.6 down to 0.4 and
  // leaves 0.4 alone; the cylinder drops 0.5 itself to 0 but keeps 0.51. Numbers that name no
  // filter, 9 and -1, return the weight unchanged.
  struct Case { int filter; float param, h, expect; } cases[] = {
      {PNONE, 0.0f, 0.7f, 0.7f},
      {PRIDGED, 0.5f, 1.0f, 0.0f}, {PRIDGED, 0.5f, 0.6f, 0.4f}, {PRIDGED, 0.5f, 0.4f, 0.4f},
      {PRIDGED, 0.5f, 0.5f, 0.5f},
      {PCUT, 0.6f, 1.0f, 0.6f}, {PCUT, 0.6f, 0.6f, 0.6f}, {PCUT, 0.6f, 0.3f, 0.3f},
      {PLOG, 0.5f, 0.8f, (float)(std::log(0.8f) + 0.8f)}, {PLOG, 0.5f, 0.4f, 0.4f},
      {PCAVE, 0.5f, 0.8f, 0.8f},
      {PCYL, 0.5f, 0.5f, 0.0f}, {PCYL, 0.5f, 0.2f, 0.0f}, {PCYL, 0.5f, 0.51f, 0.51f},
      {9, 0.0f, 0.3f, 0.3f}, {-1, 0.0f, 0.3f, 0.3f},
  };
  for (const Case& c : cases) {
    FilterParam = {};
    // Only real filters have a parameter slot; without this guard the case -1 would write before
    // the array.
    if (c.filter >= 0 && c.filter < ZEL_HEIGHT_FILTERS) FilterParam[c.filter] = c.param;
    EXPECT_FLOAT_EQ(zelApplyPertFilter(c.h, c.filter), c.expect) << c.filter << " h=" << c.h;
  }
  FilterParam[PCYL] = 0.5f;
  FilterParam[PRIDGED] = 0.5f;
  // Not-a-number compares false with everything, so the way a filter words its comparison decides
  // the result. It must come through and not turn into 0.
  EXPECT_TRUE(std::isnan(zelApplyPertFilter(NAN, PCYL)));
  EXPECT_TRUE(std::isnan(zelApplyPertFilter(NAN, PRIDGED)));
}

TEST_F(ZelPert, HillThroughHeightFilters) {
  struct Case { int filter; float param; } cases[] = {{PRIDGED, 0.5f}, {PCUT, 0.6f}, {PCYL, 0.5f}};
  for (const Case& c : cases) {
    // Perturbations add to the existing heights, so each filter needs a level grid.
    zelTestFlatGrid();
    zelPertFilter = (char)c.filter;
    FilterParam = {};
    FilterParam[c.filter] = c.param;
    zelPertMag = 2;
    zelTerrainPerturbate(C, C, 10, 10, PERT_HILL);
    for (int u = C - 5; u <= C + 5; u++)
      for (int v = C - 5; v <= C + 5; v++) {
        const float k = (float)(M_PI / 2 / 5);
        float h = (float)(std::cos((double)(u - C) * k) * std::cos((double)(v - C) * k));
        // The filter works on the bare cosine weight and the magnitude is applied afterwards.
        // Filtering the scaled height, up to 2, against the same parameter would give other
        // shapes.
        ASSERT_FLOAT_EQ(terrain[u][v].z, 2 * zelApplyPertFilter(h, c.filter)) << c.filter << " " << u << "," << v;
      }
  }
  // Named consequences: a crater at the ridged centre, a plateau under the cut.
  EXPECT_EQ(terrain[C][C].z, 2.0f);  // cylinder keeps the core
  zelTestFlatGrid();
  zelPertFilter = PRIDGED;
  FilterParam[PRIDGED] = 0.5f;
  zelTerrainPerturbate(C, C, 10, 10, PERT_HILL);
  // The weight 1 at the centre is folded to 0 by the ridge, so the magnitude, still 2 from the
  // loop, has nothing to scale.
  EXPECT_EQ(terrain[C][C].z, 0.0f);
}

TEST_F(ZelPert, ClippedAtTheBorder) {
  keep();
  zelTerrainPerturbate(0, 0, 10, 10, PERT_HILL);
  EXPECT_EQ(terrain[0][0].z, 1.0f);
  EXPECT_GT(terrain[4][4].z, 0.0f);
  // The rectangle runs from -5 to 5 on both axes; clipping drops the negative part but must not
  // shift the centre, which keeps its full weight at the corner.
  EXPECT_EQ(changedOutside(0, 0, 5, 5), 0);
  zelTerrainPerturbate(MAXTERR - 1, MAXTERR - 1, 10, 10, PERT_HILL);
  EXPECT_EQ(terrain[MAXTERR - 1][MAXTERR - 1].z, 1.0f);
  keep();
  zelTerrainPerturbate(-50, -50, 10, 10, PERT_HILL);  // entirely outside
  // The rectangle begins at MAXTERR + 15, so the mean has no vertices to draw on and nothing may
  // be written.
  zelTerrainPerturbate(MAXTERR + 20, 5, 10, 10, PERT_FLAT);
  EXPECT_EQ(changedOutside(MAXTERR, MAXTERR, -1, -1), 0);
}

// The mean is taken over the vertices inside the grid, before any is written.
TEST_F(ZelPert, FlatAcrossTheBorderUsesTheInsideMean) {
  for (int u = 0; u < MAXTERR; u++)
    for (int v = 0; v < MAXTERR; v++) terrain[u][v].z = 0.25f * (u + 2 * v);
  keep();
  zelTerrainPerturbate(2, 3, 10, 10, PERT_FLAT);  // rectangle -3..7 by -2..8
  double sum = 0;
  for (int u = 0; u <= 7; u++)
    for (int v = 0; v <= 8; v++) sum += before[u][v].z;
  // 8 by 9 vertices lie inside. Heights are multiples of 0.25, so the sums are exact and the mean
  // is 0.25 * (3.5 + 2 * 4) = 2.875, which allows the exact comparison below.
  float mean = (float)(sum / (8 * 9));
  for (int u = 0; u <= 7; u++)
    for (int v = 0; v <= 8; v++) ASSERT_EQ(terrain[u][v].z, mean) << u << "," << v;
  EXPECT_EQ(changedOutside(0, 0, 7, 8), 0);
  EXPECT_EQ(outText, "FLAT Perturbation centered in (2,3) with radii(10,10).\n");
}

TEST_F(ZelPert, SmoothMovesHalfWayAtTheCentre) {
  terrain[C][C].z = 12.1f;
  zelTerrainPerturbate(C, C, 10, 10, PERT_SMOOTH);
  // The rectangle holds 11 * 11 = 121 vertices and only one is raised, so the mean is 0.1, printed
  // as 0.10.
  float mean = 12.1f / 121;
  EXPECT_FLOAT_EQ(terrain[C][C].z, zelLinearInterpolate(12.1f, mean, 0.5f));
  EXPECT_NEAR(terrain[C + 5][C].z, mean * 0.0f, 1e-7f + mean * 1e-6f);  // far edge: weight 0
  // Half the cosine weight is the share moved towards the mean: from 0 to 0.1 * 0.951 * 0.5, about
  // 0.048.
  EXPECT_FLOAT_EQ(terrain[C + 1][C].z, mean * (float)(std::cos(M_PI / 10) * 0.5));
  EXPECT_NE(outText.find("SMOOTH Perturbation centered in (" + std::to_string(C) + "," + std::to_string(C) +
                         ") with radii(10,10). Medium Height = 0.10\n"),
            std::string::npos);
}

TEST_F(ZelPert, SmoothOnConstantHeightChangesNothing) {
  for (zelv3& p : terrain.cells()) p.z = 0.5f;
  keep();
  zelTerrainPerturbate(C, C, 7, 9, PERT_SMOOTH);
  // Exact equality is possible because 0.5 adds up without rounding: 8 by 10 vertices give 40 /
  // 80.
  EXPECT_EQ(changedOutside(MAXTERR, MAXTERR, -1, -1), 0);
  EXPECT_NE(outText.find("Medium Height = 0.50\n"), std::string::npos);
}

TEST_F(ZelPert, RiseAndScaleCoverTheWholeGrid) {
  for (int u = 0; u < MAXTERR; u++)
    for (int v = 0; v < MAXTERR; v++) terrain[u][v].z = 0.01f * ((u + v) % 50);
  keep();
  zelPertMag = 0.5f;
  // With the range MAXTERR the rectangle starts at C - MAXTERR / 2 = 0 and reaches past the last
  // vertex. These two modes use no cosine falloff, so the border changes as much as the centre.
  zelTerrainPerturbate(C, C, MAXTERR, MAXTERR, PERT_SCALE);
  for (int u = 0; u < MAXTERR; u++)
    for (int v = 0; v < MAXTERR; v++) ASSERT_EQ(terrain[u][v].z, before[u][v].z * 0.5f) << u << "," << v;
  zelPertMag = 1.5f;
  zelTerrainPerturbate(C, C, MAXTERR, MAXTERR, PERT_RISE);
  for (int u = 0; u < MAXTERR; u++)
    for (int v = 0; v < MAXTERR; v++) ASSERT_EQ(terrain[u][v].z, before[u][v].z * 0.5f + 1.5f);
  EXPECT_NE(outText.find("SCALE Perturbation"), std::string::npos);
  EXPECT_NE(outText.find("RISE Perturbation"), std::string::npos);
}

TEST_F(ZelPert, NormalHillMovesAlongTheCentreNormal) {
  terrainNorm[C][C] = {0.6f, 0.0f, 0.8f};
  terrainNorm[C + 4][C] = {1, 0, 0};  // outside the rectangle: must stay
  zelPertMag = 2;
  zelTerrainPerturbate(C, C, 6, 6, PERT_NORMAL_HILL);
  EXPECT_FLOAT_EQ(terrain[C][C].x, 1.2f);
  EXPECT_FLOAT_EQ(terrain[C][C].z, 1.6f);
  float h = (float)std::cos(M_PI / 6);
  // The whole rectangle moves along the normal of the centre vertex, not along each vertex's own.
  // One step out the weight is cos 30 degrees, 0.866, so x goes from 1 to 1 + 0.866 * 1.2, about
  // 2.04.
  EXPECT_FLOAT_EQ(terrain[C + 1][C].x, 1 + h * 2 * 0.6f);
  EXPECT_FLOAT_EQ(terrain[C + 1][C].z, h * 2 * 0.8f);
  // Normals of the rectangle are recomputed from the moved vertices.
  EXPECT_FLOAT_EQ(terrainNorm[C][C].z, 1.0f);  // symmetric bump: the top faces up
  EXPECT_LT(terrainNorm[C - 2][C].x, -0.1f);
  // The far edge has weight 0 and stays in place, but its inner neighbour has moved, so its normal
  // still has to be recomputed.
  EXPECT_GT(terrainNorm[C][C + 3].y, 0.1f);   // far edges belong to the rectangle too
  EXPECT_GT(terrainNorm[C + 3][C].x, 0.05f);
  EXPECT_EQ(terrainNorm[C + 4][C].x, 1.0f);
  EXPECT_NE(outText.find("NORMAL HILL Perturbation centered in"), std::string::npos);
}

TEST_F(ZelPert, NormalHillAtTheBorderLeavesBorderNormals) {
  // A sideways normal serves as a marker: any recomputation of the border would replace it. The
  // rectangle, -1 to 3 clipped to 0 to 3, does include border vertices.
  for (int i = 0; i < MAXTERR; i++) terrainNorm[0][i] = terrainNorm[i][0] = {0, 1, 0};
  terrainNorm[1][1] = {0, 0, 1};
  zelTerrainPerturbate(1, 1, 4, 4, PERT_NORMAL_HILL);
  EXPECT_EQ(terrainNorm[0][1].y, 1.0f);
  EXPECT_EQ(terrainNorm[1][0].y, 1.0f);
  EXPECT_EQ(terrainNorm[0][0].y, 1.0f);
  EXPECT_NE(terrainNorm[1][2].y, 0.0f);  // recomputed: the bump tilts it
}

TEST_F(ZelPert, NormalHillCentreOutsideTheGridIsRefused) {
  keep();
  // This mode needs the normal at the centre, and there is none at u = -10. The call reports an
  // error in the log only and leaves the land as it was.
  zelTerrainPerturbate(-10, 4, 6, 6, PERT_NORMAL_HILL);
  EXPECT_EQ(changedOutside(MAXTERR, MAXTERR, -1, -1), 0);
  EXPECT_EQ(outText, "");
  EXPECT_EQ(logText.rfind("ERROR : ", 0), 0u);
}

TEST_F(ZelPert, UnknownModesAndNegativeRanges) {
  // A ridge gives smoothing, flattening and scaling something to change, so a wrongly handled
  // rectangle would show.
  for (int i = 0; i < MAXTERR; i++) terrain[i][C].z = 0.3f;
  keep();
  for (int mode : {(int)PERT_NONE, 8, -1, INT_MIN}) zelTerrainPerturbate(C, C, 10, 10, mode);
  EXPECT_EQ(outText, "");
  // Range -4 puts the start at C+2 and the end at C-2, an empty rectangle. The report is still
  // written, and the mean of no vertices appears as nan.
  for (int mode : {PERT_VALLEY, PERT_HILL, PERT_SMOOTH, PERT_FLAT, PERT_RISE, PERT_SCALE})
    zelTerrainPerturbate(C, C, -4, 6, mode);
  EXPECT_EQ(changedOutside(MAXTERR, MAXTERR, -1, -1), 0);
  EXPECT_NE(outText.find("radii(-4,6). Medium Height = "), std::string::npos);
  EXPECT_NE(outText.find("nan"), std::string::npos);
}

TEST_F(ZelPert, ReportWordPerMode) {
  // SMOOTH is left out because its line goes on with the medium height.
  struct Case { int mode; const char* word; } cases[] = {
      {PERT_VALLEY, "VALLEY"}, {PERT_HILL, "HILL"}, {PERT_FLAT, "FLAT"},
      {PERT_NORMAL_HILL, "NORMAL HILL"}, {PERT_RISE, "RISE"}, {PERT_SCALE, "SCALE"}};
  for (const Case& c : cases) {
    outText.clear();
    zelTerrainPerturbate(30, 40, 4, 6, c.mode);
    EXPECT_EQ(outText, std::string(c.word) + " Perturbation centered in (30,40) with radii(4,6).\n");
  }
}

// Ranges near the int limits must neither overflow nor miss the grid.
TEST_F(ZelPert, HugeRangesStayDefined) {
  zelTerrainPerturbate(C, C, INT_MAX, INT_MAX, PERT_RISE);
  EXPECT_EQ(terrain[0][0].z, 1.0f);
  EXPECT_EQ(terrain[MAXTERR - 1][MAXTERR - 1].z, 1.0f);
  keep();
  // The start, INT_MAX - (INT_MIN >> 1), is about 3.2 billion and does not fit an int, so the
  // bounds need wider arithmetic.
  zelTerrainPerturbate(INT_MAX, INT_MAX, INT_MIN, INT_MIN, PERT_HILL);
  EXPECT_EQ(changedOutside(MAXTERR, MAXTERR, -1, -1), 0);
}

// The report text is assembled by hand: it must equal what printf writes,
// including ties, tiny negatives, large values and negative numbers.
TEST_F(ZelPert, ReportTextMatchesPrintf) {
  // 0.125 and 0.375 are exact ties in binary, which printf rounds to the even digit: 0.12 and
  // 0.38.
  std::vector<float> heights = {0.125f, 0.375f, 2.675f, -0.001f, -0.0f, 0.0f, 0.005f, 0.015f, 0.995f,
                                -3.14159f, 123456.78f, 1e16f, 1e17f, 1e20f, -1e20f, INFINITY, NAN};
  uint32_t seed = 11;
  for (int i = 0; i < 3000; i++) {
    float mag = std::pow(10.0f, (float)(rnd(&seed, 12)) - 4);
    heights.push_back((rndf(&seed, 100.0f) - 50) * mag);
  }
  for (float z : heights) {
    terrain[7][9].z = z;
    outText.clear();
    zelTerrainPerturbate(7, 9, 0, 0, PERT_SMOOTH);  // one vertex: the mean is its height
    char want[160];
    std::snprintf(want, sizeof want,
                  "SMOOTH Perturbation centered in (7,9) with radii(0,0). Medium Height = %.2f\n",
                  0.0f + z);  // the mean is a float sum from 0: -0 becomes +0
    ASSERT_EQ(outText, want) << z;
  }
  struct Case { int u, v, ur, vr; } cases[] = {
      {-50, -7, 10, 3}, {3, 4, INT_MIN, INT_MAX}, {INT_MAX, INT_MIN, 0, 0}, {0, 0, -1, -2}};
  for (const Case& c : cases) {
    outText.clear();
    zelTerrainPerturbate(c.u, c.v, c.ur, c.vr, PERT_HILL);
    // The reported centre is derived from the near edge and the range, in 64 bits, and the shift
    // rounds down. For v = -7 and range 3 the edge is -8 and (-16 + 3) >> 1 gives -7, where a
    // division by 2 would give -6.
    long long uL = (long long)c.u - (c.ur >> 1), vL = (long long)c.v - (c.vr >> 1);
    char want[160];
    std::snprintf(want, sizeof want, "HILL Perturbation centered in (%lld,%lld) with radii(%d,%d).\n",
                  (2 * uL + c.ur) >> 1, (2 * vL + c.vr) >> 1, c.ur, c.vr);
    EXPECT_EQ(outText, want);
  }
}

}  // namespace
