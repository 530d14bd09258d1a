#include "common/html_entities.h"

#include <algorithm>
#include <string_view>

namespace tesmara {

namespace {

struct HtmlEntity {
  std::string_view name;
  char32_t first;
  char32_t second;  // 0 when the replacement is a single character
};

#include "common/html_entities_table.inc"

// Windows-1252 meanings of the numeric references 0x80..0x9F; 0 where the code page has no
// character (0x81, 0x8D, 0x8F, 0x90, 0x9D), which keep their own code point.
constexpr char16_t kC1Replacements[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

constexpr char32_t kReplacementChar = 0xFFFD;
// Any value above the Unicode range; digit runs stop growing here, so they cannot overflow.
constexpr char32_t kTooLarge = 0x110000;

const HtmlEntity* find_entity(std::string_view name) {
  const HtmlEntity* end = kHtmlEntities + kHtmlEntityCount;
  const HtmlEntity* it = std::lower_bound(
      kHtmlEntities, end, name, [](const HtmlEntity& e, std::string_view n) { return e.name < n; });
  return (it != end && it->name == name) ? it : nullptr;
}

void append_code_point(QString& out, char32_t cp) {
  if (QChar::requiresSurrogates(cp)) {
    out.append(QChar(QChar::highSurrogate(cp)));
    out.append(QChar(QChar::lowSurrogate(cp)));
  } else {
    out.append(QChar(static_cast<char16_t>(cp)));
  }
}

bool is_ascii_alnum(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

int hex_value(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

char32_t numeric_replacement(char32_t value) {
  if (value == 0 || value >= kTooLarge || (value >= 0xD800 && value <= 0xDFFF))
    return kReplacementChar;
  if (value >= 0x80 && value <= 0x9F) {
    const char16_t mapped = kC1Replacements[value - 0x80];
    return mapped ? mapped : value;
  }
  // Other controls and noncharacters are kept as the code points they name.
  return value;
}

// Decodes a numeric reference starting at `at` ("&#"). Returns the number of code units it
// spans, or 0 when there are no digits (then it is not a reference).
qsizetype decode_numeric(const QChar* s, qsizetype n, qsizetype at, QString& out) {
  qsizetype i = at + 2;
  const bool hex = i < n && (s[i] == u'x' || s[i] == u'X');
  if (hex) ++i;
  const int base = hex ? 16 : 10;
  const qsizetype digits_start = i;
  char32_t value = 0;
  for (; i < n; ++i) {
    const int d = hex ? hex_value(s[i].unicode())
                      : (s[i] >= u'0' && s[i] <= u'9' ? s[i].unicode() - u'0' : -1);
    if (d < 0) break;
    if (value < kTooLarge) value = std::min<char32_t>(value * base + d, kTooLarge);
  }
  if (i == digits_start) return 0;
  if (i < n && s[i] == u';') ++i;
  append_code_point(out, numeric_replacement(value));
  return i - at;
}

// Decodes a named reference starting at `at` ("&" and an ASCII letter or digit): the longest
// name of the table that the text continues with. Returns the code units it spans, or 0.
qsizetype decode_named(const QChar* s, qsizetype n, qsizetype at, QString& out) {
  // Every name is ASCII letters and digits, optionally closed by ";". A name with ";" can
  // only match the whole run of letters and digits, and it is longer than any prefix.
  char buf[kHtmlEntityMaxName + 1];
  qsizetype len = 0;
  qsizetype i = at + 1;
  while (i < n && is_ascii_alnum(s[i].unicode())) {
    if (len < kHtmlEntityMaxName) buf[len] = static_cast<char>(s[i].unicode());
    ++len;
    ++i;
  }
  const HtmlEntity* match = nullptr;
  qsizetype match_len = 0;
  if (len > 0 && len < kHtmlEntityMaxName && i < n && s[i] == u';') {
    buf[len] = ';';
    match = find_entity(std::string_view(buf, static_cast<size_t>(len + 1)));
    match_len = len + 1;
  }
  // Legacy names also count without ";": try prefixes of the run, longest first.
  for (qsizetype k = std::min<qsizetype>(len, kHtmlEntityMaxLegacyName); !match && k > 0; --k) {
    match = find_entity(std::string_view(buf, static_cast<size_t>(k)));
    match_len = k;
  }
  if (!match) return 0;
  append_code_point(out, match->first);
  if (match->second) append_code_point(out, match->second);
  return 1 + match_len;
}

}  // namespace

QString decode_html_references(const QString& text) {
  qsizetype amp = text.indexOf(u'&');
  if (amp < 0) return text;  // the common case: nothing to decode, no copy

  const QChar* s = text.constData();
  const qsizetype n = text.size();
  QString out;
  out.reserve(n);
  qsizetype done = 0;  // everything before `done` has been copied or decoded
  while (amp >= 0) {
    out.append(s + done, amp - done);
    qsizetype used = 0;
    if (amp + 1 < n) {
      if (s[amp + 1] == u'#')
        used = decode_numeric(s, n, amp, out);
      else if (is_ascii_alnum(s[amp + 1].unicode()))
        used = decode_named(s, n, amp, out);
    }
    if (used == 0) {
      out.append(u'&');  // not a reference: stays as written
      used = 1;
    }
    done = amp + used;
    amp = text.indexOf(u'&', done);
  }
  out.append(s + done, n - done);
  return out;
}

}  // namespace tesmara
