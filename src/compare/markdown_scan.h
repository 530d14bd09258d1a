#pragma once
// Small scanning helpers shared by the compare code: code points at a UTF-16 position and the
// leading markers of Markdown lines (bullet, numbering, heading, inline code).
#include <QString>

namespace tesmara::markdown_scan {

// The code point starting at `i` and its length in UTF-16 units (1 or 2).
inline char32_t code_point_at(const QString& s, qsizetype i, int* units) {
  const QChar c = s.at(i);
  if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
    *units = 2;
    return QChar::surrogateToUcs4(c, s.at(i + 1));
  }
  *units = 1;
  return c.unicode();
}

// Position after the run of white space that starts at `i`.
qsizetype skip_space(const QString& s, qsizetype i);

// Length of a leading "-" or "*" followed by white space (marker and all that white space),
// or 0 when the text does not start so.
qsizetype bullet_marker_length(const QString& s);
// Length of leading decimal digits, then "." or ")", then white space (all of it), or 0.
qsizetype number_marker_length(const QString& s);
// Length of one to six leading "#" followed by white space (all of it), or 0.
qsizetype heading_marker_length(const QString& s);

// Every inline code span (a backtick, one or more characters other than a backtick, a
// backtick) replaced by its content, spans taken from left to right without overlapping.
QString unwrap_code_spans(const QString& s);

// Every run of white space replaced by one blank, and the result stripped.
QString collapse_space(const QString& s);

// True when the stripped line starts with three backticks.
inline bool is_fence(const QString& stripped) { return stripped.startsWith(QStringLiteral("```")); }

}  // namespace tesmara::markdown_scan
