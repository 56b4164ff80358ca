// Guards the double-precision forms of rndf: every draw must give the bits and
// the generator state the extended-precision definition gives, for ranges
// that are whole numbers of hundredths in binary (1.0, 0.5), ranges just
// beside them, tiny, huge and non-finite ranges, and draws past the point
// where the double product stops rounding like the extended one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/zelrng.h"

namespace {

// The definition, step for step in extended precision.
float referenceRndf(uint32_t* seed, float x) {
  long double q = (long double)x / (long double)0.01;
  long long m = !(q >= 1) ? 0 : q > 0xFFFFFFFEL ? 0xFFFFFFFELL : (long long)q;
  *seed = (uint32_t)rnd32x((int32_t)*seed);
  unsigned n = (unsigned)(m + 1);
  int k = (int)(*seed % (n == 0 ? 1 : n));
  return (float)((long double)(unsigned)k * (long double)0.01);
}

float floatFromBits(uint32_t b) {
  float f;
  std::memcpy(&f, &b, sizeof f);
  return f;
}

void expectSameDraws(float x, uint32_t firstSeed, int draws) {
  uint32_t got = firstSeed, want = firstSeed;
  for (int i = 0; i < draws; i++) {
    float a = rndf(&got, x), b = referenceRndf(&want, x);
    ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "x=" << x << " seed " << firstSeed << " draw " << i;
    ASSERT_EQ(got, want);
  }
}

}  // namespace

TEST(ZelRngFast, DrawsMatchTheExtendedDefinitionForManySeedsAndRanges) {
  const float inf = std::numeric_limits<float>::infinity();
  const float ranges[] = {0.0f,  -0.0f, 1.0f,  0.5f,    0.25f,   2.0f,   100.0f, 0.4f,    0.8f,    0.01f,
                          0.02f, 0.03f, 0.2f,  0.7f,    1.5f,    3.0f,   1e-4f,  0.0099f, 1e6f,    4194304.25f,
                          4.2e6f, 1e9f, 4.3e7f, 4.29e7f, 1e30f,  -1.0f,  inf,    -inf,    std::nanf("")};
  for (float x : ranges)
    for (uint32_t s : {1u, 7u, 42u, 16807u, 2147483646u, 3000000000u, 123456789u})
      expectSameDraws(x, s, 2000);
  // Ranges next to whole hundredths, one float step away on either side.
  for (float x : {1.0f, 0.5f, 2.0f, 0.25f, 100.0f, 0.75f, 10.0f})
    for (float y : {std::nextafter(x, 0.0f), std::nextafter(x, 1e9f)}) expectSameDraws(y, 99, 500);
  // Random float bit patterns (finite and not), each alternating with 1.0.
  uint32_t pick = 2024;
  for (int i = 0; i < 20000; i++) {
    float x = floatFromBits((uint32_t)rnd32x((int32_t)pick) * 2u + (pick & 1u));
    pick = (uint32_t)rnd32x((int32_t)pick);
    expectSameDraws(x, pick, 2);
    expectSameDraws(1.0f, pick, 1);
  }
}

// Hundredths k as floats: the double product agrees below the bound and the
// bound itself is where it first differs.
TEST(ZelRngFast, DoubleProductAgreesBelowItsBound) {
  const unsigned bound = 419430425u;
  auto same = [](unsigned k) { return (float)((double)k * 0.01) == (float)((long double)k * (long double)0.01); };
  for (unsigned k = 0; k < (1u << 20); k++) ASSERT_TRUE(same(k)) << k;
  for (unsigned k = 1u << 20; k < bound; k += 997) ASSERT_TRUE(same(k)) << k;
  for (unsigned k = bound - 200000; k < bound; k++) ASSERT_TRUE(same(k)) << k;
  EXPECT_FALSE(same(bound));
}
