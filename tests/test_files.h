#pragma once
// Reading and planting files in test folders, byte for byte, without the program's own readers
// and writers (those are what the tests check).
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace tesmara::test_files {

// The file's bytes, or "<missing>" when it cannot be opened.
inline QByteArray file_bytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
  return f.readAll();
}

// Writes the bytes, creating missing folders.
inline void put_file(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

}  // namespace tesmara::test_files
