#pragma once
// A small `patch` for the tests: applies a unified diff of one file.
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace tesmara::audit_test {

// Applies a unified diff of one file to `text` (LF lines): the hunks in order, each checked
// against the lines it claims to remove or keep; "\ No newline at end of file" after a line of
// the new side leaves the result without a final line break.
inline QString patched(const QString& text, const QString& diff) {
  QStringList lines = text.split(u'\n');
  const bool final_break = lines.back().isEmpty();
  if (final_break) lines.removeLast();
  QStringList out;
  qsizetype next = 0;  // the first old line not yet taken over
  bool open_end = false;
  char last = 0;
  const QRegularExpression header(QStringLiteral("^@@ -(\\d+)(?:,(\\d+))? \\+\\d+(?:,\\d+)? @@$"));
  for (const QString& line : diff.split(u'\n')) {
    const QRegularExpressionMatch m = header.match(line);
    if (m.hasMatch()) {
      qsizetype start = m.captured(1).toInt();
      if (m.captured(2) != QStringLiteral("0")) --start;  // an empty range names the line before
      while (next < start) out << lines[next++];
      continue;
    }
    if (line.startsWith(QStringLiteral("---")) || line.startsWith(QStringLiteral("+++")) || line.isEmpty()) continue;
    if (line.startsWith(u'\\')) {
      if (last == '+' || last == ' ') open_end = true;
      continue;
    }
    last = line.front().toLatin1();
    if (line.startsWith(u'+')) {
      out << line.mid(1);
    } else if (line.startsWith(u'-') || line.startsWith(u' ')) {
      if (next >= lines.size() || lines[next] != line.mid(1)) return QStringLiteral("<hunk does not match>");
      if (line.startsWith(u' ')) out << lines[next];
      ++next;
    }
  }
  if (next < lines.size()) {
    while (next < lines.size()) out << lines[next++];
    open_end = !final_break;
  }
  if (out.isEmpty()) return QString();
  return out.join(u'\n') + (open_end ? QString() : QStringLiteral("\n"));
}

}  // namespace tesmara::audit_test
