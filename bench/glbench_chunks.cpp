// The viewer's terrain frame on a large land against the 400 program's
// full-detail frame, in one row: the same kind of land (hills in shares of
// the side, a fixed fine ripple) through the viewer's projection, lit,
// without textures, seen whole from afar (view 0) or from where the shipped
// start-up puts the camera (view 1: 25 above the ground at the first control
// point, a twentieth of the side in from a corner, looking at the centre);
// the large side drawn in chunks at the given drawing step (1 at rest, 2 the
// shipped step while steering), chunks out of view and chunks hidden behind
// nearer land left out. Beside it in the same row: no chunk left out
// (unculled_ms) and only those out of view (unhidden_ms: a stencil test
// without a stencil buffer changes no pixel but turns the hiding off). Run
// under xvfb-run.
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "glbench_window.h"
#include "render/zelchunks.h"
#include "render/zelchunks_gl.h"
#include "render/zeldraw_gl.h"
#include "terrain/zeldef.h"
#include "zelbench_land.h"

namespace {

int chunkWindow = 0;

void makeLand(int side, int view) {
  zelSetGridSide(side);
  const float k = 6.2832f / side;
  for (int u = 0; u < side; u++)
    for (int v = 0; v < side; v++) {
      const float z = 0.05f * side * std::sin(3 * k * u) * std::cos(2 * k * v) + 3.0f * std::sin(u / 9.0f + v / 13.0f);
      terrain[u][v] = {(float)(u - side / 2), (float)(v - side / 2), z};
      terrainNorm[u][v] = {0, 0, 1};
      terrainCol[u][v] = {0.3f + z / (0.2f * side), 0.6f, 0.1f, 1.0f};
      terrainTexCoord[u][v] = {u / 40.0f, v / 40.0f};
    }
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-0.1 * 800 / 600, 0.1 * 800 / 600, -0.1, 0.1, -0.1, 0.1);
  gluPerspective(20.0, 1.0, -0.1, 0.1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const zelv3 start = terrain[side / 20][side / 20];
  if (view == 0)
    gluLookAt(-8.8 * side, -8.8 * side, 3.9 * side, 0, 0, 0, 0, 0, 1);
  else
    gluLookAt(start.x, start.y, start.z + 25.0, 0, 0, 0, 0, 0, 1);
}

// Mean seconds of a frame over n frames, after a few that build the caches.
double frameSeconds(int n, void (*draw)() = zelDrawTerrain) {
  for (int i = 0; i < 5; i++) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw();
    glFinish();
  }
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < n; i++) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw();
    glFinish();
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / n;
}

void BM_FrameLargeVsOwn(benchmark::State& state) {
  if (!zelBenchWindow(&chunkWindow, 800, 600)) {
    state.SkipWithError("no display");
    return;
  }
  glViewport(0, 0, 800, 600);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_CULL_FACE);
  BzelTexture = false;
  const int side = static_cast<int>(state.range(0)), step = static_cast<int>(state.range(1));
  const int view = static_cast<int>(state.range(2));
  double own = 0, big = 0, unculled = 0, unhidden = 0;
  for (auto _ : state) {
    makeLand(ZEL_BENCH_SIDE, view);
    tprec = 1;
    own = frameSeconds(20);
    makeLand(side, view);
    tprec = step;
    unculled = frameSeconds(20, [] { zelDrawTerrainChunks(ZEL_LOD_PIXEL_ERROR * tprec, false); });
    glEnable(GL_STENCIL_TEST);
    unhidden = frameSeconds(20);
    glDisable(GL_STENCIL_TEST);
    big = frameSeconds(20);
    state.SetIterationTime(big);
  }
  state.counters["unculled_ms"] = unculled * 1e3;
  state.counters["unhidden_ms"] = unhidden * 1e3;
  state.counters["chunks_hidden"] = zelChunksHidden();
  state.counters["own_full_ms"] = own * 1e3;
  state.counters["big_ms"] = big * 1e3;
  state.counters["ratio"] = big / own;
  state.counters["big_triangles"] = static_cast<double>(zelChunkTrianglesDrawn());
  state.counters["chunks_drawn"] = zelChunksDrawn();
  state.counters["chunks"] = zelChunkCount();
  state.counters["own_triangles"] = 2.0 * (ZEL_BENCH_SIDE - 1) * (ZEL_BENCH_SIDE - 1);
  zelSetGridSide(ZEL_BENCH_SIDE);
}
BENCHMARK(BM_FrameLargeVsOwn)
    ->ArgsProduct({{1025, 4097, 8193}, {1, 2}, {0, 1}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
