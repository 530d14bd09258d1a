#pragma once
// File system helpers shared by every writer: conversions between path texts and
// std::filesystem paths (UTF-16 on Windows, the local 8-bit encoding of file names elsewhere),
// folder creation and the guard against links planted in an untrusted instruction folder.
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

// Creates a folder with all missing parents. Throws FileError (the system's message), also
// when something that is not a folder already stands there.
void make_folders(const QString& path);

// Throws FileError (the system's "too many levels of symbolic links") when a component of
// `path` below `base` is a symbolic link: the instruction folder may come from anywhere, and a
// link planted in a store would turn a store write into a write somewhere else. Only the parts
// that exist are checked; paths not below `base` are not checked here.
void refuse_links_below(const QString& base, const QString& path);

}  // namespace tesmara
