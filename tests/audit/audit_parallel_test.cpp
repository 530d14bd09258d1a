// Rows computed on several threads equal the rows of one pass, in the same order.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "audit/audit_parallel.h"
#include "common/text_io.h"
#include "corpus/loader.h"

namespace tesmara {
namespace {

TEST(AuditParallel, EqualsOnePassInOrder) {
  QTemporaryDir dir;
  const QString status_file = dir.filePath(QStringLiteral("review_status.json"));
  write_text(status_file, QStringLiteral("{\n  \"/p/Projekt7/AGENTS.md\": \"accepted\"\n}"));
  std::vector<Record> records;
  for (int i = 0; i < 150; ++i) {
    QString text = QStringLiteral("# Projekt %1\n\n- Regel fuer Projekt %1.\n").arg(i);
    if (i % 3 == 0) text += QStringLiteral("1. Schritt mit Nummer.\n");
    if (i % 7 == 0) text += QStringLiteral("```\ncode %1\n```\n").arg(i);
    records.push_back(_record(QStringLiteral("/p/Projekt%1/AGENTS.md").arg(i), QStringLiteral("Projekt%1").arg(i),
                              QStringLiteral("Projekt-AGENTS"), text));
  }
  const QByteArray expected = audit_report_json(audit_rows(records, status_file, QStringLiteral("en")));
  for (unsigned threads : {1u, 3u, 8u}) {
    size_t last = 0;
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
  EXPECT_TRUE(expected.contains("\"accepted\""));
  EXPECT_TRUE(parallel_audit_rows({}, status_file, QStringLiteral("de"), 4).empty());
}

}  // namespace
}  // namespace tesmara
