#include "common/text_io.h"

#include <QFile>
#include <QSaveFile>

#include "common/os_error.h"

namespace tesmara {

namespace {

// Strict UTF-8 decoding (no overlongs, no surrogates, nothing above U+10FFFF). In lenient
// mode every maximal ill-formed subsequence becomes one U+FFFD.
bool decode_utf8(const QByteArray& bytes, qsizetype start, bool lenient, QString& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype n = bytes.size();
  out.clear();
  out.reserve(n - start);
  qsizetype i = start;
  while (i < n) {
    const unsigned char b0 = p[i];
    if (b0 < 0x80) {
      out.append(QChar(b0));
      ++i;
      continue;
    }
    int need = 0;
    char32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      need = 1;
      cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      need = 2;
      cp = b0 & 0x0F;
      if (b0 == 0xE0) lo = 0xA0;
      if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      need = 3;
      cp = b0 & 0x07;
      if (b0 == 0xF0) lo = 0x90;
      if (b0 == 0xF4) hi = 0x8F;
    } else {
      if (!lenient) return false;
      out.append(QChar(0xFFFD));
      ++i;
      continue;
    }
    qsizetype j = i + 1;
    bool ok = true;
    for (int k = 0; k < need; ++k, ++j) {
      if (j >= n) {
        ok = false;
        break;
      }
      const unsigned char b = p[j];
      const unsigned char l = (k == 0) ? lo : 0x80;
      const unsigned char h = (k == 0) ? hi : 0xBF;
      if (b < l || b > h) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (b & 0x3F);
    }
    if (!ok) {
      if (!lenient) return false;
      out.append(QChar(0xFFFD));
      i = j;  // the maximal ill-formed prefix ends before the offending byte
      continue;
    }
    if (QChar::requiresSurrogates(cp)) {
      out.append(QChar(QChar::highSurrogate(cp)));
      out.append(QChar(QChar::lowSurrogate(cp)));
    } else {
      out.append(QChar(static_cast<char16_t>(cp)));
    }
    i = j;
  }
  return true;
}

constexpr char16_t kCp1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

bool decode_cp1252(const QByteArray& bytes, QString& out) {
  out.clear();
  out.reserve(bytes.size());
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 0x80 && b <= 0x9F) {
      const char16_t u = kCp1252High[b - 0x80];
      if (u == 0) return false;
      out.append(QChar(u));
    } else {
      out.append(QChar(b));
    }
  }
  return true;
}

QString normalize_breaks(const QString& s) {
  if (!s.contains(u'\r')) return s;
  QString out;
  out.reserve(s.size());
  const qsizetype n = s.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = s.at(i);
    if (c == u'\r') {
      out.append(u'\n');
      if (i + 1 < n && s.at(i + 1) == u'\n') ++i;
    } else {
      out.append(c);
    }
  }
  return out;
}

}  // namespace

QString decode_text(const QByteArray& bytes, TextEncoding* used) {
  QString out;
  const bool bom = bytes.startsWith("\xEF\xBB\xBF");
  TextEncoding enc = bom ? TextEncoding::Utf8WithBom : TextEncoding::Utf8;
  if (!decode_utf8(bytes, bom ? 3 : 0, false, out)) {
    enc = TextEncoding::Windows1252;
    if (!decode_cp1252(bytes, out)) {
      enc = TextEncoding::Utf8Replaced;
      decode_utf8(bytes, 0, true, out);
    }
  }
  if (used) *used = enc;
  return normalize_breaks(out);
}

QString read_text(const QString& path, TextEncoding* used) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw FileError(file.errorString());
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) throw FileError(file.errorString());
  return decode_text(bytes, used);
}

const char* platform_line_break() {
#ifdef _WIN32
  return "\r\n";
#else
  return "\n";
#endif
}

void write_bytes(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) throw FileError(file.errorString());
  if (file.write(bytes) != bytes.size()) {
    const QString message = file.errorString();
    file.cancelWriting();
    throw FileError(message);
  }
  if (!file.commit()) throw FileError(file.errorString());
}

void write_text(const QString& path, const QString& text) {
  QByteArray bytes = text.toUtf8();
#ifdef _WIN32
  bytes.replace("\n", "\r\n");
#endif
  write_bytes(path, bytes);
}

}  // namespace tesmara
