// The pieces behind the machine formats: the critical rows the findings point at, the unified
// diff of the dry runs, and the matching of a check against its baseline.
#include <gtest/gtest.h>

#include "app/instruction_root.h"
#include "audit/audit_baseline.h"
#include "audit/audit_findings.h"
#include "audit/unified_diff.h"
#include "common/clock.h"
#include "common/dialogs.h"
#include "common/environment.h"
#include "compare/contrast.h"
#include "corpus/headless_host.h"
#include "patch_apply.h"

namespace tesmara {
namespace {

using audit_test::patched;

// Checks two routes to the same result: the critical rows that semantic_contrast_metrics hands
// back through its second argument, and the rows of semantic_contrast_rows filtered here by their
// check. For each record they must agree in number, order, text, left line and kind.
TEST(AuditFindings, CriticalRowsAreTheCriticalContrastRows) {
  RootState state;
  FakeEnvironment env;
  FixedClock clock{QDateTime(QDate(2026, 6, 5), QTime(12, 0, 0))};
  set_instruction_root(state, env, clock, QStringLiteral(TESMARA_SOURCE_DIR "/examples/instructions"), false);
  SilentDialogs dialogs;
  HeadlessHost host(state, dialogs, clock, env);
  host.refresh_all_data();
  std::vector<Record> records = host.records();
  // A copy of the last loaded record with only its text exchanged, so it keeps that record's path;
  // a failure message with this path can mean either of the two.
  Record planted = records.back();
  planted.text = QStringLiteral("# Alles\n\n***\n1. Schritt eins\n```\ncode 1\n```\n- %APPDATA%\\x 2\n");
  records.push_back(planted);
  int losses = 0, details = 0;
  for (const Record& record : records) {
    std::vector<CriticalRow> critical;
    const ContrastMetrics m = semantic_contrast_metrics(record, critical);
    std::vector<CriticalRow> expected;
    for (const ContrastRow& row : semantic_contrast_rows(record))
      if (row.check == CHECK_MEANING_LOSS || row.check == CHECK_CRITICAL_DETAILS)
        expected.push_back({row.left, row.left_line, row.check == CHECK_MEANING_LOSS});
    // Stops the test on a mismatch, because the loop below indexes both lists up to
    // expected.size().
    ASSERT_EQ(critical.size(), expected.size()) << record.path.toStdString();
    EXPECT_EQ(static_cast<int>(critical.size()), m.critical);
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(critical[i].text, expected[i].text);
      EXPECT_EQ(critical[i].left_line, expected[i].left_line);
      EXPECT_EQ(critical[i].meaning_loss, expected[i].meaning_loss);
      (expected[i].meaning_loss ? losses : details) += 1;
    }
  }
  // Without these two checks the test would also pass if no record had a critical row, since two
  // empty lists compare equal. At least one row of each kind must have gone through the
  // comparison.
  EXPECT_GT(losses, 0);
  EXPECT_GT(details, 0);
}

// Each case is a round trip: patched applies the diff to the old text and must give the new text
// exactly, including a present or absent final line break. The fixed strings further down pin the
// header and range forms.
TEST(UnifiedDiff, AppliesBackToTheNewText) {
  struct Case {
    const char* what;
    QString before, after;
  };
  QString long_text;
  for (int i = 0; i < 40; ++i) long_text += QStringLiteral("Zeile %1\n").arg(i);
  QString edited = long_text;
  edited.replace(QStringLiteral("Zeile 3\n"), QStringLiteral("Zeile drei\n"));
  edited.replace(QStringLiteral("Zeile 30\n"), QString());
  edited += QStringLiteral("Ende\n");
  const std::vector<Case> cases = {
      {"append", QStringLiteral("a\nb\n"), QStringLiteral("a\nb\n\n## X\ny\n")},
      {"from empty", QString(), QStringLiteral("neu\n")},
      {"to empty", QStringLiteral("alt\n"), QString()},
      {"no final break before", QStringLiteral("a\nb"), QStringLiteral("a\nb\nc\n")},
      {"no final break after", QStringLiteral("a\nb\n"), QStringLiteral("a\nc")},
      {"two hunks", long_text, edited},
      {"all replaced", QStringLiteral("1\n2\n3\n"), QStringLiteral("x\ny\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString diff = unified_diff(c.before, c.after, QStringLiteral("f.md"));
    // Holds for the empty texts too: an empty string is an existing file without content and keeps
    // its a/ or b/ name. Only std::nullopt turns a side into /dev/null.
    EXPECT_TRUE(diff.startsWith(QStringLiteral("--- a/f.md\n+++ b/f.md\n@@ -"))) << diff.toStdString();
    EXPECT_EQ(patched(c.before, diff), c.after) << diff.toStdString();
  }
  EXPECT_EQ(unified_diff(QStringLiteral("same\n"), QStringLiteral("same\n"), QStringLiteral("f")), QString());
  // A missing side has the range 0,0, while a range of one line is written without its count, as
  // in +1.
  EXPECT_EQ(unified_diff(std::nullopt, QStringLiteral("a\n"), QStringLiteral("n.md")),
            QStringLiteral("--- /dev/null\n+++ b/n.md\n@@ -0,0 +1 @@\n+a\n"));
  EXPECT_EQ(unified_diff(QStringLiteral("a\n"), std::nullopt, QStringLiteral("n.md")),
            QStringLiteral("--- a/n.md\n+++ /dev/null\n@@ -1 +0,0 @@\n-a\n"));
  // The texts differ only in the final break, yet the line counts as replaced. The marker follows
  // the old line, the one that lacks the break.
  EXPECT_EQ(unified_diff(QStringLiteral("a"), QStringLiteral("a\n"), QStringLiteral("n")),
            QStringLiteral("--- a/n\n+++ b/n\n@@ -1 +1 @@\n-a\n\\ No newline at end of file\n+a\n"));
  // Changes far apart stay apart, with three lines of context each.
  EXPECT_EQ(unified_diff(long_text, edited, QStringLiteral("f")).count(QStringLiteral("\n@@ ")), 3);
}

TEST(AuditBaseline, MatchesByFingerprintThenIdentifier) {
  Baseline before;
  // Each file stands for one outcome against the list below: AGENTS.md gets worse, P gets better,
  // Q stays and is reported nowhere, Alt disappears.
  before.files = {{"AGENTS.md", "gelb"}, {"P/AGENTS.md", "rot"}, {"Q/AGENTS.md", "gelb"}, {"Alt/AGENTS.md", "rot"}};
  // Traced against the new list: fb finds its own fingerprint, f1-moved pairs with f1 and fc with
  // fa through the identifier. Each old entry is used up by one match, so fd is left over as new
  // and c4 as fixed.
  before.contradictions = {{"c1", "C1", "f1"}, {"p3-long", "P3", "fa"}, {"p3-long", "P3", "fb"}, {"c4", "C4", "f4"}};
  Baseline now;
  now.files = {{"AGENTS.md", "rot"}, {"P/AGENTS.md", "gelb"}, {"Q/AGENTS.md", "gelb"}, {"Neu/AGENTS.md", "gelb"},
               {"Rot/AGENTS.md", "rot"}};
  // C1 with other evidence (new fingerprint, same identifier) is the same contradiction; of two
  // P3 with one identifier only the one with a known fingerprint is; the third P3 is new.
  now.contradictions = {{"c1", "C1", "f1-moved"}, {"p3-long", "P3", "fb"}, {"p3-long", "P3", "fc"},
                        {"p3-long", "P3", "fd"}};
  const BaselineComparison cmp = compare_with_baseline(before, now, true, false, QStringLiteral("en"));
  // Of the two new files only the red one counts as worse; Neu/AGENTS.md is yellow and does not
  // appear. File messages come before contradictions, and the stored gelb and rot are worded in
  // the requested language.
  EXPECT_EQ(cmp.worse, (QStringList{"AGENTS.md: yellow -> red", "new file Rot/AGENTS.md: red",
                                    "new contradiction P3: p3-long"}));
  EXPECT_EQ(cmp.worse_files, (QStringList{"AGENTS.md", "Rot/AGENTS.md"}));
  EXPECT_EQ(cmp.new_fingerprints, QStringList{"fd"});
  EXPECT_EQ(cmp.fixed, (QStringList{"P/AGENTS.md: red -> yellow", "Alt/AGENTS.md: red -> gone", "contradiction C4: c4"}));

  // The text form reads back; anything else is refused with a reason.
  QString error;
  const std::optional<Baseline> again = parse_baseline(QString::fromUtf8(baseline_json(before)), &error);
  ASSERT_TRUE(again) << error.toStdString();
  EXPECT_EQ(again->files.size(), 4u);
  // The third entry shares its identifier with the second, so finding fb here shows that reading
  // back keeps the order and does not merge such entries.
  EXPECT_EQ(again->contradictions[2].fingerprint, QStringLiteral("fb"));
  // In turn: no text at all, an array instead of an object, another version number, another format
  // name, and an otherwise complete baseline whose ampel value is not accepted.
  for (const char* bad : {"", "[]", "{\"format\": \"codex-tesmara-audit baseline\", \"version\": 2}",
                          "{\"format\": \"x\", \"version\": 1, \"files\": [], \"contradictions\": []}",
                          "{\"format\": \"codex-tesmara-audit baseline\", \"version\": 1, \"files\": "
                          "[{\"path\": \"a\", \"ampel\": \"blau\"}], \"contradictions\": []}"}) {
    // Cleared for each input, otherwise a message from the previous one could satisfy the check
    // that a reason was given.
    error.clear();
    EXPECT_FALSE(parse_baseline(QString::fromUtf8(bad), &error)) << bad;
    EXPECT_FALSE(error.isEmpty());
  }
}

}  // namespace
}  // namespace tesmara
