#include "audit/audit_parallel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "corpus/parallel_for.h"

namespace tesmara {

std::vector<AuditRow> parallel_audit_rows(const std::vector<Record>& records, const QString& review_status_file,
                                          const QString& lang, unsigned threads,
                                          const std::function<void(size_t, size_t)>& progress) {
  const size_t total = records.size();
  if (threads == 0) threads = std::min(usable_cores(), 8u);
  // Small slices keep the threads evenly busy; very small workspaces stay on one thread.
  const size_t slice = std::max<size_t>(8, total / (static_cast<size_t>(threads) * 16));
  const size_t slices = (total + slice - 1) / slice;
  threads = static_cast<unsigned>(std::min<size_t>(threads, slices));
  if (threads <= 1 && !progress) return audit_rows(records, review_status_file, lang);

  // The review status file is read once; the slices share the map and the records.
  const ReviewMap statuses = review_map(review_status_file);
  std::vector<std::vector<AuditRow>> parts(slices);
  std::atomic<size_t> next{0};
  std::mutex mutex;
  std::condition_variable changed;
  size_t done = 0;
  std::exception_ptr failure;

  auto work = [&] {
    for (;;) {
      const size_t index = next.fetch_add(1);
      if (index >= slices) return;
      const size_t start = index * slice;
      const size_t end = std::min(total, start + slice);
      try {
        parts[index] = audit_rows(records.data() + start, records.data() + end, statuses, lang);
      } catch (...) {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!failure) failure = std::current_exception();
        next = slices;  // the others stop after their current slice
      }
      {
        const std::lock_guard<std::mutex> lock(mutex);
        done += end - start;
      }
      changed.notify_one();
    }
  };

  // With a progress report the calling thread only watches; otherwise it works too.
  std::vector<std::thread> pool;
  const unsigned workers = progress ? std::max(threads, 1u) : threads - 1;
  for (unsigned i = 0; i < workers; ++i) pool.emplace_back(work);
  if (progress) {
    std::unique_lock<std::mutex> lock(mutex);
    size_t reported = 0;
    while (done < total && !failure) {
      changed.wait_for(lock, std::chrono::milliseconds(100));
      reported = done;
      lock.unlock();
      progress(reported, total);
      lock.lock();
    }
    // The last slice may finish between a report and the loop test.
    if (reported != done || total == 0) {
      reported = done;
      lock.unlock();
      progress(reported, total);
    }
  } else {
    work();
  }
  for (std::thread& t : pool) t.join();
  if (failure) std::rethrow_exception(failure);

  std::vector<AuditRow> rows;
  rows.reserve(total);
  for (std::vector<AuditRow>& part : parts)
    for (AuditRow& row : part) rows.push_back(std::move(row));
  return rows;
}

}  // namespace tesmara
