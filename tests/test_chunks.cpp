// Guards the level of detail of large lands: chunks cover the grid with their
// last row and column, a chunk near the eye is drawn at full detail and a far
// one coarsely, the chosen step never lets a vertex stray more than the pixel
// limit from the drawn surface, flat chunks need no skirts and a skirt reaches
// down past the errors of both chunks of its edge; a chunk is left out only
// when its box, skirts included, lies wholly outside the view volume.
#include "render/zelchunks.h"
#include "render/zelchunks_horizon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/zeltest.h"
#include "terrain/zeldef.h"

namespace {

constexpr int kSide = 513;

// Rolling hills with a finer ripple: every level of every chunk has an error.
float hills(int u, int v) { return 30.0f * std::sin(u / 40.0f) * std::cos(v / 55.0f) + 3.0f * std::sin(u / 7.0f + v / 9.0f); }

class ChunksTest : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    ASSERT_TRUE(zelSetGridSide(kSide));
    zelTestFlatGrid();
  }
  void makeHills() {
    for (int u = 0; u < kSide; u++)
      for (int v = 0; v < kSide; v++) terrain[u][v].z = hills(u, v);
  }
  // An eye 40 units above vertex [u][v], 800 pixels per unit at unit distance.
  static zelLodView eyeAbove(int u, int v) {
    zelLodView view;
    view.eye = {terrain[u][v].x, terrain[u][v].y, 40.0f};
    view.pixelsPerUnit = 800;
    return view;
  }
  zelChunkSet set;
};

// Height at p of the plane through a, b, c (a triangle seen from above).
double planeHeight(zelv3 a, zelv3 b, zelv3 c, double x, double y) {
  const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z, vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
  const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
  return a.z - (nx * (x - a.x) + ny * (y - a.y)) / nz;
}

// Whether (x, y) lies in the triangle a, b, c (edges included).
bool inside(zelv3 a, zelv3 b, zelv3 c, double x, double y) {
  auto side = [](zelv3 p, zelv3 q, double x, double y) { return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x); };
  const double s1 = side(a, b, x, y), s2 = side(b, c, x, y), s3 = side(c, a, x, y);
  return (s1 >= -1e-9 && s2 >= -1e-9 && s3 >= -1e-9) || (s1 <= 1e-9 && s2 <= 1e-9 && s3 <= 1e-9);
}

TEST_F(ChunksTest, ChunksCoverTheGridAndSamplesKeepTheLastVertex) {
  EXPECT_EQ(zelChunkSamples(0, 40, 16), (std::vector<int>{0, 16, 32, 40}));
  EXPECT_EQ(zelChunkSamples(448, 512, 64), (std::vector<int>{448, 512}));
  EXPECT_EQ(zelChunkSamples(0, 1, 64), (std::vector<int>{0, 1}));
  const struct {
    int side, across, lastFirst;
  } cases[] = {{2, 1, 0}, {65, 1, 0}, {66, 2, 64}, {513, 8, 448}, {1025, 16, 960}, {1030, 17, 1024}};
  for (const auto& c : cases) {
    SCOPED_TRACE("side " + std::to_string(c.side));
    ASSERT_TRUE(zelSetGridSide(c.side));
    zelCutChunks(&set, c.side);
    EXPECT_EQ(set.across, c.across);
    const zelChunk& last = set.chunks.back();
    EXPECT_EQ(last.u0, c.lastFirst);
    EXPECT_EQ(last.u1, c.side - 1);
    EXPECT_EQ(last.v1, c.side - 1);
  }
}

TEST_F(ChunksTest, NearChunksGetFullDetailFarOnesACoarseStep) {
  makeHills();
  zelCutChunks(&set, kSide);
  zelSelectChunkSteps(&set, eyeAbove(10, 10), ZEL_LOD_PIXEL_ERROR);
  EXPECT_EQ(set.chunks.front().step, 1) << "the chunk under the eye";
  EXPECT_GE(set.chunks.back().step, 4) << "the chunk in the far corner";
  // Farther never means finer along the diagonal.
  for (int k = 1; k < set.across; k++)
    EXPECT_GE(set.chunks[k * set.across + k].step, set.chunks[(k - 1) * set.across + k - 1].step) << k;
}

TEST_F(ChunksTest, EveryVertexStaysWithinThePixelLimitOfTheDrawnSurface) {
  makeHills();
  zelCutChunks(&set, kSide);
  const zelLodView view = eyeAbove(100, 300);
  zelSelectChunkSteps(&set, view, ZEL_LOD_PIXEL_ERROR);
  double worst = 0;
  int coarse = 0;
  for (const zelChunk& c : set.chunks) {
    coarse += c.step > 1;
    const std::vector<int> su = zelChunkSamples(c.u0, c.u1, c.step), sv = zelChunkSamples(c.v0, c.v1, c.step);
    for (size_t i = 0; i + 1 < su.size(); i++)
      for (size_t j = 0; j + 1 < sv.size(); j++) {
        const zelv3 a = terrain[su[i]][sv[j]], b = terrain[su[i]][sv[j + 1]];
        const zelv3 d = terrain[su[i + 1]][sv[j]], e = terrain[su[i + 1]][sv[j + 1]];
        for (int u = su[i]; u <= su[i + 1]; u++)
          for (int v = sv[j]; v <= sv[j + 1]; v++) {
            const zelv3 p = terrain[u][v];
            const double z = inside(b, a, e, p.x, p.y) ? planeHeight(b, a, e, p.x, p.y) : planeHeight(e, a, d, p.x, p.y);
            const double dist = std::sqrt(std::pow(p.x - view.eye.x, 2) + std::pow(p.y - view.eye.y, 2) + std::pow(p.z - view.eye.z, 2));
            worst = std::max(worst, std::fabs(p.z - z) * view.pixelsPerUnit / dist);
          }
      }
  }
  EXPECT_LE(worst, ZEL_LOD_PIXEL_ERROR * 1.001);
  EXPECT_GT(coarse, static_cast<int>(set.chunks.size()) / 2) << "most of the land should be drawn coarser";
}

TEST_F(ChunksTest, FlatChunksAreCoarsestWithoutSkirtsAndSkirtsSpanBothErrors) {
  zelCutChunks(&set, kSide);
  zelSelectChunkSteps(&set, eyeAbove(0, 0), ZEL_LOD_PIXEL_ERROR);
  for (const zelChunk& c : set.chunks) {
    EXPECT_EQ(c.step, ZEL_CHUNK_QUADS);
    EXPECT_EQ(c.skirt, 0.0f);
  }
  makeHills();
  zelCutChunks(&set, kSide);
  zelSelectChunkSteps(&set, eyeAbove(0, 0), ZEL_LOD_PIXEL_ERROR);
  const int n = set.across;
  auto stepError = [](const zelChunk& c) {
    int k = 0;
    while ((1 << k) < c.step) k++;
    return c.error[k];
  };
  for (int cu = 0; cu + 1 < n; cu++)
    for (int cv = 0; cv < n; cv++) {
      const zelChunk& a = set.chunks[cu * n + cv];
      const zelChunk& b = set.chunks[(cu + 1) * n + cv];
      EXPECT_GE(a.skirt, stepError(a) + stepError(b));
      EXPECT_GE(b.skirt, stepError(a) + stepError(b));
    }
}

// The round checks each chunk's positions by a hash: an edit of one vertex,
// however small, and at a vertex no coarse step draws, is measured within it.
TEST_F(ChunksTest, AnEditReachesTheMeasuresWithinOneRound) {
  zelCutChunks(&set, kSide);
  const int frames = (static_cast<int>(set.chunks.size()) + ZEL_CHUNK_CHECKS_PER_FRAME - 1) / ZEL_CHUNK_CHECKS_PER_FRAME;
  const int e = kSide - 10;  // in the last chunk, on no even row or column
  const struct {
    const char* what;
    void (*edit)(zelv3* p);
  } edits[] = {
      {"a spike", [](zelv3* p) { p->z = 50; }},
      {"one ulp higher", [](zelv3* p) { p->z = std::nextafter(p->z, 1.0f); }},
      {"moved sideways", [](zelv3* p) { p->x += 3; }},
  };
  for (const auto& c : edits) {
    SCOPED_TRACE(c.what);
    zelTestFlatGrid();
    zelCutChunks(&set, kSide);
    const zelChunk before = set.chunks.back();
    c.edit(&terrain[e][e]);
    for (int f = 0; f < frames; f++) zelRemeasureSomeChunks(&set);
    // Measured anew: the kept hash is that of the edited positions.
    EXPECT_NE(set.chunks.back().shapeHash, before.shapeHash);
    EXPECT_EQ(set.chunks.back().shapeHash, zelChunkShapeHash(set.chunks.back()));
    if (terrain[e][e].z == 50) {
      EXPECT_EQ(set.chunks.back().hi.z, 50.0f);
      EXPECT_GT(set.chunks.back().error[1], 0.0f);
      zelSelectChunkSteps(&set, eyeAbove(e, e), ZEL_LOD_PIXEL_ERROR);
      EXPECT_EQ(set.chunks.back().step, 1);
    }
  }
}

// The view volume of an orthographic box -10..10 in x and y, -5..5 in z
// (clip = the point scaled by 1/10, 1/10, -1/5): a chunk box of 0..4 in x and
// y moved about; the skirt hangs 3 below its box.
TEST_F(ChunksTest, AChunkIsOutOfViewOnlyWhenItsBoxAndSkirtLieBeyondOneFace) {
  zelLodView view;
  view.hasClip = true;
  view.clip[0] = 0.1, view.clip[5] = 0.1, view.clip[10] = -0.2, view.clip[15] = 1;
  struct Case {
    float x, y, zlo, zhi;
    bool visible;
  };
  const Case cases[] = {
      {0, 0, 0, 1, true},      // inside
      {8, 8, 0, 1, true},      // straddles two faces
      {10, 0, 0, 1, true},     // touches the face x = 10
      {10.5f, 0, 0, 1, false}, // beyond x = 10
      {-14.5f, 0, 0, 1, false},
      {0, 10.5f, 0, 1, false},
      {0, -14.5f, 0, 1, false},
      {0, 0, 5.5f, 6, false},  // above the top
      {0, 0, 7, 9, true},      // above, but its skirt hangs 3 down into view
      {0, 0, -9, -8.5f, false},
  };
  for (const Case& c : cases) {
    zelChunk chunk;
    chunk.lo = {c.x, c.y, c.zlo};
    chunk.hi = {c.x + 4, c.y + 4, c.zhi};
    chunk.skirt = c.zlo == 7 ? 3.0f : 0.0f;
    EXPECT_EQ(zelChunkInView(chunk, view), c.visible) << c.x << "," << c.y << "," << c.zlo;
  }
  view.hasClip = false;  // no view volume given: everything is in view
  zelChunk far;
  far.lo = far.hi = {1e6f, 1e6f, 1e6f};
  EXPECT_TRUE(zelChunkInView(far, view));
}

// Height along a chunk edge as the chunk draws it: straight between the
// samples its step keeps.
double edgeHeight(const std::vector<int>& samples, int u, int v, bool alongU) {
  size_t k = 0;
  while (k + 2 < samples.size() && samples[k + 1] < (alongU ? u : v)) k++;
  const int a = samples[k], b = samples[k + 1], at = alongU ? u : v;
  const double za = alongU ? terrain[a][v].z : terrain[u][a].z, zb = alongU ? terrain[b][v].z : terrain[u][b].z;
  return za + (zb - za) * (at - a) / (b - a);
}

// Along every edge between two chunks, at every grid vertex of it, the two
// drawn edges are apart by no more than the skirt each hangs there; chunks
// at the same step draw the same edge and hang none there.
TEST_F(ChunksTest, EachEdgeSkirtSpansTheGapBetweenTheTwoDrawnEdges) {
  makeHills();
  zelCutChunks(&set, kSide);
  zelSelectChunkSteps(&set, eyeAbove(100, 120), ZEL_LOD_PIXEL_ERROR * 4);
  const int n = set.across;
  int differing = 0, same = 0;
  for (int cu = 0; cu < n; cu++)
    for (int cv = 0; cv < n; cv++) {
      const zelChunk& a = set.chunks[cu * n + cv];
      if (cu + 1 < n) {  // a's u1 edge is b's u0 edge, along v
        const zelChunk& b = set.chunks[(cu + 1) * n + cv];
        const std::vector<int> sa = zelChunkSamples(a.v0, a.v1, a.step), sb = zelChunkSamples(b.v0, b.v1, b.step);
        for (int v = a.v0; v <= a.v1; v++) {
          const double gap = std::fabs(edgeHeight(sa, a.u1, v, false) - edgeHeight(sb, a.u1, v, false));
          ASSERT_LE(gap, a.edgeSkirt[1] + 1e-4) << cu << "," << cv << " v " << v;
          ASSERT_LE(gap, b.edgeSkirt[0] + 1e-4) << cu << "," << cv << " v " << v;
        }
        if (a.step == b.step) {
          EXPECT_EQ(a.edgeSkirt[1], 0.0f);
          EXPECT_EQ(b.edgeSkirt[0], 0.0f);
          same++;
        } else {
          differing++;
        }
      }
      if (cv + 1 < n) {  // a's v1 edge is b's v0 edge, along u
        const zelChunk& b = set.chunks[cu * n + cv + 1];
        const std::vector<int> sa = zelChunkSamples(a.u0, a.u1, a.step), sb = zelChunkSamples(b.u0, b.u1, b.step);
        for (int u = a.u0; u <= a.u1; u++) {
          const double gap = std::fabs(edgeHeight(sa, u, a.v1, true) - edgeHeight(sb, u, a.v1, true));
          ASSERT_LE(gap, a.edgeSkirt[3] + 1e-4) << cu << "," << cv << " u " << u;
          ASSERT_LE(gap, b.edgeSkirt[2] + 1e-4) << cu << "," << cv << " u " << u;
        }
      }
      if (cu == 0) {
        EXPECT_EQ(a.edgeSkirt[0], 0.0f);  // the land's border
      }
      if (cv == n - 1) {
        EXPECT_EQ(a.edgeSkirt[3], 0.0f);
      }
    }
  EXPECT_GT(differing, 0);
  EXPECT_GT(same, 0);
}

// The near clipping distance of a standard perspective (near face 2 away,
// corners at 2 x (1, 1, 1)), of the viewer's own projection (the near face 1
// away, a narrow view) and of an orthographic one (none: rays are parallel).
TEST_F(ChunksTest, TheNearClipDistanceIsThatOfTheFarthestNearCorner) {
  zelLodView view;
  view.hasClip = true;
  const double n = 2, f = 100;
  view.clip[0] = 1, view.clip[5] = 1, view.clip[10] = (f + n) / (n - f), view.clip[11] = -1, view.clip[14] = 2 * f * n / (n - f);
  EXPECT_NEAR(zelNearClipDistance(view), 2 * std::sqrt(3.0), 1e-9);
  const double o = 0.1, r = o * 800 / 600, fov = 1 / std::tan(10 * 3.14159265358979 / 180);
  zelLodView own;
  own.hasClip = true;
  own.clip[0] = fov / r, own.clip[5] = fov / o, own.clip[11] = -1, own.clip[14] = -1;
  EXPECT_NEAR(zelNearClipDistance(own), std::sqrt(1 + std::pow(r / fov, 2) + std::pow(o / fov, 2)), 1e-9);
  own.perspective = false;
  EXPECT_EQ(zelNearClipDistance(own), HUGE_VAL);
  view.hasClip = false;
  EXPECT_EQ(zelNearClipDistance(view), HUGE_VAL);
}

TEST_F(ChunksTest, HidingNeedsTheEyeOverTheLandAndClearOfIt) {
  makeHills();
  zelCutChunks(&set, kSide);
  zelSelectChunkSteps(&set, eyeAbove(100, 100), ZEL_LOD_PIXEL_ERROR);
  const zelv3 p = terrain[100][100];
  const struct {
    zelv3 eye;
    double nearDistance;
    bool clear;
  } cases[] = {
      {{p.x, p.y, p.z + 20}, 1, true},   {{p.x, p.y, p.z + 20}, 25, false},  // near clipping reaches the land
      {{p.x, p.y, p.z + 0.5f}, 1, false}, {{p.x, p.y, p.z - 3}, 1, false},   // under the land
      {{-1000, p.y, 500}, 1, false},                                         // off the land
      {{p.x, p.y, p.z + 20}, HUGE_VAL, false},
  };
  for (const auto& c : cases) EXPECT_EQ(zelEyeClearOfLand(set, c.eye, c.nearDistance), c.clear) << c.eye.z - p.z << " " << c.nearDistance;
}

// Land height under (x, y), bilinear between the grid vertices.
double landAt(double x, double y) {
  const double fu = x + kSide / 2, fv = y + kSide / 2;
  const int u = std::clamp(static_cast<int>(fu), 0, kSide - 2), v = std::clamp(static_cast<int>(fv), 0, kSide - 2);
  const double a = fu - u, b = fv - v;
  return (1 - a) * ((1 - b) * terrain[u][v].z + b * terrain[u][v + 1].z) + a * ((1 - b) * terrain[u + 1][v].z + b * terrain[u + 1][v + 1].z);
}

// Every vertex of every chunk taken as hidden lies behind land: the ray from
// the eye to it runs under the land, by a margin, somewhere before it. The
// crest of the second ridge peeks over the first: its chunks must stay.
TEST_F(ChunksTest, AChunkIsHiddenOnlyWhenLandLiesBeforeEveryVertexOfIt) {
  for (int u = 0; u < kSide; u++)
    for (int v = 0; v < kSide; v++)  // a ridge, and a higher one behind it whose crest shows over it
      terrain[u][v].z = hills(u, v) + 90.0f * std::exp(-std::pow((u - 250) / 25.0f, 2)) +
                        150.0f * std::exp(-std::pow((u - 400) / 12.0f, 2));
  zelCutChunks(&set, kSide);
  zelHorizon horizon;
  int hidden = 0, looks = 0;
  for (const int eu : {60, 120, 180, 330, 450})
    for (const float above : {4.0f, 15.0f, 40.0f}) {
      const zelv3 p = terrain[eu][256];
      zelLodView view = eyeAbove(eu, 256);
      view.eye.z = p.z + above;
      zelSelectChunkSteps(&set, view, ZEL_LOD_PIXEL_ERROR);
      hidden += zelHideChunksBehindLand(&set, &horizon, view.eye, 1.0);
      looks++;
      for (const zelChunk& c : set.chunks) {
        if (c.visible) continue;
        for (int u = c.u0; u <= c.u1; u += 2)
          for (int v = c.v0; v <= c.v1; v += 2) {
            const zelv3 q = terrain[u][v], e = view.eye;
            bool behind = false;
            for (double t = 0.02; t < 0.98 && !behind; t += 0.002)
              behind = e.z + t * (q.z - e.z) < landAt(e.x + t * (q.x - e.x), e.y + t * (q.y - e.y)) - 0.05;
            ASSERT_TRUE(behind) << "vertex " << u << "," << v << " seen from " << eu << " at " << above;
          }
      }
    }
  EXPECT_GT(hidden, looks * 4) << "the ridge and the hills hide much of the land";
}

}  // namespace
