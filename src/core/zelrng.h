// zelrng: the one random generator of the program, Park-Miller minimal standard
// (multiplier 16807, modulus 2^31-1) with Schrage's decomposition. Every random
// decision draws from the global seed seedTerr (zeldef.h), so a seed and a
// sequence of commands always rebuild the same landscape.
// Valid states are 1..2147483646; 0 is a fixed point (every later draw is 0).
#pragma once
#include <cstdint>

int32_t rnd32x(int32_t seed);                            // next state
// The state after `steps` draws from `seed`, without drawing them: the state
// times 16807^steps modulo 2^31-1 (a seed above 2^31-1 counts as the negative
// 32-bit value rnd32x sees). Equal to `steps` calls of rnd32x; 0 steps keep seed.
uint32_t zelRngSkip(uint32_t seed, uint64_t steps);
int rnd(uint32_t* seed, unsigned n);                     // 0..n-1; n 0 is taken as 1
int xrnd(uint32_t* seed, int pivot, int range);          // pivot-range..pivot+range-1; no draw if range<=0
float rndf(uint32_t* seed, float x);                     // whole hundredths in 0..about x
float xrndf(uint32_t* seed, float pivot, float range);   // about pivot+-range; no draw if range<=0
int casual(uint32_t* seed);                              // 0 or 1
int percent(uint32_t* seed, int per);                    // 1 with probability per %
float percentf(uint32_t* seed, float per);               // 1.0 with probability about per %
