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

namespace {

// What one record costs besides its text (reading its status, building the row), in text bytes.
constexpr size_t RECORD_WEIGHT = 1024;
// Below this much work in all, one thread is done before more threads would have started.
constexpr size_t SINGLE_THREAD_WEIGHT = 64 * 1024;

size_t record_weight(const Record& r) { return RECORD_WEIGHT + static_cast<size_t>(r.text.size()); }

}  // namespace

std::vector<std::pair<size_t, size_t>> audit_slices(const std::vector<Record>& records, unsigned threads) {
  std::vector<std::pair<size_t, size_t>> slices;
  const size_t total = records.size();
  if (total == 0) return slices;
  size_t weight = 0;
  for (const Record& r : records) weight += record_weight(r);
  threads = std::max(threads, 1u);
  if (threads == 1 || weight < SINGLE_THREAD_WEIGHT) {
    slices.emplace_back(0, total);
    return slices;
  }
  // About 16 slices per thread keep the threads evenly busy at the end of the run.
  const size_t target = std::max<size_t>(weight / (static_cast<size_t>(threads) * 16), RECORD_WEIGHT);
  size_t start = 0;
  size_t filled = 0;
  for (size_t i = 0; i < total; ++i) {
    const size_t w = record_weight(records[i]);
    if (i > start && filled + w > target) {
      slices.emplace_back(start, i);
      start = i;
      filled = 0;
    }
    filled += w;
  }
  slices.emplace_back(start, total);
  return slices;
}

std::vector<AuditRow> parallel_audit_rows(const std::vector<Record>& records, const QString& review_status_file,
                                          const QString& lang, unsigned threads,
                                          const std::function<void(size_t, size_t)>& progress) {
  const size_t total = records.size();
  if (threads == 0) threads = std::min(usable_cores(), 8u);
  const std::vector<std::pair<size_t, size_t>> bounds = audit_slices(records, threads);
  const size_t slices = bounds.size();
  threads = static_cast<unsigned>(std::min<size_t>(threads, slices));
  if (threads <= 1 && !progress) return audit_rows(records, review_status_file, lang);

  // The heaviest slices start first, so that a big file does not begin last and keep one
  // thread busy after the others have finished; the rows still go back in list order.
  std::vector<size_t> order(slices);
  std::vector<size_t> weights(slices, 0);
  for (size_t s = 0; s < slices; ++s) {
    order[s] = s;
    for (size_t i = bounds[s].first; i < bounds[s].second; ++i) weights[s] += record_weight(records[i]);
  }
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return weights[a] > weights[b]; });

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
      const size_t taken = next.fetch_add(1);
      if (taken >= slices) return;
      const size_t index = order[taken];
      const size_t start = bounds[index].first;
      const size_t end = bounds[index].second;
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
