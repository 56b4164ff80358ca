// zelrng: Lehmer generator and derived draws (see zelrng.h).
#include "core/zelrng.h"

int32_t rnd32x(int32_t seed) {
  int32_t times = seed / 127773;
  int32_t rest = seed - times * 127773;
  int32_t next = 16807 * rest - 2836 * times;
  if (next < 0) next += 2147483647;
  return next;
}

// Every step of rnd32x multiplies by 16807 modulo 2^31-1 (Schrage's form only
// keeps the product inside 32 bits), so n steps multiply by 16807^n.
uint32_t zelRngSkip(uint32_t seed, uint64_t steps) {
  if (steps == 0) return seed;
  const int64_t m = 2147483647;
  int64_t state = (int32_t)seed % m;
  if (state < 0) state += m;
  uint64_t factor = 1, power = 16807;
  for (; steps; steps >>= 1) {
    if (steps & 1) factor = factor * power % m;
    power = power * power % m;
  }
  return (uint32_t)((uint64_t)state * factor % m);
}

int rnd(uint32_t* seed, unsigned n) {
  *seed = (uint32_t)rnd32x((int32_t)*seed);
  if (n == 0) n = 1;  // a modulus of 0 has no result; behave like n = 1
  return (int)(*seed % n);
}

// Formed in 64 bits: near the ends of the int range pivot + R would overflow;
// such results are held to the int range.
int xrnd(uint32_t* seed, int pivot, int range) {
  if (range <= 0) return pivot;
  *seed = (uint32_t)rnd32x((int32_t)*seed);
  long long r = (long long)pivot + (long long)(*seed % (2u * (unsigned)range)) - range;
  return r < INT32_MIN ? INT32_MIN : r > INT32_MAX ? INT32_MAX : (int)r;
}

// The quotient x / 0.01 is formed in extended precision: for a float that is
// exactly a whole number of hundredths it falls just below that number, so
// rndf(1.0) draws 0.00..0.99.
float rndf(uint32_t* seed, float x) {
  long double q = (long double)x / (long double)0.01;
  // A negative (or not-a-number) range draws as a range of 0; a huge one is
  // capped at the widest modulus before the conversion, which would overflow.
  long long m = !(q >= 1) ? 0 : q > 0xFFFFFFFEL ? 0xFFFFFFFELL : (long long)q;
  int k = rnd(seed, (unsigned)(m + 1));
  return (float)((long double)(unsigned)k * (long double)0.01);
}

float xrndf(uint32_t* seed, float pivot, float range) {
  if (range <= 0) return pivot;
  float r = rndf(seed, 2 * range) - range;
  return r + pivot;
}

int casual(uint32_t* seed) { return rnd(seed, 2); }

int percent(uint32_t* seed, int per) { return rnd(seed, 100) < per ? 1 : 0; }

float percentf(uint32_t* seed, float per) {
  float r = rndf(seed, 100.0f);
  return per > r ? 1.0f : 0.0f;
}
