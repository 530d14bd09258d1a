// read_text's decoding of arbitrary bytes: the text is always well-formed UTF-16 without CR,
// valid UTF-8 decodes as itself, and decoding is stable under re-encoding as UTF-8.
#include <QStringDecoder>

#include "common/text_io.h"
#include "fuzz_support.h"

using namespace tesmara;

namespace {

// UTF-8 with each maximal ill-formed subsequence replaced by one U+FFFD, written from the
// table of well-formed byte sequences: the longest prefix of a well-formed sequence that is
// there is one ill-formed subsequence; a byte that starts none is one too.
QString reference_replacing(const QByteArray& bytes) {
  struct Range { unsigned char lo, hi; };
  auto second_range = [](unsigned char b0) -> Range {
    if (b0 == 0xE0) return {0xA0, 0xBF};
    if (b0 == 0xED) return {0x80, 0x9F};
    if (b0 == 0xF0) return {0x90, 0xBF};
    if (b0 == 0xF4) return {0x80, 0x8F};
    return {0x80, 0xBF};
  };
  std::u32string out;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype n = bytes.size();
  for (qsizetype i = 0; i < n;) {
    const unsigned char b0 = p[i];
    int length = b0 < 0x80 ? 1 : (b0 >= 0xC2 && b0 <= 0xDF) ? 2 : (b0 >= 0xE0 && b0 <= 0xEF) ? 3
                                : (b0 >= 0xF0 && b0 <= 0xF4) ? 4 : 0;
    if (length == 0) {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    if (length == 1) {
      out += b0;
      ++i;
      continue;
    }
    qsizetype k = 1;
    for (; k < length && i + k < n; ++k) {
      const Range r = k == 1 ? second_range(b0) : Range{0x80, 0xBF};
      if (p[i + k] < r.lo || p[i + k] > r.hi) break;
    }
    if (k < length) {
      out += U'\uFFFD';
      i += k;
      continue;
    }
    char32_t cp = b0 & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (qsizetype m = 1; m < length; ++m) cp = (cp << 6) | (p[i + m] & 0x3F);
    out += cp;
    i += length;
  }
  // Built unit by unit: QString::fromUcs4 would take a leading U+FEFF for a byte order mark.
  QString text;
  for (const char32_t cp : out) {
    if (QChar::requiresSurrogates(cp)) text += QChar(QChar::highSurrogate(cp)), text += QChar(QChar::lowSurrogate(cp));
    else text += QChar(static_cast<char16_t>(cp));
  }
  return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

std::string units_hex(const QString& s) {
  std::string out;
  for (const QChar c : s) out += QString::number(c.unicode(), 16).toStdString() + ' ';
  return out;
}

bool has_undefined_1252_byte(const QByteArray& bytes) {
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) return true;
  }
  return false;
}

}  // namespace

TESMARA_FUZZ_CORE_APP()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  TextEncoding used{};
  const QString text = decode_text(bytes, &used);
  FUZZ_CHECK(fuzz::well_formed_utf16(text), bytes.toHex().toStdString());
  FUZZ_CHECK(!text.contains(QLatin1Char('\r')), bytes.toHex().toStdString());

  // Valid UTF-8 is read as itself (first step), with one leading BOM dropped.
  QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  QByteArray body = bytes;
  const bool bom = body.startsWith("\xEF\xBB\xBF");
  if (bom) body.remove(0, 3);
  QString expected = strict.decode(body);
  if (!strict.hasError()) {
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    FUZZ_CHECK(text == expected, bytes.toHex().toStdString());
    FUZZ_CHECK(used == (bom ? TextEncoding::Utf8WithBom : TextEncoding::Utf8), bytes.toHex().toStdString());
  } else {
    // Not UTF-8: Windows-1252 unless one of its five undefined bytes is there.
    const bool replaced = has_undefined_1252_byte(bytes);
    FUZZ_CHECK(used == (replaced ? TextEncoding::Utf8Replaced : TextEncoding::Windows1252),
               bytes.toHex().toStdString());
    if (replaced) {
      const QString want = reference_replacing(bytes);
      FUZZ_CHECK(text == want, bytes.toHex().toStdString() + "\ngot  " + units_hex(text) + "\nwant " + units_hex(want));
    } else {
      // Latin-1 range as itself; 0x80..0x9F through the code page, never to a control.
      for (qsizetype i = 0, j = 0; i < bytes.size(); ++i, ++j) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == '\r') {
          if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
          FUZZ_CHECK(text.at(j) == QLatin1Char('\n'), bytes.toHex().toStdString());
        } else if (b >= 0x80 && b <= 0x9F) {
          FUZZ_CHECK(text.at(j).unicode() >= 0x100, bytes.toHex().toStdString());
        } else {
          FUZZ_CHECK(text.at(j).unicode() == b, bytes.toHex().toStdString());
        }
      }
    }
    // Windows-1252 gives one character per byte; the replacing decoder never more than one.
    FUZZ_CHECK(text.size() <= bytes.size(), bytes.toHex().toStdString());
  }

  // What was decoded reads back unchanged once written as UTF-8 (write_text's encoding), unless
  // it starts with U+FEFF, which the first step would take for a byte order mark.
  if (!text.startsWith(QChar(0xFEFF))) {
    TextEncoding again{};
    FUZZ_CHECK(decode_text(text.toUtf8(), &again) == text, bytes.toHex().toStdString());
    FUZZ_CHECK(again == TextEncoding::Utf8, bytes.toHex().toStdString());
  }
  return 0;
}
