// The cost of one rndf draw against its extended-precision definition with a
// division for the remainder (the form every draw took before), for a range that is a whole number of
// hundredths in binary (1.0: the remembered quotient) and one that is not
// (0.4: the double quotient). Both forms draw the same bits (tests/test_rng_fast).
#include <benchmark/benchmark.h>

#include <chrono>

#include "core/zelrng.h"

namespace {

__attribute__((noinline)) float extendedRndf(uint32_t* seed, float x) {
  long double q = (long double)x / (long double)0.01;
  long long m = !(q >= 1) ? 0 : q > 0xFFFFFFFEL ? 0xFFFFFFFELL : (long long)q;
  *seed = (uint32_t)rnd32x((int32_t)*seed);
  int k = (int)(*seed % (unsigned)(m + 1));  // a division, as every draw made it
  return (float)((long double)(unsigned)k * (long double)0.01);
}

template <float (*Draw)(uint32_t*, float)>
double nsPerDraw(float x) {
  uint32_t seed = 7;
  float sum = 0;
  const int n = 1 << 22;
  auto start = std::chrono::steady_clock::now();
  volatile float range = x;  // read anew for every draw, as callers pass it
  for (int i = 0; i < n; i++) sum += Draw(&seed, range);
  benchmark::DoNotOptimize(sum);
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / n;
}

void BM_RndfDraw(benchmark::State& state) {
  const float x = state.range(0) == 0 ? 1.0f : 0.4f;
  double now = 0, before = 0;
  for (auto _ : state) {
    now = nsPerDraw<rndf>(x);
    before = nsPerDraw<extendedRndf>(x);
  }
  state.counters["ns_per_draw"] = now;
  state.counters["extended_ns_per_draw"] = before;
  state.counters["speedup"] = before / now;
}

}  // namespace

BENCHMARK(BM_RndfDraw)->Arg(0)->Arg(1)->ArgName("range_1_or_0.4")->Iterations(3)->Unit(benchmark::kMillisecond);
