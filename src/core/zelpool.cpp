// zelpool: worker threads for whole-grid loops (see zelpool.h).
// The workers sleep on a condition variable between loops; a loop is published
// as a generation number, and every thread, the caller included, takes the
// next unclaimed range from an atomic counter until none is left, so slow
// rows (long shadow rays) spread over the threads by themselves.
#include "core/zelpool.h"

#include <pthread.h>  // pthread_atfork
#include <sched.h>    // sched_getaffinity: the processors this process may use

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <new>  // placement new after fork
#include <system_error>
#include <thread>
#include <utility>  // std::exchange
#include <vector>

namespace {

// This thread is running a range of a loop: each thread writes its own copy,
// so it stays apart from the shared state below.
thread_local bool insideLoop = false;
// This thread is running a range of a loop, the serial ones (one thread, or
// a loop shorter than its grain) included: what zelPoolInsideLoop tells.
thread_local int rangeDepth = 0;
// Marks the running of one range, also when the range throws.
struct zelRangeMark {
  zelRangeMark() { rangeDepth++; }
  ~zelRangeMark() { rangeDepth--; }
};

// One loop in flight: its body and the ranges still to claim.
struct zelLoop {
  const std::function<void(int, int)>* body = nullptr;
  int n = 0, chunk = 1, chunks = 0;
  std::atomic<int> next{0};
};

class zelPool {
 public:
  ~zelPool() { resize(0); }

  // Keeps `workers` threads besides the caller, starting or stopping them.
  void resize(int workers) {
    workers = std::min(workers, mostWorkers_);
    if ((int)threads_.size() == workers) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
    stop_ = false;
    // A new worker counts loops from the present one, so the next loop, which
    // may be published before the thread first runs, is not missed. A thread
    // the system refuses (no memory for its stack) leaves the pool smaller: the
    // loops still run, on fewer threads, and no later loop asks for more.
    try {
      for (int i = 0; i < workers; i++) threads_.emplace_back([this, seen = generation_] { work(seen); });
    } catch (const std::system_error&) {
      mostWorkers_ = (int)threads_.size();
    }
  }

  // In the child of a fork() only the forking thread runs: the workers, and
  // any lock one of them held, stay behind in the parent. Their handles are
  // dropped without joining (kept on the heap so that no destructor sees them)
  // and the synchronisation starts afresh; the next loop makes new workers.
  void forgetAfterFork() {
    new std::vector<std::thread>(std::move(threads_));
    threads_.clear();
    new (&mutex_) std::mutex;
    new (&wake_) std::condition_variable;
    new (&done_) std::condition_variable;
    busy_ = 0;
    stop_ = false;
  }

  void run(int n, int chunk, const std::function<void(int, int)>& body) {
    loop_.body = &body;
    loop_.n = n;
    loop_.chunk = chunk;
    loop_.chunks = (n + chunk - 1) / chunk;
    loop_.next.store(0);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      busy_ = (int)threads_.size();
      generation_++;
    }
    wake_.notify_all();
    claim();
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return busy_ == 0; });
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  }

 private:
  // Runs ranges of the current loop until none is left. A range that throws
  // (out of memory) ends the loop's claims; the first exception is thrown
  // again on the calling thread once every thread is done.
  void claim() {
    insideLoop = true;
    try {
      for (int k; (k = loop_.next.fetch_add(1)) < loop_.chunks;) {
        int begin = k * loop_.chunk;
        zelRangeMark mark;
        (*loop_.body)(begin, std::min(loop_.n, begin + loop_.chunk));
      }
    } catch (...) {
      loop_.next.store(loop_.chunks);
      std::lock_guard<std::mutex> lock(mutex_);
      if (!failure_) failure_ = std::current_exception();
    }
    insideLoop = false;
  }

  void work(unsigned seen) {
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        seen = generation_;
      }
      claim();
      std::lock_guard<std::mutex> lock(mutex_);
      if (--busy_ == 0) done_.notify_one();
    }
  }

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  unsigned generation_ = 0;
  int busy_ = 0;
  bool stop_ = false;
  int mostWorkers_ = ZEL_MAX_THREADS;  // lowered when the system refuses a thread
  std::exception_ptr failure_;         // the first exception of the loop in flight
  zelLoop loop_;
};

// The pool of the whole program: its threads are started and stopped by
// zelParallelFor, the forced count is written by zelPoolSetThreads (the
// WorkerThreads setting, tests).
struct zelPoolState {
  zelPool pool;
  int forcedThreads = 0;              // 0: not forced
  void (*bandHook)() = nullptr;       // called between bands; see zelPoolSetBandHook
};
zelPoolState zelPoolShared;

[[maybe_unused]] const int zelForkHandler =
    pthread_atfork(nullptr, nullptr, [] { zelPoolShared.pool.forgetAfterFork(); });

int zelMachineThreads() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
  return (int)std::thread::hardware_concurrency();
}

int zelClampThreads(long n) { return (int)std::clamp(n, 1L, (long)ZEL_MAX_THREADS); }

}  // namespace

int zelPoolDefaultThreads() {
  if (const char* env = std::getenv("ZEL_THREADS")) {
    char* end = nullptr;
    long n = std::strtol(env, &end, 10);
    if (end != env && *end == '\0' && n >= 1) return zelClampThreads(n);
  }
  return zelClampThreads(zelMachineThreads());
}

int zelPoolThreads() {
  const int forced = zelPoolShared.forcedThreads;
  return forced >= 1 ? forced : zelPoolDefaultThreads();
}

void zelPoolSetThreads(int n) { zelPoolShared.forcedThreads = n >= 1 ? zelClampThreads(n) : 0; }

bool zelPoolInsideLoop() { return rangeDepth > 0; }

void zelPoolSetBandHook(void (*hook)()) { zelPoolShared.bandHook = hook; }

static void zelParallelRun(int n, int grain, const std::function<void(int, int)>& body);

void zelParallelFor(int n, int grain, const std::function<void(int, int)>& body) {
  void (*hook)() = zelPoolShared.bandHook;
  grain = std::max(grain, 1);
  // Only a loop with many ranges for every thread is cut: one of a few items
  // (a range per thread, each thread taking shared work) runs whole.
  const long long perBand = (long long)grain * zelPoolThreads() * ZEL_POOL_BAND_RANGES;
  const int bands = hook && rangeDepth == 0 ? (int)std::min<long long>(ZEL_POOL_BANDS, n / perBand) : 1;
  if (bands <= 1) {
    zelParallelRun(n, grain, body);
    return;
  }
  for (int b = 0; b < bands; b++) {
    const int begin = (int)((long long)n * b / bands), end = (int)((long long)n * (b + 1) / bands);
    zelParallelRun(end - begin, grain, [&](int lo, int hi) { body(begin + lo, begin + hi); });
    hook();
  }
}

static void zelParallelRun(int n, int grain, const std::function<void(int, int)>& body) {
  if (n <= 0) return;
  int threads = zelPoolThreads();
  // A loop started from inside a range (which the callers never do) runs on
  // its thread alone rather than waiting for workers that are busy with it.
  if (threads == 1 || n <= grain || insideLoop) {
    zelRangeMark mark;
    body(0, n);
    return;
  }
  // About eight ranges a thread: small enough to even out uneven rows, large
  // enough that claiming them costs nothing.
  int chunk = std::max(grain, (n + threads * 8 - 1) / (threads * 8));
  zelPoolShared.pool.resize(threads - 1);
  zelPoolShared.pool.run(n, chunk, body);
}
