// Terrain drawing at full detail (step 1, 800 x 600 window, run under
// xvfb-run) on a plain synthetic grid, without textures or plants:
// zelDrawTerrain against immediate mode, a gather of every vertex into strip
// order each frame, a static vertex buffer and a buffer streamed each frame,
// same strips and cull faces. The start-up landscape is timed in
// glbench_frame.cpp.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "glbench_window.h"
#include "render/zeldraw_gl.h"
#include "terrain/zeldef.h"
#include "zelbench_land.h"

namespace {

// Stays 0 until a window has been made, so it also tells initScene whether the scene still has to
// be built.
int drawWindow = 0;

// One window, a hilly lit terrain and a camera that sees all of it.
bool initScene() {
  // Taken before the call below, which is handed the address of drawWindow and can change it; read
  // afterwards it could no longer tell a first call from a later one.
  const bool made = drawWindow != 0;
  if (!zelBenchWindow(&drawWindow, 800, 600)) return false;
  if (made) return true;  // the frame benchmarks draw in a window of their own
  glViewport(0, 0, 800, 600);
  zelSetGridSide(ZEL_BENCH_SIDE);
  for (int u = 0; u < ZEL_BENCH_SIDE; u++)
    for (int v = 0; v < ZEL_BENCH_SIDE; v++) {
      float z = 3.0f * std::sin(u * 0.05f) * std::cos(v * 0.04f);
      terrain[u][v] = {(float)(u - ZEL_BENCH_SIDE / 2), (float)(v - ZEL_BENCH_SIDE / 2), z};
      // Each normal points straight up whatever the slope, so the lighting does not follow the
      // hills.
      terrainNorm[u][v] = {0, 0, 1};
      terrainCol[u][v] = {0.3f, 0.6f, 0.1f, 1.0f};
      terrainTexCoord[u][v] = {u / 40.0f, v / 40.0f};
    }
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(60, 800.0 / 600.0, 1, 2000);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(0, -350, 250, 0, 0, 0, 0, 0, 1);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  // With lighting on, this makes the current colour drive the material; without it the terrainCol
  // values would not show.
  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_CULL_FACE);
  BzelTexture = false;
  tprec = 1;
  // llvmpipe compiles its shaders on the first frames: keep that out of the figures.
  for (int i = 0; i < 10; i++) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    zelDrawTerrain();
    glFinish();
  }
  return true;
}

// Sends one grid vertex. The position goes last because glVertex3f issues the vertex with the
// texture coordinate, normal and colour current at that moment.
void emit(int u, int v) {
  glTexCoord2f(terrainTexCoord[u][v].u, terrainTexCoord[u][v].v);
  glNormal3f(terrainNorm[u][v].x, terrainNorm[u][v].y, terrainNorm[u][v].z);
  glColor4f(terrainCol[u][v].r, terrainCol[u][v].g, terrainCol[u][v].b, terrainCol[u][v].a);
  glVertex3f(terrain[u][v].x, terrain[u][v].y, terrain[u][v].z);
}

// Draws one strip for each pair of neighbouring columns b and b + 1, running along u. At side 400
// that is 399 strips of 800 vertices, each attribute passed by its own GL call.
void drawImmediate() {
  const int M = ZEL_BENCH_SIDE, t = 1;
  for (int b = 0, r = 0; b < M - t; b += t, r++) {
    // Odd strips swap the two vertices of each pair, which reverses their winding: seen from
    // above, even strips are counter-clockwise and odd ones clockwise. The culled face has to
    // alternate with them, or every second strip would vanish.
    glCullFace(r % 2 == 0 ? GL_BACK : GL_FRONT);
    glBegin(GL_TRIANGLE_STRIP);
    for (int u = 0; u <= M - t; u += t) {
      if (r % 2 == 0) {
        emit(u, b + t);
        emit(u, b);
      } else {
        emit(u, b);
        emit(u, b + t);
      }
    }
    glEnd();
  }
  glCullFace(GL_BACK);
}

// Static buffer: the four layers copied once into one buffer, indices in another.
struct StaticBuffer {
  GLuint vbo = 0, ibo = 0;
  int strips = 0, stripLength = 0;
};

// Packs the layers one after another, 12 floats per vertex: positions from float 0, normals from
// 3n, colours from 6n, texture coordinates from 10n. At side 400, n is 160000 and the buffer takes
// 7,680,000 bytes. Needs a current GL context, and the caller must delete both buffers.
StaticBuffer makeStaticBuffer() {
  const size_t n = (size_t)ZEL_BENCH_SIDE * ZEL_BENCH_SIDE;
  StaticBuffer sb;
  glGenBuffers(1, &sb.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, sb.vbo);
  glBufferData(GL_ARRAY_BUFFER, n * 12 * sizeof(float), nullptr, GL_STATIC_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, n * 3 * sizeof(float), &terrain[0][0]);
  glBufferSubData(GL_ARRAY_BUFFER, n * 3 * sizeof(float), n * 3 * sizeof(float), &terrainNorm[0][0]);
  glBufferSubData(GL_ARRAY_BUFFER, n * 6 * sizeof(float), n * 4 * sizeof(float), &terrainCol[0][0]);
  glBufferSubData(GL_ARRAY_BUFFER, n * 10 * sizeof(float), n * 2 * sizeof(float), &terrainTexCoord[0][0]);
  std::vector<GLuint> idx;
  const int M = ZEL_BENCH_SIDE;
  for (int b = 0, r = 0; b < M - 1; b++, r++, sb.strips++)
    for (int u = 0; u <= M - 1; u++) {
      // The index follows the row order of terrain[u][v]: at side 400, u = 2 and b = 3 give lo =
      // 803 and hi = 804.
      GLuint hi = u * M + b + 1, lo = u * M + b;
      idx.push_back(r % 2 == 0 ? hi : lo);
      idx.push_back(r % 2 == 0 ? lo : hi);
    }
  sb.stripLength = 2 * M;
  glGenBuffers(1, &sb.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, sb.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, idx.size() * sizeof(GLuint), idx.data(), GL_STATIC_DRAW);
  // Left bound, the array buffer would make later client-memory pointers, such as the one in
  // drawGathered, be taken as offsets into it.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  return sb;
}

// The pointer calls record the buffer bound at that time, so the vertex buffer is bound first and
// their last arguments are byte offsets. These must match the layout written by makeStaticBuffer.
void drawStaticBuffer(const StaticBuffer& sb) {
  const size_t n = (size_t)ZEL_BENCH_SIDE * ZEL_BENCH_SIDE;
  glBindBuffer(GL_ARRAY_BUFFER, sb.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, sb.ibo);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, (const void*)0);
  glNormalPointer(GL_FLOAT, 0, (const void*)(n * 3 * sizeof(float)));
  glColorPointer(4, GL_FLOAT, 0, (const void*)(n * 6 * sizeof(float)));
  glTexCoordPointer(2, GL_FLOAT, 0, (const void*)(n * 10 * sizeof(float)));
  for (int r = 0; r < sb.strips; r++) {
    glCullFace(r % 2 == 0 ? GL_BACK : GL_FRONT);
    // The last argument is a byte offset into the index buffer: at side 400, strip 2 starts at 2 *
    // 800 * 4 = 6400.
    glDrawElements(GL_TRIANGLE_STRIP, sb.stripLength, GL_UNSIGNED_INT,
                   (const void*)((size_t)r * sb.stripLength * sizeof(GLuint)));
  }
  glCullFace(GL_BACK);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// Per-frame gather of the layers into strip-ordered interleaved arrays.
void drawGathered() {
  const int M = ZEL_BENCH_SIDE;
  // Allocated on the first call and reused, so later frames pay for the copying but not for the
  // allocation. The size is exactly what the loops below write, 12 floats for each strip vertex.
  static std::vector<float> buf((size_t)(M - 1) * 2 * M * 12);
  float* out = buf.data();
  // The order of the writes must stay that of GL_T2F_C4F_N3F_V3F: texture coordinate, colour,
  // normal, position.
  auto put = [&](int u, int v) {
    *out++ = terrainTexCoord[u][v].u; *out++ = terrainTexCoord[u][v].v;
    *out++ = terrainCol[u][v].r; *out++ = terrainCol[u][v].g; *out++ = terrainCol[u][v].b; *out++ = terrainCol[u][v].a;
    *out++ = terrainNorm[u][v].x; *out++ = terrainNorm[u][v].y; *out++ = terrainNorm[u][v].z;
    *out++ = terrain[u][v].x; *out++ = terrain[u][v].y; *out++ = terrain[u][v].z;
  };
  for (int b = 0, r = 0; b < M - 1; b++, r++)
    for (int u = 0; u < M; u++) {
      if (r % 2 == 0) { put(u, b + 1); put(u, b); } else { put(u, b); put(u, b + 1); }
    }
  // This call also enables the four client arrays, which is why they are only disabled explicitly
  // further down.
  glInterleavedArrays(GL_T2F_C4F_N3F_V3F, 0, buf.data());
  for (int r = 0; r < M - 1; r++) {
    glCullFace(r % 2 == 0 ? GL_BACK : GL_FRONT);
    glDrawArrays(GL_TRIANGLE_STRIP, r * 2 * M, 2 * M);
  }
  glCullFace(GL_BACK);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

// Shared timing loop: the clear, the draw and the wait for its completion all count towards a
// frame, while the scene set-up stays outside.
template <typename Draw>
void runFrames(benchmark::State& state, Draw draw) {
  if (!initScene()) {
    state.SkipWithError("no X display (run under xvfb-run)");
    return;
  }
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw();
    glFinish();  // count the rendering, not just the submission
  }
}

void BM_TerrainAsDrawn(benchmark::State& state) { runFrames(state, [] { zelDrawTerrain(); }); }
void BM_TerrainGathered(benchmark::State& state) { runFrames(state, drawGathered); }
void BM_TerrainImmediate(benchmark::State& state) { runFrames(state, drawImmediate); }
void BM_TerrainStaticBuffer(benchmark::State& state) {
  if (!initScene()) {
    state.SkipWithError("no X display (run under xvfb-run)");
    return;
  }
  // Needs the context and the filled layers, hence the initScene call above; the one inside
  // runFrames then finds the window made and returns early.
  StaticBuffer sb = makeStaticBuffer();
  runFrames(state, [&] { drawStaticBuffer(sb); });
  glDeleteBuffers(1, &sb.vbo);
  glDeleteBuffers(1, &sb.ibo);
}

// Reuses the static buffer's layout and indices but uploads all four layers again before each
// draw, though the land never changes, so the row includes the cost of a full upload.
void BM_TerrainStreamedBuffer(benchmark::State& state) {
  if (!initScene()) {
    state.SkipWithError("no X display (run under xvfb-run)");
    return;
  }
  StaticBuffer sb = makeStaticBuffer();
  const size_t n = (size_t)ZEL_BENCH_SIDE * ZEL_BENCH_SIDE;
  runFrames(state, [&] {
    // Bound anew each frame because drawStaticBuffer ends by unbinding it.
    glBindBuffer(GL_ARRAY_BUFFER, sb.vbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, n * 3 * sizeof(float), &terrain[0][0]);
    glBufferSubData(GL_ARRAY_BUFFER, n * 3 * sizeof(float), n * 3 * sizeof(float), &terrainNorm[0][0]);
    glBufferSubData(GL_ARRAY_BUFFER, n * 6 * sizeof(float), n * 4 * sizeof(float), &terrainCol[0][0]);
    glBufferSubData(GL_ARRAY_BUFFER, n * 10 * sizeof(float), n * 2 * sizeof(float), &terrainTexCoord[0][0]);
    drawStaticBuffer(sb);
  });
  glDeleteBuffers(1, &sb.vbo);
  glDeleteBuffers(1, &sb.ibo);
}

}  // namespace

// Wall-clock time is used because rendering may run on threads other than the one whose CPU time
// would be measured by default.
BENCHMARK(BM_TerrainStreamedBuffer)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_TerrainAsDrawn)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_TerrainGathered)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_TerrainImmediate)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_TerrainStaticBuffer)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
