// Cost of one full-detail 3D frame (drawing step 1, 800 x 600) of the start-up
// landscape with its plants, beside the same terrain strips drawn from a static
// vertex buffer in the same run. Run under xvfb-run from any directory; every
// iteration ends with glFinish so the renderer's work is counted, not only the
// submission. With ZEL_BENCH_FRAME_PNG set to a path, the frame with plants is
// also written there as a picture.
//
// Run the headline alone for a steady figure:
//   xvfb-run -a -s "-screen 0 1024x768x24" zelglbench --benchmark_filter=FrameVsStatic
#define GL_GLEXT_PROTOTYPES
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "glbench_window.h"
#include "app/zelgfx_gl.h"
#include "app/zelinit_gl.h"
#include "app/zelloop_gl.h"
#include "app/zelpng.h"
#include "camera/zelcam.h"
#include "core/zellog.h"
#include "render/zeldraw_gl.h"
#include "render/zelrays.h"
#include "script/zelin.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"
#include "terrain/zellayers.h"
#include "vegetation/zelveg.h"
#include "zelbench_land.h"

namespace {

constexpr int W = 800, H = 600;

// The shipped scripts live in data/ beside the sources; ZEL_BENCH_DATA names
// another directory of scripts to compare settings.
std::filesystem::path dataDir() {
  if (const char* dir = std::getenv("ZEL_BENCH_DATA")) return dir;
  return std::filesystem::path(__FILE__).parent_path().parent_path() / "data";
}

// Finishes the colour and shadow passes the start-up left to the timer.
void completeLayers() {
  for (int guard = 0; guard < 100000 && !(zelIsCompleted(L_COLOR) && zelIsCompleted(L_SHADOW)); guard++)
    zelPendingLayerProcesses();
}

// The plants as the rebuild-all command makes them from the script's settings.
void generateVegetation() {
  for (float& h : terrainVeg.cells()) h = 0.0f;
  zelGenPines(vegMaxPines, vegPineR, vegPineH);
  zelGenTrees(vegMaxTrees, vegTreeH, vegTreeR, vegTreeRec);
  zelGenWLilies(vegMaxLilies, vegLilyH, vegLilyH / 5, vegLilyR, vegLilyR / 2);
  zelGenConifers(vegMaxConifers, vegConifH, vegConifHvar);
}

void writeFramePng(const char* path) {
  std::vector<unsigned char> rgb(static_cast<size_t>(W) * H * 3);
  display();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, W, H, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  if (!zelWritePNG(path, W, H, rgb.data())) std::fprintf(stderr, "cannot write %s\n", path);
}

// Its own window, the start-up scripts and state, the plants, the camera the
// start-up puts in place (the first frame moves it onto pcampos).
bool setUpScene() {
  static int window = 0;
  const bool made = window != 0;
  if (!zelBenchWindow(&window, W, H)) return false;
  if (made) return true;  // another benchmark of this program may have made its own window current
  zelWindow.wMainID = window;
  zelSetGridSide(ZEL_BENCH_SIDE);
  std::string discard;
  zelLogCapture(&discard, &discard);
  zelGfxInstallGL();
  const std::filesystem::path home = std::filesystem::current_path();
  std::filesystem::current_path(dataDir());
  zelRegisterTerrainLayers();
  zelInitDistribModule();
  zelReadInFile("zm_main.txt", "INIT");
  zelReadInFile("zm_env.txt", "DEFAULT_ENVIRONMENT");
  zelInit();
  std::filesystem::current_path(home);
  completeLayers();
  std::string vegLog;
  zelLogCapture(&vegLog, &discard);
  generateVegetation();
  zelLogCapture(nullptr, nullptr);
  std::fprintf(stderr, "%s", vegLog.c_str());  // how many seeds became plants
  tprec = 1;
  BzelRedrawLock = true;
  reshape(W, H);
  display();
  zelUpdateCamera();
  glLightfv(GL_LIGHT0, GL_POSITION, SunLightPos.data());
  glLightfv(GL_LIGHT1, GL_POSITION, WaterLightPos.data());
  // llvmpipe compiles its shaders on the first frames: keep that out of the figures.
  for (int i = 0; i < 5; i++) display();
  glFinish();
  if (const char* png = std::getenv("ZEL_BENCH_FRAME_PNG")) writeFramePng(png);
  return true;
}

template <typename Draw>
void runFrames(benchmark::State& state, Draw draw) {
  if (!setUpScene()) {
    state.SkipWithError("no X display (run under xvfb-run)");
    return;
  }
  for (auto _ : state) {
    draw();
    glFinish();
  }
}

void BM_Frame3D(benchmark::State& state) { runFrames(state, display); }
BENCHMARK(BM_Frame3D)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The same frame with the plant lists switched off: what the plants cost.
void BM_Frame3DWithoutPlants(benchmark::State& state) {
  vegeLayers.fill(false);
  runFrames(state, display);
  vegeLayers.fill(true);
}
BENCHMARK(BM_Frame3DWithoutPlants)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The terrain alone, as the frame draws it.
void BM_TerrainOnly(benchmark::State& state) {
  runFrames(state, [] {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    zelDrawTerrain();
  });
}
BENCHMARK(BM_TerrainOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// What zelDrawTerrain draws at step 1 (same strips in the same vertex order,
// same cull face per strip, same four attributes, same texture, material and
// point state), but from one buffer filled once: the lower bound of what the
// terrain can cost on this renderer.
struct StripVertex {
  float t[2], n[3], c[4], p[3];
};

GLuint makeStaticStrips(int* strips, int* stripLength) {
  constexpr int M = ZEL_BENCH_SIDE;
  std::vector<StripVertex> vertices;
  vertices.reserve(static_cast<size_t>(M - 1) * 2 * M);
  auto put = [&](int u, int v) {
    const zelTX& t = terrainTexCoord[u][v];
    const zelv3 &n = terrainNorm[u][v], &p = terrain[u][v];
    const grgba& c = terrainCol[u][v];
    vertices.push_back({{t.u, t.v}, {n.x, n.y, n.z}, {c.r, c.g, c.b, c.a}, {p.x, p.y, p.z}});
  };
  for (int b = 0; b < M - 1; b++)
    for (int u = 0; u < M; u++) {
      put(u, b % 2 == 0 ? b + 1 : b);
      put(u, b % 2 == 0 ? b : b + 1);
    }
  *strips = M - 1;
  *stripLength = 2 * M;
  GLuint vbo = 0;
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(StripVertex), vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return vbo;
}

void drawStaticStrips(GLuint vbo, int strips, int stripLength) {
  if (BzelTexture) glEnable(GL_TEXTURE_2D);
  glMaterialfv(GL_FRONT, GL_DIFFUSE, TerrainDMat.data());
  glMaterialfv(GL_FRONT, GL_AMBIENT, TerrainAMat.data());
  glMaterialfv(GL_FRONT, GL_SPECULAR, TerrainSMat.data());
  glBindTexture(GL_TEXTURE_2D, TX_TERRAIN);
  glPointSize(5.0f);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glInterleavedArrays(GL_T2F_C4F_N3F_V3F, 0, nullptr);  // enables exactly these four arrays
  const GLsizei stride = sizeof(StripVertex);
  glTexCoordPointer(2, GL_FLOAT, stride, reinterpret_cast<void*>(offsetof(StripVertex, t)));
  glNormalPointer(GL_FLOAT, stride, reinterpret_cast<void*>(offsetof(StripVertex, n)));
  glColorPointer(4, GL_FLOAT, stride, reinterpret_cast<void*>(offsetof(StripVertex, c)));
  glVertexPointer(3, GL_FLOAT, stride, reinterpret_cast<void*>(offsetof(StripVertex, p)));
  for (int r = 0; r < strips; r++) {
    glCullFace(r % 2 == 0 ? GL_BACK : GL_FRONT);
    glDrawArrays(GL_TRIANGLE_STRIP, r * stripLength, stripLength);
  }
  for (GLenum a : {GL_TEXTURE_COORD_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_VERTEX_ARRAY}) glDisableClientState(a);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glPointSize(1.0f);
  glCullFace(GL_BACK);
  glDisable(GL_TEXTURE_2D);
}

void BM_StaticBufferMesh(benchmark::State& state) {
  if (!setUpScene()) {
    state.SkipWithError("no X display (run under xvfb-run)");
    return;
  }
  int strips = 0, stripLength = 0;
  const GLuint vbo = makeStaticStrips(&strips, &stripLength);
  runFrames(state, [&] {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawStaticStrips(vbo, strips, stripLength);
  });
  glDeleteBuffers(1, &vbo);
}
BENCHMARK(BM_StaticBufferMesh)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The terrain as it was drawn before the per-frame gather: client arrays
// pointing straight at the layers, one index list per strip.
void drawLayerArrays() {
  constexpr int M = ZEL_BENCH_SIDE;
  static std::vector<GLuint> indices;
  if (indices.empty())
    for (int b = 0; b < M - 1; b++)
      for (int u = 0; u < M; u++) {
        const GLuint hi = u * M + b + 1, lo = u * M + b;
        indices.push_back(b % 2 == 0 ? hi : lo);
        indices.push_back(b % 2 == 0 ? lo : hi);
      }
  if (BzelTexture) glEnable(GL_TEXTURE_2D);
  glMaterialfv(GL_FRONT, GL_DIFFUSE, TerrainDMat.data());
  glMaterialfv(GL_FRONT, GL_AMBIENT, TerrainAMat.data());
  glMaterialfv(GL_FRONT, GL_SPECULAR, TerrainSMat.data());
  glBindTexture(GL_TEXTURE_2D, TX_TERRAIN);
  glPointSize(5.0f);
  for (GLenum a : {GL_TEXTURE_COORD_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_VERTEX_ARRAY}) glEnableClientState(a);
  glTexCoordPointer(2, GL_FLOAT, 0, &terrainTexCoord[0][0]);
  glNormalPointer(GL_FLOAT, 0, &terrainNorm[0][0]);
  glColorPointer(4, GL_FLOAT, 0, &terrainCol[0][0]);
  glVertexPointer(3, GL_FLOAT, 0, &terrain[0][0]);
  for (int r = 0; r < M - 1; r++) {
    glCullFace(r % 2 == 0 ? GL_BACK : GL_FRONT);
    glDrawElements(GL_TRIANGLE_STRIP, 2 * M, GL_UNSIGNED_INT, indices.data() + static_cast<size_t>(r) * 2 * M);
  }
  for (GLenum a : {GL_TEXTURE_COORD_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_VERTEX_ARRAY}) glDisableClientState(a);
  glPointSize(1.0f);
  glCullFace(GL_BACK);
  glDisable(GL_TEXTURE_2D);
}

// Pixels of draw's picture that differ from those of zelDrawTerrain's: the
// paths must draw the same.
int pixelsDifferingFromTerrain(const std::function<void()>& draw) {
  auto picture = [](const std::function<void()>& d) {
    std::vector<unsigned char> rgb(static_cast<size_t>(W) * H * 3);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    d();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, W, H, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
  };
  const std::vector<unsigned char> a = picture(zelDrawTerrain), b = picture(draw);
  int differing = 0;
  for (size_t i = 0; i < a.size(); i += 3) differing += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
  return differing;
}

double medianMs(std::vector<double> ms) {
  if (ms.empty()) return 0.0;
  std::nth_element(ms.begin(), ms.begin() + ms.size() / 2, ms.end());
  return ms[ms.size() / 2];
}

double timeMs(const std::function<void()>& draw) {
  const auto start = std::chrono::steady_clock::now();
  draw();
  glFinish();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The headline figures, measured alternately frame by frame in one loop so a
// load that comes and goes on the machine weighs on all of them alike:
// medians of the full frame, the frame without plants, the terrain as the
// frame draws it, the same with one colour edited before every frame and with
// every colour edited before every frame, the terrain from client arrays on the
// layers, the static buffer, and the ratios to the static buffer. The pixel
// counts say whether the other paths drew exactly what zelDrawTerrain draws.
void BM_FrameVsStaticBuffer(benchmark::State& state) {
  if (!setUpScene()) {
    state.SkipWithError("no X display (run under xvfb-run)");
    return;
  }
  int strips = 0, stripLength = 0;
  const GLuint vbo = makeStaticStrips(&strips, &stripLength);
  auto terrainOnly = [] {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    zelDrawTerrain();
  };
  auto layerArrays = [] {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawLayerArrays();
  };
  auto staticStrips = [&] {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawStaticStrips(vbo, strips, stripLength);
  };
  auto framePlain = [] {
    vegeLayers.fill(false);
    display();
    vegeLayers.fill(true);
  };
  auto terrainEdited = [&] {
    terrainCol[ZEL_BENCH_SIDE / 2][ZEL_BENCH_SIDE / 2].g += 0.001f;
    terrainOnly();
  };
  auto terrainAllEdited = [&] {
    for (grgba& c : terrainCol.cells()) c.b = -c.b;  // the sign flip keeps the values after two frames
    terrainOnly();
  };
  state.counters["static_pixels_off"] = pixelsDifferingFromTerrain(staticStrips);
  state.counters["layerarrays_pixels_off"] = pixelsDifferingFromTerrain(layerArrays);
  const grgba keptColour = terrainCol[ZEL_BENCH_SIDE / 2][ZEL_BENCH_SIDE / 2];
  std::vector<double> frame, plain, terrainMs, editedMs, allEditedMs, layersMs, staticMs;
  for (auto _ : state) {
    frame.push_back(timeMs(display));
    plain.push_back(timeMs(framePlain));
    terrainMs.push_back(timeMs(terrainOnly));
    editedMs.push_back(timeMs(terrainEdited));
    allEditedMs.push_back(timeMs(terrainAllEdited));
    layersMs.push_back(timeMs(layerArrays));
    staticMs.push_back(timeMs(staticStrips));
  }
  glDeleteBuffers(1, &vbo);
  terrainCol[ZEL_BENCH_SIDE / 2][ZEL_BENCH_SIDE / 2] = keptColour;
  const double base = medianMs(staticMs);
  state.counters["frame_ms"] = medianMs(frame);
  state.counters["noplants_ms"] = medianMs(plain);
  state.counters["terrain_ms"] = medianMs(terrainMs);
  state.counters["edited_ms"] = medianMs(editedMs);
  state.counters["alledited_ms"] = medianMs(allEditedMs);
  state.counters["layerarrays_ms"] = medianMs(layersMs);
  state.counters["static_ms"] = base;
  state.counters["frame_ratio"] = medianMs(frame) / base;
  state.counters["terrain_ratio"] = medianMs(terrainMs) / base;
}
BENCHMARK(BM_FrameVsStaticBuffer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(150);

// Each plant kind's display list alone, alternately, in the frame's state
// after the terrain: what every kind adds to a frame.
void BM_PlantLists(benchmark::State& state) {
  if (!setUpScene()) {
    state.SkipWithError("no X display (run under xvfb-run)");
    return;
  }
  // List 0 never exists: it measures the clear and the wait alone.
  static const char* const names[ZEL_VEG_KINDS] = {"empty_ms", "pines_ms", "trees_ms", "lilies_ms", "conifers_ms", ""};
  std::vector<double> ms[ZEL_VEG_KINDS];
  for (auto _ : state)
    for (int k = 0; k <= ZELLIST_CONIFERS; k++)
      ms[k].push_back(timeMs([k] {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glCallList(k);
      }));
  for (int k = 0; k <= ZELLIST_CONIFERS; k++) state.counters[names[k]] = medianMs(ms[k]);
}
BENCHMARK(BM_PlantLists)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

// What the shadow-ray switch adds to every frame: the staleness check that
// decides whether the ray picture must be traced again.
void BM_ShadowRaysStaleCheck(benchmark::State& state) {
  if (!setUpScene()) {
    state.SkipWithError("no X display (run under xvfb-run)");
    return;
  }
  zelComputeShadowRays();
  for (auto _ : state) benchmark::DoNotOptimize(zelShadowRaysStale());
}
BENCHMARK(BM_ShadowRaysStaleCheck)->Unit(benchmark::kMicrosecond);

}  // namespace
