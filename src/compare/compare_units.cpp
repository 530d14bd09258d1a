#include "compare/compare_units.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <string_view>

#include "common/html_entities.h"
#include "common/text.h"
#include "compare/markdown_scan.h"
#include "compare/sequence_ratio.h"

namespace tesmara {

using namespace markdown_scan;

namespace {

// The kept set of the semantic key, ASCII letters in either case.
bool is_key_char(char16_t c) {
  if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) return true;
  switch (c) {
    case u'ä': case u'ö': case u'ü': case u'ß': case u'Ä': case u'Ö': case u'Ü': case u'\u1E9E':
    case u':': case u'/': case u'\\': case u'.': case u'%': case u'@': case u'+': case u'-':
      return true;
    default:
      return false;
  }
}

// Full lower-casing, with a shortcut for the common all-ASCII line. `owned` keeps the
// characters of the result when they had to change; otherwise the view is returned as it is.
QStringView lower_view(QStringView s, QString& owned) {
  bool ascii = true;
  bool upper = false;
  for (const QChar c : s) {
    const char16_t u = c.unicode();
    if (u >= 0x80) {
      ascii = false;
      break;
    }
    upper |= u >= u'A' && u <= u'Z';
  }
  if (!ascii) {
    owned = s.toString().toLower();
    return owned;
  }
  if (!upper) return s;
  owned = s.toString();
  for (QChar& c : owned)
    if (c.unicode() >= u'A' && c.unicode() <= u'Z') c = QChar(c.unicode() + 32);
  return owned;
}

// Whether `needle` (a few characters) occurs in `s`: a plain scan, cheaper than the general
// search on the short texts of single lines.
bool contains_text(QStringView s, std::u16string_view needle) {
  const qsizetype m = static_cast<qsizetype>(needle.size());
  const char16_t first = needle.front();
  const char16_t* p = reinterpret_cast<const char16_t*>(s.data());
  for (qsizetype i = 0, last = s.size() - m; i <= last; ++i)
    if (p[i] == first && std::u16string_view(p + i, static_cast<size_t>(m)) == needle) return true;
  return false;
}

// What the removal of every "**" and then of every "__" leaves of a run made of "*" and "_"
// only: true when nothing is left.
bool marks_vanish(QStringView run) {
  std::u16string s(reinterpret_cast<const char16_t*>(run.data()), static_cast<size_t>(run.size()));
  for (const char16_t* pair : {u"**", u"__"}) {
    std::u16string kept;
    for (size_t i = 0; i < s.size();) {
      if (i + 1 < s.size() && s[i] == pair[0] && s[i + 1] == pair[1]) {
        i += 2;
      } else {
        kept.push_back(s[i]);
        ++i;
      }
    }
    s = std::move(kept);
  }
  return s.empty();
}

// The semantic key of a text: HTML references decoded, stripped, lower-cased; a code format
// note becomes the code key; links give their text and target; code spans their content;
// one leading heading, bullet and number marker go; "**" and "__" go; every run outside the
// kept set becomes one blank, none at the ends. Works on views and copies only where a step
// changes characters.
QString key_of(QStringView text) {
  QString decoded;
  QStringView s = text;
  if (s.contains(u'&')) {
    decoded = decode_html_references(s.toString());
    s = decoded;
  }
  s = strip_view(s);
  QString lowered;
  s = lower_view(s, lowered);
  if (contains_text(s, u"formatvorlage") && contains_text(s, u"code") && contains_text(s, u"original"))
    return CODE_FORMAT_KEY;
  QString linked;
  // A link needs "[" and "](": without both the pattern cannot match.
  if (s.contains(u'[') && s.contains(u"](")) {
    static const QRegularExpression link(QStringLiteral(R"(\[([^\]]+)\]\(([^)]+)\))"));
    linked = s.toString();
    linked.replace(link, QStringLiteral("\\1 \\2"));
    s = linked;
  }
  QString unwrapped;
  if (s.contains(u'`')) {
    unwrapped = unwrap_code_spans(s);
    s = unwrapped;
  }
  s = s.mid(heading_marker_length(s));
  s = s.mid(bullet_marker_length(s));
  s = s.mid(number_marker_length(s));
  // "**" and "__" lie inside runs outside the kept set (neither "*" nor "_" is kept), so
  // removing them matters only where a whole run is made of them and vanishes: then its
  // neighbours join without a blank.
  QString key;
  key.resize(s.size());
  char16_t* d = reinterpret_cast<char16_t*>(key.data());
  qsizetype len = 0;
  const qsizetype n = s.size();
  qsizetype i = 0;
  while (i < n) {
    const char16_t c = s.at(i).unicode();
    if (is_key_char(c)) {
      d[len++] = c;
      ++i;
      continue;
    }
    qsizetype j = i;
    bool marks_only = true;
    while (j < n && !is_key_char(s.at(j).unicode())) {
      const char16_t m = s.at(j).unicode();
      marks_only = marks_only && (m == u'*' || m == u'_');
      ++j;
    }
    if (len > 0 && j < n && !(marks_only && marks_vanish(s.mid(i, j - i)))) d[len++] = u' ';
    i = j;
  }
  key.truncate(len);
  return key;
}

CompareUnit code_unit(const QStringList& lines, int line, int line_end) {
  CompareUnit u;
  u.text = strip(lines.join(u'\n'));
  u.key = CODE_FORMAT_KEY;
  u.tokens = {QStringLiteral("code"), QStringLiteral("format")};
  u.line = line;
  u.line_end = line_end;
  u.kind = QStringLiteral("code");
  return u;
}

std::vector<CompareUnit> compare_units(const QString& text, bool with_tokens) {
  std::vector<CompareUnit> units;
  bool in_code = false;
  QStringList block;
  int block_start = 0;
  int number = 0;
  for_each_line(text, [&](QStringView line) {
    ++number;
    const QStringView stripped = strip_view(line);
    if (is_fence(stripped)) {
      if (!in_code) block_start = number;
      block.append(rstrip_view(line).toString());
      if (in_code) {
        if (!strip(block.join(u'\n')).isEmpty()) units.push_back(code_unit(block, block_start, number));
        block.clear();
      }
      in_code = !in_code;
      return;
    }
    if (in_code) {
      block.append(rstrip_view(line).toString());
      return;
    }
    if (stripped.isEmpty()) return;
    CompareUnit u;
    u.text = rstrip_view(line).toString();
    u.key = key_of(stripped);
    if (with_tokens) u.tokens = key_tokens(u.key);
    u.line = number;
    u.line_end = number;
    u.kind = stripped.startsWith(u'#') ? QStringLiteral("heading") : QStringLiteral("rule");
    units.push_back(std::move(u));
  });
  if (!block.isEmpty() && !strip(block.join(u'\n')).isEmpty())
    units.push_back(code_unit(block, block_start, block_start + static_cast<int>(block.size()) - 1));
  return units;
}

// The blank-separated pieces of 3 or more characters of a key, sorted, without duplicates. A
// key holds single blanks between its pieces and only characters of the Basic Multilingual
// Plane, so UTF-16 lengths are code point counts.
std::vector<QStringView> key_pieces(QStringView key) {
  std::vector<QStringView> pieces;
  qsizetype start = 0;
  const qsizetype n = key.size();
  while (start < n) {
    qsizetype end = key.indexOf(u' ', start);
    if (end < 0) end = n;
    if (end - start >= 3) pieces.push_back(key.mid(start, end - start));
    start = end + 1;
  }
  std::sort(pieces.begin(), pieces.end());
  pieces.erase(std::unique(pieces.begin(), pieces.end()), pieces.end());
  return pieces;
}

template <typename Set>
double overlap_of(const Set& a, const Set& b) {
  if (a.empty() || b.empty()) return 0.0;
  size_t shared = 0;
  auto i = a.begin();
  auto j = b.begin();
  while (i != a.end() && j != b.end()) {
    if (*i < *j) {
      ++i;
    } else if (*j < *i) {
      ++j;
    } else {
      ++shared;
      ++i;
      ++j;
    }
  }
  return static_cast<double>(shared) / static_cast<double>(a.size() + b.size() - shared);
}

}  // namespace

std::vector<CompareUnit> markdown_compare_units(const QString& text) { return compare_units(text, true); }

std::vector<CompareUnit> markdown_compare_units_without_tokens(const QString& text) {
  return compare_units(text, false);
}

std::vector<QStringView> token_views(const CompareUnit& unit) {
  if (unit.kind == QStringLiteral("code")) return {u"code", u"format"};
  return key_pieces(unit.key);
}

double token_overlap(const std::vector<QStringView>& a, const std::vector<QStringView>& b) { return overlap_of(a, b); }

QString semantic_key(const QString& text) { return key_of(text); }

TokenSet key_tokens(const QString& key) {
  // The pieces are sorted as views; only the distinct ones are copied.
  const std::vector<QStringView> pieces = key_pieces(key);
  TokenSet tokens;
  tokens.reserve(pieces.size());
  for (const QStringView piece : pieces) tokens.push_back(piece.toString());
  return tokens;
}

TokenSet semantic_tokens(const QString& text) { return key_tokens(semantic_key(text)); }

namespace {

inline bool is_ascii_letter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
inline bool is_ascii_alnum(char16_t c) { return is_ascii_letter(c) || (c >= u'0' && c <= u'9'); }

// White space as the Unicode White_Space property, for one UTF-16 unit outside the surrogates.
inline bool is_white(char16_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The hand-made matchers below find, from left to right without overlapping, what the
// expressions in critical_tokens find on a text without surrogates.

// [A-Za-z]:\\[^ws`"']+
template <typename Add>
void find_drive_paths(const QString& t, Add& add) {
  const qsizetype n = t.size();
  auto stop = [](char16_t c) { return is_white(c) || c == u'`' || c == u'"' || c == u'\''; };
  for (qsizetype i = t.indexOf(u':'); i >= 0; i = t.indexOf(u':', i)) {
    const qsizetype start = i - 1;
    if (i + 1 >= n || t.at(i + 1) != u'\\' || start < 0 || !is_ascii_letter(t.at(start).unicode()) || i + 2 >= n ||
        stop(t.at(i + 2).unicode())) {
      ++i;
      continue;
    }
    qsizetype end = i + 3;
    while (end < n && !stop(t.at(end).unicode())) ++end;
    add(QStringView(t).mid(start, end - start));
    i = end;
  }
}

// %[A-Za-z0-9_]+%
template <typename Add>
void find_variables(const QString& t, Add& add) {
  const qsizetype n = t.size();
  for (qsizetype i = t.indexOf(u'%'); i >= 0; i = t.indexOf(u'%', i)) {
    qsizetype end = i + 1;
    while (end < n && (is_ascii_alnum(t.at(end).unicode()) || t.at(end) == u'_')) ++end;
    if (end > i + 1 && end < n && t.at(end) == u'%') {
      add(QStringView(t).mid(i, end + 1 - i));
      i = end + 1;
    } else {
      ++i;
    }
  }
}

// (?:--|-)[A-Za-z0-9][A-Za-z0-9_-]*
template <typename Add>
void find_options(const QString& t, Add& add) {
  const qsizetype n = t.size();
  for (qsizetype i = t.indexOf(u'-'); i >= 0; i = t.indexOf(u'-', i)) {
    qsizetype body = -1;
    if (i + 2 < n && t.at(i + 1) == u'-' && is_ascii_alnum(t.at(i + 2).unicode()))
      body = i + 2;
    else if (i + 1 < n && is_ascii_alnum(t.at(i + 1).unicode()))
      body = i + 1;
    if (body < 0) {
      ++i;
      continue;
    }
    qsizetype end = body + 1;
    while (end < n && (is_ascii_alnum(t.at(end).unicode()) || t.at(end) == u'_' || t.at(end) == u'-')) ++end;
    add(QStringView(t).mid(i, end - i));
    i = end;
  }
}

// [hH][tT][tT][pP][sS]?://[^ws)]+
template <typename Add>
void find_web_addresses(const QString& t, Add& add) {
  const qsizetype n = t.size();
  for (qsizetype at = t.indexOf(u':'); at >= 0; at = t.indexOf(u':', at + 1)) {
    if (at + 2 >= n || t.at(at + 1) != u'/' || t.at(at + 2) != u'/') continue;
    if (at + 3 >= n || is_white(t.at(at + 3).unicode()) || t.at(at + 3) == u')') continue;
    // The scheme ends right before "://": "http" or "https" in any letter case.
    auto scheme_at = [&](qsizetype start) {
      return start >= 0 && QStringView(t).mid(start, 4).compare(u"http", Qt::CaseInsensitive) == 0;
    };
    qsizetype start = -1;
    if (at >= 5 && (t.at(at - 1) == u's' || t.at(at - 1) == u'S') && scheme_at(at - 5))
      start = at - 5;
    else if (scheme_at(at - 4))
      start = at - 4;
    if (start < 0) continue;
    qsizetype end = at + 4;
    while (end < n && !is_white(t.at(end).unicode()) && t.at(end) != u')') ++end;
    add(QStringView(t).mid(start, end - start));
    at = end - 1;
  }
}

// Word characters and decimal digits of a text whose UTF-16 units are code points, as the two
// classes of the file name and number patterns: on an ASCII text plain ASCII sets, otherwise
// letters (L*), decimal digits (Nd) and "_".
struct AsciiClasses {
  static bool word(char16_t c) { return is_ascii_alnum(c) || c == u'_'; }
  static bool digit(char16_t c) { return c >= u'0' && c <= u'9'; }
};
struct UnicodeClasses {
  static bool word(char16_t c) {
    if (c < 0x80) return AsciiClasses::word(c);
    return QChar::isLetter(c) || QChar::category(c) == QChar::Number_DecimalDigit;
  }
  static bool digit(char16_t c) {
    if (c < 0x80) return AsciiClasses::digit(c);
    return QChar::category(c) == QChar::Number_DecimalDigit;
  }
};

// A word boundary at `p`: a word character on exactly one side.
template <typename Classes>
inline bool word_boundary(const QString& t, qsizetype p) {
  const bool before = p > 0 && Classes::word(t.at(p - 1).unicode());
  const bool after = p < t.size() && Classes::word(t.at(p).unicode());
  return before != after;
}

// B\d+(?:[.,]\d+)?B (B a word boundary) on a text without surrogates.
template <typename Classes, typename Add>
void find_numbers(const QString& t, Add& add) {
  const qsizetype n = t.size();
  auto digit = [&t](qsizetype p) { return Classes::digit(t.at(p).unicode()); };
  auto digits_end = [&](qsizetype p) {
    while (p < n && digit(p)) ++p;
    return p;
  };
  qsizetype i = 0;
  while (i < n) {
    if (!digit(i)) {
      ++i;
      continue;
    }
    const qsizetype j = digits_end(i);
    // Inside a word no number starts, nor anywhere else in this run of digits.
    if (i > 0 && Classes::word(t.at(i - 1).unicode())) {
      i = j;
      continue;
    }
    qsizetype end = -1;
    if (j + 1 < n && (t.at(j) == u'.' || t.at(j) == u',') && digit(j + 1)) {
      const qsizetype k = digits_end(j + 1);
      if (word_boundary<Classes>(t, k)) end = k;
    }
    if (end < 0 && word_boundary<Classes>(t, j)) end = j;
    if (end < 0) {
      i = j;
      continue;
    }
    add(QStringView(t).mid(i, end - i));
    i = end;
  }
}

// B[\w.-]+\.(?:md|txt|...)B on a text without surrogates, the extensions tried in their listed
// order. Linear in the text, where the expression needs quadratic time on long runs of names.
template <typename Classes, typename Add>
void find_file_names(const QString& t, Add& add) {
  static constexpr std::u16string_view kExtensions[] = {
      u"md", u"txt", u"py", u"ps1", u"bat", u"cmd", u"exe", u"json", u"html", u"css",
      u"js", u"csv", u"xml", u"ods", u"xls", u"xlsx", u"yaml", u"yml", u"iss", u"spec"};
  const qsizetype n = t.size();
  auto in_name = [&t](qsizetype p) {
    const char16_t c = t.at(p).unicode();
    return Classes::word(c) || c == u'.' || c == u'-';
  };
  // The end of an extension that starts after the dot at `q` and ends at a boundary, or -1.
  auto extension_end = [&](qsizetype q) -> qsizetype {
    for (const std::u16string_view ext : kExtensions) {
      const qsizetype e = q + 1 + static_cast<qsizetype>(ext.size());
      if (e > n) continue;
      bool same = true;
      for (size_t k = 0; k < ext.size() && same; ++k) {
        char16_t c = t.at(q + 1 + static_cast<qsizetype>(k)).unicode();
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
        same = c == ext[k];
      }
      if (same && word_boundary<Classes>(t, e)) return e;
    }
    return -1;
  };
  qsizetype pos = 0;
  while (pos < n) {
    if (!in_name(pos) || !word_boundary<Classes>(t, pos)) {
      ++pos;
      continue;
    }
    qsizetype run_end = pos;
    while (run_end < n && in_name(run_end)) ++run_end;
    // The greedy run gives back characters until a dot with an extension follows: the last
    // such dot after the first character wins.
    qsizetype end = -1;
    for (qsizetype q = run_end - 1; q > pos && end < 0; --q)
      if (t.at(q) == u'.') end = extension_end(q);
    if (end < 0) {
      // No later start in this run has a dot after it that works either.
      pos = run_end;
      continue;
    }
    add(QStringView(t).mid(pos, end - pos));
    pos = end;
  }
}

}  // namespace

std::set<QString> critical_tokens(const QString& text) {
  // White space as the Unicode White_Space property; word characters are letters, decimal
  // digits and "_". Letters of the patterns match ASCII only, in either case.
  static const QString ws = QStringLiteral(
      "\\x{9}-\\x{D}\\x{20}\\x{85}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}");
  static const QString w = QStringLiteral("\\p{L}\\p{Nd}_");
  static const QString boundary =
      QStringLiteral("(?:(?<=[%1])(?![%1])|(?<![%1])(?=[%1]))").arg(w);
  static const QString extensions = [] {
    const char* names[] = {"md", "txt", "py", "ps1", "bat", "cmd", "exe", "json", "html", "css",
                           "js", "csv", "xml", "ods", "xls", "xlsx", "yaml", "yml", "iss", "spec"};
    QStringList alternatives;
    for (const char* name : names) {
      QString alt;
      for (const char* p = name; *p; ++p) {
        const QChar c = QLatin1Char(*p);
        alt += c.isLetter() ? QStringLiteral("[%1%2]").arg(c, c.toUpper()) : QString(c);
      }
      alternatives << alt;
    }
    return alternatives.join(u'|');
  }();
  static const QRegularExpression patterns[] = {
      QRegularExpression(QStringLiteral("[A-Za-z]:\\\\[^%1`\"']+").arg(ws)),
      QRegularExpression(QStringLiteral("%[A-Za-z0-9_]+%")),
      QRegularExpression(QStringLiteral("(?:--|-)[A-Za-z0-9][A-Za-z0-9_-]*")),
      QRegularExpression(QStringLiteral("%1[%2.-]+\\.(?:%3)%1").arg(boundary, w, extensions)),
      QRegularExpression(QStringLiteral("%1\\p{Nd}+(?:[.,]\\p{Nd}+)?%1").arg(boundary)),
      QRegularExpression(QStringLiteral("[hH][tT][tT][pP][sS]?://[^%1)]+").arg(ws)),
  };
  std::set<QString> out;
  auto add = [&out](QStringView found) {
    // Trimming first gives the same text: lower-casing neither makes nor removes ".,;:".
    auto trimmed = [](QChar c) { return c == u'.' || c == u',' || c == u';' || c == u':'; };
    qsizetype b = 0, e = found.size();
    while (b < e && trimmed(found.at(b))) ++b;
    while (e > b && trimmed(found.at(e - 1))) --e;
    out.insert(lower(found.mid(b, e - b).toString()));
  };
  // On texts without surrogates (there a UTF-16 unit is a code point) every pattern is matched
  // by hand, the file name and number classes as plain ASCII sets on an ASCII text. Only texts
  // with characters beyond the basic plane go through the expressions.
  bool by_hand = true;
  bool ascii = true;
  for (const QChar c : text) {
    if (c.unicode() < 0x80) continue;
    ascii = false;
    if (c.isSurrogate()) {
      by_hand = false;
      break;
    }
  }
  if (by_hand) {
    find_drive_paths(text, add);
    find_variables(text, add);
    find_options(text, add);
    find_web_addresses(text, add);
  }
  if (ascii) {
    find_file_names<AsciiClasses>(text, add);
    find_numbers<AsciiClasses>(text, add);
    return out;
  }
  if (by_hand) {
    find_file_names<UnicodeClasses>(text, add);
    find_numbers<UnicodeClasses>(text, add);
    return out;
  }
  // A pattern can only match where its fixed characters occur; most lines hold few of them.
  auto followed_by = [&text](QChar mark, const char* next) {
    for (qsizetype i = text.indexOf(mark); i >= 0 && i + 1 < text.size(); i = text.indexOf(mark, i + 1)) {
      const char16_t c = text.at(i + 1).unicode();
      if (c < 128 && std::strchr(next, static_cast<char>(c)) && c != 0) return true;
    }
    return false;
  };
  for (size_t p = 0; p < std::size(patterns); ++p) {
    if (by_hand && p != 3 && p != 4) continue;
    bool may_match = true;
    switch (p) {
      case 0: may_match = text.contains(QStringLiteral(":\\")); break;
      case 1: may_match = text.contains(u'%'); break;
      case 2: may_match = followed_by(u'-', "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"); break;
      case 3: may_match = followed_by(u'.', "BCEHIJMOPSTXYbcehijmopstxy"); break;  // first letters of the extensions
      case 4:
        may_match = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit() || c.isSurrogate(); });
        break;
      default: may_match = text.contains(QStringLiteral("://")); break;
    }
    if (!may_match) continue;
    const QRegularExpression& re = patterns[p];
    auto it = re.globalMatch(text);
    while (it.hasNext()) add(it.next().capturedView(0));
  }
  return out;
}

double token_overlap(const TokenSet& a, const TokenSet& b) { return overlap_of(a, b); }

double semantic_similarity(const CompareUnit& left, const CompareUnit& right) {
  if (left.key.isEmpty() || right.key.isEmpty()) return 0.0;
  if (left.key == right.key) return 1.0;
  const double overlap = token_overlap(left.tokens, right.tokens);
  return std::max(overlap, sequence_ratio(left.key, right.key));
}

QString semantic_status(const QString& left_text, const QString& right_text) {
  if (left_text.isEmpty()) return QStringLiteral("right-only");
  if (right_text.isEmpty()) return QStringLiteral("left-only");
  return semantic_key(left_text) == semantic_key(right_text) ? QStringLiteral("equal")
                                                             : QStringLiteral("reworded");
}

QString line_span(int line, int line_end) {
  const int start = line > 0 ? line : 0;
  if (start == 0) return QString();
  const int end = line_end != 0 ? line_end : start;
  if (end <= start) return QString::number(start);
  return QStringLiteral("%1-%2").arg(start).arg(end);
}

QString line_span(const CompareUnit* unit) { return unit ? line_span(unit->line, unit->line_end) : QString(); }

}  // namespace tesmara
