// Cost of one full-detail 3D frame (drawing step 1, 800 x 600) of a generated
// landscape with its plants, beside the same terrain mesh drawn from a static
// vertex buffer in the same run. Run under xvfb-run; every iteration ends with
// glFinish so the renderer's work is counted, not only the submission.
#define GL_GLEXT_PROTOTYPES
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "app/zelgfx_gl.h"
#include "app/zelloop_gl.h"
#include "camera/zelcam.h"
#include "core/zellog.h"
#include "core/zelrng.h"
#include "render/zeldraw_gl.h"
#include "render/zelrays.h"
#include "terrain/zelcolor.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"
#include "terrain/zelgrid.h"
#include "terrain/zelnoise.h"
#include "terrain/zelnormals.h"
#include "terrain/zelpert.h"
#include "terrain/zelshadw.h"
#include "vegetation/zelveg.h"

namespace {

constexpr int W = 800, H = 600;

// Random noise smoothed into rolling land with hills, height colours and
// complete shadows, then the four plant kinds with their built-in counts.
void buildLandscape() {
  seedTerr = 4242;
  zelInitTerrain(1, 1);
  zelTerrainInitRandom();
  zelTerrainInterpolNoise(MAXTERR / 16);
  zelPertMag = 14;
  for (int k = 0; k < 40; k++) {
    int u = rnd(&seedTerr, MAXTERR), v = rnd(&seedTerr, MAXTERR), r = 20 + rnd(&seedTerr, MAXTERR / 4);
    zelTerrainPerturbate(u, v, r, r, k % 5 == 4 ? PERT_VALLEY : PERT_HILL);
  }
  zelComputeTerrainNormals();
  zelTerrainUpdateMinMaxH();
  float range = zelHmax - zelHmin;
  zwater = zelHmin + 0.25f * range;
  zshallows = zwater + 0.05f * range;
  currTColorLayers = 3;
  terrainColorLayers[0] = {zshallows, 0.25f, 0.55f, 0.15f, 1};
  terrainColorLayers[1] = {zelHmin + 0.6f * range, 0.45f, 0.35f, 0.2f, 1};
  terrainColorLayers[2] = {zelHmin + 0.85f * range, 0.95f, 0.95f, 0.95f, 1};
  zelShadowMaxDist = 60;
  zelSetLayerPassages(L_COLOR, 1);
  zelSetLayerPassages(L_SHADOW, 1);
  zelTerrainUpdShadows();
  float hi = zelHmin + 0.6f * range;
  vegetationGrowth[ZELLIST_PINES] = vegetationGrowth[ZELLIST_TREES] = vegetationGrowth[ZELLIST_CONIFERS] = {hi, zshallows};
  zelGenPines(vegMaxPines, vegPineR, vegPineH);
  zelGenTrees(vegMaxTrees, vegTreeH, vegTreeR, vegTreeRec);
  zelGenWLilies(vegMaxLilies, vegLilyH, vegLilyH / 5, vegLilyR, vegLilyR / 2);
  zelGenConifers(vegMaxConifers, vegConifH, vegConifHvar);
}

// Its own window, the start-up state, the landscape, a camera over the whole grid.
void setUpScene() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  if (!glutGet(GLUT_INIT_STATE)) {  // another benchmark of this program may have started GLUT
    int argc = 1;
    char name[] = "zelglbench";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
  }
  glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
  glutInitWindowSize(W, H);
  wMainID = glutCreateWindow("zelglbench");
  glutDisplayFunc([] {});
  std::string discard;
  zelLogCapture(&discard, &discard);
  zelGfxInstallGL();
  zelInitDistribModule();
  buildLandscape();
  skyMat = {0.35f, 0.55f, 0.9f, 1};
  zelInit();
  zelLogCapture(nullptr, nullptr);
  glEnable(GL_LIGHT0);
  glEnable(GL_LIGHT1);
  tprec = 1;
  BzelRedrawLock = true;
  camx = 0, camy = -330, camz = 330;
  pcampos = {camx, camy, camz};
  zelFOV = 160;
  reshape(W, H);
  zelUpdateCamera();
  glLightfv(GL_LIGHT0, GL_POSITION, SunLightPos.data());
  glLightfv(GL_LIGHT1, GL_POSITION, WaterLightPos.data());
}

void BM_Frame3D(benchmark::State& state) {
  setUpScene();
  for (auto _ : state) {
    display();
    glFinish();
  }
}
BENCHMARK(BM_Frame3D)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The same frame with the plant lists switched off: what the plants cost.
void BM_Frame3DWithoutPlants(benchmark::State& state) {
  setUpScene();
  vegeLayers.fill(false);
  for (auto _ : state) {
    display();
    glFinish();
  }
  vegeLayers.fill(true);
}
BENCHMARK(BM_Frame3DWithoutPlants)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The terrain alone, as the frame draws it.
void BM_TerrainOnly(benchmark::State& state) {
  setUpScene();
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    zelDrawTerrain();
    glFinish();
  }
}
BENCHMARK(BM_TerrainOnly)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The same strips with the same four attributes from static buffers: the
// lower bound of what the terrain can cost on this renderer.
void BM_StaticBufferMesh(benchmark::State& state) {
  setUpScene();
  constexpr int M = MAXTERR;
  struct Vertex {
    float t[2], n[3], c[4], p[3];
  };
  std::vector<Vertex> vertices(M * M);
  for (int u = 0; u < M; u++)
    for (int v = 0; v < M; v++) {
      const zelTX& t = terrainTexCoord[u][v];
      const zelv3 &n = terrainNorm[u][v], &p = terrain[u][v];
      const grgba& c = terrainCol[u][v];
      vertices[u * M + v] = {{t.u, t.v}, {n.x, n.y, n.z}, {c.r, c.g, c.b, c.a}, {p.x, p.y, p.z}};
    }
  std::vector<GLuint> indices;
  for (int b = 0, r = 0; b < M - 1; b++, r++)
    for (int u = 0; u < M; u++) {
      GLuint hi = u * M + b + 1, lo = u * M + b;
      indices.push_back(r % 2 == 0 ? hi : lo);
      indices.push_back(r % 2 == 0 ? lo : hi);
    }
  GLuint buffers[2];
  glGenBuffers(2, buffers);
  glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
  glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(Vertex), vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(GLuint), indices.data(), GL_STATIC_DRAW);
  const GLsizei stride = sizeof(Vertex);
  glTexCoordPointer(2, GL_FLOAT, stride, (void*)offsetof(Vertex, t));
  glNormalPointer(GL_FLOAT, stride, (void*)offsetof(Vertex, n));
  glColorPointer(4, GL_FLOAT, stride, (void*)offsetof(Vertex, c));
  glVertexPointer(3, GL_FLOAT, stride, (void*)offsetof(Vertex, p));
  for (GLenum a : {GL_TEXTURE_COORD_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_VERTEX_ARRAY}) glEnableClientState(a);
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (int r = 0; r < M - 1; r++) {
      glCullFace(r % 2 == 0 ? GL_BACK : GL_FRONT);
      glDrawElements(GL_TRIANGLE_STRIP, 2 * M, GL_UNSIGNED_INT, (void*)(sizeof(GLuint) * 2 * M * r));
    }
    glCullFace(GL_BACK);
    glFinish();
  }
  for (GLenum a : {GL_TEXTURE_COORD_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_VERTEX_ARRAY}) glDisableClientState(a);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  glDeleteBuffers(2, buffers);
}
BENCHMARK(BM_StaticBufferMesh)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// What the shadow-ray switch adds to every frame: the staleness check that
// decides whether the ray picture must be traced again.
void BM_ShadowRaysStaleCheck(benchmark::State& state) {
  setUpScene();
  zelComputeShadowRays();
  for (auto _ : state) benchmark::DoNotOptimize(zelShadowRaysStale());
}
BENCHMARK(BM_ShadowRaysStaleCheck)->Unit(benchmark::kMicrosecond);

}  // namespace
