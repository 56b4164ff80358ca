// Guards the parallel droplet form: the same heights, layers, figures and
// generator state, byte for byte, at 1, 2, 8 and 15 threads; the starts of the
// serial form (same final seed, same droplet count) and its mass balance; on a
// grid of a single tile exactly the serial result; the "DropletForm" keyword;
// and the form a run starts with (the one it had, whatever the side).
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/zelstartup.h"
#include "core/zellog.h"
#include "core/zelpool.h"
#include "script/zelin.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"
#include "terrain/zelerode.h"

namespace {

// What a droplet run leaves behind, as raw bytes for the comparison.
struct Outcome {
  std::vector<unsigned char> heights, flow, sediment, stats;
  uint32_t seed;
};

template <class T>
std::vector<unsigned char> bytesOf(const T* p, size_t n) {
  const unsigned char* b = reinterpret_cast<const unsigned char*>(p);
  return std::vector<unsigned char>(b, b + n * sizeof(T));
}

class ErodeParallelTest : public ZelTest {
 protected:
  void TearDown() override {
    zelPoolSetThreads(0);
    ZelTest::TearDown();
  }
  // Bumps a few per side on a slight tilt, at any grid side.
  static void bumpyLand() {
    const int n = zelGridSide();
    const double k = 2 * 3.141592653589793 / (n / 5.0);
    zelTestFlatGrid();
    for (int u = 0; u < n; u++)
      for (int v = 0; v < n; v++)
        terrain[u][v].z = (float)(5 + 3 * std::sin(k * u) * std::cos(0.8 * k * v) + 2 * std::sin(1.7 * k * (u + v)) -
                                  0.01 * u);
  }
  static Outcome run(bool parallel, int threads, long long droplets) {
    zelPoolSetThreads(threads);
    zelWorldExtentSet = (float)(zelGridSide() - 1);  // one world unit a vertex step: the tiles as sized here
    bumpyLand();
    zelInitErosionLayers();
    seedTerr = 4711;
    zelDropParallel = parallel;
    zelHydraulicErosion(droplets);
    std::vector<float> z;
    for (const zelv3& p : terrain.cells()) z.push_back(p.z);
    return {bytesOf(z.data(), z.size()), bytesOf(terrainFlow.data(), terrainFlow.count()),
            bytesOf(terrainSediment.data(), terrainSediment.count()), bytesOf(&zelErosion.lastDropRun, 1), seedTerr};
  }
};

bool same(const Outcome& a, const Outcome& b) {
  return a.heights == b.heights && a.flow == b.flow && a.sediment == b.sediment && a.stats == b.stats &&
         a.seed == b.seed;
}

TEST_F(ErodeParallelTest, SameBytesOnAnyThreadCount) {
  struct Case {
    int side, lifetime, radius;
  } cases[] = {{513, 50, 2}, {401, 12, 3}, {MAXTERR, 20, 0}, {257, 6, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE("side " + std::to_string(c.side) + ", lifetime " + std::to_string(c.lifetime));
    ASSERT_TRUE(zelSetGridSide(c.side));
    zelDropLifetime = c.lifetime, zelDropRadius = c.radius;
    const long long droplets = (long long)c.side * c.side / 3;
    Outcome one = run(true, 1, droplets);
    for (int t : {2, 8, 15}) EXPECT_TRUE(same(run(true, t, droplets), one)) << t << " threads";
    // The comparison means something: the droplets wore the land down, in
    // another order than the serial form, from the same starts.
    Outcome serial = run(false, 1, droplets);
    EXPECT_NE(one.heights, serial.heights);
    EXPECT_EQ(one.seed, serial.seed);
    EXPECT_EQ(zelErosion.lastDropRun.droplets, droplets);
  }
}

TEST_F(ErodeParallelTest, KeepsTheMassBalanceAndTheLayersInStep) {
  ASSERT_TRUE(zelSetGridSide(300));
  zelDropLifetime = 15;
  run(true, 4, 300 * 300 / 2);
  const zelDropStats& r = zelErosion.lastDropRun;
  ASSERT_GT(r.eroded, 1.0);
  EXPECT_NEAR(r.eroded, r.deposited + r.carriedOff + r.residue, 1e-9 * r.eroded);
  std::vector<float> start;
  bumpyLand();
  for (const zelv3& p : terrain.cells()) start.push_back(p.z);
  run(true, 4, 300 * 300 / 2);
  int off = 0;
  for (size_t i = 0; i < start.size(); i++)
    off += std::fabs(terrain.data()[i].z - start[i] - terrainSediment.data()[i]) > 1e-4f;
  EXPECT_EQ(off, 0);
}

// A droplet that may travel further than the grid: one tile, the serial run
// (over several batches of starts).
TEST_F(ErodeParallelTest, OneTileGivesTheSerialResult) {
  for (int side : {2, 17, 150}) {
    ASSERT_TRUE(zelSetGridSide(side));
    zelDropLifetime = 200;  // tiles of 408 vertices
    EXPECT_TRUE(same(run(true, 8, side * side / 2 + 3), run(false, 1, side * side / 2 + 3))) << side;
  }
}

TEST_F(ErodeParallelTest, KeywordChoosesTheForm) {
  struct Case {
    const char* value;
    bool before, after;
    const char* error;
  } cases[] = {{"parallel", false, true, ""},
               {"serial", true, false, ""},
               {"tiled", true, true, "ERROR : DropletForm takes serial or parallel, not 'tiled'.\n"}};
  const std::string path = ::testing::TempDir() + "form.txt";
  for (const Case& c : cases) {
    std::ofstream(path, std::ios::binary) << "FORM\n\nErosion\nDropletForm " << c.value << "\nEND\nENDSCRIPT\n";
    zelDropParallel = c.before;
    logText.clear();
    zelReadInFile(path.c_str(), "FORM");
    EXPECT_EQ(zelDropParallel, c.after) << c.value;
    EXPECT_EQ(c.error[0] == '\0', logText.find("ERROR") == std::string::npos) << logText;
    EXPECT_NE(logText.find(c.error), std::string::npos) << logText;
  }
}

// The start-up leaves the droplet form to its keyword: a side chosen with
// --size, the own side or another, starts in the form it had, so `--size 400`
// makes the land of zelmora's own start-up.
TEST_F(ErodeParallelTest, ChosenSideKeepsTheDropletForm) {
  const std::string cwd = ::testing::TempDir();
  for (int size : {0, 400, 513})
    for (bool form : {false, true}) {
      zelCliOptions opts;
      opts.size = size;
      opts.startupScript = cwd + "none.txt";
      zelDropParallel = form;
      zelStartUpScripts(opts);
      zelLogCapture(&logText, &outText);
      EXPECT_EQ(zelDropParallel, form) << size;
    }
}

}  // namespace
