#include "corpus/central_index.h"

#include <QChar>

#include "common/html_entities.h"
#include "common/text.h"

namespace tesmara {

namespace {

constexpr qsizetype kMinNormalizedLength = 14;
constexpr qsizetype kMinRuleLength = 32;

// The code point at `i` and the number of UTF-16 units it takes.
inline char32_t code_point_at(const QString& s, qsizetype i, qsizetype& step) {
  const QChar c = s.at(i);
  if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
    step = 2;
    return QChar::surrogateToUcs4(c, s.at(i + 1));
  }
  step = 1;
  return c.unicode();
}

inline void append_code_point(QString& out, char32_t c) {
  if (QChar::requiresSurrogates(c)) {
    out.append(QChar(QChar::highSurrogate(c)));
    out.append(QChar(QChar::lowSurrogate(c)));
  } else {
    out.append(QChar(static_cast<char16_t>(c)));
  }
}

// Characters of the list-marker run removed at the start: "#", "*", "-", digits, ".", ":"
// and white space.
inline bool is_marker_char(char32_t c) {
  return c == U'#' || c == U'*' || c == U'-' || c == U'.' || c == U':' ||
         QChar::isDigit(c) || is_space(c);
}

// Characters that survive normalisation besides white space (which is a blank by then).
inline bool is_kept_char(char32_t c) {
  switch (c) {
    case U'_': case U':': case U'/': case U'\\': case U'.': case U'%': case U'@': case U'-':
      return true;
    default:
      return is_alnum(c);
  }
}

// Replaces each backtick span (a backtick, one or more other characters, a backtick) by its
// inner characters, taking spans from left to right.
QString unquote_backticks(const QString& s) {
  if (!s.contains(u'`')) return s;
  QString out;
  out.reserve(s.size());
  const qsizetype n = s.size();
  qsizetype i = 0;
  while (i < n) {
    if (s.at(i) == u'`') {
      const qsizetype close = s.indexOf(u'`', i + 1);
      if (close > i + 1) {
        out.append(QStringView(s).mid(i + 1, close - i - 1));
        i = close + 1;
        continue;
      }
    }
    out.append(s.at(i));
    ++i;
  }
  return out;
}

}  // namespace

QString normalize_line(const QString& line) {
  const QString low = lower(strip(decode_html_references(line)));

  // Leading run of list markers, numbering and white space.
  qsizetype start = 0;
  while (start < low.size()) {
    qsizetype step = 1;
    const char32_t c = code_point_at(low, start, step);
    if (!is_marker_char(c)) break;
    start += step;
  }
  const QString body = unquote_backticks(low.mid(start));

  // White-space runs become one blank before the other characters are filtered, so a
  // character removed between two blanks leaves both blanks behind.
  QString out;
  out.reserve(body.size());
  bool in_space = false;
  for (qsizetype i = 0; i < body.size();) {
    qsizetype step = 1;
    const char32_t c = code_point_at(body, i, step);
    i += step;
    if (is_space(c)) {
      if (!in_space) out.append(u' ');
      in_space = true;
      continue;
    }
    in_space = false;
    if (is_kept_char(c)) append_code_point(out, c);
  }

  qsizetype a = 0;
  qsizetype b = out.size();
  while (a < b && out.at(a) == u' ') ++a;
  while (b > a && out.at(b - 1) == u' ') --b;
  if (a == 0 && b == out.size()) return out;
  return out.mid(a, b - a);
}

namespace {

bool is_bullet(const QString& stripped) {
  if (stripped.size() < 2) return false;
  const QChar first = stripped.at(0);
  if (first != u'-' && first != u'*') return false;
  qsizetype step = 1;
  return is_space(code_point_at(stripped, 1, step));
}

bool is_rule_like(const QString& stripped) {
  // Quick exit: fewer UTF-16 units than needed means fewer code points too.
  if (stripped.size() < kMinRuleLength) return false;
  if (code_point_count(stripped) < kMinRuleLength) return false;
  const QString low = lower(stripped.left(32));
  return !low.startsWith(u"stand:") && !low.startsWith(u"ausgewertet wurden");
}

}  // namespace

std::vector<MeaningfulLine> meaningful_lines(const QString& text) {
  std::vector<MeaningfulLine> result;
  bool in_code = false;
  const QStringList lines = split_lines(text);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString stripped = strip(lines.at(i));
    if (stripped.startsWith(u"```")) {
      in_code = !in_code;
      continue;
    }
    if (in_code || stripped.isEmpty()) continue;
    const bool heading = stripped.startsWith(u'#');
    if (!heading && !is_bullet(stripped) && !is_rule_like(stripped)) continue;
    QString normalized = normalize_line(stripped);
    if (code_point_count(normalized) < kMinNormalizedLength) continue;
    result.push_back({static_cast<int>(i + 1), stripped, std::move(normalized)});
  }
  return result;
}

std::vector<CompareLine> _compare_lines(const QString& text, const CentralIndex& index) {
  std::vector<CompareLine> out;
  for (auto& line : meaningful_lines(text)) {
    out.push_back({index.contains(line.normalized), line.number, std::move(line.text)});
  }
  return out;
}

void add_to_central_index(const QString& text, CentralIndex& index) {
  for (auto& line : meaningful_lines(text)) index.insert(std::move(line.normalized));
}

}  // namespace tesmara
