// zelchunks_gl: chunked drawing of a large land (see zelchunks_gl.h).
//
// Each chunk keeps its vertices at its current step in one interleaved array
// (the layout the strips of the full grid use) with a triangle list cut the
// same way, plus its skirts; a frame appends those of the chunks in view and
// draws them at once. Every frame the kept vertices of the chunks in view are
// compared with the layers and gathered again when they differ, so an edit
// shows in the next frame it is in view; that comparison, like the laying out
// of the frame arrays, runs on the worker pool and never passes over the
// whole grid.
#include "render/zelchunks_gl.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "core/zelpool.h"
#include "render/zelchunks.h"
#include "render/zelchunks_horizon.h"
#include "render/zelvertex_gl.h"
#include "terrain/zeldef.h"

namespace {

struct zelChunkMesh {
  int step = 0;  // 0: nothing made yet
  float edgeSkirt[4] = {-1, -1, -1, -1};  // the depths its skirts were made with
  std::vector<int> su, sv;  // the sampled vertex indices along u and v
  std::vector<zelGLVertex> verts;  // [i * sv.size() + j] for (su[i], sv[j])
  std::vector<GLuint> tris;
  std::vector<zelGLVertex> skirtVerts;
  std::vector<GLuint> skirtTris;
  size_t frameAt = 0, skirtAt = 0;  // where its vertices start in the frame arrays
};

// The frame's vertices and triangles, every chunk appended: two draw calls a
// frame instead of two a chunk, whose set-up would cost more than the drawing.
struct zelFrameArrays {
  std::vector<zelGLVertex> verts, skirtVerts;
  std::vector<GLuint> tris, skirtTris;
};

// Everything the chunked drawing keeps between frames; written by
// zelDrawTerrainChunks only (the chunks cut anew when the side changes).
struct zelChunkDrawState {
  zelChunkSet set;
  std::vector<zelChunkMesh> meshes;  // one per chunk of set
  zelFrameArrays frame;
  std::vector<int> drawn, inView;  // chunks in the frame arrays; those in view now
  std::vector<int> refreshed;      // chunks in view whose vertex values changed this frame
  std::vector<unsigned char> refresh;  // zelMeshRefresh of each chunk in view, this frame
  zelHorizon horizon;  // working storage of the hidden-chunk pass
  long trianglesDrawn = 0;  // surface triangles of the last frame
  int hidden = 0;           // chunks in the view volume left out as hidden by the last frame
};
zelChunkDrawState chunkDraw;

zelGLVertex vertexAt(int u, int v) {
  return {terrainTexCoord[u][v], terrainCol[u][v], terrainNorm[u][v], terrain[u][v]};
}

// Cells cut along the diagonal from (u, v) to (u + s, v + s), wound as the
// even strips of the full grid wind them.
void makeTriangles(zelChunkMesh* m) {
  const GLuint nv = static_cast<GLuint>(m->sv.size());
  m->tris.clear();
  for (GLuint i = 0; i + 1 < m->su.size(); i++)
    for (GLuint j = 0; j + 1 < nv; j++) {
      const GLuint a = i * nv + j, b = a + 1, c = a + nv + 1, d = a + nv;
      m->tris.insert(m->tris.end(), {b, a, c, c, a, d});
    }
}

void gatherVertices(zelChunkMesh* m) {
  m->verts.resize(m->su.size() * m->sv.size());
  size_t k = 0;
  for (int u : m->su)
    for (int v : m->sv) m->verts[k++] = vertexAt(u, v);
}

// What changed in the layers under a chunk's kept vertices: nothing, only
// how they look (colours, normals, texture), or their positions too.
enum class zelMeshChange { none, looks, shape };

// Brings the kept vertices to the layers in one read of them.
zelMeshChange refreshVertices(zelChunkMesh* m) {
  zelMeshChange change = zelMeshChange::none;
  zelGLVertex* kept = m->verts.data();
  for (int u : m->su)
    for (int v : m->sv) {
      const zelGLVertex now = vertexAt(u, v);
      if (std::memcmp(&now, kept, sizeof now) != 0) {
        if (std::memcmp(&now.pos, &kept->pos, sizeof now.pos) != 0) change = zelMeshChange::shape;
        else if (change == zelMeshChange::none) change = zelMeshChange::looks;
        *kept = now;
      }
      kept++;
    }
  return change;
}

// One skirt below the kept vertices first, first + stride, ... (count of them).
void addSkirt(zelChunkMesh* m, size_t first, size_t stride, size_t count, float depth) {
  for (size_t k = 0; k < count; k++) {
    const GLuint top = static_cast<GLuint>(m->skirtVerts.size());
    zelGLVertex v = m->verts[first + k * stride];
    m->skirtVerts.push_back(v);
    v.pos.z -= depth;
    m->skirtVerts.push_back(v);
    if (k > 0) m->skirtTris.insert(m->skirtTris.end(), {top - 2, top - 1, top, top - 1, top + 1, top});
  }
}

// Skirts on the edges the chunk's choice gives a depth: shared with a chunk at
// another step (the land's own border has none).
void makeSkirts(zelChunkMesh* m, const zelChunk& c) {
  m->skirtVerts.clear();
  m->skirtTris.clear();
  std::copy(c.edgeSkirt, c.edgeSkirt + 4, m->edgeSkirt);
  const size_t nu = m->su.size(), nv = m->sv.size();
  if (c.edgeSkirt[0] > 0) addSkirt(m, 0, 1, nv, c.edgeSkirt[0]);
  if (c.edgeSkirt[1] > 0) addSkirt(m, (nu - 1) * nv, 1, nv, c.edgeSkirt[1]);
  if (c.edgeSkirt[2] > 0) addSkirt(m, 0, nv, nu, c.edgeSkirt[2]);
  if (c.edgeSkirt[3] > 0) addSkirt(m, nv - 1, nv, nu, c.edgeSkirt[3]);
}

// Whether the mesh's skirts were made with the chunk's depths; and whether
// the same edges have skirts (the layout is the same).
bool sameSkirts(const zelChunkMesh& m, const zelChunk& c) {
  return std::equal(c.edgeSkirt, c.edgeSkirt + 4, m.edgeSkirt);
}
bool sameSkirtEdges(const zelChunkMesh& m, const zelChunk& c) {
  for (int e = 0; e < 4; e++)
    if ((m.edgeSkirt[e] > 0) != (c.edgeSkirt[e] > 0)) return false;
  return true;
}

// What a refresh changed of a mesh: nothing, the values of its vertices
// (counts and triangles as they were), or its layout.
enum class zelMeshRefresh { none, values, layout };

// Brings a chunk's mesh to its chosen step and skirt and to the layers.
zelMeshRefresh refreshMesh(zelChunkMesh* m, zelChunk* c) {
  if (m->step != c->step) {
    m->step = c->step;
    m->su = zelChunkSamples(c->u0, c->u1, c->step);
    m->sv = zelChunkSamples(c->v0, c->v1, c->step);
    makeTriangles(m);
    gatherVertices(m);
    makeSkirts(m, *c);
    return zelMeshRefresh::layout;
  }
  const zelMeshChange change = refreshVertices(m);
  // The next frame chooses from the edited land; colour passes, which touch
  // every chunk while they run, need no new measure.
  if (change == zelMeshChange::shape) zelMeasureChunk(c);
  if (change == zelMeshChange::none && sameSkirts(*m, *c)) return zelMeshRefresh::none;
  const bool sameLayout = sameSkirtEdges(*m, *c);
  makeSkirts(m, *c);
  return sameLayout ? zelMeshRefresh::values : zelMeshRefresh::layout;
}

// Whether drawn land hides what lies behind it in the current GL state: every
// fragment of it kept and written to a depth buffer that keeps the nearest.
bool landHidesWhatIsBehind() {
  GLint func = 0, mode[2] = {0, 0};
  GLboolean writes = GL_FALSE;
  glGetIntegerv(GL_DEPTH_FUNC, &func);
  glGetIntegerv(GL_POLYGON_MODE, mode);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
  return glIsEnabled(GL_DEPTH_TEST) && (func == GL_LESS || func == GL_LEQUAL) && writes && !glIsEnabled(GL_BLEND) &&
         !glIsEnabled(GL_ALPHA_TEST) && !glIsEnabled(GL_STENCIL_TEST) && mode[0] == GL_FILL && mode[1] == GL_FILL;
}

// The eye and the pixel scale from the current matrices and viewport.
zelLodView currentView() {
  double mv[16], pr[16];
  GLint vp[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, mv);
  glGetDoublev(GL_PROJECTION_MATRIX, pr);
  glGetIntegerv(GL_VIEWPORT, vp);
  // Columns of the linear part; the eye is -A^-1 t (A^-1 by cofactors).
  const double a[3][3] = {{mv[0], mv[4], mv[8]}, {mv[1], mv[5], mv[9]}, {mv[2], mv[6], mv[10]}};
  const double t[3] = {mv[12], mv[13], mv[14]};
  double inv[3][3];
  const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                     a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  zelLodView view;
  if (det == 0) return view;  // a flattened view: the box distance keeps full detail near
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) {
      const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
      inv[i][j] = (a[i1][j1] * a[i2][j2] - a[i1][j2] * a[i2][j1]) / det;
    }
  double e[3];
  for (int i = 0; i < 3; i++) e[i] = -(inv[i][0] * t[0] + inv[i][1] * t[1] + inv[i][2] * t[2]);
  view.eye = {static_cast<float>(e[0]), static_cast<float>(e[1]), static_cast<float>(e[2])};
  double lo = HUGE_VAL, hi = 0;
  for (int j = 0; j < 3; j++) {
    const double n = std::sqrt(a[0][j] * a[0][j] + a[1][j] * a[1][j] + a[2][j] * a[2][j]);
    lo = std::fmin(lo, n);
    hi = std::fmax(hi, n);
  }
  const double k = std::fmax(std::fabs(pr[0]) * vp[2] / 2, std::fabs(pr[5]) * vp[3] / 2) * hi / (lo > 0 ? lo : 1);
  view.perspective = std::fabs(pr[11]) > 1e-12;
  view.pixelsPerUnit = view.perspective ? k / std::fabs(pr[11]) : k;
  for (int c = 0; c < 4; c++)
    for (int r = 0; r < 4; r++) {
      double sum = 0;
      for (int k2 = 0; k2 < 4; k2++) sum += pr[k2 * 4 + r] * mv[c * 4 + k2];
      view.clip[c * 4 + r] = sum;
    }
  view.hasClip = true;
  return view;
}

void drawArrays(const std::vector<zelGLVertex>& verts, const std::vector<GLuint>& tris) {
  if (tris.empty()) return;
  glInterleavedArrays(GL_T2F_C4F_N3F_V3F, 0, verts.data());
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(tris.size()), GL_UNSIGNED_INT, tris.data());
}

// Brings the meshes of the chunks in view to their steps and the layers, on
// the worker pool (each mesh and chunk is its own); notes the chunks whose
// values changed in place. True when some mesh changed its layout.
bool refreshInView(zelChunkDrawState* d) {
  const int n = static_cast<int>(d->inView.size());
  d->refresh.assign(d->inView.size(), 0);
  zelParallelFor(n, 4, [d](int begin, int end) {
    for (int k = begin; k < end; k++) {
      const int i = d->inView[k];
      d->refresh[k] = static_cast<unsigned char>(refreshMesh(&d->meshes[i], &d->set.chunks[i]));
    }
  });
  bool relaid = false;
  d->refreshed.clear();
  for (int k = 0; k < n; k++) {
    const auto r = static_cast<zelMeshRefresh>(d->refresh[k]);
    relaid = relaid || r == zelMeshRefresh::layout;
    if (r == zelMeshRefresh::values) d->refreshed.push_back(d->inView[k]);
  }
  return relaid;
}

// Lays the meshes in view out one after the other in the frame arrays: their
// places first, then the copies (indices moved to the mesh's place) on the pool.
void assembleFrame(zelChunkDrawState* d) {
  zelFrameArrays& f = d->frame;
  std::vector<size_t> trisAt(d->inView.size()), skirtTrisAt(d->inView.size());
  size_t verts = 0, tris = 0, skirtVerts = 0, skirtTris = 0;
  for (size_t k = 0; k < d->inView.size(); k++) {
    zelChunkMesh& m = d->meshes[d->inView[k]];
    m.frameAt = verts, m.skirtAt = skirtVerts, trisAt[k] = tris, skirtTrisAt[k] = skirtTris;
    verts += m.verts.size(), tris += m.tris.size();
    skirtVerts += m.skirtVerts.size(), skirtTris += m.skirtTris.size();
  }
  f.verts.resize(verts), f.tris.resize(tris), f.skirtVerts.resize(skirtVerts), f.skirtTris.resize(skirtTris);
  auto place = [](const std::vector<GLuint>& from, GLuint base, GLuint* to) {
    for (GLuint i : from) *to++ = base + i;
  };
  zelParallelFor(static_cast<int>(d->inView.size()), 4, [&](int begin, int end) {
    for (int k = begin; k < end; k++) {
      const zelChunkMesh& m = d->meshes[d->inView[k]];
      std::copy(m.verts.begin(), m.verts.end(), f.verts.begin() + static_cast<std::ptrdiff_t>(m.frameAt));
      std::copy(m.skirtVerts.begin(), m.skirtVerts.end(), f.skirtVerts.begin() + static_cast<std::ptrdiff_t>(m.skirtAt));
      place(m.tris, static_cast<GLuint>(m.frameAt), f.tris.data() + trisAt[k]);
      place(m.skirtTris, static_cast<GLuint>(m.skirtAt), f.skirtTris.data() + skirtTrisAt[k]);
    }
  });
}

// The same chunks laid out as before: only the changed values are copied in
// (a colour pass changes every chunk while the view rests).
void copyRefreshed(zelChunkDrawState& d) {
  zelFrameArrays& f = d.frame;
  zelParallelFor(static_cast<int>(d.refreshed.size()), 4, [&](int begin, int end) {
    for (int k = begin; k < end; k++) {
      const zelChunkMesh& m = d.meshes[d.refreshed[k]];
      std::copy(m.verts.begin(), m.verts.end(), f.verts.begin() + static_cast<std::ptrdiff_t>(m.frameAt));
      std::copy(m.skirtVerts.begin(), m.skirtVerts.end(), f.skirtVerts.begin() + static_cast<std::ptrdiff_t>(m.skirtAt));
    }
  });
}

}  // namespace

void zelDrawTerrainChunks(double pixelLimit, bool cull) {
  zelChunkDrawState& d = chunkDraw;
  if (d.set.side != zelSide) {
    zelCutChunks(&d.set, zelSide);
    d.meshes.assign(d.set.chunks.size(), zelChunkMesh{});
  } else {
    zelRemeasureSomeChunks(&d.set);
  }
  zelLodView view = currentView();
  view.hasClip = view.hasClip && cull;
  zelSelectChunkSteps(&d.set, view, pixelLimit);
  d.hidden = cull && landHidesWhatIsBehind() ? zelHideChunksBehindLand(&d.set, &d.horizon, view.eye, zelNearClipDistance(view)) : 0;
  d.inView.clear();
  for (size_t i = 0; i < d.meshes.size(); i++)  // a chunk out of view is brought up to date when it comes back
    if (d.set.chunks[i].visible) d.inView.push_back(static_cast<int>(i));
  const bool relaid = refreshInView(&d);
  if (relaid || d.inView != d.drawn) {
    assembleFrame(&d);
    d.drawn.swap(d.inView);
  } else {
    copyRefreshed(d);
  }
  const zelFrameArrays& f = d.frame;
  d.trianglesDrawn = static_cast<long>(f.tris.size() / 3);
  glCullFace(GL_BACK);
  drawArrays(f.verts, f.tris);
  const bool culled = glIsEnabled(GL_CULL_FACE);
  glDisable(GL_CULL_FACE);  // a skirt is seen from either side
  drawArrays(f.skirtVerts, f.skirtTris);
  if (culled) glEnable(GL_CULL_FACE);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
}

long zelChunkTrianglesDrawn() { return chunkDraw.trianglesDrawn; }
int zelChunksDrawn() { return static_cast<int>(chunkDraw.drawn.size()); }
int zelChunksHidden() { return chunkDraw.hidden; }
int zelChunkCount() { return static_cast<int>(chunkDraw.set.chunks.size()); }
