// Guards the threaded layer computations: on jittered, stretched and
// plant-covered grids, every shadow amount, vertex colour, normal and weight
// and the generator's final state come out byte for byte the same at any
// thread count as on one thread, for every pass schedule of the incremental
// layers (one pass, a few, many, more passes than rows).
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/zelpool.h"
#include "core/zelrng.h"
#include "support/zeltest.h"
#include "terrain/zelcolor.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"
#include "terrain/zelgrid.h"
#include "terrain/zelnormals.h"
#include "terrain/zelshadw.h"

namespace {

// What the computations produce, kept as raw bytes for the comparison.
struct Layers {
  std::vector<unsigned char> shadows, colours, normals, weights;
  uint32_t seed;
  uint8_t maxImportance;
};

template <typename T>
std::vector<unsigned char> bytesOf(const T& layer) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(layer.data());
  return std::vector<unsigned char>(p, p + layer.bytes());
}

Layers snapshot() {
  return {bytesOf(terrainShdw), bytesOf(terrainCol), bytesOf(terrainNorm), bytesOf(terrainWeight), seedTerr,
          zelMaxImportance};
}

enum Grid { JITTERED, STRETCHED, PLANTED };

class ParallelTest : public ZelTest {
 protected:
  void TearDown() override {
    zelPoolSetThreads(0);
    ZelTest::TearDown();
  }

  // Rolling land with slopes steeper than the sun in places, the same at every
  // build size (waves measured in vertices), with noise on top.
  static void buildGrid(Grid kind) {
    uint32_t s = 99;
    float us = kind == STRETCHED ? 1.7f : 1.0f, vs = kind == STRETCHED ? 0.6f : 1.0f;
    Ustretch = us, Vstretch = vs;
    for (int u = 0; u < MAXTERR; u++)
      for (int v = 0; v < MAXTERR; v++) {
        float h = (float)(4 * std::sin(u / 6.0) * std::cos(v / 9.0) + 2 * std::sin((u + v) / 13.0) + 1);
        zelv3& p = terrain[u][v];
        p = {(float)(u - MAXTERR / 2) * us, (float)(v - MAXTERR / 2) * vs, h + rndf(&s, 0.5f)};
        if (kind == JITTERED) p.x += xrndf(&s, 0, 0.4f), p.y += xrndf(&s, 0, 0.4f);
        terrainVeg[u][v] = kind == PLANTED && percent(&s, 30) ? rndf(&s, 3.0f) : 0.0f;
        terrainCol[u][v] = {0, 0, 0, 1};
      }
    zelTerrainUpdateMinMaxH();
  }
  // Colour tables that draw on every stage: three varied base components that
  // survive between the shallows (below -3) and the first band (above 1), and
  // six maps, fuzzy and sharp, some facing sideways.
  static void colourTables() {
    baseTerrainColVar = {0.05f, 0.2f, 0.1f, 0};
    zshallows = -3.0f, zwater = -3.5f, maxWaterDepth = 8;
    const zelColorLayer bands[] = {{1.0f, 0.8f, 0.7f, 0.4f, 1}, {2.0f, 0.2f, 0.6f, 0.1f, 1},
                                   {5.0f, 0.5f, 0.4f, 0.3f, 1}, {8.0f, 1, 1, 1, 1}};
    for (int i = 0; i < 4; i++) terrainColorLayers[i] = bands[i];
    currTColorLayers = 4;
    for (int m = 0; m < ZEL_MAX_DEP_MAPS; m++)
      zelDepMaps[m] = {m % 2 ? zelv3{0.6f, 0, 0.8f} : zelv3{0, 0, 1}, 4.0f * m, 4.0f * m + 25, m == 3 ? 0.0f : 9.0f,
                       m == 1 ? 0.0f : 0.4f * m, -2.0f + m, 4.0f + m, 0.1f * m, 0.5f, 0.2f};
    currdepmaps = ZEL_MAX_DEP_MAPS;
    ShadowsSubCol = {0.4f, 0.35f, 0.3f, 0};
    BzelShdw = true;
  }

  // Normals, weights, then one full request of shadows and colours advanced
  // tick by tick until both layers are idle (the completed shadows request
  // the colours once more), all at `threads`.
  static Layers compute(Grid kind, int colourPasses, int shadowPasses, int threads) {
    zelPoolSetThreads(threads);
    buildGrid(kind);
    std::memset(terrainShdw.data(), 0, terrainShdw.bytes());
    seedTerr = 4242;
    zelComputeTerrainNormals();
    zelTerrainUpdateWeights();
    zelShadowsPrec = 30, zelShadowMaxDist = 12, zelShadowBlur = 2;
    SunLightPos = {12, -9, 8, 0};
    zelSetLayerPassages(L_COLOR, colourPasses);
    zelInitLayer(L_COLOR);
    zelSetLayerPassages(L_SHADOW, shadowPasses);
    zelInitLayer(L_SHADOW);
    zelTerrainUpdateCol();
    zelTerrainUpdShadows();
    for (int tick = 0; tick < 3 * MAXTERR + 10 && !(DL_control[L_COLOR].completed && DL_control[L_SHADOW].completed);
         tick++)
      zelPendingLayerProcesses();
    EXPECT_TRUE(DL_control[L_COLOR].completed && DL_control[L_SHADOW].completed);
    return snapshot();
  }
};

void expectSame(const Layers& got, const Layers& want, const std::string& what) {
  EXPECT_TRUE(got.shadows == want.shadows) << what << ": shadow amounts differ";
  EXPECT_TRUE(got.colours == want.colours) << what << ": colours differ";
  EXPECT_TRUE(got.normals == want.normals) << what << ": normals differ";
  EXPECT_TRUE(got.weights == want.weights) << what << ": weights differ";
  EXPECT_EQ(got.seed, want.seed) << what << ": generator state differs";
  EXPECT_EQ(got.maxImportance, want.maxImportance) << what;
}

// One case per grid, so that the three run side by side. The jittered grid,
// the one whose irregular vertices reach every stage, takes every pass
// schedule; the stretched and planted grids share them out, so that each
// schedule meets at least two grids and each grid more passes than rows (the
// full product of grids and schedules took a third of the 400 suite).
struct SweepCase {
  Grid grid;
  const char* name;
  std::vector<std::pair<int, int>> schedules;  // colour, shadow passes
};

class ParallelSweep : public ParallelTest, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(ParallelSweep, EveryThreadCountAndPassScheduleMatchesOneThread) {
  colourTables();
  const SweepCase& c = GetParam();
  for (const auto& [colour, shadow] : c.schedules) {
    Layers serial = compute(c.grid, colour, shadow, 1);
    for (int t : {3, ZEL_MAX_THREADS})
      expectSame(compute(c.grid, colour, shadow, t), serial,
                 std::string(c.name) + ", passes " + std::to_string(colour) + "/" + std::to_string(shadow) + ", " +
                     std::to_string(t) + " threads");
  }
}

const SweepCase sweepCases[] = {
    {JITTERED, "jittered", {{1, 1}, {3, 2}, {41, 21}, {MAXTERR / 2 + 3, 4}, {2, MAXTERR + 1}}},
    {STRETCHED, "stretched", {{1, 1}, {41, 21}, {2, MAXTERR + 1}}},
    {PLANTED, "planted", {{3, 2}, {MAXTERR / 2 + 3, 4}, {2, MAXTERR + 1}}},
};
INSTANTIATE_TEST_SUITE_P(Grids, ParallelSweep, ::testing::ValuesIn(sweepCases),
                         [](const ::testing::TestParamInfo<SweepCase>& info) { return std::string(info.param.name); });

// The fixture must make the comparison meaningful: shadows, weights, the
// deposition maps and the generator all do something on these grids.
TEST_F(ParallelTest, GridsExerciseEveryStage) {
  colourTables();
  for (Grid g : {JITTERED, STRETCHED, PLANTED}) {
    Layers withMaps = compute(g, 3, 2, 4);
    int shadowed = 0;
    for (float s : terrainShdw.cells()) shadowed += s > 0.05f;
    EXPECT_GT(shadowed, MAXTERR * MAXTERR / 50) << g;
    EXPECT_GT(withMaps.maxImportance, 0) << g;
    EXPECT_NE(withMaps.seed, 4242u) << g;
    currdepmaps = 0;
    Layers without = compute(g, 3, 2, 4);
    currdepmaps = ZEL_MAX_DEP_MAPS;
    int changed = 0;
    for (size_t i = 0; i < withMaps.colours.size(); i += sizeof(float))
      changed += std::memcmp(&withMaps.colours[i], &without.colours[i], sizeof(float)) != 0;
    EXPECT_GT(changed, MAXTERR * MAXTERR / 10) << g;
  }
}

// A single deposition map applied on its own draws what the serial sweep
// would, on any thread count, and advances the generator by one draw a vertex.
TEST_F(ParallelTest, SingleMapAppliedAloneMatchesOneThread) {
  colourTables();
  Layers want{};
  for (int t : {1, 5, ZEL_MAX_THREADS}) {
    zelPoolSetThreads(t);
    buildGrid(JITTERED);
    zelComputeTerrainNormals();
    DL_control[L_COLOR] = {1, 2, false};  // rows u = 1, 3, 5, ...
    seedTerr = 77;
    zelApplyDepositionMap(4);
    Layers got = snapshot();
    EXPECT_EQ(got.seed, zelRngSkip(77, (uint64_t)MAXTERR * (MAXTERR / 2))) << t;
    if (t == 1)
      want = got;
    else
      expectSame(got, want, "map 4 alone, " + std::to_string(t) + " threads");
  }
}

}  // namespace
