#pragma once
// Conversions between path texts and std::filesystem paths (UTF-16 on Windows, the local
// 8-bit encoding of file names elsewhere).
#include <QFile>
#include <QString>
#include <filesystem>

namespace tesmara {

inline std::filesystem::path to_fs_path(const QString& text) {
#ifdef _WIN32
  return std::filesystem::path(text.toStdWString());
#else
  return std::filesystem::path(QFile::encodeName(text).toStdString());
#endif
}

inline QString from_fs_name(const std::filesystem::path& p) {
#ifdef _WIN32
  return QString::fromStdWString(p.native());
#else
  const std::string& s = p.native();
  return QFile::decodeName(QByteArray(s.data(), static_cast<qsizetype>(s.size())));
#endif
}

}  // namespace tesmara
