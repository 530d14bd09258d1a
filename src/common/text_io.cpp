#include "common/text_io.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <utility>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "common/bounded_read.h"
#include "common/os_error.h"

namespace tesmara {

namespace {

// UTF-8 decoding (no overlongs, no surrogates, nothing above U+10FFFF) in which every maximal
// ill-formed subsequence becomes one U+FFFD. A byte order mark is kept as U+FEFF.
void decode_utf8_replacing(const QByteArray& bytes, QString& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype n = bytes.size();
  // Every byte yields at most one UTF-16 unit (four bytes yield a surrogate pair).
  out.resize(n);
  char16_t* d = reinterpret_cast<char16_t*>(out.data());
  qsizetype w = 0;
  qsizetype i = 0;
  while (i < n) {
    const unsigned char b0 = p[i];
    if (b0 < 0x80) {
      d[w++] = b0;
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
      d[w++] = 0xFFFD;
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
      d[w++] = 0xFFFD;
      i = j;  // the maximal ill-formed prefix ends before the offending byte
      continue;
    }
    if (QChar::requiresSurrogates(cp)) {
      d[w++] = QChar::highSurrogate(cp);
      d[w++] = QChar::lowSurrogate(cp);
    } else {
      d[w++] = static_cast<char16_t>(cp);
    }
    i = j;
  }
  out.truncate(w);
}

// True when bytes[start..] is well-formed UTF-8 (the rules of decode_utf8_replacing).
bool is_strict_utf8(const QByteArray& bytes, qsizetype start) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype n = bytes.size();
  qsizetype i = start;
  while (i < n) {
    // ASCII runs, eight bytes at a time.
    while (n - i >= 8) {
      quint64 word;
      std::memcpy(&word, p + i, 8);
      if (word & 0x8080808080808080ULL) break;
      i += 8;
    }
    if (i >= n) break;
    const unsigned char b0 = p[i];
    if (b0 < 0x80) {
      ++i;
      continue;
    }
    int need;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      need = 1;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      need = 2;
      if (b0 == 0xE0) lo = 0xA0;
      if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      need = 3;
      if (b0 == 0xF0) lo = 0x90;
      if (b0 == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (n - i <= need) return false;
    if (p[i + 1] < lo || p[i + 1] > hi) return false;
    for (int k = 2; k <= need; ++k)
      if ((p[i + k] & 0xC0) != 0x80) return false;
    i += need + 1;
  }
  return true;
}

constexpr char16_t kCp1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

bool decode_cp1252(const QByteArray& bytes, QString& out) {
  // Every byte is one character: Latin-1 everywhere except 0x80..0x9F, patched afterwards.
  out = QString::fromLatin1(bytes);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype n = bytes.size();
  QChar* d = nullptr;
  for (qsizetype i = 0; i < n; ++i) {
    const unsigned char b = p[i];
    if (b < 0x80 || b > 0x9F) continue;
    const char16_t u = kCp1252High[b - 0x80];
    if (u == 0) return false;
    if (!d) d = out.data();
    d[i] = QChar(u);
  }
  return true;
}

QString normalize_breaks(QString s) {
  qsizetype cr = s.indexOf(u'\r');
  if (cr < 0) return s;
  // Compacts in place: CR LF becomes LF, a lone CR becomes LF.
  QChar* d = s.data();
  const qsizetype n = s.size();
  qsizetype w = cr;
  for (qsizetype r = cr; r < n; ++r) {
    const QChar c = d[r];
    if (c == u'\r') {
      d[w++] = u'\n';
      if (r + 1 < n && d[r + 1] == u'\n') ++r;
    } else {
      d[w++] = c;
    }
  }
  s.truncate(w);
  return s;
}

// Qt words the failure to open a folder in its own terms; report what the system says.
[[noreturn]] void throw_open_error(const QFileDevice& file, const QString& path) {
  if (QFileInfo(path).isDir()) {
#ifdef _WIN32
    throw FileError(os_error_text(EACCES));
#else
    throw FileError(os_error_text(EISDIR));
#endif
  }
  throw FileError(file.errorString());
}

}  // namespace

bool is_well_formed_utf8(const QByteArray& bytes, qsizetype start) { return is_strict_utf8(bytes, start); }

QString decode_text(const QByteArray& bytes, TextEncoding* used) {
  QString out;
  const bool bom = bytes.startsWith("\xEF\xBB\xBF");
  TextEncoding enc = bom ? TextEncoding::Utf8WithBom : TextEncoding::Utf8;
  const qsizetype start = bom ? 3 : 0;
  if (is_strict_utf8(bytes, start)) {
    // Qt's converter gives the same characters for valid input, only faster; but it drops
    // leading byte order marks, and only the first one belongs to the encoding. Further
    // marks at the start are text (U+FEFF) and are kept here.
    qsizetype body = start;
    while (bytes.size() - body >= 3 && bytes.mid(body, 3) == "\xEF\xBB\xBF") body += 3;
    out = QString((body - start) / 3, QChar(0xFEFF));
    out += QString::fromUtf8(bytes.constData() + body, bytes.size() - body);
  } else {
    enc = TextEncoding::Windows1252;
    if (!decode_cp1252(bytes, out)) {
      enc = TextEncoding::Utf8Replaced;
      decode_utf8_replacing(bytes, out);
    }
  }
  if (used) *used = enc;
  return normalize_breaks(std::move(out));
}

QString read_text(const QString& path, TextEncoding* used) {
  QFile file(path);
#ifdef _WIN32
  if (!file.open(QIODevice::ReadOnly)) throw_open_error(file, path);
#else
  // A named pipe, device or socket at the path of an instruction file (swapped in after the
  // file was listed, or planted in a cloned folder) is refused: opening a pipe would wait for a
  // writer, and a device would be read without end. A folder keeps its own message below.
  const QByteArray name = QFile::encodeName(path);
  struct stat st {};
  if (::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
    throw FileError(QStringLiteral("Not a regular file: ") + path);
  const int fd = open_nonblocking(path);
  if (fd < 0) throw FileError(os_error_text(errno));
  // What was opened counts, in case the entry was swapped between the check and the open.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const bool folder = S_ISDIR(st.st_mode);
    ::close(fd);
    if (folder) throw FileError(os_error_text(EISDIR));
    throw FileError(QStringLiteral("Not a regular file: ") + path);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    throw FileError(file.errorString());
  }
#endif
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
  if (!file.open(QIODevice::WriteOnly)) throw_open_error(file, path);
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
