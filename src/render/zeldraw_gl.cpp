// zeldraw_gl: the terrain as triangle strips at step tprec, and the stacked
// water squares.
//
// The terrain is drawn from client vertex arrays that point straight at the
// grid layers, so nothing is copied and height or colour edits show in the
// next frame. Only the strip index list is kept; it depends on the step alone
// and is rebuilt when the step changes. Each strip is one glDrawElements
// call, so the per-strip cull-face switch stays where it belongs.
#include "render/zeldraw_gl.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "terrain/zeldef.h"

static_assert(sizeof(zelv3) == 3 * sizeof(float), "terrain positions and normals must be packed floats");
static_assert(sizeof(grgba) == 4 * sizeof(float), "terrain colours must be packed RGBA floats");
static_assert(sizeof(zelTX) == 2 * sizeof(float), "texture coordinates must be packed float pairs");

namespace {

// Strip indices of one drawing step; strip k is [k * stripLength, (k+1) * stripLength).
struct zelStripIndex {
  int step = 0;  // 0: not built yet
  int strips = 0;
  int stripLength = 0;
  std::vector<GLuint> indices;
};

zelStripIndex stripIndex;

GLuint gridIndex(int u, int v) { return static_cast<GLuint>(u * MAXTERR + v); }

// Bands b = 0, t, 2t, ... below M - t; along each band u = 0, t, ... up to
// M - t, two vertices per u, the pair reversed in odd strips.
void buildStripIndex(int t) {
  const int M = MAXTERR;
  stripIndex.step = t;
  stripIndex.strips = 0;
  stripIndex.indices.clear();
  for (int b = 0, r = 0; b < M - t; b += t, r++) {
    for (int u = 0; u <= M - t; u += t) {
      if (r % 2 == 0) {
        stripIndex.indices.push_back(gridIndex(u, b + t));
        stripIndex.indices.push_back(gridIndex(u, b));
      } else {
        stripIndex.indices.push_back(gridIndex(u, b));
        stripIndex.indices.push_back(gridIndex(u, b + t));
      }
    }
    stripIndex.strips++;
  }
  stripIndex.stripLength = stripIndex.strips ? static_cast<int>(stripIndex.indices.size()) / stripIndex.strips : 0;
}

void drawTerrainStrips(int t) {
  if (stripIndex.step != t) buildStripIndex(t);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_VERTEX_ARRAY);
  glTexCoordPointer(2, GL_FLOAT, 0, &terrainTexCoord[0][0]);
  glNormalPointer(GL_FLOAT, 0, &terrainNorm[0][0]);
  glColorPointer(4, GL_FLOAT, 0, &terrainCol[0][0]);
  glVertexPointer(3, GL_FLOAT, 0, &terrain[0][0]);
  const GLuint* strip = stripIndex.indices.data();
  for (int r = 0; r < stripIndex.strips; r++, strip += stripIndex.stripLength) {
    glCullFace(r % 2 == 0 ? GL_BACK : GL_FRONT);
    glDrawElements(GL_TRIANGLE_STRIP, stripIndex.stripLength, GL_UNSIGNED_INT, strip);
  }
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
}

}  // namespace

void zelDrawTerrain() {
  // A step below 1 would never advance along the grid: draw the full grid instead.
  const int t = tprec < 1 ? 1 : tprec;
  if (BzelTexture) glEnable(GL_TEXTURE_2D);
  glMaterialfv(GL_FRONT, GL_DIFFUSE, TerrainDMat.data());
  glMaterialfv(GL_FRONT, GL_AMBIENT, TerrainAMat.data());
  glMaterialfv(GL_FRONT, GL_SPECULAR, TerrainSMat.data());
  glBindTexture(GL_TEXTURE_2D, TX_TERRAIN);
  glPointSize(5.0f);
  drawTerrainStrips(t);
  glPointSize(1.0f);
  glCullFace(GL_BACK);
  glDisable(GL_TEXTURE_2D);
}

void zelDrawWater(float us, float vs, int planes) {
  const float half = static_cast<float>(MAXTERR / 2 - 1);
  const float U = us * half, V = vs * half;
  if (BzelWatBlend) glEnable(GL_BLEND);
  if (BzelTexture) glEnable(GL_TEXTURE_2D);
  glColor4fv(waterMat.data());
  glMaterialf(GL_FRONT, GL_SHININESS, waterSh);
  glMaterialfv(GL_FRONT, GL_AMBIENT, TerrainAMat.data());
  glMaterialfv(GL_FRONT, GL_SPECULAR, waterSMat.data());
  glBindTexture(GL_TEXTURE_2D, TX_WATER);
  glNormal3f(0.0f, 0.0f, 1.0f);
  const float T = static_cast<float>(zelTexW + zwatervar * std::sin(4.0 * zelTime));
  for (int i = planes - 1; i >= 0; i--) {
    const float w = static_cast<float>(std::sin(static_cast<double>(zelTime)) * (i * 0.01));
    const float z = static_cast<float>(zwater - i * 0.5);
    glBegin(GL_QUADS);
    glTexCoord2f(w, w);
    glVertex3f(-U, -V, z);
    glTexCoord2f(T + w, w);
    glVertex3f(U, -V, z);
    glTexCoord2f(T + w, T + w);
    glVertex3f(U, V, z);
    glTexCoord2f(w, T + w);
    glVertex3f(-U, V, z);
    glEnd();
  }
  glDisable(GL_TEXTURE_2D);
  if (BzelWatBlend) glDisable(GL_BLEND);
}
