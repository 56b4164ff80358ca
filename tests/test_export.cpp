// Guards the NURBS file layout (header, control-point order, weights, clamped knot lists), the grid-line selection in both modes, and the refusals: bad degrees, a level of detail below 1, a file that cannot be created.
#include <climits>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "export/zelexport.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"

namespace {

class ZelExport : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    zelTestFlatGrid();
    path = ::testing::TempDir() + "zel_export_" + std::to_string(MAXTERR) + ".db";
    // A file left by an earlier run would defeat the check that a refused export writes none.
    std::remove(path.c_str());
    p = {};
    p.u_deg = 3, p.v_deg = 3, p.lod = 10, p.scale = 1, p.max_w = 2, p.min_w = 0.5f;
  }
  void TearDown() override {
    std::remove(path.c_str());
    ZelTest::TearDown();
  }
  // Gives an empty list when the file cannot be opened, so callers assert the export before they
  // index into it.
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    std::ifstream in(path);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  bool exportNow() { return zelExportXCModel(path.c_str(), p); }
  std::string path;
  zelXCMparams p;
};

// Checks one knot list starting at `at`: degree x "0.0f", n+1 values k/n, degree x "1.0f".
void expectKnots(const std::vector<std::string>& l, size_t at, const char* title, int degree, int numCP) {
  ASSERT_GT(l.size(), at + 2 * degree + numCP - degree);
  EXPECT_EQ(l[at], title);
  // 40 control points of degree 3 give n = 37: 3 + 38 + 3 = 44 knots, which is numCP + degree + 1.
  int n = numCP - degree;
  for (int k = 0; k < degree; k++) EXPECT_EQ(l[at + 1 + k], "0.0f");
  for (int k = 0; k <= n; k++) {
    char want[32];
    std::snprintf(want, sizeof want, "%f", (double)k / n);
    EXPECT_EQ(l[at + 1 + degree + k], want) << k;
  }
  // Each end holds degree + 1 equal knots, but the outermost computed value is printed with six
  // decimals and the repeated ones as literal text.
  for (int k = 0; k < degree; k++) EXPECT_EQ(l[at + 2 + degree + n + k], "1.0f");
}

TEST_F(ZelExport, RegularGridFileLayout) {
  ASSERT_TRUE(exportNow());
  auto l = lines();
  const int n = (MAXTERR + 9) / 10;
  ASSERT_EQ(l.size(), 8u + n * n + 2 * (1 + 3 + n + 1));
  EXPECT_EQ(l[0], "FILENAME : " + path);
  EXPECT_EQ(l[1], "DEGREE_U_V");
  EXPECT_EQ(l[2], "    3      3");
  EXPECT_EQ(l[3], "N.C.P._U_V");
  EXPECT_EQ(l[4], "    " + std::to_string(n) + "      " + std::to_string(n));
  EXPECT_EQ(l[5], "KNOTS_U_V");
  EXPECT_EQ(l[6], "    " + std::to_string(n + 4) + "      " + std::to_string(n + 4));
  EXPECT_EQ(l[7], "COORD.C.P.(X,Y,Z,W)");
  expectKnots(l, 8 + n * n, "KNOTS_U", 3, n);
  // The U list takes n + 5 lines, its title and n + 4 knots.
  expectKnots(l, 8 + n * n + n + 5, "KNOTS_V", 3, n);
  if (MAXTERR == 400) {
    EXPECT_EQ(l[4], "    40      40");
    EXPECT_EQ(l[6], "    44      44");
    // Skips the title, three leading zeros and the value for k = 0, landing on 1/37.
    EXPECT_EQ(l[8 + 1600 + 1 + 3 + 1], "0.027027");
  }
  EXPECT_EQ(l.back(), "1.0f");
  EXPECT_EQ(logText, "Terrain Min/Max Heights Updated.\nStart Conversion to NURBS Terrain...\n"
                     "Use Adaptive = 0\n" + path + " created.\n");
  EXPECT_NE(outText.find(path + " created.\n"), std::string::npos);
}

// u varies fastest; coordinates are scaled, weights are importance mapped and capped.
TEST_F(ZelExport, ControlPointsAndWeights) {
  terrain[10][0].z = 0.25f;
  terrain[0][10].z = -1;
  terrainWeight[10][0] = 200;
  terrainWeight[20][0] = 100;
  // The largest weight set above, so the two marked vertices map to 1 and 0.5 before min_w is
  // added.
  zelMaxImportance = 200;
  p.scale = 2;
  p.min_w = 0.25f, p.max_w = 1;
  ASSERT_TRUE(exportNow());
  auto l = lines();
  const int h = MAXTERR / 2, n = (MAXTERR + 9) / 10;
  char want[128];
  std::snprintf(want, sizeof want, "%.10f %.10f %.10f %.10f", -2.0 * h, -2.0 * h, 0.0, 0.25);
  EXPECT_EQ(l[8], want);
  std::snprintf(want, sizeof want, "%.10f %.10f %.10f %.10f", 2.0 * (10 - h), -2.0 * h, 0.5, 1.0);
  EXPECT_EQ(l[9], want);  // 200/200 x 1 + 0.25, capped at max_w
  // 100/200 x 1 + 0.25 = 0.75 stays below the cap.
  std::snprintf(want, sizeof want, "%.10f %.10f %.10f %.10f", 2.0 * (20 - h), -2.0 * h, 0.0, 0.75);
  EXPECT_EQ(l[10], want);
  std::snprintf(want, sizeof want, "%.10f %.10f %.10f %.10f", -2.0 * h, 2.0 * (10 - h), -2.0, 0.25);
  EXPECT_EQ(l[8 + n], want);  // second v line
  EXPECT_EQ(zelHmin, -1.0f);    // the exporter measures the bounds itself
}

// Values printed unrounded: a float quotient or product prints other digits.
TEST_F(ZelExport, KnotsAndScaledCoordinatesKeepFullPrecision) {
  p.lod = 2;
  p.u_deg = (MAXTERR + 1) / 2 - 29;  // n = 29: 27/29 prints 0.931034, as a float 0.931035
  p.scale = 0.01f;
  ASSERT_TRUE(exportNow());
  auto l = lines();
  const int n = (MAXTERR + 1) / 2;
  const size_t knotsAt = 8 + (size_t)n * n;
  ASSERT_GT(l.size(), knotsAt + 1 + p.u_deg + 27);
  EXPECT_EQ(l[knotsAt + 1 + p.u_deg + 27], "0.931034");
  char want[128];
  // At 400 a float product would round to -2 and print -2.0000000000.
  const double x0 = -(double)(MAXTERR / 2) * 0.01f;  // exact product, about -1.9999999553 at 400
  std::snprintf(want, sizeof want, "%.10f %.10f %.10f %.10f", x0, x0, 0.0, 0.5);
  EXPECT_EQ(l[8], want);
}

TEST_F(ZelExport, WithoutImportanceEveryWeightIsMinLimitedToMax) {
  // In the second case min_w exceeds max_w, and the upper limit wins.
  struct Case { float min_w, max_w, expect; } cases[] = {{0.5f, 2, 0.5f}, {3, 2, 2}};
  terrainWeight[10][0] = 9;
  for (const Case& c : cases) {
    p.min_w = c.min_w, p.max_w = c.max_w;
    ASSERT_TRUE(exportNow());
    auto l = lines();
    for (int i : {8, 9, 10}) {
      float w = 0;
      ASSERT_EQ(std::sscanf(l[i].c_str(), "%*f %*f %*f %f", &w), 1);
      EXPECT_EQ(w, c.expect) << c.min_w << " line " << i;
    }
  }
}

TEST_F(ZelExport, LevelOfDetailOneAndBelow) {
  // Steps of 0 and -5 export successfully and take every grid line, as a step of 1 does.
  for (int lod : {1, 0, -5}) {
    p.lod = lod;
    ASSERT_TRUE(exportNow()) << lod;
    auto l = lines();
    EXPECT_EQ(l[4], "    " + std::to_string(MAXTERR) + "      " + std::to_string(MAXTERR));
    EXPECT_EQ(l.size(), 8u + MAXTERR * MAXTERR + 2 * (1 + 3 + MAXTERR - 3 + 1 + 3)) << lod;
  }
}

TEST_F(ZelExport, AdaptiveCornersOnlyGiveTwoByTwo) {
  BzelUseAdapt = true;
  // One marked vertex selects both its u line and its v line, so the corners select the first and
  // last line each way.
  terrainAdapt[0][0] = terrainAdapt[0][MAXTERR - 1] = terrainAdapt[MAXTERR - 1][0] =
      terrainAdapt[MAXTERR - 1][MAXTERR - 1] = true;
  // The degree must stay below the number of control points, here 2.
  p.u_deg = p.v_deg = 1;
  ASSERT_TRUE(exportNow());
  auto l = lines();
  EXPECT_EQ(l[4], "    2      2");
  EXPECT_EQ(l[6], "    4      4");
  ASSERT_EQ(l.size(), 8u + 4 + 2 * (1 + 1 + 2 + 1));
  // The grid is not symmetric about the origin: side 400 runs from -200 to 199.
  const float lo = -(float)(MAXTERR / 2), hi = (float)(MAXTERR / 2 - 1);
  float x, y;
  ASSERT_EQ(std::sscanf(l[9].c_str(), "%f %f", &x, &y), 2);
  EXPECT_EQ(x, hi);
  EXPECT_EQ(y, lo);
  ASSERT_EQ(std::sscanf(l[10].c_str(), "%f %f", &x, &y), 2);
  EXPECT_EQ(x, lo);
  EXPECT_EQ(y, hi);
  EXPECT_NE(logText.find("Use Adaptive = 1\n"), std::string::npos);
  p.lod = INT_MAX;  // the walk must stop after line 0, not wrap around
  // A single control point leaves 0 as the only degree accepted.
  p.u_deg = p.v_deg = 0;
  ASSERT_TRUE(exportNow());
  EXPECT_EQ(lines()[4], "    1      1");
  // The regular walk must survive the same huge step.
  BzelUseAdapt = false;
  ASSERT_TRUE(exportNow());
  EXPECT_EQ(lines()[4], "    1      1");
}

// Marked lines closer than lod after a selected one are skipped.
TEST_F(ZelExport, AdaptiveWalkSkipsCloseLines) {
  BzelUseAdapt = true;
  for (int i : {0, 3, 12, 13, 30, MAXTERR - 1}) terrainAdapt[i][0] = true;
  for (int j : {0, 9, 10, MAXTERR - 1}) terrainAdapt[0][j] = true;
  p.u_deg = p.v_deg = 2;
  ASSERT_TRUE(exportNow());
  auto l = lines();
  EXPECT_EQ(l[4], "    4      3");  // u: 0, 12, 30, last; v: 0, 10, last
  float x, y;
  ASSERT_EQ(std::sscanf(l[9].c_str(), "%f %f", &x, &y), 2);
  EXPECT_EQ(x, (float)(12 - MAXTERR / 2));
  // Four u lines make up each row, so the second v line starts four lines after the first control
  // point.
  ASSERT_EQ(std::sscanf(l[8 + 4].c_str(), "%f %f", &x, &y), 2);
  EXPECT_EQ(y, (float)(10 - MAXTERR / 2));
}

TEST_F(ZelExport, DegreeNotBelowTheCountWritesNoFile) {
  BzelUseAdapt = true;
  // Three corners are enough for two lines each way, so a degree of 2 is already too high.
  terrainAdapt[0][0] = terrainAdapt[MAXTERR - 1][0] = terrainAdapt[0][MAXTERR - 1] = true;
  struct Case { int u_deg, v_deg; } cases[] = {{2, 1}, {1, 2}, {3, 3}, {-1, 1}};
  for (const Case& c : cases) {
    logText.clear(), outText.clear();
    p.u_deg = c.u_deg, p.v_deg = c.v_deg;
    EXPECT_FALSE(exportNow()) << c.u_deg << "," << c.v_deg;
    EXPECT_FALSE(std::ifstream(path).good());
    // rfind from position 0 tests for a prefix.
    EXPECT_EQ(logText.rfind("ERROR : ", 0), 0u) << logText;
    EXPECT_EQ(logText, outText);
    // One line is expected even for {3, 3}, where both degrees are bad.
    EXPECT_EQ(std::count(logText.begin(), logText.end(), '\n'), 1);
  }
}

TEST_F(ZelExport, UncreatableFileIsAnError) {
  // The exporter is not expected to create the missing folder.
  path = ::testing::TempDir() + "no-such-dir/terrain.db";
  EXPECT_FALSE(exportNow());
  EXPECT_EQ(logText.rfind("ERROR : ", 0), 0u) << logText;
  EXPECT_NE(outText.find("ERROR : "), std::string::npos);
  EXPECT_EQ(outText.find("created"), std::string::npos);
}

TEST_F(ZelExport, ExportingTwiceOverwrites) {
  // The longer file comes first, so any of its lines surviving the second export would raise the
  // count.
  p.lod = 1;
  ASSERT_TRUE(exportNow());
  p.lod = 10;
  ASSERT_TRUE(exportNow());
  const int n = (MAXTERR + 9) / 10;
  EXPECT_EQ(lines().size(), 8u + n * n + 2 * (1 + 3 + n + 1));
}

}  // namespace
