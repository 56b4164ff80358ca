// zeldraw_gl: the terrain as triangle strips at step tprec, and the stacked
// water squares.
//
// The terrain is drawn from one interleaved array in strip order, one
// glDrawArrays call per strip so the per-strip cull-face switch stays where it
// belongs. Pointing the arrays straight at the layers instead would make the
// renderer fetch consecutive strip vertices a whole grid row apart.
//
// The array is gathered again only when the layers differ from the copy it
// was last gathered from: the byte comparison reads the layers once per frame,
// which is cheaper than writing the strip array anew, and it sees every edit,
// so a change shows in the next frame without anyone asking for a rebuild.
#include "render/zeldraw_gl.h"

#include <GL/gl.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "terrain/zeldef.h"

namespace {

// One vertex in the GL_T2F_C4F_N3F_V3F layout.
struct zelStripVertex {
  zelTX tex;
  grgba col;
  zelv3 norm;
  zelv3 pos;
};
static_assert(sizeof(zelStripVertex) == 12 * sizeof(float), "strip vertices must be packed floats");

// The layers' contents the strip array was gathered from.
struct zelLayerCopy {
  std::vector<zelTX> tex;
  std::vector<grgba> col;
  std::vector<zelv3> norm, pos;
};

struct zelStripCache {
  int step = 0;  // 0: nothing gathered yet
  int strips = 0;
  int stripLength = 0;
  std::vector<zelStripVertex> vertices;
  zelLayerCopy source;
};

zelStripCache stripCache;

constexpr size_t kGridVertices = static_cast<size_t>(MAXTERR) * MAXTERR;

template <typename T>
bool sameLayer(const std::vector<T>& copy, const T (*layer)[MAXTERR]) {
  return std::memcmp(copy.data(), &layer[0][0], kGridVertices * sizeof(T)) == 0;
}

template <typename T>
void copyLayer(std::vector<T>* copy, const T (*layer)[MAXTERR]) {
  copy->assign(&layer[0][0], &layer[0][0] + kGridVertices);
}

bool layersUnchanged(const zelLayerCopy& c) {
  return sameLayer(c.pos, terrain) && sameLayer(c.col, terrainCol) && sameLayer(c.norm, terrainNorm) &&
         sameLayer(c.tex, terrainTexCoord);
}

zelStripVertex gridVertex(int u, int v) {
  return {terrainTexCoord[u][v], terrainCol[u][v], terrainNorm[u][v], terrain[u][v]};
}

// Bands b = 0, t, 2t, ... below M - t; along each band u = 0, t, ... up to
// M - t, two vertices per u, the pair reversed in odd strips.
void gatherStrips(int t) {
  const int M = MAXTERR;
  const int bands = M > t ? (M - 1) / t : 0;      // b < M - t
  const int pairs = M >= t ? (M - t) / t + 1 : 0;  // u <= M - t
  zelStripCache& c = stripCache;
  c.vertices.resize(static_cast<size_t>(bands) * pairs * 2);
  zelStripVertex* out = c.vertices.data();
  for (int r = 0, b = 0; r < bands; r++, b += t) {
    const int first = r % 2 == 0 ? b + t : b, second = r % 2 == 0 ? b : b + t;
    for (int u = 0; u <= M - t; u += t) {
      *out++ = gridVertex(u, first);
      *out++ = gridVertex(u, second);
    }
  }
  c.step = t;
  c.strips = bands;
  c.stripLength = 2 * pairs;
  copyLayer(&c.source.pos, terrain);
  copyLayer(&c.source.col, terrainCol);
  copyLayer(&c.source.norm, terrainNorm);
  copyLayer(&c.source.tex, terrainTexCoord);
}

void drawTerrainStrips(int t) {
  zelStripCache& c = stripCache;
  if (c.step != t || !layersUnchanged(c.source)) gatherStrips(t);
  if (c.strips == 0) return;
  glInterleavedArrays(GL_T2F_C4F_N3F_V3F, 0, c.vertices.data());
  for (int r = 0; r < c.strips; r++) {
    glCullFace(r % 2 == 0 ? GL_BACK : GL_FRONT);
    glDrawArrays(GL_TRIANGLE_STRIP, r * c.stripLength, c.stripLength);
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
