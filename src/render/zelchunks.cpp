// zelchunks: chunk measures and step choice (see zelchunks.h).
#include "render/zelchunks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/zelpool.h"
#include "terrain/zeldef.h"

std::vector<int> zelChunkSamples(int first, int last, int step) {
  std::vector<int> s;
  for (int i = first; i < last; i += step) s.push_back(i);
  s.push_back(last);
  return s;
}

// Height of the surface drawn through the samples at [u][v]: each cell is cut
// along its diagonal from (ua, va) to (ub, vb), as the drawing cuts it.
static float zelDrawnHeight(int ua, int ub, int va, int vb, int u, int v) {
  const float fu = static_cast<float>(u - ua) / static_cast<float>(ub - ua);
  const float fv = static_cast<float>(v - va) / static_cast<float>(vb - va);
  const float z00 = terrain[ua][va].z, z01 = terrain[ua][vb].z;
  const float z10 = terrain[ub][va].z, z11 = terrain[ub][vb].z;
  if (fv >= fu) return z00 + fv * (z01 - z00) + fu * (z11 - z01);
  return z00 + fu * (z10 - z00) + fv * (z11 - z10);
}

// Largest vertical distance between the chunk's vertices and its surface at a step.
static float zelLevelError(const zelChunk& c, int step) {
  const std::vector<int> su = zelChunkSamples(c.u0, c.u1, step), sv = zelChunkSamples(c.v0, c.v1, step);
  float worst = 0;
  for (size_t i = 0; i + 1 < su.size(); i++)
    for (size_t j = 0; j + 1 < sv.size(); j++)
      for (int u = su[i]; u <= su[i + 1]; u++)
        for (int v = sv[j]; v <= sv[j + 1]; v++)
          worst = std::max(worst, std::fabs(terrain[u][v].z - zelDrawnHeight(su[i], su[i + 1], sv[j], sv[j + 1], u, v)));
  return worst;
}

// The x and y of a vertex as one word, z as another.
static inline void zelPositionWords(const zelv3& p, uint64_t* xy, uint64_t* z) {
  uint32_t w[3];
  std::memcpy(w, &p, sizeof w);
  *xy = static_cast<uint64_t>(w[0]) | static_cast<uint64_t>(w[1]) << 32;
  *z = w[2];
}

uint64_t zelChunkShapeHash(const zelChunk& c) {
  // Polynomial lanes modulo 2^64 with odd multipliers: changing any one word
  // changes its lane, so no single edit goes unseen. Four lanes (x and y as
  // one word, z, for even and odd columns) keep the multiplier busy.
  uint64_t xy0 = 1, xy1 = 2, z0 = 3, z1 = 4;
  constexpr uint64_t KXY = 0x9E3779B97F4A7C15ull, KZ = 0xC2B2AE3D27D4EB4Full;
  for (int u = c.u0; u <= c.u1; u++) {
    const zelv3* row = &terrain[u][0];
    int v = c.v0;
    for (; v + 1 <= c.v1; v += 2) {
      uint64_t a, b, p, q;
      zelPositionWords(row[v], &a, &b);
      zelPositionWords(row[v + 1], &p, &q);
      xy0 = (xy0 + a) * KXY, z0 = (z0 + b) * KZ;
      xy1 = (xy1 + p) * KXY, z1 = (z1 + q) * KZ;
    }
    if (v <= c.v1) {
      uint64_t a, b;
      zelPositionWords(row[v], &a, &b);
      xy0 = (xy0 + a) * KXY, z0 = (z0 + b) * KZ;
    }
  }
  return xy0 ^ (xy1 << 1 | xy1 >> 63) ^ (z0 << 2 | z0 >> 62) ^ (z1 << 3 | z1 >> 61);
}

void zelMeasureChunk(zelChunk* c) {
  c->shapeHash = zelChunkShapeHash(*c);
  c->lo = c->hi = terrain[c->u0][c->v0];
  for (auto& row : c->cellLo)
    for (float& z : row) z = HUGE_VALF;
  for (int u = c->u0; u <= c->u1; u++)
    for (int v = c->v0; v <= c->v1; v++) {
      const zelv3 p = terrain[u][v];
      c->lo = {std::min(c->lo.x, p.x), std::min(c->lo.y, p.y), std::min(c->lo.z, p.z)};
      c->hi = {std::max(c->hi.x, p.x), std::max(c->hi.y, p.y), std::max(c->hi.z, p.z)};
      // A vertex on a cell boundary belongs to the cells on both sides.
      const int du = u - c->u0, dv = v - c->v0;
      for (int i = std::max(0, (du - 1) / ZEL_CHUNK_CELL); i <= std::min(3, du / ZEL_CHUNK_CELL); i++)
        for (int j = std::max(0, (dv - 1) / ZEL_CHUNK_CELL); j <= std::min(3, dv / ZEL_CHUNK_CELL); j++)
          c->cellLo[i][j] = std::min(c->cellLo[i][j], p.z);
    }
  for (auto& row : c->cellLo)
    for (float& z : row)
      if (z == HUGE_VALF) z = c->lo.z;
  c->error[0] = 0;
  // A coarser step never draws closer to the land than a finer one claims.
  for (int k = 1; k < ZEL_CHUNK_LEVELS; k++) c->error[k] = std::max(c->error[k - 1], zelLevelError(*c, 1 << k));
}

void zelCutChunks(zelChunkSet* set, int side) {
  set->side = side;
  set->across = (side - 2) / ZEL_CHUNK_QUADS + 1;
  set->chunks.assign(static_cast<size_t>(set->across) * set->across, zelChunk{});
  set->cursor = 0;
  for (int cu = 0; cu < set->across; cu++)
    for (int cv = 0; cv < set->across; cv++) {
      zelChunk& c = set->chunks[static_cast<size_t>(cu) * set->across + cv];
      c.u0 = cu * ZEL_CHUNK_QUADS;
      c.u1 = std::min(c.u0 + ZEL_CHUNK_QUADS, side - 1);
      c.v0 = cv * ZEL_CHUNK_QUADS;
      c.v1 = std::min(c.v0 + ZEL_CHUNK_QUADS, side - 1);
    }
  zelParallelFor(static_cast<int>(set->chunks.size()), 1, [set](int begin, int end) {
    for (int i = begin; i < end; i++) zelMeasureChunk(&set->chunks[i]);
  });
}

void zelRemeasureSomeChunks(zelChunkSet* set) {
  const int n = static_cast<int>(set->chunks.size());
  if (n == 0) return;
  const int count = std::min(ZEL_CHUNK_CHECKS_PER_FRAME, n), first = set->cursor;
  zelParallelFor(count, 8, [set, first, n](int begin, int end) {
    for (int k = begin; k < end; k++) {
      zelChunk& c = set->chunks[(first + k) % n];
      if (zelChunkShapeHash(c) != c.shapeHash) zelMeasureChunk(&c);
    }
  });
  set->cursor = (first + count) % n;
}

// Distance from the eye to the nearest point of the chunk's box.
static double zelBoxDistance(const zelChunk& c, zelv3 e) {
  const double dx = std::max({static_cast<double>(c.lo.x) - e.x, 0.0, static_cast<double>(e.x) - c.hi.x});
  const double dy = std::max({static_cast<double>(c.lo.y) - e.y, 0.0, static_cast<double>(e.y) - c.hi.y});
  const double dz = std::max({static_cast<double>(c.lo.z) - e.z, 0.0, static_cast<double>(e.z) - c.hi.z});
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The level of a step (a power of two <= 64): step = 2^level.
static int zelStepLevel(int step) {
  int k = 0;
  while (k + 1 < ZEL_CHUNK_LEVELS && (1 << k) < step) k++;
  return k;
}

// Pixels a land unit of error covers at the chunk: the same for all its levels.
static double zelChunkPixelScale(const zelChunk& c, const zelLodView& view) {
  if (!view.perspective) return view.pixelsPerUnit;
  const double d = zelBoxDistance(c, view.eye);
  return d > 0 ? view.pixelsPerUnit / d : HUGE_VAL;
}

double zelChunkPixelError(const zelChunk& c, int step, const zelLodView& view) {
  const double err = c.error[zelStepLevel(step)];
  return err == 0 ? 0 : err * zelChunkPixelScale(c, view);
}

int zelChunkStep(const zelChunk& c, const zelLodView& view, double pixelLimit) {
  const double scale = zelChunkPixelScale(c, view);
  int k = 0;
  while (k + 1 < ZEL_CHUNK_LEVELS && (c.error[k + 1] == 0 || c.error[k + 1] * scale <= pixelLimit)) k++;
  return 1 << k;
}

static float zelStepError(const zelChunk& c) { return c.error[zelStepLevel(c.step)]; }

// Skirt depths and visibility of one chunk from its own step and its neighbours'.
static void zelChooseSkirts(zelChunkSet* set, int cu, int cv, const zelLodView& view) {
  const int n = set->across;
  zelChunk& c = set->chunks[static_cast<size_t>(cu) * n + cv];
  const zelChunk* across[4] = {cu > 0 ? &set->chunks[static_cast<size_t>(cu - 1) * n + cv] : nullptr,
                               cu + 1 < n ? &set->chunks[static_cast<size_t>(cu + 1) * n + cv] : nullptr,
                               cv > 0 ? &set->chunks[static_cast<size_t>(cu) * n + cv - 1] : nullptr,
                               cv + 1 < n ? &set->chunks[static_cast<size_t>(cu) * n + cv + 1] : nullptr};
  float nb = 0;
  for (int e = 0; e < 4; e++) {
    if (!across[e]) {
      c.edgeSkirt[e] = 0;
      continue;
    }
    const float theirs = zelStepError(*across[e]);
    nb = std::max(nb, theirs);
    // The two edges lie within their errors of the land, so their gap within the sum.
    c.edgeSkirt[e] = across[e]->step == c.step ? 0.0f : zelStepError(c) + theirs;
  }
  c.skirt = zelStepError(c) + nb;
  c.visible = zelChunkInView(c, view);
}

// Each chunk's choice reads only the chunk (steps) or the steps of its
// neighbours (skirts), so both rounds may run on the worker pool; up to 4096
// chunks (a 4097 land) one thread is quicker than waking the others.
void zelSelectChunkSteps(zelChunkSet* set, const zelLodView& view, double pixelLimit) {
  const int count = static_cast<int>(set->chunks.size());
  zelParallelFor(count, 4096, [&](int begin, int end) {
    for (int i = begin; i < end; i++) set->chunks[i].step = zelChunkStep(set->chunks[i], view, pixelLimit);
  });
  const int n = set->across;
  zelParallelFor(count, 4096, [&](int begin, int end) {
    for (int i = begin; i < end; i++) zelChooseSkirts(set, i / n, i % n, view);
  });
}

// Clip coordinates are linear in the point, so a box lies wholly outside a
// face w +- x >= 0 (or y, z) when its eight corners all do; GL clips against
// exactly these faces, so such a chunk draws nothing.
bool zelChunkInView(const zelChunk& c, const zelLodView& view) {
  if (!view.hasClip) return true;
  const double* m = view.clip;
  const double xs[2] = {c.lo.x, c.hi.x}, ys[2] = {c.lo.y, c.hi.y};
  const double zs[2] = {static_cast<double>(c.lo.z) - c.skirt, c.hi.z};
  double corner[8][4];
  for (int k = 0; k < 8; k++) {
    const double x = xs[k & 1], y = ys[(k >> 1) & 1], z = zs[k >> 2];
    for (int r = 0; r < 4; r++) corner[k][r] = m[r] * x + m[4 + r] * y + m[8 + r] * z + m[12 + r];
  }
  for (int axis = 0; axis < 3; axis++)
    for (double sign : {1.0, -1.0}) {
      bool allOut = true;
      for (int k = 0; k < 8 && allOut; k++) allOut = corner[k][3] + sign * corner[k][axis] < 0;
      if (allOut) return false;
    }
  return true;
}
