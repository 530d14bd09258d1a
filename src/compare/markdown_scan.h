#pragma once
// Small scanning helpers shared by the compare code: code points at a UTF-16 position, the
// leading markers of Markdown lines (bullet, numbering, heading, inline code), white space
// stripped without copying, and the lines of a text as views.
#include <QString>
#include <QStringView>

namespace tesmara::markdown_scan {

// The code point starting at `i` and its length in UTF-16 units (1 or 2).
inline char32_t code_point_at(QStringView s, qsizetype i, int* units) {
  const QChar c = s.at(i);
  if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
    *units = 2;
    return QChar::surrogateToUcs4(c, s.at(i + 1));
  }
  *units = 1;
  return c.unicode();
}

// Position after the run of white space that starts at `i`.
qsizetype skip_space(QStringView s, qsizetype i);

// Length of a leading "-" or "*" followed by white space (marker and all that white space),
// or 0 when the text does not start so.
qsizetype bullet_marker_length(QStringView s);
// Length of leading decimal digits, then "." or ")", then white space (all of it), or 0.
qsizetype number_marker_length(QStringView s);
// Length of one to six leading "#" followed by white space (all of it), or 0.
qsizetype heading_marker_length(QStringView s);

// Every inline code span (a backtick, one or more characters other than a backtick, a
// backtick) replaced by its content, spans taken from left to right without overlapping.
QString unwrap_code_spans(const QString& s);
QString unwrap_code_spans(QStringView s);

// Every run of white space replaced by one blank, and the result stripped.
QString collapse_space(QStringView s);

// True when the stripped line starts with three backticks.
inline bool is_fence(QStringView stripped) { return stripped.startsWith(u"```"); }

// The text without white space (Unicode White_Space) at both ends / at the end, as views
// into the same characters: what strip and rstrip return, without the copy.
QStringView strip_view(QStringView s);
QStringView rstrip_view(QStringView s);

// Calls `f(line)` for every line of `text`, split exactly as split_lines splits (the views
// point into `text`).
template <typename F>
void for_each_line(const QString& text, F&& f) {
  const qsizetype n = text.size();
  const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
  qsizetype start = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = p[i];
    // Line breaks: LF, VT, FF, CR, FS, GS, RS, NEL, U+2028, U+2029.
    const bool brk = (c >= 0x0A && c <= 0x0D) || (c >= 0x1C && c <= 0x1E) || c == 0x85 || c == 0x2028 ||
                     c == 0x2029;
    if (!brk) continue;
    f(QStringView(p + start, i - start));
    if (c == u'\r' && i + 1 < n && p[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < n) f(QStringView(p + start, n - start));
}

}  // namespace tesmara::markdown_scan
