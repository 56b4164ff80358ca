// Gradient noise and stream-power rivers at the 400 grid and at 1025, each row
// against a plain pass over a grid of the same side in the same run (one read
// and one write of every height), so the figures read the same on a fast or a
// busy machine:
//  - BM_NaturalWarpedNoise: eight octaves of warped fBm over the whole grid;
//  - BM_NaturalStreamPower: 100 steps of uplift, stream power and creep on a
//    noise land; its per_vertex_ns shows the step linear in the vertex count
//    (the 1025 row divides by 6.6 times the vertices of the 400 row).
// Run: build/bench/zelbench --benchmark_filter=Natural
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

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

void BM_NaturalStreamPower(benchmark::State& state) {
  const int side = (int)state.range(0);
  const int steps = 100;
  std::vector<float> land((size_t)side * side);
  zelNoiseFill(land.data(), side, 0, 0, 1, 20, kWarped, 777);
  zelRiverParams p;
  p.erodibility = 1;
  p.areaExp = 0.5;
  p.slopeExp = 1;
  p.uplift = 1;
  p.diffusion = 2e-6;
  p.timeStep = 1;
  p.jitter = 1;
  p.seaLevel = -INFINITY;
  std::vector<double> t;
  for (auto _ : state) {
    std::vector<float> z = land;
    zelRiverWork w;
    zelRiverStats st = {};
    double s = zelBenchSeconds([&] {
      for (int k = 0; k < steps; k++) zelStreamPowerStep(z.data(), side, p, 500 + k, w, st);
    });
    t.push_back(s);
    state.SetIterationTime(s);
  }
  reportAgainstPlainPass(state, side, zelBenchMedian(t), steps);
}
BENCHMARK(BM_NaturalStreamPower)->Arg(400)->Arg(1025)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
