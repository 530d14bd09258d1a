#pragma once
// Work spread over the processor cores this process may use.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

namespace tesmara {

// The cores this process may run on (its affinity mask where the system keeps one, so a run
// limited to two cores counts two), at least 1.
inline unsigned usable_cores() {
#ifdef __linux__
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<unsigned>(n);
  }
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

// Calls `f(i)` for every i in [0, n) on up to `threads` threads, the calling one included,
// taking slices of `grain` indices at a time. Each index is visited exactly once; results
// written by index keep their order. The first exception stops the slices not yet started and
// is rethrown once all threads are done.
template <typename F>
void parallel_for(size_t n, size_t grain, unsigned threads, F&& f) {
  grain = std::max<size_t>(grain, 1);
  const size_t slices = (n + grain - 1) / grain;
  threads = static_cast<unsigned>(std::min<size_t>(std::max(threads, 1u), slices));
  if (threads <= 1) {
    for (size_t i = 0; i < n; ++i) f(i);
    return;
  }
  std::atomic<size_t> next{0};
  std::mutex mutex;
  std::exception_ptr failure;
  auto work = [&] {
    for (;;) {
      const size_t slice = next.fetch_add(1);
      if (slice >= slices) return;
      try {
        const size_t end = std::min(n, (slice + 1) * grain);
        for (size_t i = slice * grain; i < end; ++i) f(i);
      } catch (...) {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!failure) failure = std::current_exception();
        next = slices;
      }
    }
  };
  std::vector<std::thread> pool;
  pool.reserve(threads - 1);
  for (unsigned t = 1; t < threads; ++t) {
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no further thread to be had: the ones running share the work
    }
  }
  work();
  for (std::thread& t : pool) t.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace tesmara
