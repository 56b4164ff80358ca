// zelpool: a small pool of worker threads for the whole-grid loops of the
// terrain (shadows, colours, normals, weights, blur). A loop hands the pool
// one function of a row range; the pool cuts [0, n) into ranges, runs them on
// the workers and the calling thread, and returns when every range is done.
// Results never depend on the thread count or the cut: each range function
// writes only its own rows and takes whatever running state it needs (the
// random generator) as a function of where its range starts.
//
// Thread count: the one set by zelPoolSetThreads (the General keyword
// "WorkerThreads"), else the environment variable ZEL_THREADS, else the
// processors this process may run on; always at least 1. With 1 thread every
// loop runs on the calling thread alone. Loops must be started from one thread
// at a time (the GLUT thread); a loop started inside a range runs serially on
// the thread that started it.
#pragma once
#include <functional>

constexpr int ZEL_MAX_THREADS = 64;

// Threads a loop is spread over, the calling thread included (1..ZEL_MAX_THREADS).
int zelPoolThreads();
// n >= 1 forces n threads (capped at ZEL_MAX_THREADS); 0 or less returns to
// the environment or machine count.
void zelPoolSetThreads(int n);
// The count used when nothing is forced: ZEL_THREADS when it is a whole number
// of 1 or more, else the processors available to the process.
int zelPoolDefaultThreads();

// Calls body(begin, end) on disjoint ranges that together cover 0..n-1, none
// shorter than `grain` items except the last; returns when all are done.
void zelParallelFor(int n, int grain, const std::function<void(int, int)>& body);

// True on a thread while it runs a range of a loop (a worker, or the caller
// taking its share).
bool zelPoolInsideLoop();

// Between bands: while a hook is set, a loop started outside a range runs as
// up to ZEL_POOL_BANDS consecutive loops over bands of its items, with the
// hook called after each band, so that a caller can do other work between
// them (the viewer draws a frame while a script runs). Results stay the same:
// a band is only a coarser cut. Only loops of at least ZEL_POOL_BAND_RANGES
// grains a thread in every band are cut; a loop of a range per thread (whose
// ranges share their work among themselves) runs whole. Null: loops run whole.
constexpr int ZEL_POOL_BANDS = 16;
constexpr int ZEL_POOL_BAND_RANGES = 2;
void zelPoolSetBandHook(void (*hook)());
