// Guards what keeps large exports affordable: the ambient-occlusion mask seeks
// the horizon up to a fixed world distance (a quarter of the program's own
// land, so the programs' own sides keep their masks) at the same world
// distances at every side, and the OBJ file made on the worker pool is byte
// for byte the one-thread file.
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "core/zelpool.h"
#include "core/zelrng.h"
#include "export/zelmasks.h"
#include "export/zelmesh.h"
#include "support/zelobjref.h"
#include "support/zelscratch.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"
#include "terrain/zelgrid.h"
#include "terrain/zelworld.h"

namespace {

class ExportLargeTest : public ZelTest, public ZelScratchDir {
 protected:
  ExportLargeTest() : ZelScratchDir("exportlarge") {}
  void TearDown() override {
    zelPoolSetThreads(0);
    ZelTest::TearDown();
  }
};

// A flat land of side 161, 640 world units across (4 units between
// vertices), with a high plateau from `plateau` world units east of vertex
// (20, 80) onwards; the openness at that vertex.
double opennessBeforeAPlateau(double plateau) {
  constexpr int kSide = 161;
  EXPECT_TRUE(zelSetGridSide(kSide));
  zelWorldExtentSet = 640;
  zelInitTerrain((float)zelCellSpacingU(), (float)zelCellSpacingV());
  for (int u = 20 + (int)std::ceil(plateau / 4); u < kSide; u++)
    for (int v = 0; v < kSide; v++) terrain[u][v].z = 1000.0f;
  zelTerrainUpdateMinMaxH();
  return zelAmbientOcclusionMask().value[(size_t)20 * kSide + 80];
}

// The reach is a quarter of the program's own land (100 world units in the
// 400 program), not a quarter of this grid's side (160 units here).
TEST_F(ExportLargeTest, OcclusionReachesAFixedWorldDistance) {
  const double reach = MAXTERR / 4;
  struct Case {
    double plateau;  // world units to the plateau, in reaches
    bool open;       // the plateau lies beyond the reach
  } cases[] = {{1.2, true}, {0.8, false}};
  for (const Case& c : cases) {
    const double open = opennessBeforeAPlateau(c.plateau * reach);
    if (c.open)
      EXPECT_EQ(open, 1.0) << c.plateau;
    else
      EXPECT_LT(open, 0.97) << c.plateau;
  }
}

// Heights, colours and shadows of every vertex differ, so any row or column
// out of place changes the file.
void craftedLand(int side) {
  ASSERT_TRUE(zelSetGridSide(side));
  zelInitTerrain(1.0f, 1.0f);
  uint32_t seed = 7;
  for (int u = 0; u < side; u++)
    for (int v = 0; v < side; v++) {
      terrain[u][v].z = (float)rnd(&seed, 10000) / 97.0f;
      terrainCol[u][v] = {(float)rnd(&seed, 256) / 255.0f, (float)rnd(&seed, 256) / 255.0f, 0.5f, 1.0f};
      terrainShdw[u][v] = (float)rnd(&seed, 100) / 100.0f;
      terrainNorm[u][v] = {(float)u - v, 1.0f, (float)v + 1.0f};
    }
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(ExportLargeTest, PooledObjIsTheOneThreadFile) {
  struct Case {
    int side, step;
  } cases[] = {{2, 1}, {17, 1}, {17, 4}, {150, 1}, {150, 3}, {MAXTERR, 7}};
  for (const Case& c : cases) {
    craftedLand(c.side);
    const std::string expected = zelref::objText(c.step, true);
    for (int threads : {1, 3, 8}) {
      zelPoolSetThreads(threads);
      std::string why;
      ASSERT_TRUE(zelExportOBJ(path("t.obj").c_str(), c.step, true, &why)) << why;
      EXPECT_TRUE(readAll(path("t.obj")) == expected) << c.side << " step " << c.step << ", " << threads << " threads";
    }
  }
}

}  // namespace
