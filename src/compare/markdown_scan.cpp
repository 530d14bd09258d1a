/*
 * Finds white space, line markers and inline code spans by position in UTF-16 text. The marker
 * functions return 0 when there is no marker, so a caller can cut the result off with mid()
 * without testing it. White space is judged by whole code points, so a surrogate pair is never
 * split. The returned views point into the caller's characters and are valid only as long as those
 * are.
 */
#include "compare/markdown_scan.h"

#include "common/text.h"

namespace tesmara::markdown_scan {

namespace {

// White space as is_space has it, with the ASCII range decided inline.
inline bool space_at(char32_t c) {
  if (c < 0x80) return c == U' ' || (c >= 0x09 && c <= 0x0D);
  return is_space(c);
}

}  // namespace

qsizetype skip_space(QStringView s, qsizetype i) {
  while (i < s.size()) {
    int units = 1;
    const char32_t c = code_point_at(s, i, &units);
    if (!space_at(c)) break;
    i += units;
  }
  return i;
}

qsizetype bullet_marker_length(QStringView s) {
  if (s.isEmpty() || (s.at(0) != u'-' && s.at(0) != u'*')) return 0;
  const qsizetype end = skip_space(s, 1);
  // At least one white space must follow: "- a" gives 2, while "-a", "**a**" and a lone "-" give
  // 0.
  return end > 1 ? end : 0;
}

qsizetype number_marker_length(QStringView s) {
  qsizetype i = 0;
  while (i < s.size()) {
    int units = 1;
    const char32_t c = code_point_at(s, i, &units);
    // Decimal digits of other scripts count as well as 0 to 9.
    if (c < 0x80 ? !(c >= U'0' && c <= U'9') : QChar::category(c) != QChar::Number_DecimalDigit) break;
    i += units;
  }
  if (i == 0 || i >= s.size() || (s.at(i) != u'.' && s.at(i) != u')')) return 0;
  const qsizetype end = skip_space(s, i + 1);
  // "12) x" gives 4; "3.5 x" gives 0, since no white space follows the dot.
  return end > i + 1 ? end : 0;
}

qsizetype heading_marker_length(QStringView s) {
  qsizetype i = 0;
  while (i < s.size() && s.at(i) == u'#') ++i;
  // Seven or more "#" are no heading marker.
  if (i < 1 || i > 6) return 0;
  const qsizetype end = skip_space(s, i);
  return end > i ? end : 0;
}

QString unwrap_code_spans(const QString& s) {
  if (!s.contains(u'`')) return s;
  return unwrap_code_spans(QStringView(s));
}

QString unwrap_code_spans(QStringView s) {
  QString out;
  out.reserve(s.size());
  qsizetype i = 0;
  const qsizetype n = s.size();
  while (i < n) {
    if (s.at(i) != u'`') {
      // Everything up to the next backtick in one piece.
      qsizetype next = s.indexOf(u'`', i);
      if (next < 0) next = n;
      out.append(s.mid(i, next - i));
      i = next;
      continue;
    }
    const qsizetype close = s.indexOf(u'`', i + 1);
    if (close < 0) {
      out.append(s.mid(i));
      break;
    }
    // "``a`" becomes "`a": the first backtick is kept, the second opens the span.
    if (close == i + 1) {
      // "``": no span can start here; the second backtick may open one.
      out.append(u'`');
      ++i;
      continue;
    }
    out.append(s.mid(i + 1, close - i - 1));
    i = close + 1;
  }
  return out;
}

QString collapse_space(QStringView s) {
  // The result is never longer than the input: written straight into one buffer.
  QString out;
  out.resize(s.size());
  char16_t* d = reinterpret_cast<char16_t*>(out.data());
  qsizetype len = 0;
  bool in_space = false;
  qsizetype i = 0;
  while (i < s.size()) {
    int units = 1;
    const char32_t c = code_point_at(s, i, &units);
    if (space_at(c)) {
      in_space = true;
    } else {
      // The blank is written only once another character follows, so neither end gets one: " a  b
      // " becomes "a b".
      if (in_space && len > 0) d[len++] = u' ';
      in_space = false;
      d[len++] = s.at(i).unicode();
      if (units == 2) d[len++] = s.at(i + 1).unicode();
    }
    i += units;
  }
  out.truncate(len);
  return out;
}

QStringView strip_view(QStringView s) {
  qsizetype a = skip_space(s, 0);
  if (a == s.size()) return s.mid(a, 0);
  return rstrip_view(s.mid(a));
}

QStringView rstrip_view(QStringView s) {
  qsizetype b = s.size();
  while (b > 0) {
    const QChar c = s.at(b - 1);
    char32_t cp = c.unicode();
    qsizetype step = 1;
    // Walking backwards meets the low surrogate first; an unpaired one is tested alone.
    if (c.isLowSurrogate() && b >= 2 && s.at(b - 2).isHighSurrogate()) {
      cp = QChar::surrogateToUcs4(s.at(b - 2), c);
      step = 2;
    }
    if (!space_at(cp)) break;
    b -= step;
  }
  return s.left(b);
}

}  // namespace tesmara::markdown_scan
