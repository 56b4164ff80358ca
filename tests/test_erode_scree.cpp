// Guards the scree (thermal erosion) rows on the worker pool: on every land,
// side, talus and rate below, and at 1, 2, 8 and 15 threads, the heights and
// the iteration count are byte for byte those of the one-sweep form
// (support/zelscree_sweep.h), and the height moved agrees with it to rounding.
// The lands include pits that several senders fill at once (the receiver
// cap), talus 0 (everything slides), a stretched grid, signed zeros and the
// smallest sides, where every vertex lies on the border.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/zelpool.h"
#include "core/zelrng.h"
#include "support/zelscree_sweep.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"
#include "terrain/zelerode.h"

namespace {

enum Land { BUMPS, NOISE, PITS, ZEROS };

struct Case {
  const char* name;
  int side;  // 0: the program's own
  Land land;
  float talus, rate, stretchU;
  int iterations;
};

class ErodeScreeTest : public ZelTest {
 protected:
  void TearDown() override {
    zelPoolSetThreads(0);
    ZelTest::TearDown();
  }
  static void build(Land land) {
    const int n = zelGridSide();
    const double k = 2 * 3.141592653589793 / (n / 5.0 + 1);
    uint32_t seed = 17;
    zelTestFlatGrid();
    for (int u = 0; u < n; u++)
      for (int v = 0; v < n; v++) {
        float& z = terrain[u][v].z;
        switch (land) {
          case BUMPS: z = (float)(5 + n / 25.0 * std::sin(k * u) * std::cos(0.8 * k * v) - 0.01 * u); break;  // up to 50 degrees
          case NOISE: z = (float)(rnd(&seed, 10000) / 500.0); break;
          // Pits one vertex deep between steep walls: every neighbour sends
          // to the pit, more than the cap lets it take.
          case PITS: z = (u % 4 == 2 && v % 4 == 2) ? -8.0f : (float)(2 * ((u + v) % 3)); break;
          case ZEROS: z = (u == n / 2 && v == n / 2) ? 50.0f : (u * 7 + v * 3) % 5 == 0 ? -0.0f : 0.0f; break;
        }
      }
  }
  static std::vector<float> heights() {
    std::vector<float> z;
    for (const zelv3& p : terrain.cells()) z.push_back(p.z);
    return z;
  }
};

TEST_F(ErodeScreeTest, RowsOnThePoolGiveTheSweepBytes) {
  const Case cases[] = {
      {"bumps", 0, BUMPS, 38, 0.5f, 1, 10},         {"bumps, talus 0", 0, BUMPS, 0, 0.5f, 1, 10},
      {"noise, rate 1", 0, NOISE, 38, 1.0f, 1, 8},  {"noise, talus 0", 401, NOISE, 0, 0.5f, 1, 4},
      {"pits", 0, PITS, 10, 0.5f, 1, 8},            {"pits, rate 1", 17, PITS, 0, 1.0f, 1, 60},
      {"stretched", 150, BUMPS, 20, 0.7f, 2.5f, 20}, {"signed zeros", 33, ZEROS, 0, 0.5f, 1, 300},
      {"side 2", 2, NOISE, 0, 1.0f, 1, 50},          {"side 3", 3, PITS, 0, 0.5f, 1, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(zelSetGridSide(c.side ? c.side : MAXTERR));
    zelTalusAngle = c.talus, zelThermalRate = c.rate, Ustretch = c.stretchU;
    zelWorldExtentSet = (float)(zelGridSide() - 1);  // vertex steps of one unit times the stretch
    build(c.land);
    double movedSweep;
    const int itSweep = zelScreeSweepReference(c.iterations, &movedSweep);
    const std::vector<float> sweep = heights();
    ASSERT_GT(itSweep, 1);  // the land moved, so the comparison means something
    for (int threads : {1, 2, 8, 15}) {
      zelPoolSetThreads(threads);
      build(c.land);
      const std::vector<float> start = heights();
      const int it = zelThermalErosion(c.iterations);
      const std::vector<float> rows = heights();
      EXPECT_EQ(it, itSweep) << threads << " threads";
      EXPECT_EQ(0, std::memcmp(rows.data(), sweep.data(), rows.size() * sizeof(float))) << threads << " threads";
      EXPECT_NE(0, std::memcmp(rows.data(), start.data(), rows.size() * sizeof(float)));
      EXPECT_NEAR(zelErosion.lastThermalRun.moved, movedSweep, 1e-12 * movedSweep) << threads << " threads";
    }
  }
}

// The pits case reaches the receiver cap: a pit between walls rises exactly
// halfway to its highest sender in the first iteration, on any thread count.
TEST_F(ErodeScreeTest, CappedPitRisesHalfwayOnAnyThreadCount) {
  for (int threads : {1, 15}) {
    zelPoolSetThreads(threads);
    build(PITS);
    zelTalusAngle = 10, zelThermalRate = 1.0f;
    const int u = 6, v = 6;  // a pit; its neighbours stand 0, 2 or 4 high
    float top = -1e9f;
    for (int du = -1; du <= 1; du++)
      for (int dv = -1; dv <= 1; dv++)
        if (du || dv) top = std::max(top, terrain[u + du][v + dv].z);
    ASSERT_EQ(zelThermalErosion(1), 1);
    EXPECT_FLOAT_EQ(terrain[u][v].z, (float)(-8.0 + 0.5 * (top + 8.0))) << threads << " threads";
  }
}

}  // namespace
