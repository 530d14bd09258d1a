/*
 * Works on texts held as UTF-16 units, where a character above U+FFFF takes two. Stripping,
 * counting, cutting and the conversion to UTF-32 join a high surrogate with the low one right
 * after it and treat an unpaired surrogate as one character. split_lines and slugify go unit by
 * unit, since the breaks and the characters they look for are single units. No function keeps
 * state between calls.
 */
#include "common/text.h"

#include <QChar>

namespace tesmara {

namespace {

bool is_line_break(char32_t c) {
  switch (c) {
    case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x1C: case 0x1D: case 0x1E:
    case 0x85: case 0x2028: case 0x2029:
      return true;
    default:
      return false;
  }
}

}  // namespace

QStringList split_lines(const QString& text) {
  QStringList lines;
  const qsizetype n = text.size();
  qsizetype start = 0;
  qsizetype i = 0;
  while (i < n) {
    const char16_t c = text.at(i).unicode();
    if (is_line_break(c)) {
      lines.append(text.mid(start, i - start));
      // Steps over the CR so that the next increment passes the LF; otherwise "a\r\nb" would yield
      // an empty line between a and b.
      if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ++i;
      ++i;
      start = i;
    } else {
      ++i;
    }
  }
  // After a final break start equals n and nothing is added: "a\n" is one line, and "\n" alone is
  // one empty line.
  if (start < n) lines.append(text.mid(start));
  return lines;
}

bool is_space(char32_t c) { return QChar::isSpace(c); }

bool is_alnum(char32_t c) { return QChar::isLetterOrNumber(c); }

bool is_word_char(char32_t c) {
  if (c == U'_') return true;
  if (QChar::isLetter(c)) return true;
  // Narrower than is_alnum: a superscript two or a Roman numeral sign is a number but no decimal
  // digit.
  return QChar::category(c) == QChar::Number_DecimalDigit;
}

namespace {

// Index of the first code unit after leading white space.
qsizetype skip_space_forward(const QString& s) {
  qsizetype i = 0;
  while (i < s.size()) {
    char32_t c = s.at(i).unicode();
    qsizetype step = 1;
    if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
      c = QChar::surrogateToUcs4(s.at(i), s.at(i + 1));
      step = 2;
    }
    if (!is_space(c)) break;
    i += step;
  }
  return i;
}

// Index one past the last code unit that is not white space.
qsizetype skip_space_backward(const QString& s) {
  qsizetype j = s.size();
  while (j > 0) {
    char32_t c = s.at(j - 1).unicode();
    qsizetype step = 1;
    // Going backwards the low half of a pair comes first, so its partner is looked up before it.
    if (s.at(j - 1).isLowSurrogate() && j >= 2 && s.at(j - 2).isHighSurrogate()) {
      c = QChar::surrogateToUcs4(s.at(j - 2), s.at(j - 1));
      step = 2;
    }
    if (!is_space(c)) break;
    j -= step;
  }
  return j;
}

}  // namespace

QString strip(const QString& s) {
  const qsizetype i = skip_space_forward(s);
  // Past this check the text holds a character that is not white space, so the backward scan stops
  // behind i and j - i is positive.
  if (i == s.size()) return QString();
  const qsizetype j = skip_space_backward(s);
  return s.mid(i, j - i);
}

QString lstrip(const QString& s) { return s.mid(skip_space_forward(s)); }

QString rstrip(const QString& s) { return s.left(skip_space_backward(s)); }

QString lower(const QString& s) { return s.toLower(); }

std::u32string to_u32(const QString& s) {
  std::u32string out;
  out.reserve(static_cast<size_t>(s.size()));
  const qsizetype n = s.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = s.at(i);
    if (c.isHighSurrogate() && i + 1 < n && s.at(i + 1).isLowSurrogate()) {
      out.push_back(QChar::surrogateToUcs4(c, s.at(i + 1)));
      ++i;
    } else {
      // An unpaired surrogate is passed on with its own value, so from_u32 restores the same text.
      out.push_back(c.unicode());
    }
  }
  return out;
}

QString from_u32(const std::u32string& s) {
  QString out;
  out.reserve(static_cast<qsizetype>(s.size()));
  for (char32_t c : s) {
    if (QChar::requiresSurrogates(c)) {
      out.append(QChar(QChar::highSurrogate(c)));
      out.append(QChar(QChar::lowSurrogate(c)));
    } else {
      out.append(QChar(static_cast<char16_t>(c)));
    }
  }
  return out;
}

qsizetype code_point_count(const QString& s) {
  qsizetype count = 0;
  const qsizetype n = s.size();
  for (qsizetype i = 0; i < n; ++i) {
    if (s.at(i).isHighSurrogate() && i + 1 < n && s.at(i + 1).isLowSurrogate()) ++i;
    ++count;
  }
  return count;
}

// The cut never separates the halves of a surrogate pair. An n of zero or less gives an empty
// text, an n beyond the end the whole text.
QString left_code_points(const QString& s, qsizetype n) {
  qsizetype i = 0;
  qsizetype taken = 0;
  while (i < s.size() && taken < n) {
    if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) ++i;
    ++i;
    ++taken;
  }
  return s.left(i);
}

// Example: "Über  Käse!" is lowered, becomes "-ber-k-se-" and is stripped to "ber-k-se". With a
// limit of 4 the cut leaves "ber-", which is why hyphens are stripped a second time, giving "ber".
// A negative limit means no cut.
QString slugify(const QString& value, int limit) {
  const QString low = lower(value);
  QString out;
  out.reserve(low.size());
  bool in_run = false;
  for (const QChar c : low) {
    const char16_t u = c.unicode();
    if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')) {
      out.append(c);
      in_run = false;
    } else if (!in_run) {
      out.append(u'-');
      in_run = true;
    }
  }
  auto strip_hyphens = [](QString s) {
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == u'-') ++i;
    qsizetype j = s.size();
    while (j > i && s.at(j - 1) == u'-') --j;
    return s.mid(i, j - i);
  };
  out = strip_hyphens(out);
  if (limit >= 0) out = out.left(limit);  // only ASCII remains, so units are code points
  out = strip_hyphens(out);
  return out.isEmpty() ? QStringLiteral("eintrag") : out;
}

bool code_point_less(const QString& a, const QString& b) {
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t x = a.at(i).unicode();
    const char16_t y = b.at(i).unicode();
    if (x == y) continue;
    // Surrogates (D800..DFFF) encode code points above FFFF, which sort after E000..FFFF.
    const bool xs = x >= 0xD800 && x <= 0xDFFF;
    const bool ys = y >= 0xD800 && y <= 0xDFFF;
    // Only one side is a surrogate, and that side is the greater one: U+1F600 starts with the unit
    // D83D, which is below FF01, yet it sorts after U+FF01.
    if (xs != ys) return ys;
    return x < y;
  }
  // With no difference in the common part the shorter text comes first; equal texts give false, as
  // sorting requires.
  return a.size() < b.size();
}

}  // namespace tesmara
