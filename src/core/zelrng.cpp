// zelrng: Lehmer generator and derived draws (see zelrng.h).
#include "core/zelrng.h"

#include <cmath>  // fabs, nearbyint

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

// The answers the draws keep because the next draw most often asks the same:
// one copy per thread, written only by that thread's draws.
struct zelRngCache {
  uint32_t lastN = 1;
  uint64_t lastC = 0;  // the divisor constant of lastN (for n = 1 every remainder is 0)
  float lastX = 0.0f;
  long long lastM = 0;  // the hundredths of lastX (0 for 0)
};
static thread_local zelRngCache zelRngCaches;

// x % n by multiplication (Lemire, Kaser and Kurz, "Faster remainder by
// direct computation", 2019): with c = 2^64 / n rounded up, the high 64 bits
// of (c x mod 2^64) x n are x % n for every 32-bit x and n > 0. Draws repeat
// their modulus, so the last constant is kept; a division costs several times
// more and every draw waits for the one before.
static uint32_t zelMod(uint32_t x, uint32_t n) {
  zelRngCache& c = zelRngCaches;
  if (n != c.lastN) c.lastN = n, c.lastC = UINT64_C(0xFFFFFFFFFFFFFFFF) / n + 1;
  uint64_t low = c.lastC * x;
  return (uint32_t)(((unsigned __int128)low * n) >> 64);
}

int rnd(uint32_t* seed, unsigned n) {
  *seed = (uint32_t)rnd32x((int32_t)*seed);
  if (n == 0) n = 1;  // a modulus of 0 has no result; behave like n = 1
  return (int)zelMod(*seed, n);
}

// Formed in 64 bits: near the ends of the int range pivot + R would overflow;
// such results are held to the int range.
int xrnd(uint32_t* seed, int pivot, int range) {
  if (range <= 0) return pivot;
  *seed = (uint32_t)rnd32x((int32_t)*seed);
  long long r = (long long)pivot + (long long)zelMod(*seed, 2u * (unsigned)range) - range;
  return r < INT32_MIN ? INT32_MIN : r > INT32_MAX ? INT32_MAX : (int)r;
}

// The draw is defined in extended precision: m = trunc(x / 0.01L) and the
// result k x 0.01L rounded to float (for a float that is exactly a whole
// number of hundredths the quotient falls just below it, so rndf(1.0) draws
// 0.00..0.99). Extended precision is slow on every draw, so both steps take a
// double form where it gives the same bits and keep the extended one for the
// rest.

// trunc(x / 0.01L), 0 below 1, capped at the widest modulus.
static long long zelHundredthsExtended(float x) {
  long double q = (long double)x / (long double)0.01;
  // A negative (or not-a-number) range draws as a range of 0; a huge one is
  // capped at the widest modulus before the conversion, which would overflow.
  return !(q >= 1) ? 0 : q > 0xFFFFFFFEL ? 0xFFFFFFFELL : (long long)q;
}

// The double product 100 x lies within 2^-51 of the extended quotient
// (relative): when no whole number is that close, both truncate alike. Near
// one (x a whole number of hundredths in binary, 1.0 or 0.5) the extended
// form decides, and its last answer is kept, as draws repeat their range.
static long long zelHundredths(float x) {
  double q = (double)x * 100.0;
  if (q > 1.5 && q < 4.0e9 && std::fabs(q - std::nearbyint(q)) > q * 1e-14) return (long long)q;
  zelRngCache& c = zelRngCaches;
  if (x != c.lastX) c.lastM = zelHundredthsExtended(x), c.lastX = x;
  return c.lastM;
}

// (float)(k x 0.01L); the double product rounds to the same float for every k
// below this bound (checked for each one; the first that differs is the bound).
constexpr unsigned ZEL_RNDF_DOUBLE_EXACT = 419430425u;

float rndf(uint32_t* seed, float x) {
  int k = rnd(seed, (unsigned)(zelHundredths(x) + 1));
  if ((unsigned)k < ZEL_RNDF_DOUBLE_EXACT) return (float)((double)(unsigned)k * 0.01);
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
