// zelerode: droplet and thermal erosion, their layers, colours and measures
// (see zelerode.h). Depends on the grid layers and settings (zeldef) and the
// random generator (two draws per droplet, nothing else draws).
#include "terrain/zelerode.h"
#include "terrain/zelworld.h"

#include <algorithm>  // max, min
#include <cfloat>
#include <cmath>
#include <condition_variable>  // the tile schedule
#include <mutex>
#include <vector>

#include "core/zellog.h"   // progress lines
#include "core/zelpool.h"  // zelParallelFor
#include "core/zelstop.h"  // safe points between droplets, batches and iterations
#include "core/zelrng.h"

zelErosionState zelErosion;

static const int& M = zelSide;  // the grid side in use
constexpr int ZEL_START_STEPS = 256;  // start positions per cell along each axis

// Clamps to lo..hi; a NaN gives lo (the height-map colours use it).
static double zelClampD(double x, double lo, double hi) {
  if (!(x >= lo)) return lo;
  return x > hi ? hi : x;
}

// The droplet settings of one run. The script reader keeps them in their
// ranges; only the brush radius is bounded here too, as it sizes an array.
struct zelDropParams {
  double inertia, capacity, minSlope, erosion, deposition, evaporation, gravity, speed0, water0;
  double takeLimit;  // the most taken or filled in one step, in height drops of the step
  double spread;     // half width of a deposit's tent, vertices: one world unit, at least one cell
  int lifetime, radius;
  double stepU, stepV;  // index-space direction factors of the world gradient
};

static zelDropParams zelDropSettings() {
  zelDropParams p;
  // The settings are per world unit travelled (the own land's vertex step);
  // a droplet step is one vertex step, h world units.
  const double h = zelCellSpacing();
  auto perStep = [h](double share) { return h == 1 ? share : 1 - std::pow(1 - share, h); };
  p.inertia = h == 1 ? zelDropInertia : std::pow((double)zelDropInertia, h);
  // The capacity is a volume of sediment, held in heights over one vertex's
  // cell (h^2) per height drop of one step (h).
  p.capacity = h == 1 ? zelDropCapacity : zelDropCapacity / (h * h * h);
  p.minSlope = zelDropMinSlope * h;
  p.takeLimit = 1 / (h * h);
  p.spread = std::min(std::max(1.0, 1 / h), (double)ZEL_MAX_DROP_RADIUS);
  p.erosion = perStep(zelDropErosion);
  p.deposition = perStep(zelDropDeposition);
  p.evaporation = perStep(zelDropEvaporation);
  p.gravity = zelDropGravity;
  p.speed0 = zelDropStartSpeed;
  p.water0 = zelDropStartWater;
  p.lifetime = zelDropSteps();
  p.radius = zelDropBrushRadius();
  // Steepest descent in world space, as a move in vertices: the world
  // gradient is (gu / su, gv / sv), and a world step of x is x / s vertices.
  double su = zelSlopeSpacingU(), sv = zelSlopeSpacingV();
  p.stepU = 1 / (su * su);
  p.stepV = 1 / (sv * sv);
  return p;
}

// ---- brush: vertices within the radius, weight falling linearly from r + 1
// at the centre to 1 at distance r ----

static void zelBuildBrush(int r) {
  zelErosionState& e = zelErosion;
  if (r == e.brushRadius) return;
  e.brushRadius = r;
  e.brushTaps = 0;
  double sum = 0;
  for (int du = -r; du <= r; du++)
    for (int dv = -r; dv <= r; dv++) {
      if (du * du + dv * dv > r * r) continue;
      double w = r + 1 - std::sqrt((double)(du * du + dv * dv));
      e.brush[e.brushTaps++] = {du, dv, w};
      sum += w;
    }
  for (int i = 0; i < e.brushTaps; i++) e.brush[i].w /= sum;
}

int zelBrushVertices(int radius) {
  int n = 0;
  for (int du = -radius; du <= radius; du++)
    for (int dv = -radius; dv <= radius; dv++) n += du * du + dv * dv <= radius * radius;
  return n;
}

// ---- height access; every change goes through zelAddHeight ----

static bool zelIsInGrid(int u, int v) { return u >= 0 && v >= 0 && u < M && v < M; }
static bool zelInsideCells(double x, double y) { return x >= 0 && y >= 0 && x < M - 1 && y < M - 1; }

// The droplets work on a dense copy of the heights (a third of the memory of
// the vertex positions, so more of it stays in the cache); zelLoadHeights and
// zelStoreHeights bracket every run, and the store adds the net change of
// each vertex to the sediment layer.
static zelLayer<float>& zelH = terrainScratch;

static void zelLoadHeights() {
  zelParallelFor(M, 16, [](int u0, int u1) {
    for (int u = u0; u < u1; u++)
      for (int v = 0; v < M; v++) zelH[u][v] = terrain[u][v].z;
  });
}

static void zelStoreHeights() {
  zelParallelFor(M, 16, [](int u0, int u1) {
    for (int u = u0; u < u1; u++)
      for (int v = 0; v < M; v++) {
        float& z = terrain[u][v].z;
        terrainSediment[u][v] = (float)(terrainSediment[u][v] + ((double)zelH[u][v] - z));
        z = zelH[u][v];
      }
  });
}

// Adds to one height; returns the change the float height really took.
static double zelAddHeight(int u, int v, double amount) {
  float& z = zelH[u][v];
  float old = z;
  z = (float)(old + amount);
  return (double)z - old;
}

// Bilinear height at (x, y) inside the cells, and its gradient.
static double zelSample(double x, double y, double* gx, double* gy) {
  int i = (int)x, j = (int)y;
  double fx = x - i, fy = y - j;
  double h00 = zelH[i][j], h10 = zelH[i + 1][j];
  double h01 = zelH[i][j + 1], h11 = zelH[i + 1][j + 1];
  *gx = (h10 - h00) * (1 - fy) + (h11 - h01) * fy;
  *gy = (h01 - h00) * (1 - fx) + (h11 - h10) * fx;
  return (h00 * (1 - fx) + h10 * fx) * (1 - fy) + (h01 * (1 - fx) + h11 * fx) * fy;
}

// Bilinear height alone.
static double zelHeightAt(double x, double y) {
  int i = (int)x, j = (int)y;
  double fx = x - i, fy = y - j;
  double h00 = zelH[i][j], h10 = zelH[i + 1][j];
  double h01 = zelH[i][j + 1], h11 = zelH[i + 1][j + 1];
  return (h00 * (1 - fx) + h10 * fx) * (1 - fy) + (h01 * (1 - fx) + h11 * fx) * fy;
}

// Drops an amount on the four corners of the cell of (x, y), bilinearly.
// Wider: a tent of half width r vertices about (x, y), over the vertices in
// the grid (a tent of half width 1 is the bilinear drop above).
static double zelDepositTent(double x, double y, double amount, double r) {
  const int i0 = std::max(0, (int)std::ceil(x - r)), i1 = std::min(M - 1, (int)std::floor(x + r));
  const int j0 = std::max(0, (int)std::ceil(y - r)), j1 = std::min(M - 1, (int)std::floor(y + r));
  auto weight = [r](double d) { return std::max(0.0, 1 - std::fabs(d) / r); };
  double sum = 0;
  for (int i = i0; i <= i1; i++)
    for (int j = j0; j <= j1; j++) sum += weight(x - i) * weight(y - j);
  double done = 0;
  if (sum > 0)
    for (int i = i0; i <= i1; i++)
      for (int j = j0; j <= j1; j++) done += zelAddHeight(i, j, amount * weight(x - i) * weight(y - j) / sum);
  return done;
}

static double zelDepositAt(double x, double y, double amount, double spread) {
  if (spread != 1) return zelDepositTent(x, y, amount, spread);
  int i = (int)x, j = (int)y;
  double fx = x - i, fy = y - j;
  return zelAddHeight(i, j, amount * (1 - fx) * (1 - fy)) + zelAddHeight(i + 1, j, amount * fx * (1 - fy)) +
         zelAddHeight(i, j + 1, amount * (1 - fx) * fy) + zelAddHeight(i + 1, j + 1, amount * fx * fy);
}

// Applies an amount with the brush centred on the vertex nearest (x, y); at
// the border the taps outside are dropped and the others weigh more. With a
// floor, no vertex is taken below it (erosion never digs under the droplet).
// Returns the height change, summed.
static double zelBrushAt(double x, double y, double amount, bool erode, double floor) {
  const zelBrushTap* brush = zelErosion.brush;
  const int taps = zelErosion.brushTaps;
  int cu = (int)(x + 0.5), cv = (int)(y + 0.5), r = zelErosion.brushRadius;
  bool edge = cu < r || cv < r || cu > M - 1 - r || cv > M - 1 - r;
  double scale = 1;
  if (edge) {
    double inside = 0;
    for (int k = 0; k < taps; k++)
      if (zelIsInGrid(cu + brush[k].du, cv + brush[k].dv)) inside += brush[k].w;
    scale = 1 / inside;
  }
  double total = 0;
  for (int k = 0; k < taps; k++) {
    int u = cu + brush[k].du, v = cv + brush[k].dv;
    if (edge && !zelIsInGrid(u, v)) continue;
    double share = amount * brush[k].w * scale;
    if (erode) {
      double room = (double)zelH[u][v] - floor;
      if (room <= 0) continue;
      total += zelAddHeight(u, v, -(share < room ? share : room));
    } else {
      total += zelAddHeight(u, v, share);
    }
  }
  return total;
}

// ---- droplets ----

struct zelDrop {
  double x, y, dx, dy, speed, water, sediment;
};

// One step: move one cell downhill, then erode or deposit at the cell left.
// Returns false when the droplet has left the grid or cannot move.
static bool zelDropStep(zelDrop& d, const zelDropParams& p, zelDropStats& s) {
  terrainFlow[(int)(d.x + 0.5)][(int)(d.y + 0.5)] += 1.0f;
  double gx, gy;
  double h = zelSample(d.x, d.y, &gx, &gy);
  d.dx = d.dx * p.inertia - gx * p.stepU * (1 - p.inertia);
  d.dy = d.dy * p.inertia - gy * p.stepV * (1 - p.inertia);
  double len = std::sqrt(d.dx * d.dx + d.dy * d.dy);
  if (!(len > 1e-12)) return false;  // flat and still: it stays where it is
  double ox = d.x, oy = d.y;
  d.dx /= len, d.dy /= len;
  d.x += d.dx, d.y += d.dy;
  if (!zelInsideCells(d.x, d.y)) {
    s.dropletsOff++;
    s.carriedOff += d.sediment;
    s.waterOff += d.water;
    d.sediment = 0;
    return false;
  }
  double nh = zelHeightAt(d.x, d.y);
  double dh = nh - h;
  double capacity = (-dh > p.minSlope ? -dh : p.minSlope) * d.speed * d.water * p.capacity;
  if (dh > 0 || d.sediment > capacity) {
    const double fill = dh * p.takeLimit;
    double amount = dh > 0 ? (fill < d.sediment ? fill : d.sediment) : (d.sediment - capacity) * p.deposition;
    double done = zelDepositAt(ox, oy, amount, p.spread);
    d.sediment -= done;
    s.deposited += done;
  } else {
    double want = (capacity - d.sediment) * p.erosion;
    const double most = -dh * p.takeLimit;
    double taken = -zelBrushAt(ox, oy, want < most ? want : most, true, nh);
    d.sediment += taken;
    s.eroded += taken;
  }
  double v2 = d.speed * d.speed - dh * p.gravity;
  d.speed = v2 > 0 ? std::sqrt(v2) : 0;
  d.water *= 1 - p.evaporation;
  return true;
}

// False when (x, y) lies outside the grid's cells: no droplet then.
static bool zelRunDroplet(double x, double y, const zelDropParams& p, zelDropStats& s) {
  if (!zelInsideCells(x, y)) return false;
  zelDrop d = {x, y, 0, 0, p.speed0, p.water0, 0};
  s.droplets++;
  s.waterReleased += d.water;
  bool alive = true;
  for (int step = 0; step < p.lifetime && alive; step++) alive = zelDropStep(d, p, s);
  if (d.sediment > 0) {  // its load stays where it ended, spread by the brush
    double done = zelBrushAt(d.x, d.y, d.sediment, false, 0);
    d.sediment -= done;
    s.deposited += done;
  }
  s.residue += d.sediment;
  return true;
}

void zelErosionDroplet(double x, double y) {
  zelDropParams p = zelDropSettings();
  zelBuildBrush(p.radius);
  zelLoadHeights();
  bool ran = zelRunDroplet(x, y, p, zelErosion.lastDropRun);
  zelStoreHeights();
  if (ran) zelDropDensity = (float)(zelDropDensity + 1.0 / zelOwnVerticesOfLand());
}

// World units to whole vertex steps, nearest, within 0..most.
static int zelWorldToSteps(double units, int most) {
  double s = std::nearbyint(zelVerticesOfWorld(units > 0 ? units : 0));
  return s < most ? (int)s : most;
}

int zelDropSteps() { return zelWorldToSteps(zelDropLifetime, ZEL_MAX_DROP_STEPS); }
int zelDropBrushRadius() { return zelWorldToSteps(zelDropRadius, ZEL_MAX_DROP_RADIUS); }

double zelDropWork(long long droplets) { return (double)droplets * zelDropSteps() * zelBrushVertices(zelDropBrushRadius()); }

// Long runs say how far they are, every tenth, on standard output.
struct zelProgress {
  const char* what;
  long long total, next;
  int tenth;
};

static zelProgress zelStartProgress(const char* what, long long total, bool longRun) {
  bool on = longRun && total >= 10;
  return {what, total, on ? total / 10 : total + 1, 1};
}

static void zelStepProgress(zelProgress& pr, long long done) {
  while (done >= pr.next) {
    zelOut("%s: %d%% done.\n", pr.what, 10 * pr.tenth);
    pr.tenth++;
    pr.next = pr.tenth < 10 ? pr.total * pr.tenth / 10 : pr.total + 1;
  }
}

// Start of one droplet in vertices: two draws, u then v, on a 1/256 lattice
// of the program's own grid, so that a seed starts its droplets at the same
// places of the land at every side.
static void zelDrawStart(uint32_t* seed, double* x, double* y) {
  const unsigned span = (unsigned)(zelOwnSide() - 1) * ZEL_START_STEPS;
  const double scale = zelSideScale();
  *x = rnd(seed, span) / (double)ZEL_START_STEPS;
  *y = rnd(seed, span) / (double)ZEL_START_STEPS;
  if (scale != 1) *x *= scale, *y *= scale;
}

constexpr long long ZEL_DROPS_PER_STOP_POINT = 256;
static void zelHydraulicSerial(long long droplets, const zelDropParams& p, zelProgress& pr) {
  for (long long n = 0; n < droplets; n++) {
    // A safe point every ZEL_DROPS_PER_STOP_POINT droplets: each one ends whole.
    if (n % ZEL_DROPS_PER_STOP_POINT == 0 && zelStopPoint((double)n / (double)droplets)) return;
    double x, y;
    zelDrawStart(&seedTerr, &x, &y);
    zelRunDroplet(x, y, p, zelErosion.lastDropRun);
    zelStepProgress(pr, n + 1);
  }
}

// ---- the parallel form: droplets of distant tiles run at once ----
//
// The grid is cut into square tiles whose side is at least twice the reach of
// a droplet (its lifetime in steps of at most one cell, the brush radius and
// the bilinear corner), coloured like a 2 x 2 checkerboard: droplets that start
// in two tiles of one colour never read or write the same vertex. The starts
// are those of the serial form, drawn in the same order in batches; in a batch
// each tile runs its droplets in drawing order, and the tiles run as if colour
// after colour. Each tile keeps its own figures, summed in tile order, so
// neither heights nor figures depend on the thread count.

struct zelDropStart {
  double x, y;  // as drawn, in vertices of this grid
};

// Figures of one tile, a cache line each: tiles running at once never share one.
struct alignas(64) zelTileStats {
  zelDropStats s;
};

static int zelTileSide(const zelDropParams& p) {
  return 2 * (p.lifetime + std::max(p.radius, (int)std::ceil(p.spread)) + 2);
}

static void zelAddStats(zelDropStats& to, const zelDropStats& s) {
  to.droplets += s.droplets, to.dropletsOff += s.dropletsOff;
  to.eroded += s.eroded, to.deposited += s.deposited, to.carriedOff += s.carriedOff;
  to.residue += s.residue, to.waterReleased += s.waterReleased, to.waterOff += s.waterOff;
}

// Draws the starts of a batch as the serial form would, block by block on the
// pool: a block starts from the seed skipped past the draws before it. The
// seed ends past all of them. Also notes the tile of each start (S: the tile
// side, T: tiles along a side).
static void zelDrawStarts(std::vector<zelDropStart>& starts, std::vector<int>& tiles, int S, int T) {
  const uint32_t seed0 = seedTerr;
  zelParallelFor((int)starts.size(), 4096, [&](int a, int b) {
    uint32_t seed = zelRngSkip(seed0, 2 * (uint64_t)a);
    for (int i = a; i < b; i++) {
      double x, y;
      zelDrawStart(&seed, &x, &y);
      starts[i] = {x, y};
      tiles[i] = (int)y / S * T + (int)x / S;
    }
  });
  seedTerr = zelRngSkip(seed0, 2 * (uint64_t)starts.size());
}

// The tiles of one batch, run in an order that gives the colour-by-colour
// result without waiting for a whole colour: a tile may start once those of
// its 8 neighbours that have an earlier colour are done (only neighbours can
// share a vertex). Ready tiles go earliest colour first, then most droplets
// first, so that long tiles do not end a batch alone.
class zelTileSchedule {
 public:
  zelTileSchedule(int T, const std::vector<int>& first) : T_(T), first_(first), waiting_(T * T, 0), left_(T * T) {
    for (int t = 0; t < T * T; t++) {
      forEachNeighbour(t, [&](int n) { waiting_[t] += colour(n) < colour(t); });
      if (waiting_[t] == 0) push(t);
    }
  }

  // Runs ready tiles until every tile is done; any number of threads at once.
  template <class Run>
  void work(const Run& run) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return !ready_.empty() || left_ == 0; });
      if (ready_.empty()) return;
      std::pop_heap(ready_.begin(), ready_.end());
      int t = ready_.back().tile;
      ready_.pop_back();
      lock.unlock();
      run(t);
      lock.lock();
      int freed = 0;
      forEachNeighbour(t, [&](int n) {
        if (colour(n) > colour(t) && --waiting_[n] == 0) push(n), freed++;
      });
      if (--left_ == 0) wake_.notify_all();
      else if (freed > 1) wake_.notify_all();
      else if (freed == 1) wake_.notify_one();
    }
  }

 private:
  struct Ready {
    int colour, droplets, tile;
    bool operator<(const Ready& o) const {  // the heap's top is the greatest
      if (colour != o.colour) return colour > o.colour;
      if (droplets != o.droplets) return droplets < o.droplets;
      return tile > o.tile;
    }
  };
  int colour(int t) const { return (t % T_) % 2 + 2 * ((t / T_) % 2); }
  template <class F>
  void forEachNeighbour(int t, const F& f) const {
    int tx = t % T_, ty = t / T_;
    for (int y = std::max(0, ty - 1); y <= std::min(T_ - 1, ty + 1); y++)
      for (int x = std::max(0, tx - 1); x <= std::min(T_ - 1, tx + 1); x++)
        if (x != tx || y != ty) f(y * T_ + x);
  }
  void push(int t) {
    ready_.push_back({colour(t), first_[t + 1] - first_[t], t});
    std::push_heap(ready_.begin(), ready_.end());
  }

  const int T_;
  const std::vector<int>& first_;  // tile t's droplets: those first[t] .. first[t + 1] - 1
  std::vector<int> waiting_;       // earlier-colour neighbours not yet done
  std::vector<Ready> ready_;       // a heap
  int left_;                       // tiles not yet done
  std::mutex mutex_;
  std::condition_variable wake_;
};

// Colour after colour, the tiles of one colour on the pool: cheap to hand out,
// and even across the threads when each colour has many tiles.
template <class Run>
static void zelRunByColour(int T, const std::vector<int>& first, const Run& run) {
  for (int colour = 0; colour < 4; colour++) {
    std::vector<int> tiles;
    for (int t = 0; t < T * T; t++)
      if ((t % T) % 2 + 2 * ((t / T) % 2) == colour && first[t + 1] > first[t]) tiles.push_back(t);
    zelParallelFor((int)tiles.size(), 1, [&](int a, int b) {
      for (int k = a; k < b; k++) run(tiles[k]);
    });
  }
}

// Colours with at least this many tiles a thread run colour after colour; with
// fewer, waiting for the last tile of each colour would leave threads idle, so
// the tiles follow their neighbours instead (zelTileSchedule; both orders give
// the same bytes).
constexpr int ZEL_TILES_PER_THREAD_BY_COLOUR = 8;

// Runs one batch: starts grouped by tile (stable, so each tile keeps the
// drawing order), then the tiles. Each tile adds its figures to its own
// record of the run.
static void zelRunTiledBatch(const std::vector<zelDropStart>& starts, const std::vector<int>& tiles,
                             const zelDropParams& p, int T, std::vector<zelTileStats>& stats) {
  std::vector<int> first(T * T + 1, 0);
  for (int t : tiles) first[t + 1]++;
  for (int t = 0; t < T * T; t++) first[t + 1] += first[t];
  std::vector<int> fill(first.begin(), first.end() - 1);
  std::vector<zelDropStart> grouped(starts.size());
  for (size_t i = 0; i < starts.size(); i++) grouped[fill[tiles[i]]++] = starts[i];
  auto run = [&](int t) {
    for (int i = first[t]; i < first[t + 1]; i++) zelRunDroplet(grouped[i].x, grouped[i].y, p, stats[t].s);
  };
  const int threads = zelPoolThreads();
  if (T * T / 4 >= ZEL_TILES_PER_THREAD_BY_COLOUR * threads) {
    zelRunByColour(T, first, run);
    return;
  }
  zelTileSchedule schedule(T, first);
  zelParallelFor(threads, 1, [&](int, int) { schedule.work(run); });
}

static void zelHydraulicTiled(long long droplets, const zelDropParams& p, zelProgress& pr) {
  const int S = zelTileSide(p), T = (M - 1 + S - 1) / S;  // tiles along each side, covering the cells
  const long long batch = std::max(1LL, (long long)M * M / 4);
  std::vector<zelDropStart> starts;
  std::vector<int> tiles;
  std::vector<zelTileStats> stats(T * T);
  for (long long done = 0; done < droplets;) {
    if (zelStopPoint((double)done / (double)droplets)) break;  // between two batches
    long long n = std::min(batch, droplets - done);
    starts.resize(n), tiles.resize(n);
    zelDrawStarts(starts, tiles, S, T);
    zelRunTiledBatch(starts, tiles, p, T, stats);
    done += n;
    zelStepProgress(pr, done);
  }
  for (const zelTileStats& s : stats) zelAddStats(zelErosion.lastDropRun, s.s);
}

void zelHydraulicErosion(long long droplets) {
  zelDropParams p = zelDropSettings();
  zelBuildBrush(p.radius);
  zelErosion.lastDropRun = {};
  zelProgress pr = zelStartProgress("Hydraulic Erosion", droplets, zelDropWork(droplets) > ZEL_PROGRESS_DROP_WORK);
  zelLoadHeights();
  if (zelDropParallel) zelHydraulicTiled(droplets, p, pr);
  else zelHydraulicSerial(droplets, p, pr);
  zelStoreHeights();
  if (droplets > 0) zelDropDensity = (float)(zelDropDensity + (double)droplets / zelOwnVerticesOfLand());
}

void zelInitErosionLayers() {
  terrainFlow.clear();
  terrainSediment.clear();
  zelDropDensity = 0;
}

// ---- thermal erosion ----
//
// One iteration in three passes over the rows, each row written by one thread
// only: every vertex works out what it would send to its lower neighbours and
// each row lists its senders; each row collects what its vertices would
// receive from the senders of its own and the two adjacent rows, and how much
// of it they may take; each row collects its vertices' net changes likewise.
// The senders are visited row by row, in the order of a sweep of the whole
// grid, so every sum is formed in the order the sweep forms it and the
// heights do not depend on the thread count.

static const int zelNbU[8] = {1, -1, 0, 0, 1, 1, -1, -1};
static const int zelNbV[8] = {0, 0, 1, -1, 1, -1, 1, -1};
// The directions that lead from row u + d - 1 into row u (d = 0, 1, 2);
// zelTowardRow[d][3] is -1 where there are only two.
static const int zelTowardRow[3][3] = {{0, 4, 5}, {2, 3, -1}, {1, 6, 7}};

// Scratch of one thermal run, sized from the grid side: the heights before
// and after an iteration; what each vertex sends to each of its 8 neighbours
// (left as it was by a vertex that sends nothing), toward which of them it
// slides (bits 0..7) and whether it sends at all (bit 8); per row the
// columns of the vertices with a bit set; the share of what arrives that a
// receiving vertex takes; per row the height moved and whether some vertex
// moved by more than rounding.
struct zelScree {
  int n = 0;
  std::vector<float> h, next;
  std::vector<float> share;  // 8 per vertex
  std::vector<uint16_t> flags, senders;  // senders: n per row, the first senderCount[u] used
  std::vector<int> senderCount;
  std::vector<double> taken, rowMoved;
  std::vector<uint8_t> rowReal;
  void size(int side) {
    n = side;
    size_t cells = (size_t)side * side;
    h.resize(cells), next.resize(cells), share.resize(cells * 8), flags.resize(cells), senders.resize(cells);
    taken.resize(cells), senderCount.resize(side), rowMoved.resize(side), rowReal.resize(side);
  }
  size_t at(int u, int v) const { return (size_t)u * n + v; }
};

constexpr uint16_t ZEL_SCREE_SENDS = 1 << 8;

// What vertex (u, v) would send to each lower neighbour whose drop exceeds the
// talus: half the steepest excess (times the rate) in all, spread in
// proportion to the excesses. Returns its flags.
static uint16_t zelSlideShares(zelScree& sc, int u, int v, const double* limit, double rate) {
  size_t self = sc.at(u, v);
  double z = sc.h[self], excess[8], sum = 0, most = 0;
  bool edge = u == 0 || v == 0 || u == sc.n - 1 || v == sc.n - 1;
  for (int k = 0; k < 8; k++) {
    int uu = u + zelNbU[k], vv = v + zelNbV[k];
    excess[k] = 0;
    if (edge && !zelIsInGrid(uu, vv)) continue;
    // A select, not a branch: a drop within the talus counts as 0, which
    // neither changes the sum nor the steepest.
    double e = z - sc.h[sc.at(uu, vv)] - limit[k];
    e = e <= ZEL_TALUS_EPS ? 0.0 : e;
    excess[k] = e;
    sum += e;
    most = e > most ? e : most;
  }
  uint16_t flags = sum > 0 ? ZEL_SCREE_SENDS : 0;
  if (sum == 0) return sc.flags[self] = flags;
  float* out = &sc.share[self * 8];
  double give = rate * most * 0.5;  // half the steepest excess closes it at rate 1
  for (int k = 0; k < 8; k++) {
    out[k] = 0.0f;
    if (excess[k] <= 0) continue;
    out[k] = (float)(give * excess[k] / sum);
    flags |= (uint16_t)(1 << k);
  }
  return sc.flags[self] = flags;
}

// Calls f(uu, v) for the vertices with a bit set in rows u - 1, u and u + 1, in
// sweep order: those are all that can send to row u.
template <class F>
static void zelEachSenderNear(const zelScree& sc, int u, const F& f) {
  for (int uu = std::max(0, u - 1); uu <= std::min(sc.n - 1, u + 1); uu++) {
    const uint16_t* cols = &sc.senders[sc.at(uu, 0)];
    for (int i = 0; i < sc.senderCount[uu]; i++) f(uu, (int)cols[i]);
  }
}

// Several higher neighbours may send to one vertex in the same iteration:
// what it receives is cut so that it rises at most halfway to the highest of
// them, and each sender keeps the part not taken (mass is conserved). A
// sender never gives more than half its steepest excess, so it stays above
// the lowest vertex it sends to. Sets the share taken of row u's receivers;
// in, top: scratch of one row.
static void zelScreeTaken(zelScree& sc, int u, std::vector<double>& in, std::vector<double>& top) {
  std::fill(in.begin(), in.end(), 0.0);
  std::fill(top.begin(), top.end(), -HUGE_VAL);
  zelEachSenderNear(sc, u, [&](int uu, int vs) {
    size_t from = sc.at(uu, vs);
    double z = sc.h[from];
    for (int k : zelTowardRow[uu - u + 1]) {
      if (k < 0 || !(sc.flags[from] & (1 << k))) continue;
      int v = vs + zelNbV[k];
      in[v] += sc.share[from * 8 + k];
      if (z > top[v]) top[v] = z;
    }
  });
  for (int v = 0; v < sc.n; v++) {
    if (top[v] == -HUGE_VAL) continue;  // nothing arrives: never asked for
    double room = 0.5 * (top[v] - sc.h[sc.at(u, v)]);
    sc.taken[sc.at(u, v)] = in[v] > room ? room / in[v] : 1.0;
  }
}

// The net changes of row u into delta (scratch of one row); returns the
// height row u's vertices send.
static double zelScreeDeltas(const zelScree& sc, int u, std::vector<double>& delta) {
  std::fill(delta.begin(), delta.end(), 0.0);
  double moved = 0;
  zelEachSenderNear(sc, u, [&](int uu, int vs) {
    size_t from = sc.at(uu, vs);
    if (!(sc.flags[from] & ZEL_SCREE_SENDS)) return;
    const float* out = &sc.share[from * 8];
    if (uu != u) {  // a sender above or below: what it passes into row u
      for (int k : zelTowardRow[uu - u + 1])
        if (out[k] != 0.0f) delta[vs + zelNbV[k]] += out[k] * sc.taken[sc.at(u, vs + zelNbV[k])];
      return;
    }
    for (int k = 0; k < 8; k++) {  // a sender of row u: all it sends, and what stays in the row
      if (out[k] == 0.0f) continue;
      int tu = u + zelNbU[k], tv = vs + zelNbV[k];
      double t = out[k] * sc.taken[sc.at(tu, tv)];
      delta[vs] -= t, moved += t;
      if (tu == u) delta[tv] += t;
    }
  });
  return moved;
}

// One pass of an iteration over every row, rows on the pool; each range of
// rows gets its own row of scratch.
template <class F>
static void zelScreeRows(const zelScree& sc, const F& row) {
  zelParallelFor(sc.n, 1, [&](int u0, int u1) {
    std::vector<double> a(sc.n), b(sc.n);
    for (int u = u0; u < u1; u++) row(u, a, b);
  });
}

// One iteration into sc.next; returns the height moved (0: nothing could
// move) and whether some vertex changed by more than float rounding (two
// steps of a float at its height): below that, what moves is noise and the
// land has settled as far as its heights can show.
static double zelScreeStep(zelScree& sc, const double* limit, double rate, bool* real) {
  zelScreeRows(sc, [&](int u, std::vector<double>&, std::vector<double>&) {
    int count = 0;
    for (int v = 0; v < sc.n; v++)
      if (zelSlideShares(sc, u, v, limit, rate) & 0xFF) sc.senders[sc.at(u, count++)] = (uint16_t)v;
    sc.senderCount[u] = count;
  });
  zelScreeRows(sc, [&](int u, std::vector<double>& in, std::vector<double>& top) { zelScreeTaken(sc, u, in, top); });
  zelScreeRows(sc, [&](int u, std::vector<double>& delta, std::vector<double>&) {
    sc.rowMoved[u] = zelScreeDeltas(sc, u, delta);
    bool changed = false;
    for (int v = 0; v < sc.n; v++) {
      size_t self = sc.at(u, v);
      float old = sc.h[self], z = (float)(old + delta[v]);
      sc.next[self] = z;
      double noise = 2 * FLT_EPSILON * std::max(std::fabs((double)old), (double)FLT_MIN);
      if (std::fabs((double)z - old) > noise) changed = true;
    }
    sc.rowReal[u] = changed;
  });
  double moved = 0;
  bool changed = false;
  for (int u = 0; u < sc.n; u++) moved += sc.rowMoved[u], changed = changed || sc.rowReal[u];
  *real = changed;
  return moved;
}

int zelScreeIterations(int own) {
  double n = std::ceil(zelVerticesOfWorld(own) - 1e-9);
  return n < INT32_MAX ? (int)n : INT32_MAX;
}

int zelThermalErosion(int iterations) {
  zelScree sc;
  sc.size(zelGridSide());
  double tanTalus = std::tan(zelTalusAngle * 3.141592653589793 / 180.0);
  double su = zelSlopeSpacingU(), sv = zelSlopeSpacingV(), sd = std::sqrt(su * su + sv * sv);
  const double dist[8] = {su, su, sv, sv, sd, sd, sd, sd};
  double limit[8];
  for (int k = 0; k < 8; k++) limit[k] = tanTalus * dist[k];
  zelThermalStats& run = zelErosion.lastThermalRun;
  run = {};
  bool longRun = (double)iterations * sc.n * sc.n > ZEL_PROGRESS_SCREE_WORK;
  zelProgress pr = zelStartProgress("Thermal Erosion", iterations, longRun);
  for (int u = 0; u < sc.n; u++)
    for (int v = 0; v < sc.n; v++) sc.h[sc.at(u, v)] = terrain[u][v].z;
  for (int it = 0; it < iterations; it++) {
    if (zelStopPoint((double)it / iterations)) break;  // between two whole iterations
    bool real;
    double moved = zelScreeStep(sc, limit, zelThermalRate, &real);
    if (moved == 0) break;
    std::swap(sc.h, sc.next);
    run.iterations++;
    run.moved += moved;
    if (!real) break;
    zelStepProgress(pr, it + 1);
  }
  for (int u = 0; u < sc.n; u++)
    for (int v = 0; v < sc.n; v++) terrain[u][v].z = sc.h[sc.at(u, v)];
  return run.iterations;
}

// ---- colours ----

// 0 at or below lo, 1 at or above hi, linear between; a step at lo when hi <= lo.
static double zelRamp(double x, double lo, double hi) {
  if (!(x > lo)) return 0;
  if (!(hi > lo) || x >= hi) return 1;
  return (x - lo) / (hi - lo);
}

static double zelFlowRamp(int u, int v, double lo, double hi) {
  auto logScale = [](double f) { return std::log(1 + (f > 0 ? f : 0)); };
  return zelRamp(logScale(zelRelativeFlow(u, v)), logScale(lo), logScale(hi));
}

static void zelBlend(grgba& c, double r, double g, double b, double t) {
  if (!(t > 0)) return;
  c.r = (float)(c.r + (r - c.r) * t);
  c.g = (float)(c.g + (g - c.g) * t);
  c.b = (float)(c.b + (b - c.b) * t);
}

double zelRelativeFlow(int u, int v) {
  if (!(zelDropDensity > 0)) return 0;
  // The droplets that passed a vertex are those of a strip one cell wide:
  // per world unit of width, the flow reads the same at every spacing.
  const double h = zelCellSpacing();
  return h == 1 ? terrainFlow[u][v] / (double)zelDropDensity : terrainFlow[u][v] / ((double)zelDropDensity * h);
}

void zelErosionTintWeights(int u, int v, double* flow, double* sediment) {
  const zelErosionColor& f = zelFlowCol;
  const zelErosionColor& s = zelSedimentCol;
  *flow = f.on ? zelFlowRamp(u, v, f.lo, f.hi) : 0.0;
  *sediment = s.on ? zelRamp(terrainSediment[u][v], s.lo, s.hi) : 0.0;
}

void zelErosionTint(grgba& c, int u, int v) {
  double flow, sediment;
  zelErosionTintWeights(u, v, &flow, &sediment);
  zelBlend(c, zelFlowCol.r, zelFlowCol.g, zelFlowCol.b, flow);
  zelBlend(c, zelSedimentCol.r, zelSedimentCol.g, zelSedimentCol.b, sediment);
}

grgba zelErosionMapColor(int u, int v, float grey) {
  double g = 0.15 + 0.6 * zelClampD(grey, 0, 1);
  grgba c = {(float)g, (float)g, (float)g, 1.0f};
  double s = terrainSediment[u][v], top = zelSedimentCol.hi > 0 ? zelSedimentCol.hi : 1.0;
  if (s > 0)
    zelBlend(c, 0.95, 0.8, 0.2, 0.6 * zelRamp(s, 0, top));
  else
    zelBlend(c, 0.75, 0.15, 0.1, 0.6 * zelRamp(-s, 0, top));
  zelBlend(c, 0.1, 0.4, 1.0, zelFlowRamp(u, v, zelFlowCol.lo, zelFlowCol.hi));
  return c;
}

// ---- measures ----

int zelCountPits() {
  int pits = 0;
  for (int u = 1; u < M - 1; u++)
    for (int v = 1; v < M - 1; v++) {
      float z = terrain[u][v].z;
      bool lowest = true;
      for (int n = 0; n < 8 && lowest; n++) lowest = z < terrain[u + zelNbU[n]][v + zelNbV[n]].z;
      pits += lowest;
    }
  return pits;
}

double zelMeanSlopeAngle() {
  double su = 2.0 * (Ustretch != 0 ? std::fabs(zelCellSpacingU()) : 1.0);
  double sv = 2.0 * (Vstretch != 0 ? std::fabs(zelCellSpacingV()) : 1.0);
  double sum = 0;
  for (int u = 1; u < M - 1; u++)
    for (int v = 1; v < M - 1; v++) {
      double gx = ((double)terrain[u + 1][v].z - terrain[u - 1][v].z) / su;
      double gy = ((double)terrain[u][v + 1].z - terrain[u][v - 1].z) / sv;
      sum += std::atan(std::sqrt(gx * gx + gy * gy));
    }
  return sum / ((double)(M - 2) * (M - 2)) * 180.0 / 3.141592653589793;
}
