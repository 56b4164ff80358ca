// Guards the fan-of-four normal, the importance weights (angles, 8-bit wrap, not-a-number rule, border untouched) and the line selection and threshold of the adaptive mesh.
#include <cmath>
#include <string>

#include "support/zeltest.h"
#include "terrain/zeldef.h"
#include "terrain/zelgrid.h"
#include "terrain/zelnoise.h"
#include "terrain/zelnormals.h"

namespace {

const int C = MAXTERR / 2;

class ZelNormals : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    zelTestFlatGrid();
    for (uint8_t& w : terrainWeight.cells()) w = 255;
  }
  static int markedLines(bool alongU) {
    int n = 0;
    for (int i = 1; i < MAXTERR - 1; i++) {
      bool all = true;
      for (int k = 0; k < MAXTERR; k++) all = all && (alongU ? terrainAdapt[i][k] : terrainAdapt[k][i]);
      n += all;
    }
    return n;
  }
};

TEST_F(ZelNormals, FlatGridFacesUpWithZeroWeights) {
  zelComputeTerrainNormals();
  zelTerrainUpdateWeights();
  for (int u = 1; u < MAXTERR - 1; u++)
    for (int v = 1; v < MAXTERR - 1; v++) {
      ASSERT_EQ(terrainNorm[u][v].x, 0.0f);
      ASSERT_EQ(terrainNorm[u][v].z, 1.0f);
      ASSERT_EQ(terrainWeight[u][v], 0);
    }
  EXPECT_EQ(zelMaxImportance, 0);
  EXPECT_EQ(terrainWeight[0][C], 255);  // border weights are never computed
  zelComputeAdaptMesh(0);
  int marked = 0;
  for (bool a : terrainAdapt.cells()) marked += a;
  EXPECT_EQ(marked, 4);
  EXPECT_TRUE(terrainAdapt[0][MAXTERR - 1] && terrainAdapt[MAXTERR - 1][0] && terrainAdapt[MAXTERR - 1][MAXTERR - 1]);
  EXPECT_EQ(outText, "Computing Normals...\nTerrain Normals Computed.\nTerrain Weights Updated.\n"
                     "Adaptive Terrain Computed. Tol = 0.00 (Clamped = 0).\n");
  EXPECT_EQ(logText, "Terrain Normals Computed.\nTerrain Weights Updated.\n"
                     "Adaptive Terrain Computed. Tol = 0.00 (Clamped = 0).\n");
}

TEST_F(ZelNormals, SlopedPlaneAndStretchedGrid) {
  for (int u = 0; u < MAXTERR; u++)
    for (int v = 0; v < MAXTERR; v++) terrain[u][v].z = terrain[u][v].x;
  zelComputeTerrainNormals();
  zelTerrainUpdateWeights();
  const float r = (float)(1 / std::sqrt(2.0));
  for (int u = 1; u < MAXTERR - 1; u++)
    for (int v = 1; v < MAXTERR - 1; v++) {
      ASSERT_FLOAT_EQ(terrainNorm[u][v].x, -r) << u << "," << v;
      ASSERT_EQ(terrainNorm[u][v].y, 0.0f);
      ASSERT_FLOAT_EQ(terrainNorm[u][v].z, r);
      // Next to the border the upward border normals are 45 degrees away.
      bool inner = u > 1 && u < MAXTERR - 2 && v > 1 && v < MAXTERR - 2;
      if (inner) {
        ASSERT_EQ(terrainWeight[u][v], 0) << u << "," << v;
      }
    }
  EXPECT_EQ(terrainWeight[1][C], 22);
  EXPECT_EQ(terrainWeight[1][1], 45);
  // Jittered spacing still faces up on level ground.
  zelTestFlatGrid();
  terrain[C + 1][C].x += 0.3f;
  terrain[C][C + 1].y -= 0.2f;
  zelComputeLocalNormal(C, C);
  EXPECT_EQ(terrainNorm[C][C].z, 1.0f);
}

TEST_F(ZelNormals, BorderNormalsStayUp) {
  zelInitTerrainNormals();
  zelTerrainInitRandom();
  zelComputeTerrainNormals();
  for (int i = 0; i < MAXTERR; i++)
    for (const zelv3& n : {terrainNorm[i][0], terrainNorm[0][i], terrainNorm[i][MAXTERR - 1], terrainNorm[MAXTERR - 1][i]})
      ASSERT_TRUE(n.x == 0 && n.y == 0 && n.z == 1) << i;
  EXPECT_NE(terrainNorm[C][C].x, 0.0f);
}

// A single vertex raised by 1: weights 53 around it, 26 on the diagonals, 13 two steps out.
TEST_F(ZelNormals, RaisedVertexWeightsAndMesh) {
  terrain[C][C].z = 1;
  zelComputeTerrainNormals();
  zelTerrainUpdateWeights();
  EXPECT_EQ(terrainNorm[C][C].z, 1.0f);
  struct Case { int du, dv, weight; } cases[] = {
      {0, 0, 53}, {1, 0, 53}, {-1, 0, 53}, {0, 1, 53}, {0, -1, 53},
      {1, 1, 26}, {1, -1, 26}, {-1, 1, 26}, {-1, -1, 26},
      {2, 0, 13}, {-2, 0, 13}, {0, 2, 13}, {0, -2, 13},
      {2, 1, 0}, {3, 0, 0}, {2, 2, 0}, {0, -3, 0}};
  for (const Case& c : cases) EXPECT_EQ(terrainWeight[C + c.du][C + c.dv], c.weight) << c.du << "," << c.dv;
  EXPECT_EQ(zelMaxImportance, 53);
  zelComputeAdaptMesh(0);
  for (int i = 0; i < MAXTERR; i++) {
    bool line = i >= C - 2 && i <= C + 2;
    ASSERT_EQ(terrainAdapt[i][5], line) << i;  // only the selected u lines cross v = 5
    ASSERT_EQ(terrainAdapt[5][i], line) << i;
    ASSERT_TRUE(terrainAdapt[C - 2][i] && terrainAdapt[i][C + 2]);
  }
  EXPECT_TRUE(terrainAdapt[0][0]);
  EXPECT_EQ(markedLines(true), 5);
  EXPECT_EQ(markedLines(false), 5);
}

// Four opposite neighbours give 4 x 180 / 2 = 360, stored as 360 mod 256; a
// zero-length normal makes every angle not a number, stored as 0.
TEST_F(ZelNormals, WeightWrapsAndNotANumberGivesZero) {
  const zelv3 down = {0, 0, -1};
  terrainNorm[C + 1][C] = terrainNorm[C - 1][C] = terrainNorm[C][C + 1] = terrainNorm[C][C - 1] = down;
  terrainNorm[50][60] = {0, 0, 0};
  terrainNorm[51][60] = {1, 0, 0};
  zelTerrainUpdateWeights();
  EXPECT_EQ(terrainWeight[C][C], 360 - 256);
  EXPECT_EQ(terrainWeight[C + 1][C], 360 - 256);  // all its neighbours face up
  EXPECT_EQ(terrainWeight[C + 1][C + 1], 180);    // two opposite neighbours
  EXPECT_EQ(terrainWeight[C + 2][C], 90);
  EXPECT_EQ(terrainWeight[50][60], 0);
  EXPECT_EQ(terrainWeight[51][60], 0);     // its neighbour [50][60] has no direction
  EXPECT_EQ(terrainWeight[52][60], 45);
  EXPECT_EQ(zelMaxImportance, 180);
}

TEST_F(ZelNormals, ThresholdIsStrict) {
  for (uint8_t& w : terrainWeight.cells()) w = 0;
  terrainWeight[5][6] = 200;
  terrainWeight[10][11] = 100;
  terrainWeight[20][21] = 101;
  terrainWeight[0][30] = 255;  // border: never tested
  zelMaxImportance = 200;
  zelComputeAdaptMesh(0.5f);
  EXPECT_NE(logText.find("Tol = 0.50 (Clamped = 100)"), std::string::npos);
  EXPECT_TRUE(terrainAdapt[5][MAXTERR - 1] && terrainAdapt[MAXTERR - 1][6]);
  EXPECT_TRUE(terrainAdapt[20][MAXTERR - 1] && terrainAdapt[MAXTERR - 1][21]);
  EXPECT_FALSE(terrainAdapt[10][MAXTERR - 1]);
  EXPECT_FALSE(terrainAdapt[MAXTERR - 1][11]);
  EXPECT_FALSE(terrainAdapt[MAXTERR - 1][30]);
  EXPECT_EQ(markedLines(true), 2);
  zelComputeAdaptMesh(1.0f);  // nothing is above the maximum
  EXPECT_EQ(markedLines(true) + markedLines(false), 0);
  EXPECT_TRUE(terrainAdapt[0][0]);
  zelComputeAdaptMesh(1e30f);  // a huge tolerance selects nothing and stays defined
  EXPECT_EQ(markedLines(true) + markedLines(false), 0);
}

TEST_F(ZelNormals, SetAdaptVertexMarksBothLines) {
  zelInitAdapt();
  zelSetAdaptVertex(7, 9);
  for (int i = 0; i < MAXTERR; i++) {
    ASSERT_TRUE(terrainAdapt[i][9]);
    ASSERT_TRUE(terrainAdapt[7][i]);
  }
  EXPECT_FALSE(terrainAdapt[8][10]);
}

}  // namespace
