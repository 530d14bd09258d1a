// HTML character references: decoding never grows a text, never breaks its UTF-16, leaves
// text without "&" alone, undoes "&amp;" escaping exactly, is local (a blank splits it), and
// numeric references follow the replacement rules for every value, also very long digit runs.
#include "common/html_entities.h"
#include "common/text.h"
#include "fuzz_support.h"

using namespace tesmara;

TESMARA_FUZZ_CORE_APP()

namespace {

// The code point a numeric reference of this value stands for.
char32_t expected_numeric(unsigned long long value) {
  static const char16_t c1[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                  0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0xFFFD;
  if (value >= 0x80 && value <= 0x9F) return c1[value - 0x80];
  return static_cast<char32_t>(value);
}

QString code_point_text(char32_t cp) { return from_u32(std::u32string(1, cp)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = fuzz::utf8(data, size);
  const QString decoded = decode_html_references(text);
  FUZZ_CHECK(fuzz::well_formed_utf16(decoded), fuzz::show(text));
  FUZZ_CHECK(decoded.size() <= text.size(), fuzz::show(text));
  if (!text.contains(QLatin1Char('&'))) FUZZ_CHECK(decoded == text, fuzz::show(text));

  QString escaped = text;
  escaped.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
  FUZZ_CHECK(decode_html_references(escaped) == text, fuzz::show(text));

  const qsizetype half = text.size() / 2;
  const QString a = text.left(half), b = text.mid(half);
  {
    const QString joined = decode_html_references(a + QLatin1Char(' ') + b);
    FUZZ_CHECK(joined == decode_html_references(a) + QLatin1Char(' ') + decode_html_references(b), fuzz::show(text));
  }

  // A numeric reference built from the first bytes, in decimal and in hexadecimal, with and
  // without the semicolon, and a run of all the input's digits.
  unsigned long long value = 0;
  for (size_t k = 0; k < std::min<size_t>(size, 4); ++k) value = (value << 8) | data[k];
  value %= 0x120000;  // around the top of the Unicode range
  const QString want = code_point_text(expected_numeric(value));
  FUZZ_CHECK(decode_html_references(QStringLiteral("&#%1;").arg(value)) == want, std::to_string(value));
  FUZZ_CHECK(decode_html_references(QStringLiteral("&#x%1;").arg(value, 0, 16)) == want, std::to_string(value));
  FUZZ_CHECK(decode_html_references(QStringLiteral("&#X%1 ").arg(value, 0, 16).toUpper()) == want + QLatin1Char(' '),
             std::to_string(value));
  QString digits;
  for (size_t k = 0; k < size; ++k) digits += QLatin1Char(static_cast<char>('0' + data[k] % 10));
  digits = QLatin1Char('1') + digits;  // not zero
  const QString long_run = decode_html_references(QStringLiteral("&#") + digits + QLatin1Char(';'));
  const bool small = digits.size() <= 7;
  FUZZ_CHECK(long_run == code_point_text(small ? expected_numeric(digits.toULongLong()) : 0xFFFD), fuzz::show(digits));
  return 0;
}
