// The auditor's help in both languages, its manual pages in both languages and the README's
// auditor section list the same commands with the same options and values.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include "audit/audit_cli.h"
#include "audit/audit_options.h"
#include "test_files.h"

namespace tesmara {
namespace {

// A checked-out text file, whatever line breaks the checkout gave it.
QString source_text(const QString& relative) {
  QString text = QString::fromUtf8(test_files::file_bytes(QStringLiteral(TESMARA_SOURCE_DIR "/") + relative));
  text.remove(u'\r');
  return text;
}

// A usage line with its placeholders in one spelling and single blanks.
QString normal_usage(QString line) {
  static const std::pair<const char*, const char*> words[] = {
      {"<Ordner>", "folder"}, {"<folder>", "folder"}, {"\\bOrdner\\b", "folder"}, {"\\bDIR\\b", "folder"},
      {"<Datei>", "file"},    {"<file>", "file"},     {"\\bDatei\\b", "file"},    {"\\bFILE\\b", "file"},
      {"<Id>", "id"},         {"<id>", "id"},         {"\\bId\\b", "id"},         {"\\bID\\b", "id"},
      {"<N>", "N"}};
  for (const auto& [from, to] : words) line.replace(QRegularExpression(QString::fromLatin1(from)), QString::fromLatin1(to));
  return line.simplified();
}

// Usage lines: a line starting with the program name begins one, deeper indented lines go on.
QStringList usage_lines(const QStringList& lines) {
  QStringList out;
  for (const QString& line : lines) {
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(QStringLiteral("codex-tesmara-audit")))
      out << trimmed;
    else if (!out.isEmpty() && !trimmed.isEmpty())
      out.last() += u' ' + trimmed;
  }
  for (QString& line : out) line = normal_usage(line);
  return out;
}

QStringList help_usage(const QString& lang) {
  const QStringList lines = audit_help_text(lang).split(u'\n');
  QStringList block;
  bool in = false;
  for (const QString& line : lines) {
    if (line == QStringLiteral("Aufruf:") || line == QStringLiteral("Usage:")) {
      in = true;
      continue;
    }
    if (in && line.isEmpty()) break;
    if (in) block << line;
  }
  return usage_lines(block);
}

// roff text as it reads: font changes and zero-width marks dropped, escaped minus and
// unbreakable blanks as plain characters, the macro arguments of .B/.BR/... joined as rendered.
QString roff_plain(const QString& line) {
  QString text = line;
  static const QRegularExpression macro(QStringLiteral("^\\.(SY|B|I|BR|RB|BI|IB|IR|RI)\\s+(.*)$"));
  const QRegularExpressionMatch m = macro.match(text);
  if (m.hasMatch()) {
    const QString name = m.captured(1);
    const QString args = m.captured(2);
    if (name == QStringLiteral("SY") || name == QStringLiteral("B") || name == QStringLiteral("I")) {
      text = args;
    } else {
      // Alternating fonts: the arguments (quoted or not) are set without blanks between them.
      static const QRegularExpression arg(QStringLiteral("\"([^\"]*)\"|(\\S+)"));
      text.clear();
      for (auto it = arg.globalMatch(args); it.hasNext();) {
        const QRegularExpressionMatch a = it.next();
        text += a.captured(1).isEmpty() ? a.captured(2) : a.captured(1);
      }
    }
  }
  static const QRegularExpression fonts(QStringLiteral("\\\\f[BIRP]"));
  text.remove(fonts);
  text.replace(QStringLiteral("\\~"), QStringLiteral(" "));
  text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
  text.remove(QStringLiteral("\\&"));
  return text;
}

// The lines of a manual page section (from its .SH line to the next).
QStringList man_section(const QString& page, const QStringList& titles) {
  QStringList out;
  bool in = false;
  for (const QString& line : page.split(u'\n')) {
    if (line.startsWith(QStringLiteral(".SH "))) {
      in = titles.contains(line.mid(4).trimmed());
      continue;
    }
    if (in) out << line;
  }
  return out;
}

QStringList man_usage(const QString& page) {
  QStringList lines;
  for (const QString& line : man_section(page, {QStringLiteral("SYNOPSIS"), QStringLiteral("ÜBERSICHT")})) {
    if (line == QStringLiteral(".YS")) continue;
    // Each .SY starts a usage line; the program name stands as its argument.
    lines << (line.startsWith(QStringLiteral(".SY ")) ? roff_plain(line) : QStringLiteral("    ") + roff_plain(line));
  }
  return usage_lines(lines);
}

QStringList readme_usage() {
  const QString readme = source_text(QStringLiteral("README.md"));
  const qsizetype section = readme.indexOf(QStringLiteral("\n## Headless auditor\n"));
  const qsizetype start = readme.indexOf(QStringLiteral("```sh\n"), section);
  const qsizetype end = readme.indexOf(QStringLiteral("```"), start + 6);
  if (section < 0 || start < 0 || end < 0) return {};
  QStringList lines;
  for (const QString& line : readme.mid(start + 6, end - start - 6).split(u'\n'))
    lines << (line.startsWith(QStringLiteral("codex-tesmara-audit")) ? line : QStringLiteral("    ") + line);
  return usage_lines(lines);
}

QSet<QString> options_in(const QString& text) {
  QSet<QString> out;
  static const QRegularExpression option(QStringLiteral("--[a-z][a-z-]*"));
  for (auto it = option.globalMatch(text); it.hasNext();) out.insert(it.next().captured());
  return out;
}

TEST(AuditDocs, HelpManualPagesAndReadmeListTheSameCommandsAndOptions) {
  const QStringList expected = help_usage(QStringLiteral("en"));
  ASSERT_EQ(expected.size(), 8) << expected.join(u'\n').toStdString();
  EXPECT_TRUE(expected.contains(QStringLiteral(
      "codex-tesmara-audit check [--root folder] [--fail-on red|yellow|issues]... [--lang de|en] "
      "[--format text|sarif|github] [--allow-empty] [--baseline file | --write-baseline file]")))
      << expected.join(u'\n').toStdString();
  EXPECT_EQ(help_usage(QStringLiteral("de")), expected);

  const QString man_en = source_text(QStringLiteral("packaging/man/codex-tesmara-audit.1"));
  const QString man_de = source_text(QStringLiteral("packaging/man/de/codex-tesmara-audit.1"));
  EXPECT_EQ(man_usage(man_en), expected);
  EXPECT_EQ(man_usage(man_de), expected);
  EXPECT_EQ(readme_usage(), expected);

  // Every option of the usage lines is explained in the options section of both pages, and
  // the exit status section names every exit code.
  QSet<QString> options = options_in(expected.join(u' '));
  options.remove(QStringLiteral("--help"));
  options.remove(QStringLiteral("--version"));
  const std::vector<std::pair<const QString*, QStringList>> pages = {
      {&man_en, {QStringLiteral("OPTIONS"), QStringLiteral("EXIT STATUS")}},
      {&man_de, {QStringLiteral("OPTIONEN"), QStringLiteral("EXIT-STATUS")}}};
  for (const auto& [page, titles] : pages) {
    QSet<QString> explained;
    const QStringList option_lines = man_section(*page, {titles[0]});
    for (qsizetype i = 0; i + 1 < option_lines.size(); ++i)
      if (option_lines[i] == QStringLiteral(".TP")) explained += options_in(roff_plain(option_lines[i + 1]));
    EXPECT_EQ(explained, options) << titles[0].toStdString();
    QStringList codes;
    const QStringList exit_lines = man_section(*page, {titles[1]});
    for (qsizetype i = 0; i + 1 < exit_lines.size(); ++i)
      if (exit_lines[i] == QStringLiteral(".TP")) codes << roff_plain(exit_lines[i + 1]);
    EXPECT_EQ(codes, (QStringList{QString::number(AUDIT_OK), QString::number(AUDIT_CHECK_FAILED),
                                  QString::number(AUDIT_USAGE_ERROR), QString::number(AUDIT_CORRECTION_FAILED)}))
        << titles[1].toStdString();
  }
}

}  // namespace
}  // namespace tesmara
