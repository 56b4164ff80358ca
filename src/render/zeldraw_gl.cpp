// zeldraw_gl: the terrain as triangle strips at step tprec (a land larger
// than zelmora's own side in chunks, zelchunks_gl), and the stacked water
// squares.
//
// The terrain is drawn from one interleaved array in strip order, one
// glDrawArrays call per strip so the per-strip cull-face switch stays where it
// belongs. Pointing the arrays straight at the layers instead would make the
// renderer fetch consecutive strip vertices a whole grid row apart.
//
// Every frame each grid row the step draws is compared, in all four drawn
// layers, byte for byte with the vertices the strips hold for it, and only the
// rows that differ are placed into the strips again: the comparison
// reads the layers once, cheaper than writing the whole array anew, and it
// sees every edit, so a change shows in the next frame without anyone asking
// for a rebuild.
#include "render/zeldraw_gl.h"

#include <GL/gl.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "render/zelchunks.h"
#include "render/zelchunks_gl.h"
#include "render/zelvertex_gl.h"
#include "terrain/zeldef.h"

namespace {

struct zelStripCache {
  int step = 0;  // 0: nothing made yet
  int side = 0;  // grid side the strips were made for
  int strips = 0;
  int stripLength = 0;
  std::vector<zelGLVertex> vertices;
};

zelStripCache stripCache;

static const int& M = zelSide;  // the grid side in use

zelGLVertex vertexAt(int u, int v) {
  return {terrainTexCoord[u][v], terrainCol[u][v], terrainNorm[u][v], terrain[u][v]};
}

// Where the strips keep vertex [u][v] (u and v multiples of the step): in the
// strip whose lower edge is v, or for the last v, the one it closes.
const zelGLVertex& storedVertex(const zelStripCache& c, int u, int v) {
  const zelGLVertex* pair = c.vertices.data() + 2 * (u / c.step);
  const int r = v / c.step;
  if (r < c.strips) return pair[static_cast<size_t>(r) * c.stripLength + (r % 2 == 0 ? 1 : 0)];
  return pair[static_cast<size_t>(r - 1) * c.stripLength + ((r - 1) % 2 == 0 ? 0 : 1)];
}

// The strips are their own copy of what they were made from: a drawn row is
// unchanged when each of its drawn vertices is, byte for byte.
bool rowUnchanged(const zelStripCache& c, int u) {
  for (int v = 0; v < M; v += c.step) {
    const zelGLVertex now = vertexAt(u, v);
    if (std::memcmp(&now, &storedVertex(c, u, v), sizeof now) != 0) return false;
  }
  return true;
}

// Puts the vertices of grid row u (a multiple of the step, at most M - t)
// where the strips use them. Strip r spans the band b = r t to b + t; along
// it, pair p = u / t holds [u][b + t] then [u][b] when r is even, the reverse
// when r is odd.
void placeRow(zelStripCache* c, int u) {
  const int t = c->step;
  zelGLVertex* pair = c->vertices.data() + 2 * (u / t);
  for (int v = 0; v < M; v += t) {
    const zelGLVertex vertex = vertexAt(u, v);
    const int asLower = v / t, asUpper = v / t - 1;  // strips with v as b, and with v as b + t
    if (asLower < c->strips) pair[static_cast<size_t>(asLower) * c->stripLength + (asLower % 2 == 0 ? 1 : 0)] = vertex;
    if (asUpper >= 0 && asUpper < c->strips)
      pair[static_cast<size_t>(asUpper) * c->stripLength + (asUpper % 2 == 0 ? 0 : 1)] = vertex;
  }
}

// Bands b = 0, t, 2t, ... below M - t; along each band u = 0, t, ... up to
// M - t, two vertices per u. A new step or side makes the strips anew.
void makeStrips(int t) {
  zelStripCache& c = stripCache;
  c.step = t;
  c.side = M;
  c.strips = M > t ? (M - 1) / t : 0;                 // b < M - t
  c.stripLength = M >= t ? 2 * ((M - t) / t + 1) : 0;  // u <= M - t
  c.vertices.assign(static_cast<size_t>(c.strips) * c.stripLength, zelGLVertex{});
  c.vertices.shrink_to_fit();
  if (c.strips == 0) return;
  for (int u = 0; u <= M - t; u += t) placeRow(&c, u);
}

void refreshStrips(int t) {
  zelStripCache& c = stripCache;
  if (c.step != t || c.side != M) {
    makeStrips(t);
    return;
  }
  if (c.strips == 0) return;
  for (int u = 0; u <= M - t; u += t)
    if (!rowUnchanged(c, u)) placeRow(&c, u);
}

void drawTerrainStrips(int t) {
  refreshStrips(t);
  const zelStripCache& c = stripCache;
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
  // Up to zelmora's own side every vertex is drawn, whichever program runs; a
  // larger land is drawn in chunks, the step standing for the pixels of error allowed.
  if (zelGridSide() <= ZEL_SIDE_ZELMORA)
    drawTerrainStrips(t);
  else
    zelDrawTerrainChunks(ZEL_LOD_PIXEL_ERROR * t);
  glPointSize(1.0f);
  glCullFace(GL_BACK);
  glDisable(GL_TEXTURE_2D);
}

void zelDrawWater(float us, float vs, int planes) {
  const float half = static_cast<float>(zelGridSide() / 2 - 1);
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
  // The count is limited here too: a script value near the int range would
  // overflow the loop bound or draw for ever.
  if (planes < 0) planes = 0;
  if (planes > ZEL_MAX_WATER_PLANES) planes = ZEL_MAX_WATER_PLANES;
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
