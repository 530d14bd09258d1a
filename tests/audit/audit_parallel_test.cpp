// Rows computed on several threads equal the rows of one pass, in the same order.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "audit/audit_parallel.h"
#include "common/text_io.h"
#include "corpus/loader.h"

namespace tesmara {
namespace {

// The one-pass result of audit_rows is the reference. It is compared as serialised JSON, so a
// swapped pair of rows or a differing reported value changes the bytes and fails.
TEST(AuditParallel, EqualsOnePassInOrder) {
  QTemporaryDir dir;
  const QString status_file = dir.filePath(QStringLiteral("review_status.json"));
  // Keyed by record path, so just one of the 150 records, the one with i = 7, has a stored status.
  write_text(status_file, QStringLiteral("{\n  \"/p/Projekt7/AGENTS.md\": \"accepted\"\n}"));
  std::vector<Record> records;
  for (int i = 0; i < 150; ++i) {
    QString text = QStringLiteral("# Projekt %1\n\n- Regel fuer Projekt %1.\n").arg(i);
    // Makes neighbouring records differ in content: i = 21 gets both the numbered step and the
    // code block, i = 7 only the block, i = 1 neither.
    if (i % 3 == 0) text += QStringLiteral("1. Schritt mit Nummer.\n");
    if (i % 7 == 0) text += QStringLiteral("```\ncode %1\n```\n").arg(i);
    records.push_back(_record(QStringLiteral("/p/Projekt%1/AGENTS.md").arg(i), QStringLiteral("Projekt%1").arg(i),
                              QStringLiteral("Projekt-AGENTS"), text));
  }
  const QByteArray expected = audit_report_json(audit_rows(records, status_file, QStringLiteral("en")));
  for (unsigned threads : {1u, 3u, 8u}) {
    size_t last = 0;
    // The progress callback must always report the full total and a count that never falls, ending
    // at the total. It writes to a plain local variable, so this test relies on the calls not
    // overlapping.
    const std::vector<AuditRow> rows = parallel_audit_rows(records, status_file, QStringLiteral("en"), threads,
                                                           [&](size_t done, size_t total) {
                                                             EXPECT_EQ(total, records.size());
                                                             EXPECT_GE(done, last);
                                                             last = done;
                                                           });
    EXPECT_EQ(audit_report_json(rows), expected) << threads;
    EXPECT_EQ(last, records.size());
    EXPECT_EQ(audit_report_json(parallel_audit_rows(records, status_file, QStringLiteral("en"), threads)), expected);
  }
  // Shows that the status file really was read; if both routes ignored it, the comparisons above
  // would still agree.
  EXPECT_TRUE(expected.contains("\"accepted\""));
  EXPECT_TRUE(parallel_audit_rows({}, status_file, QStringLiteral("de"), 4).empty());
}

// A folder of many small files and two big ones: the slices are cut by text size, so each big
// file stands alone and no thread gets both; the rows are still those of one pass, in order.
TEST(AuditParallel, SlicesFollowTextSize) {
  QTemporaryDir dir;
  const QString status_file = dir.filePath(QStringLiteral("review_status.json"));
  QString big;
  for (int i = 0; big.size() < 250'000; ++i) big += QStringLiteral("- Regel %1 mit dem Pfad C:\\fall%1 und --modus %1.\n").arg(i);
  std::vector<Record> records;
  // The two big texts sit next to each other at 3 and 4, where a split by record count alone could
  // easily put them into one slice.
  for (int i = 0; i < 39; ++i) {
    const QString text = i == 3 || i == 4 ? big : QStringLiteral("# Projekt %1\n\n- Regel %1.\n").arg(i);
    records.push_back(_record(QStringLiteral("/p/P%1/AGENTS.md").arg(i), QStringLiteral("P%1").arg(i),
                              QStringLiteral("Projekt-AGENTS"), text));
  }
  for (unsigned threads : {2u, 4u, 8u}) {
    const auto slices = audit_slices(records, threads);
    ASSERT_FALSE(slices.empty());
    size_t next = 0;
    // Slices are half-open ranges. Each starts where the last one ended and is not empty, and the
    // final end equals the record count, so no record is skipped or computed twice.
    for (const auto& [start, end] : slices) {
      EXPECT_EQ(start, next);
      EXPECT_LT(start, end);
      // True if the range contains index 3 or 4: [2, 4) does, while [0, 3) and [5, 9) do not.
      const bool holds_big = start <= 4 && end > 3;
      if (holds_big) {
        EXPECT_EQ(end - start, 1u) << threads << ": a big file shares its slice";
      }
      next = end;
    }
    EXPECT_EQ(next, records.size());
  }
  // One thread, or a list too small to share out, is one slice.
  EXPECT_EQ(audit_slices(records, 1).size(), 1u);
  // Removes both big records and leaves 37 small ones, which stay one slice even with eight
  // threads.
  records.erase(records.begin() + 3, records.begin() + 5);
  EXPECT_EQ(audit_slices(records, 8).size(), 1u);
  records.insert(records.begin() + 20, _record(QStringLiteral("/p/Gross/AGENTS.md"), QStringLiteral("Gross"),
                                               QStringLiteral("Projekt-AGENTS"), big));
  const QByteArray expected = audit_report_json(audit_rows(records, status_file, QStringLiteral("de")));
  EXPECT_EQ(audit_report_json(parallel_audit_rows(records, status_file, QStringLiteral("de"), 4)), expected);
  // No records give no slices, rather than one empty slice.
  EXPECT_TRUE(audit_slices({}, 4).empty());
}

}  // namespace
}  // namespace tesmara
