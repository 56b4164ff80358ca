// zelwater: the water level's wave (see zelwater.h).
#include "terrain/zelwater.h"

#include <cmath>

#include "terrain/zeldef.h"

zelWaterState zelWater;

// A level that is not the one this module left was set by someone else: the
// wave starts again from it.
static void zelWaterNoticeSet() {
  if (zwater != zelWater.left) zelWater.wave = 0.0;
}

void zelWaterTick(double t) {
  zelWaterNoticeSet();
  const float before = zwater;
  zwater = static_cast<float>(zwater + zwatervar * std::sin(4.0 * t));
  zelWater.wave += (double)zwater - before;
  zelWater.left = zwater;
}

float zelWaterRestLevel() {
  zelWaterNoticeSet();
  return static_cast<float>(zwater - zelWater.wave);
}

float zelWaterRaise(float by) {
  zelWaterNoticeSet();
  zwater = zwater + by;
  zelWater.left = zwater;
  return zelWaterRestLevel();
}
