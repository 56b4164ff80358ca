// Gradient noise and stream-power rivers:
//  - BM_NaturalWarpedNoise: eight octaves of warped fBm over the whole grid at
//    400 and 1025, against a plain pass over a grid of the same side in the
//    same run (one read and one write of every height);
//  - BM_NaturalStreamPower: 100 steps of uplift, stream power with deposition
//    and creep on a noise land at 400, 1025 and 2049 (the flood only where the
//    land has pits), in nanoseconds per vertex and step on one thread, on 15
//    threads and in a plain serial implementation of the same step written
//    here (a full priority flood every step), with the ratios, all in one
//    row, so the figures read the same on a fast or a busy machine.
// Run: build/bench/zelbench --benchmark_filter=Natural
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <queue>
#include <utility>
#include <vector>

#include "core/zelpool.h"
#include "terrain/zelgnoise.h"
#include "terrain/zelrivers.h"
#include "zelbench_threads.h"  // zelBenchMedian, zelBenchSeconds

namespace {

const zelNoiseParams kWarped = {ZEL_NOISE_FBM, 8, 0.5, 2.0, 0.5, 0.08, 0.4};

// Median time of a plain pass over side x side heights.
double plainPassSeconds(int side) {
  std::vector<float> z((size_t)side * side, 1.0f);
  std::vector<double> t;
  for (int k = 0; k < 15; k++)
    t.push_back(zelBenchSeconds([&] {
      for (float& h : z) h = h * 0.999f + 0.001f;
      benchmark::DoNotOptimize(z.data());
    }));
  return zelBenchMedian(t);
}

void reportAgainstPlainPass(benchmark::State& state, int side, double seconds, int passes) {
  double plain = plainPassSeconds(side);
  state.counters["ms"] = seconds * 1e3;
  state.counters["plain_pass_ms"] = plain * 1e3;
  state.counters["ratio_to_plain_pass"] = plain > 0 ? seconds / plain : 0;
  state.counters["per_vertex_ns"] = seconds / passes / ((double)side * side) * 1e9;
}

void BM_NaturalWarpedNoise(benchmark::State& state) {
  const int side = (int)state.range(0);
  std::vector<float> z((size_t)side * side);
  std::vector<double> t;
  for (auto _ : state) {
    double s = zelBenchSeconds([&] { zelNoiseFill(z.data(), side, 0, 0, 1, 20, kWarped, 12345); });
    t.push_back(s);
    state.SetIterationTime(s);
  }
  reportAgainstPlainPass(state, side, zelBenchMedian(t), 1);
}
BENCHMARK(BM_NaturalWarpedNoise)->Arg(400)->Arg(1025)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- a plain serial implementation of the same step, for the ratio ----
// A full priority flood (std::priority_queue) every step, steepest-descent
// receivers on the filled surface, the stack by a depth-first walk from every
// outlet, the areas, the implicit stream-power update with deposition (the
// same two passes) and the same creep; no pool, no shortcuts.
struct PlainRivers {
  int side;
  std::vector<float> filled;
  std::vector<int> receiver, order, stack;
  std::vector<float> area;
  std::vector<double> c, e, F, P, Q;

  void flood(const float* z) {
    const int n = side * side;
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    std::vector<char> seen(n, 0);
    filled.assign(z, z + n);
    for (int i = 0; i < n; i++) {
      int u = i / side, v = i % side;
      if (u == 0 || v == 0 || u == side - 1 || v == side - 1) open.push({z[i], i}), seen[i] = 1;
    }
    while (!open.empty()) {
      int i = open.top().second;
      open.pop();
      for (int du = -1; du <= 1; du++)
        for (int dv = -1; dv <= 1; dv++) {
          int a = i / side + du, b = i % side + dv, j = a * side + b;
          if (a < 0 || b < 0 || a >= side || b >= side || seen[j]) continue;
          seen[j] = 1;
          filled[j] = std::max(z[j], filled[i]);
          open.push({filled[j], j});
        }
    }
  }
  void route() {
    const int n = side * side;
    receiver.resize(n);
    for (int i = 0; i < n; i++) {
      int u = i / side, v = i % side;
      receiver[i] = i;
      if (u == 0 || v == 0 || u == side - 1 || v == side - 1) continue;
      double best = 0;
      for (int du = -1; du <= 1; du++)
        for (int dv = -1; dv <= 1; dv++) {
          int j = (u + du) * side + v + dv;
          double s = ((double)filled[i] - filled[j]) / (du && dv ? 1.41421356 : 1.0);
          if (s > best) best = s, receiver[i] = j;
        }
      if (receiver[i] == i) receiver[i] = (u - 1) * side + v;  // a flat: towards the border
    }
    std::vector<std::vector<int>> donors(n);
    for (int i = 0; i < n; i++)
      if (receiver[i] != i) donors[receiver[i]].push_back(i);
    order.clear();
    for (int o = 0; o < n; o++) {
      if (receiver[o] != o) continue;
      stack.assign(1, o);
      while (!stack.empty()) {
        int i = stack.back();
        stack.pop_back();
        order.push_back(i);
        for (int j : donors[i]) stack.push_back(j);
      }
    }
    area.assign(n, 1.0f);
    for (size_t k = order.size(); k-- > 0;)
      if (receiver[order[k]] != order[k]) area[receiver[order[k]]] += area[order[k]];
  }
  void step(float* z, const zelRiverParams& p) {
    const int n = side * side;
    flood(z);
    route();
    c.assign(n, 0), e.assign(n, 1), F.assign(n, 0), P.assign(n, 0), Q.assign(n, 0);
    const double cell = p.cellSize, dt = p.timeStep;
    for (size_t k = order.size(); k-- > 0;) {
      int i = order[k], r = receiver[i];
      if (r == i) continue;
      double h0 = z[i] + p.uplift * dt, g = std::min(1.0, p.deposition / area[i]);
      double a = area[i] * cell * cell, L = (r / side != i / side && r % side != i % side ? 1.41421356 : 1.0) * cell;
      F[i] = a >= p.channelArea ? p.erodibility * dt * std::sqrt(a) / L : 0.0;
      c[i] = h0 + g * P[i];
      e[i] = 1 + F[i] + g * Q[i];
      P[r] += h0 + P[i] - (1 + Q[i]) * (c[i] / e[i]);
      Q[r] += (1 + Q[i]) * (F[i] / e[i]);
    }
    for (int i : order)
      if (receiver[i] != i) z[i] = (float)((c[i] + F[i] * z[receiver[i]]) / e[i]);
    const double k = p.diffusion * dt / (cell * cell);
    std::vector<double> cp(side), r(side);
    for (int pass = 0; pass < 2; pass++)
      for (int line = 1; line < side - 1; line++) {
        auto at = [&](int j) -> float& { return pass == 0 ? z[(size_t)line * side + j] : z[(size_t)j * side + line]; };
        double b = 1 + 2 * k;
        cp[1] = -k / b;
        r[1] = (at(1) + k * at(0)) / b;
        for (int j = 2; j <= side - 2; j++) {
          double m = b + k * cp[j - 1];
          cp[j] = -k / m;
          r[j] = (at(j) + (j == side - 2 ? k * at(side - 1) : 0.0) + k * r[j - 1]) / m;
        }
        at(side - 2) = (float)r[side - 2];
        for (int j = side - 3; j >= 1; j--) at(j) = (float)(r[j] - cp[j] * at(j + 1));
      }
  }
};

zelRiverParams benchRiverParams(int side) {
  zelRiverParams p;
  p.erodibility = 1;
  p.areaExp = 0.5;
  p.slopeExp = 1;
  p.uplift = 1;
  p.diffusion = 2e-6;
  p.timeStep = 1;
  p.jitter = 1;
  p.seaLevel = -INFINITY;
  p.deposition = 0.5;
  p.cellSize = 1.0 / (side - 1);
  p.floodOnlyPits = true;
  return p;
}

// 100 steps with deposition on a noise land: the pooled step on one thread
// and on `threads` (0: every core), and the plain serial step, each per
// vertex and step, with the ratios, in one row.
void BM_NaturalStreamPower(benchmark::State& state) {
  const int side = (int)state.range(0), threads = state.range(1) > 0 ? (int)state.range(1) : zelPoolDefaultThreads();
  const int steps = 100;
  std::vector<float> land((size_t)side * side);
  zelNoiseFill(land.data(), side, 0, 0, 1, 20, kWarped, 777);
  const zelRiverParams p = benchRiverParams(side);
  std::vector<double> one, many, plain;
  int floods = 0;
  auto pooled = [&](int t) {
    zelPoolSetThreads(t);
    std::vector<float> z = land;
    zelRiverWork w;
    zelRiverStats st = {};
    floods = 0;
    double s = zelBenchSeconds([&] {
      for (int k = 0; k < steps; k++) zelStreamPowerStep(z.data(), side, p, 500 + k, w, st), floods += w.d.flooded;
    });
    zelPoolSetThreads(0);
    return s;
  };
  for (auto _ : state) {
    one.push_back(pooled(1));
    double s = pooled(threads);
    many.push_back(s);
    std::vector<float> z = land;
    PlainRivers ref{side};
    plain.push_back(zelBenchSeconds([&] {
      for (int k = 0; k < steps; k++) ref.step(z.data(), p);
    }));
    state.SetIterationTime(s);
  }
  const double per = 1e9 / steps / ((double)side * side);
  state.counters["threads"] = threads;
  state.counters["ns_1_thread"] = zelBenchMedian(one) * per;
  state.counters["ns_threads"] = zelBenchMedian(many) * per;
  state.counters["ns_plain_serial"] = zelBenchMedian(plain) * per;
  state.counters["speedup_threads"] = zelBenchMedian(one) / zelBenchMedian(many);
  state.counters["1_thread_over_plain"] = zelBenchMedian(one) / zelBenchMedian(plain);
  state.counters["threads_over_plain"] = zelBenchMedian(many) / zelBenchMedian(plain);
  state.counters["steps_flooded"] = floods;
}
BENCHMARK(BM_NaturalStreamPower)
    ->Args({400, 15})
    ->Args({1025, 15})
    ->Args({2049, 15})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
