/*
 * Turns a text into a normalized key, splits such a key into sorted tokens, and separately
 * collects paths, options, numbers and URLs. The token step relies on the key's single spaces and
 * its one fixed key, while the critical tokens come from the raw text. Calls share only constant
 * patterns.
 */
#pragma once
// Plain step-by-step versions of the semantic key, the key tokens and the critical tokens, with
// every pattern run as a regular expression: what the hand-written scanners of the compare code
// must agree with.
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <set>

#include "common/html_entities.h"
#include "common/text.h"
#include "compare/compare_units.h"
#include "compare/markdown_scan.h"

namespace tesmara::fuzz {

inline QString reference_key(const QString& text) {
  using namespace tesmara::markdown_scan;
  QString s = lower(strip(decode_html_references(text)));
  // Tested before any markup is removed: the three words in any order, anywhere, replace the whole
  // text by the fixed key.
  if (s.contains(QStringLiteral("code")) && s.contains(QStringLiteral("formatvorlage")) &&
      s.contains(QStringLiteral("original")))
    return CODE_FORMAT_KEY;
  static const QRegularExpression link(QStringLiteral(R"(\[([^\]]+)\]\(([^)]+)\))"));
  s.replace(link, QStringLiteral("\\1 \\2"));
  s = unwrap_code_spans(s);
  s = s.mid(heading_marker_length(s));
  s = s.mid(bullet_marker_length(s));
  s = s.mid(number_marker_length(s));
  // Removed outright, not turned into a gap, so "vor**her**" stays one word, "vorher".
  s.replace(QStringLiteral("**"), QString());
  s.replace(QStringLiteral("__"), QString());
  QString key;
  bool gap = false;
  for (const QChar ch : s) {
    const char16_t c = ch.unicode();
    const bool kept = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                      QStringView(u"äöüßÄÖÜ\u1E9E:/\\.%@+-").contains(ch);
    if (kept) {
      // A run of dropped characters becomes one space, written only before the next kept one: "a,
      // b!" gives "a b".
      if (gap && !key.isEmpty()) key.append(u' ');
      gap = false;
      key.append(ch);
    } else {
      gap = true;
    }
  }
  return key;
}

inline TokenSet reference_tokens(const QString& key) {
  if (key == CODE_FORMAT_KEY) return {key};
  TokenSet tokens;
  for (const QString& piece : key.split(u' '))
    if (piece.size() >= 3) tokens.push_back(piece);
  std::sort(tokens.begin(), tokens.end());
  // unique drops only adjacent equals, hence the sort first.
  tokens.erase(std::unique(tokens.begin(), tokens.end()), tokens.end());
  return tokens;
}

inline std::set<QString> reference_critical_tokens(const QString& text) {
  static const QString ws = QStringLiteral(
      "\\x{9}-\\x{D}\\x{20}\\x{85}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}");
  static const QString w = QStringLiteral("\\p{L}\\p{Nd}_");
  static const QString boundary = QStringLiteral("(?:(?<=[%1])(?![%1])|(?<![%1])(?=[%1]))").arg(w);
  // Letter pairs instead of the case-insensitive option, which would also let U+017F match "s".
  static const QString extensions = QStringLiteral(
      "[mM][dD]|[tT][xX][tT]|[pP][yY]|[pP][sS]1|[bB][aA][tT]|[cC][mM][dD]|[eE][xX][eE]|[jJ][sS][oO][nN]|"
      "[hH][tT][mM][lL]|[cC][sS][sS]|[jJ][sS]|[cC][sS][vV]|[xX][mM][lL]|[oO][dD][sS]|[xX][lL][sS]|"
      "[xX][lL][sS][xX]|[yY][aA][mM][lL]|[yY][mM][lL]|[iI][sS][sS]|[sS][pP][eE][cC]");
  static const QRegularExpression patterns[] = {
      QRegularExpression(QStringLiteral("[A-Za-z]:\\\\[^%1`\"']+").arg(ws)),
      QRegularExpression(QStringLiteral("%[A-Za-z0-9_]+%")),
      QRegularExpression(QStringLiteral("(?:--|-)[A-Za-z0-9][A-Za-z0-9_-]*")),
      QRegularExpression(QStringLiteral("%1[%2.-]+\\.(?:%3)%1").arg(boundary, w, extensions)),
      QRegularExpression(QStringLiteral("%1\\p{Nd}+(?:[.,]\\p{Nd}+)?%1").arg(boundary)),
      QRegularExpression(QStringLiteral("[hH][tT][tT][pP][sS]?://[^%1)]+").arg(ws)),
  };
  std::set<QString> out;
  // Each pattern scans the whole text, so matches may overlap: "C:\a\b.md" yields both "c:\a\b.md"
  // and "b.md".
  for (const QRegularExpression& re : patterns) {
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
      QString token = lower(it.next().captured(0));
      // Path and URL patterns run into closing punctuation: "C:\a.txt," is stored as "c:\a.txt".
      auto trimmed = [](QChar c) { return c == u'.' || c == u',' || c == u';' || c == u':'; };
      qsizetype b = 0, e = token.size();
      while (b < e && trimmed(token.at(b))) ++b;
      while (e > b && trimmed(token.at(e - 1))) --e;
      out.insert(token.mid(b, e - b));
    }
  }
  return out;
}

}  // namespace tesmara::fuzz
