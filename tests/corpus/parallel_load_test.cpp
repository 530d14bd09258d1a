// Discovery and loading spread their work over threads; the results must not depend on it.
#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "common/text.h"
#include "corpus/discovery.h"
#include "corpus/loader.h"
#include "corpus/parallel_for.h"
#include "tree_fixture.h"

using namespace tesmara;
using tesmara::testing::TreeFixture;

TEST(ParallelFor, EveryIndexOnceAndTheFirstFailureRethrown) {
  for (const unsigned threads : {1u, 2u, 3u, 8u}) {
    for (const size_t n : {size_t{0}, size_t{1}, size_t{7}, size_t{100}, size_t{1001}}) {
      std::vector<std::atomic<int>> seen(n);
      parallel_for(n, 8, threads, [&](size_t i) { seen[i].fetch_add(1); });
      for (size_t i = 0; i < n; ++i) ASSERT_EQ(seen[i].load(), 1) << threads << " " << n << " " << i;
    }
    std::atomic<int> calls{0};
    EXPECT_THROW(parallel_for(1000, 4, threads,
                              [&](size_t i) {
                                calls.fetch_add(1);
                                if (i == 37) throw std::runtime_error("boom");
                              }),
                 std::runtime_error);
    EXPECT_GE(calls.load(), 38);
  }
  EXPECT_GE(usable_cores(), 1u);
}

// Enough project folders and files for several threads: the order is the one of the sorted
// lower-cased paths, and each record holds its own file's text and compare lines.
TEST(ParallelLoad, ManyProjectsKeepTheirOrderAndContent) {
  TreeFixture t;
  t.put("AGENTS.md", "- Zentrale Regel fuer jedes Projekt hier.\n");
  QStringList expected;
  for (int p = 0; p < 70; ++p) {
    const QString project = (p % 3 ? QStringLiteral("Projekt-%1") : QStringLiteral("projekt-%1")).arg(p, 2, 10, QChar(u'0'));
    const QByteArray body = QStringLiteral("# Projekt %1\n- Zentrale Regel fuer jedes Projekt hier.\n- Eigene Regel %1 nur hier.\n")
                                .arg(p)
                                .toUtf8();
    expected << t.put(project + "/AGENTS.md", body) << t.put(project + "/docs/webseite-anweisung.md", body);
    if (p % 4 == 0) expected << t.put(project + "/internal/a/b/release-anweisung.md", body);
    t.put(project + "/node_modules/x/AGENTS.md", body);  // skipped folder
  }
  std::sort(expected.begin(), expected.end(),
            [](const QString& a, const QString& b) { return code_point_less(lower(a), lower(b)); });

  EXPECT_EQ(discover_project_paths(t.state()), expected);

  std::vector<Record> records;
  CentralIndex index;
  _build_data(t.state(), records, index);
  ASSERT_EQ(records.size(), static_cast<size_t>(expected.size()) + 1);
  for (qsizetype k = 0; k < expected.size(); ++k) {
    const Record& r = records[static_cast<size_t>(k) + 1];
    ASSERT_EQ(r.path, expected[k]);
    const QString project = r.project;
    const int number = project.mid(project.indexOf(u'-') + 1).toInt();
    EXPECT_TRUE(r.text.contains(QStringLiteral("Eigene Regel %1 nur").arg(number))) << r.path.toStdString();
    // The short heading is no compare line; the central rule is marked, the own one is not.
    ASSERT_EQ(r.compare.size(), 2u);
    EXPECT_TRUE(r.compare[0].same);
    EXPECT_EQ(r.compare[1].number, 3);
    EXPECT_FALSE(r.compare[1].same);
    EXPECT_EQ(r.compare[1].text, QStringLiteral("- Eigene Regel %1 nur hier.").arg(number));
  }
}
