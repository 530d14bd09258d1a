#pragma once
// The audit rows of many records computed on several threads. Each row depends only on its
// record and the review status file, so the result equals audit_rows over the whole list,
// in the same order.
#include <QString>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "compare/audit_report.h"
#include "corpus/record.h"

namespace tesmara {

// The slices [start, end) of the record list the threads take, in list order. The time of a
// row grows with the length of its text, so the slices are cut by text size (plus a share per
// record), not by count: a big file stands in a slice of its own, many small files share one.
// Empty for no records; one slice when the whole list is too small to be worth more threads.
std::vector<std::pair<size_t, size_t>> audit_slices(const std::vector<Record>& records, unsigned threads);

// `threads` 0 takes the machine's hardware threads (at most 8). `progress` is called on the
// calling thread with the number of finished records, now and then and once at the end.
std::vector<AuditRow> parallel_audit_rows(const std::vector<Record>& records, const QString& review_status_file,
                                          const QString& lang, unsigned threads = 0,
                                          const std::function<void(size_t done, size_t total)>& progress = {});

}  // namespace tesmara
