// Guards the terrain texture coordinates: the regular mapping, its turn to
// the sun's azimuth, the angle wrapping of the rotation and the shift along
// the normals.
#include <cmath>

#include "support/zeltest.h"
#include "terrain/zeldef.h"
#include "terrain/zeltexcoord.h"

namespace {

// Checks the texture coordinates that the terrain code writes into the shared grid
// terrainTexCoord, which the tests preset or read back. A test sets the globals it needs, such as
// the sun's position, the repeat count or the normals, calls the terrain functions and compares
// chosen vertices with values worked out separately. Settings must be in place before
// zelInitTexCoords runs, since it derives the grid from them.
class TexCoordTest : public ZelTest {
 protected:
  static void setCoords(float u, float v) {
    for (zelTX& t : terrainTexCoord.cells()) t = {u, v};
  }
  static void expectTex(const zelTX& t, double u, double v, double tol = 1e-5) {
    EXPECT_NEAR(t.u, u, tol);
    EXPECT_NEAR(t.v, v, tol);
  }
};

TEST_F(TexCoordTest, RotationWrapsTheAngleOnce) {
  struct Case {
    float ang, effective;
  };
  // At 90 degrees the start (1, 0.5) has to come out as (-0.5, 1): u cos a - v sin a, then u sin a
  // + v cos a.
  const Case cases[] = {{400, 40}, {-30, 330}, {-400, -40}, {90, 90}, {0, 0}};
  const double deg = 0.0174533;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ang);
    setCoords(1.0f, 0.5f);
    zelRotex(c.ang);
    double a = c.effective * deg;
    expectTex(terrainTexCoord[3][MAXTERR - 1], std::cos(a) - 0.5 * std::sin(a), std::sin(a) + 0.5 * std::cos(a));
  }
}

TEST_F(TexCoordTest, MappingFollowsTheSunsAzimuth) {
  zelTexR = 4.0f;
  const float s = 4.0f / MAXTERR;
  // Unequal indices reveal swapped axes; unturned, they map to about (2, 1).
  const int u = MAXTERR / 2, v = MAXTERR / 4;
  struct Case {
    float sx, sy;
    double turn;  // degrees
  };
  // The turns equal atan2(sx, sy), so a sun on the +y side is the zero direction.
  const Case cases[] = {{0, 10, 0}, {-10, 0, -90}, {10, 0, 90}, {10, -10, 135}, {-10, -10, -135},
                        {0, 0, 0}};  // overhead sun: no azimuth, no turn
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sx << "," << c.sy);
    SunLightPos = {c.sx, c.sy, 20, 0};
    zelInitTexCoords();
    double a = c.turn * 0.0174533, x = u * s, y = v * s;
    expectTex(terrainTexCoord[u][v], x * std::cos(a) - y * std::sin(a), x * std::sin(a) + y * std::cos(a));
    expectTex(terrainTexCoord[0][0], 0, 0);
  }
}

TEST_F(TexCoordTest, NoRepeatsGiveZeroCoordinates) {
  // A leftover 3 would show that the call skipped a vertex.
  setCoords(3, 3);
  zelInitTexCoords();
  for (int u = 0; u < MAXTERR; u += 13)
    for (int v = 0; v < MAXTERR; v += 11) expectTex(terrainTexCoord[u][v], 0, 0, 0);
}

TEST_F(TexCoordTest, NormalShiftAccumulatesAndInitRestores) {
  zelTexR = 2.0f;
  Ustretch = 2.0f;
  for (zelv3& n : terrainNorm.cells()) n = {0.6f, -0.8f, 0.0f};
  zelInitTexCoords();
  const zelTX plain = terrainTexCoord[7][9];
  zelAdaptTexCoords(0.5f);
  expectTex(terrainTexCoord[7][9], plain.u + 0.5 * 0.6 * 2.0 / MAXTERR, plain.v - 0.5 * 0.8 / MAXTERR, 1e-6);
  // A second call adds the same step again, so two halves make one full shift.
  zelAdaptTexCoords(0.5f);
  expectTex(terrainTexCoord[7][9], plain.u + 0.6 * 2.0 / MAXTERR, plain.v - 0.8 / MAXTERR, 1e-6);
  zelInitTexCoords();
  EXPECT_EQ(terrainTexCoord[7][9].u, plain.u);
  EXPECT_EQ(terrainTexCoord[7][9].v, plain.v);
}

}  // namespace
