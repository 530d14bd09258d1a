// The auditor's command line and terminal texts, in process.
#include <gtest/gtest.h>

#include "audit/audit_options.h"
#include "audit/audit_text.h"
#include "common/path_text.h"

namespace tesmara {
namespace {

// Covers both spellings of an option, with = and with a separate value, then the defaults, the
// repeatable --fail-on and a refused argument. A parse gives either options or an error text, so
// options are asserted before they are read.
TEST(AuditOptions, ParsesCommandsAndOptions) {
  const AuditParse report = parse_audit_args({"report", "--format=csv", "--root", "--odd name", "--lang", "en",
                                              "--output", "out.csv"});
  ASSERT_TRUE(report.options) << report.error.toStdString();
  EXPECT_EQ(report.options->command, AuditCommand::Report);
  EXPECT_EQ(report.options->format, QStringLiteral("csv"));
  EXPECT_EQ(report.options->root, QStringLiteral("--odd name"));  // the next argument is the value, always
  EXPECT_EQ(report.options->lang, QStringLiteral("en"));
  EXPECT_EQ(report.options->output, QStringLiteral("out.csv"));

  const AuditParse plain = parse_audit_args({"issues"});
  ASSERT_TRUE(plain.options);
  EXPECT_EQ(plain.options->format, QStringLiteral("text"));
  // Options that were not given stay unset instead of getting a default value, unlike format,
  // which falls back to text.
  EXPECT_FALSE(plain.options->root || plain.options->lang || plain.options->output);

  const AuditParse check = parse_audit_args({"check"});
  ASSERT_TRUE(check.options);
  EXPECT_TRUE(check.options->fail_on_red);  // the default
  EXPECT_FALSE(check.options->fail_on_yellow || check.options->fail_on_issues);

  // The first --fail-on replaces the default red instead of adding to it. Further ones add up, and
  // naming issues twice changes nothing.
  const AuditParse both = parse_audit_args({"check", "--fail-on", "issues", "--fail-on=yellow", "--fail-on", "issues"});
  ASSERT_TRUE(both.options);
  EXPECT_FALSE(both.options->fail_on_red);
  EXPECT_TRUE(both.options->fail_on_yellow && both.options->fail_on_issues);

  // Control characters of an argument do not reach the terminal.
  const AuditParse bad = parse_audit_args({"report", "--x\x1b[2J"});
  ASSERT_FALSE(bad.options);
  EXPECT_FALSE(bad.error.contains(QChar(0x1b)));
}

TEST(AuditText, TerminalSafeAndWidth) {
  // Only the escape character itself is replaced, so the rest of the sequence stays as harmless
  // visible text. A tab becomes a space, but a line break becomes U+FFFD, which keeps the result
  // on one line.
  EXPECT_EQ(terminal_safe(QStringLiteral("a\x1b[31mb\tc\nd")), QStringLiteral("a\uFFFD[31mb c\uFFFDd"));
  // Beyond the ASCII controls this also covers the right-to-left override U+202E, which would
  // reorder the shown text, and the control character U+0085.
  EXPECT_EQ(terminal_safe(QString::fromUtf8("x\u202Ey\u0085")), QStringLiteral("x\uFFFDy\uFFFD"));
  EXPECT_EQ(terminal_safe(QStringLiteral("Büro")), QStringLiteral("Büro"));
  // Width means terminal columns, not characters: the combining form below has five code points
  // but four columns, and two CJK characters also take four.
  EXPECT_EQ(display_width(QStringLiteral("Büro")), 4);
  EXPECT_EQ(display_width(QString::fromUtf8("Bu\u0308ro")), 4);  // combining diaeresis
  EXPECT_EQ(display_width(QString::fromUtf8("\u6587\u66F8")), 4);  // two wide characters
  // A QString stores this character as two UTF-16 units; they must be measured together as one
  // wide character.
  EXPECT_EQ(display_width(QString::fromUtf8("\U0001F600")), 2);
}

// Builds a row with just the values the table tests need. The title is derived from the path, and
// source and project share one value.
AuditRow row(const QString& project, const QString& path, const QString& ampel, int coverage, int critical,
             int right_only) {
  AuditRow r;
  r.source = r.project = project;
  r.path = path_text(path);
  r.title = path_name(path);
  r.ampel = ampel;
  r.coverage = coverage;
  r.critical = critical;
  r.right_only = right_only;
  return r;
}

TEST(AuditText, ReportTableAlignsAndColours) {
  const QString root = path_text(QStringLiteral("/w/root"));
  // The second project name is two characters but four columns wide, so padding by string length
  // would shift its row.
  const std::vector<AuditRow> rows = {
      row(QStringLiteral("Tesmara"), QStringLiteral("/w/root/AGENTS.md"), QStringLiteral("rot"), 88, 3, 14),
      row(QStringLiteral("\u6587\u66F8"), QStringLiteral("/w/root/\u6587\u66F8/docs/AGENTS.md"), QStringLiteral("gelb"), 100, 0, 12),
  };
  const QString plain = audit_text_report(rows, root, QStringLiteral("en"), false);
  const QString sep = path_separator();
  // Spaces are exact here. The project column is 7 wide plus 2 for the gap, so the wide name is
  // followed by 5 spaces. Files are shown relative to the root with the platform's separator, and
  // the last line sums the rows: 3 + 0 critical, 14 + 12 additions.
  const QString expected = QStringLiteral("Instruction folder: ") + root + QStringLiteral("\n") +
                           QStringLiteral("Project  File            Traffic light  Coverage  Critical  Additions\n") +
                           QStringLiteral("Tesmara  AGENTS.md       red                 88%         3         14\n") +
                           QStringLiteral("\u6587\u66F8     docs") + sep +
                           QStringLiteral("AGENTS.md  yellow             100%         0         12\n") +
                           QStringLiteral("\nFiles: 2 | red: 1 | yellow: 1 | green: 0 | critical: 3 | additions: 26\n");
  EXPECT_EQ(plain, expected);

  const QString coloured = audit_text_report(rows, root, QStringLiteral("de"), true);
  // Both words are padded to five columns inside the colour codes, so the codes add nothing to the
  // column width.
  EXPECT_TRUE(coloured.contains(QStringLiteral("\x1b[31mrot  \x1b[0m")));
  EXPECT_TRUE(coloured.contains(QStringLiteral("\x1b[33mgelb \x1b[0m")));
  EXPECT_TRUE(coloured.contains(QStringLiteral("\x1b[1mProjekt")));

  // Without rows the table header is replaced by a message, but the folder line and the totals,
  // all zero, remain.
  EXPECT_EQ(audit_text_report({}, root, QStringLiteral("de"), false),
            QStringLiteral("Anweisungsordner: ") + root +
                QStringLiteral("\nKeine Anweisungsdateien gefunden.\n\nDateien: 0 | rot: 0 | gelb: 0 | gruen: 0 | "
                               "kritisch: 0 | Zusätze: 0\n"));
}

}  // namespace
}  // namespace tesmara
