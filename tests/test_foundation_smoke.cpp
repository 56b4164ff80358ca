// Guards the build itself: the fixture restores defaults and the grid capacity is the build's.
#include "support/zeltest.h"
#include "terrain/zeldef.h"

TEST_F(ZelTest, ResetRestoresBuiltInDefaults) {
  zwater = 3;
  SunLightPos[0] = 99;
  zelResetState();
  EXPECT_FLOAT_EQ(zwater, 0.2f);
  EXPECT_FLOAT_EQ(SunLightPos[0], 10.0f);
  EXPECT_EQ(seedTerr, 7u);
  EXPECT_TRUE(BzelShdw);
}
