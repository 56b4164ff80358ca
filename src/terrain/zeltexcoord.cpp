// zeltexcoord: texture coordinates of the terrain (see zeltexcoord.h).
// Depends on the grid layers and settings (zeldef) and vAngle for the sun's
// azimuth.
#include "terrain/zeltexcoord.h"

#include <cmath>  // cos, sin

#include "core/zelvect.h"
#include "terrain/zeldef.h"
#include "terrain/zelworld.h"

void zelInitTexCoords() {
  for (int u = 0; u < zelGridSide(); u++)
    for (int v = 0; v < zelGridSide(); v++)
      terrainTexCoord[u][v] = {(float)((double)u * zelTexR / zelGridSide()),
                               (float)((double)v * zelTexR / zelGridSide())};
  // A sun straight overhead has no azimuth: the mapping is left unturned.
  if (SunLightPos[0] == 0.0f && SunLightPos[1] == 0.0f) return;
  float a = vAngle(vVect(0.0f, 1.0f, 0.0f), vVect(SunLightPos[0], SunLightPos[1], 0.0f));
  zelRotex(SunLightPos[0] > 0.0f ? a : -a);
}

void zelAdaptTexCoords(float p) {
  double du = (double)(float)zelCellSpacingU() / zelGridSide();
  double dv = (double)(float)zelCellSpacingV() / zelGridSide();
  for (int u = 0; u < zelGridSide(); u++)
    for (int v = 0; v < zelGridSide(); v++) {
      zelTX& t = terrainTexCoord[u][v];
      t.u = (float)(t.u + (double)p * terrainNorm[u][v].x * du);
      t.v = (float)(t.v + (double)p * terrainNorm[u][v].y * dv);
    }
}

void zelRotex(float ang) {
  if (ang < 0.0f) ang += 360.0f;
  if (ang > 360.0f) ang -= 360.0f;
  double rad = ang * 0.0174533;
  double c = std::cos(rad), s = std::sin(rad);
  for (int u = 0; u < zelGridSide(); u++)
    for (int v = 0; v < zelGridSide(); v++) {
      zelTX& t = terrainTexCoord[u][v];
      float x = t.u, y = t.v;
      t.u = (float)(x * c - y * s);
      t.v = (float)(x * s + y * c);
    }
}
