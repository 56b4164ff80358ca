// zelhmap: height-map colours and positions (see zelhmap.h).
// Depends on the grid layers and switches (zeldef).
#include "render/zelhmap.h"

#include <cmath>

#include "terrain/zelerode.h"
#include "terrain/zelrivers.h"

// With bounds -10 and 30 a height of 0 gives 10 / 40 = 0.25; heights outside the bounds leave
// 0..1.
float zelHMapGrey(float z) {
  double range = (double)zelHmax - zelHmin;
  if (range == 0.0) return 0.5f;
  return (float)(((double)z - zelHmin) / range);
}

float zelHMapWeightShare(uint8_t weight) {
  if (zelMaxImportance == 0) return 0.0f;
  return (float)((double)weight / zelMaxImportance);
}

// Rivers win over erosion, and both bypass the switches below; weights show only with BzelShdw on,
// as its off case returns first.
grgba zelHMapColor(int i, int k) {
  float z = terrain[i][k].z;
  float h = zelHMapGrey(z);
  if (BzelHMRivers) return zelRiverMapColor(i, k, h);
  if (BzelHMErosion) return zelErosionMapColor(i, k, h);
  float blue = (BzelWater && z <= zwater) ? 1.0f : h;
  if (!BzelShdw) return {h, h, blue, 1.0f};
  if (BzelWeights) {
    float w = zelHMapWeightShare(terrainWeight[i][k]);
    if (BzelShowAdapt && !terrainAdapt[i][k]) {
      // vertices outside the adaptive mesh blink with a period of 2 pi / 5 s
      float blink = (float)std::sin(5.0 * zelTime);
      // Blink 1 gives yellow; a negative blink clamps green to 0 and dims the red.
      return {(float)((double)w + blink), blink, 0.0f, 1.0f};
    }
    return {w, (float)(1.0 - w), 0.0f, 1.0f};
  }
  // A shadow value of 2 takes 0.4 off each channel, so grey 0.7 becomes 0.3.
  double s = 0.2 * terrainShdw[i][k];
  return {(float)(h - s), (float)(h - s), (float)(blue - s), 1.0f};
}

// The terrain height reaches only the colour: vertices share the z passed in, so the map is flat.
zelHMapVertex zelHMapVertexAt(int i, int k, float x, float y, float z, float aspect) {
  const zelv3& t = terrain[i][k];
  zelv3 pos = {(float)(x + (double)t.x * aspect), (float)(y + (double)t.y * aspect), z};
  return {pos, zelHMapColor(i, k)};
}
