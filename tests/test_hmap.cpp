// Guards the height-map colours: wrong switch precedence, a missing water tint, shadow or weight shading, and non-finite colours on flat terrain or zero weights.
#include <cmath>

#include "render/zelhmap.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"

// Fixture with a flat grid, water at 0.2 and height bounds of -1 and 3. The base SetUp runs first,
// so the values set here are the ones each test starts from.
class HMapTest : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    zelTestFlatGrid();
    zelHmin = -1.0f;
    zelHmax = 3.0f;
    zwater = 0.2f;
  }
  static void expectColor(grgba c, float r, float g, float b) {
    EXPECT_NEAR(c.r, r, 1e-6f);
    EXPECT_NEAR(c.g, g, 1e-6f);
    EXPECT_NEAR(c.b, b, 1e-6f);
    EXPECT_EQ(c.a, 1.0f);
  }
};

// The expected values subtract a fifth of the shadow without clamping: 0.5 - 0.2 * 0.5 = 0.4, and
// full shadow on the lowest vertex leaves -0.2 beside a blue of 0.8. With weights and shadows both
// on, the ratio 50 / 200 = 0.25 replaces grey, tint and shadow alike, so the 0.9 shadow leaves no
// trace.
TEST_F(HMapTest, ColourFollowsTheSwitchesInOrder) {
  struct Case {
    const char* name;
    float z, shadow;
    uint8_t weight, maxImportance;
    bool water, shdw, weights;
    float r, g, b;
  };
  // h = (z + 1) / 4
  const Case cases[] = {
      {"plain grey above water", 1.0f, 0.0f, 0, 0, true, false, false, 0.5f, 0.5f, 0.5f},
      {"submerged vertex tinted blue", 0.2f, 0.0f, 0, 0, true, false, false, 0.3f, 0.3f, 1.0f},
      {"no tint with water off", 0.2f, 0.0f, 0, 0, false, false, false, 0.3f, 0.3f, 0.3f},
      {"shadow darkens every component", 1.0f, 0.5f, 0, 0, true, true, false, 0.4f, 0.4f, 0.4f},
      {"shadow darkens the tint too", -1.0f, 1.0f, 0, 0, true, true, false, -0.2f, -0.2f, 0.8f},
      {"weights fade green to red", 1.0f, 0.9f, 50, 200, true, true, true, 0.25f, 0.75f, 0.0f},
      {"heaviest vertex is red", 1.0f, 0.0f, 200, 200, true, true, true, 1.0f, 0.0f, 0.0f},
      {"weights need shadows on", 1.0f, 0.5f, 50, 200, true, false, true, 0.5f, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    terrain[5][7].z = c.z;
    terrainShdw[5][7] = c.shadow;
    terrainWeight[5][7] = c.weight;
    zelMaxImportance = c.maxImportance;
    BzelWater = c.water;
    BzelShdw = c.shdw;
    BzelWeights = c.weights;
    expectColor(zelHMapColor(5, 7), c.r, c.g, c.b);
  }
}

TEST_F(HMapTest, FlatTerrainAndZeroImportanceStayFinite) {
  // Equal bounds leave a height range of zero, where a plain quotient would be 0 / 0; mid grey is
  // expected instead.
  zelHmin = zelHmax = 0.0f;
  BzelWater = false;
  BzelShdw = false;
  expectColor(zelHMapColor(3, 3), 0.5f, 0.5f, 0.5f);
  BzelShdw = true;
  BzelWeights = true;
  // The weight ratio is 0 / 0 here and has to count as 0, which gives pure green.
  zelMaxImportance = 0;
  terrainWeight[3][3] = 0;
  expectColor(zelHMapColor(3, 3), 0.0f, 1.0f, 0.0f);
}

TEST_F(HMapTest, VerticesOutsideTheAdaptiveMeshBlink) {
  BzelShdw = BzelWeights = BzelShowAdapt = true;
  zelMaxImportance = 100;
  terrainWeight[4][4] = 25;
  terrainAdapt[4][4] = false;
  terrainAdapt[4][5] = true;
  terrainWeight[4][5] = 25;
  zelTime = (float)(M_PI / 10.0);  // sin(5 t) = 1
  float blink = (float)std::sin(5.0 * zelTime);
  // The blink is added to red, giving about 1.25 unclamped, and takes the place of the green 0.75.
  expectColor(zelHMapColor(4, 4), 0.25f + blink, blink, 0.0f);
  expectColor(zelHMapColor(4, 5), 0.25f, 0.75f, 0.0f);
  zelTime = 0.0f;
  // At a sine of 0 red is back at 0.25, but green stays 0 because the vertex is still outside the
  // mesh.
  expectColor(zelHMapColor(4, 4), 0.25f, 0.0f, 0.0f);
  BzelShowAdapt = false;
  expectColor(zelHMapColor(4, 4), 0.25f, 0.75f, 0.0f);
}

TEST_F(HMapTest, AllSubmergedMapKeepsGreyAndFullBlue) {
  for (int u = 0; u < MAXTERR; u++)
    for (int v = 0; v < MAXTERR; v++) terrain[u][v].z = (float)(u % 5) * 0.05f - 1.0f;
  zelHmin = -1.0f;
  zelHmax = -0.8f;
  zwater = 0.0f;
  BzelShdw = false;
  // These rows give h = 0, 0.25 and 1, the ends of the range and one step between. BzelWater is
  // not set here, so the full blue relies on it being on already.
  for (int u : {0, 1, 4}) {
    float h = (float)(((double)terrain[u][9].z + 1.0) / 0.2);
    expectColor(zelHMapColor(u, 9), h, h, 1.0f);
  }
}

TEST_F(HMapTest, MapPositionUsesRealJitteredCoordinates) {
  // Moving the vertex off its grid place exposes a position computed from the indices alone: with
  // a scale of 0.5, x would be wrong by 0.15.
  terrain[10][20].x += 0.3f;
  terrain[10][20].y -= 0.2f;
  terrain[10][20].z = 2.0f;
  zelHMapVertex m = zelHMapVertexAt(10, 20, 1.0f, -2.0f, 7.0f, 0.5f);
  EXPECT_FLOAT_EQ(m.pos.x, 1.0f + (10 - MAXTERR / 2 + 0.3f) * 0.5f);
  EXPECT_FLOAT_EQ(m.pos.y, -2.0f + (20 - MAXTERR / 2 - 0.2f) * 0.5f);
  EXPECT_EQ(m.pos.z, 7.0f);  // flat map: the height only colours it
  EXPECT_EQ(ZEL_HM_BACKDROP_HALF, 200.0f);
}
