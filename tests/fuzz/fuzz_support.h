#pragma once
// Shared pieces of the libFuzzer targets: a Qt application object for the process, a check
// that aborts with a message (libFuzzer then keeps the input as a crash), a scratch folder on
// a RAM-backed file system where one exists, and helpers to split one input into several
// fields.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace tesmara::fuzz {

[[noreturn]] inline void fail(const char* file, int line, const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s:%d: property violated: %s\n", file, line, what);
  std::fwrite(detail.data(), 1, detail.size(), stderr);  // the detail may hold NUL characters
  std::fputc('\n', stderr);
  std::fflush(stderr);
  std::abort();
}

#define FUZZ_CHECK(cond, detail)                                                  \
  do {                                                                            \
    if (!(cond)) ::tesmara::fuzz::fail(__FILE__, __LINE__, #cond, (detail));      \
  } while (0)

inline std::string show(const QString& s) { return s.toStdString(); }

// True when every surrogate of the text stands in a proper high/low pair.
inline bool well_formed_utf16(const QString& s) {
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s.at(i);
    if (c.isHighSurrogate()) {
      if (i + 1 >= s.size() || !s.at(i + 1).isLowSurrogate()) return false;
      ++i;
    } else if (c.isLowSurrogate()) {
      return false;
    }
  }
  return true;
}

inline QString utf8(const uint8_t* data, size_t size) {
  return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Splits the input at the first `n - 1` NUL bytes into n parts (missing parts stay empty).
inline std::vector<QByteArray> split_fields(const uint8_t* data, size_t size, int n) {
  std::vector<QByteArray> out;
  QByteArray rest(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  for (int k = 0; k < n - 1; ++k) {
    const qsizetype at = rest.indexOf('\0');
    if (at < 0) break;
    out.push_back(rest.left(at));
    rest = rest.mid(at + 1);
  }
  out.push_back(rest);
  while (static_cast<int>(out.size()) < n) out.emplace_back();
  return out;
}

// A scratch folder for the targets that go through real files, made once per process.
inline const QString& scratch_dir() {
  static const QString dir = [] {
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    const QString d = base + QStringLiteral("/tesmara-fuzz-%1").arg(QCoreApplication::applicationPid());
    QDir(d).removeRecursively();
    QDir().mkpath(d);
    std::atexit([] { QDir(scratch_dir()).removeRecursively(); });
    return d;
  }();
  return dir;
}

}  // namespace tesmara::fuzz

// Targets that need Qt's application object (the GUI ones a QApplication, made by themselves)
// call this from LLVMFuzzerInitialize.
#define TESMARA_FUZZ_CORE_APP()                                       \
  extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {      \
    static QCoreApplication app(*argc, *argv);                        \
    return 0;                                                         \
  }
