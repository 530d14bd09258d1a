#include "corpus/central_index.h"

#include <QChar>

#include "common/html_entities.h"
#include "common/text.h"

namespace tesmara {

namespace {

constexpr qsizetype kMinNormalizedLength = 14;
constexpr qsizetype kMinRuleLength = 32;

// The code point at `i` and the number of UTF-16 units it takes.
inline char32_t code_point_at(QStringView s, qsizetype i, qsizetype& step) {
  const QChar c = s.at(i);
  if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
    step = 2;
    return QChar::surrogateToUcs4(c, s.at(i + 1));
  }
  step = 1;
  return c.unicode();
}

inline char16_t ascii_lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

inline bool fast_space(char32_t c) {
  if (c < 0x80) return c == U' ' || (c >= 0x09 && c <= 0x0D);
  return is_space(c);
}

// Characters of the list-marker run removed at the start: "#", "*", "-", digits, ".", ":"
// and white space.
inline bool is_marker_char(char32_t c) {
  if (c < 0x80) {
    return c == U'#' || c == U'*' || c == U'-' || c == U'.' || c == U':' || (c >= U'0' && c <= U'9') ||
           fast_space(c);
  }
  return QChar::isDigit(c) || is_space(c);
}

// Characters that survive normalisation besides white space (which is a blank by then).
inline bool is_kept_char(char32_t c) {
  switch (c) {
    case U'_': case U':': case U'/': case U'\\': case U'.': case U'%': case U'@': case U'-':
      return true;
    default:
      if (c < 0x80) return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
      return is_alnum(c);
  }
}

qsizetype count_code_points(QStringView s) {
  qsizetype count = 0;
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) ++i;
    ++count;
  }
  return count;
}

// White space stripped at both ends, without copying.
QStringView strip_view(QStringView s) {
  qsizetype a = 0;
  qsizetype b = s.size();
  while (a < b) {
    qsizetype step = 1;
    const QChar c = s.at(a);
    char32_t cp = c.unicode();
    if (c.isHighSurrogate() && a + 1 < b && s.at(a + 1).isLowSurrogate()) {
      cp = QChar::surrogateToUcs4(c, s.at(a + 1));
      step = 2;
    }
    if (!fast_space(cp)) break;
    a += step;
  }
  while (b > a) {
    qsizetype step = 1;
    const QChar c = s.at(b - 1);
    char32_t cp = c.unicode();
    if (c.isLowSurrogate() && b - 2 >= a && s.at(b - 2).isHighSurrogate()) {
      cp = QChar::surrogateToUcs4(s.at(b - 2), c);
      step = 2;
    }
    if (!fast_space(cp)) break;
    b -= step;
  }
  return s.mid(a, b - a);
}

// Full lower-casing of one code point, as far as normalisation can see it: every character
// lower-cases to one character except U+0130, whose lower case "i" + U+0307 keeps only the
// "i" once combining marks are dropped.
inline char32_t lower_code_point(char32_t c) {
  if (c < 0x80) return ascii_lower(static_cast<char16_t>(c));
  if (c == 0x130) return U'i';
  return QChar::toLower(c);
}

// Steps 2 to 7 on a stripped text: lower-casing on the fly; the leading marker run goes;
// backtick spans give their inner characters; white-space runs become one blank; characters
// outside the kept set go; blanks at the ends go. A backtick that opens or closes a span
// disappears without breaking a white-space run, any other backtick is removed like other
// characters. Lower-casing changes none of the marker, blank or backtick characters.
void normalize_stripped(QStringView low, QString& out) {
  const qsizetype n = low.size();
  qsizetype i = 0;
  while (i < n) {
    qsizetype step = 1;
    if (!is_marker_char(code_point_at(low, i, step))) break;
    i += step;
  }
  // Output never needs more units than the input has, except for the rare character whose
  // lower case lies outside the BMP; that case grows the buffer below.
  // `out` may come with room from an earlier line: resizing it keeps that allocation.
  out.resize(n - i + 1);
  char16_t* d = reinterpret_cast<char16_t*>(out.data());
  qsizetype len = 0;
  bool in_space = false;
  qsizetype span_close = -1;
  while (i < n) {
    qsizetype step = 1;
    const char32_t c = lower_code_point(code_point_at(low, i, step));
    const qsizetype at = i;
    i += step;
    if (c == U'`') {
      if (at == span_close) continue;
      const qsizetype close = low.indexOf(u'`', at + 1);
      if (close > at + 1) {
        span_close = close;
        continue;
      }
      in_space = false;
      continue;
    }
    if (fast_space(c)) {
      if (!in_space) d[len++] = u' ';
      in_space = true;
      continue;
    }
    in_space = false;
    if (!is_kept_char(c)) continue;
    if (QChar::requiresSurrogates(c)) {
      if (len + 2 > out.size()) {
        out.resize(out.size() * 2 + 2);
        d = reinterpret_cast<char16_t*>(out.data());
      }
      d[len++] = QChar::highSurrogate(c);
      d[len++] = QChar::lowSurrogate(c);
    } else {
      d[len++] = static_cast<char16_t>(c);
    }
  }
  qsizetype a = 0;
  qsizetype b = len;
  while (a < b && d[a] == u' ') ++a;
  while (b > a && d[b - 1] == u' ') --b;
  out.truncate(b);
  if (a > 0) out.remove(0, a);
}

void normalize_view(QStringView line, QString& out) {
  if (line.contains(u'&')) {
    const QString decoded = decode_html_references(line.toString());
    normalize_stripped(strip_view(decoded), out);
    return;
  }
  normalize_stripped(strip_view(line), out);
}

// True when the line, lower-cased, begins with the ASCII text `prefix`. Only ASCII capitals
// lower-case to ASCII letters, so comparing unit by unit is exact.
bool starts_with_lowered(QStringView line, std::u16string_view prefix) {
  if (line.size() < static_cast<qsizetype>(prefix.size())) return false;
  for (size_t k = 0; k < prefix.size(); ++k) {
    if (ascii_lower(line.at(static_cast<qsizetype>(k)).unicode()) != prefix[k]) return false;
  }
  return true;
}

bool is_bullet(QStringView stripped) {
  if (stripped.size() < 2) return false;
  const QChar first = stripped.at(0);
  if (first != u'-' && first != u'*') return false;
  qsizetype step = 1;
  return fast_space(code_point_at(stripped, 1, step));
}

bool is_rule_like(QStringView stripped) {
  // Fewer UTF-16 units than needed means fewer code points too.
  if (stripped.size() < kMinRuleLength) return false;
  if (count_code_points(stripped) < kMinRuleLength) return false;
  return !starts_with_lowered(stripped, u"stand:") && !starts_with_lowered(stripped, u"ausgewertet wurden");
}

inline bool is_line_break(char16_t c) {
  switch (c) {
    case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x1C: case 0x1D: case 0x1E:
    case 0x85: case 0x2028: case 0x2029:
      return true;
    default:
      return false;
  }
}

// Calls `f(number, line)` for every line, split the way split_lines splits.
template <typename F>
void for_each_line(const QString& text, F&& f) {
  const qsizetype n = text.size();
  const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
  qsizetype start = 0;
  int number = 0;
  for (qsizetype i = 0; i < n; ++i) {
    if (!is_line_break(p[i])) continue;
    f(++number, QStringView(p + start, i - start));
    if (p[i] == u'\r' && i + 1 < n && p[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < n) f(++number, QStringView(p + start, n - start));
}

// Calls `f(number, stripped, normalized)` for every meaningful line; `normalized` is one
// buffer reused from line to line.
template <typename F>
void for_each_meaningful_line(const QString& text, F&& f) {
  bool in_code = false;
  QString normalized;
  for_each_line(text, [&](int number, QStringView line) {
    const QStringView stripped = strip_view(line);
    if (stripped.startsWith(u"```")) {
      in_code = !in_code;
      return;
    }
    if (in_code || stripped.isEmpty()) return;
    const bool heading = stripped.startsWith(u'#');
    if (!heading && !is_bullet(stripped) && !is_rule_like(stripped)) return;
    normalize_view(stripped, normalized);
    if (normalized.size() < kMinNormalizedLength || count_code_points(normalized) < kMinNormalizedLength) return;
    f(number, stripped, static_cast<const QString&>(normalized));
  });
}

}  // namespace

QString normalize_line(const QString& line) {
  QString out;
  normalize_view(line, out);
  return out;
}

std::vector<MeaningfulLine> meaningful_lines(const QString& text) {
  std::vector<MeaningfulLine> result;
  for_each_meaningful_line(text, [&](int number, QStringView stripped, const QString& normalized) {
    result.push_back({number, stripped.toString(), normalized});
  });
  return result;
}

std::vector<CompareLine> _compare_lines(const QString& text, const CentralIndex& index) {
  std::vector<CompareLine> out;
  for_each_meaningful_line(text, [&](int number, QStringView stripped, const QString& normalized) {
    out.push_back({index.contains(normalized), number, stripped.toString()});
  });
  return out;
}

void add_to_central_index(const QString& text, CentralIndex& index) {
  // Straight from the reused buffer: no list of every line with its stripped copy, and each
  // entry a copy of just its characters, not a share of the buffer's room.
  for_each_meaningful_line(text, [&](int, QStringView, const QString& normalized) {
    index.insert(QString(normalized.constData(), normalized.size()));
  });
}

}  // namespace tesmara
