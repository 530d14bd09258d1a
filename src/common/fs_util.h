#pragma once
// File system helpers shared by every writer: conversions between path texts and
// std::filesystem paths (UTF-16 on Windows, the local 8-bit encoding of file names elsewhere),
// folder creation and the guard against links planted in an untrusted instruction folder.
#include <QByteArray>
#include <QDateTime>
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

// What a copy does when something already stands at its place.
enum class CopyOverwrite {
  Replace,  // the old file is replaced as a whole
  Refuse,   // the copy fails with the system's "File exists" and the old file stays
};

// A regular file's content with its access and modification times and permission bits.
struct FileSnapshot {
  QByteArray bytes;
  QDateTime accessed;
  QDateTime modified;
  std::filesystem::perms perms = std::filesystem::perms::none;
};

// Reads a regular file (links followed) with its times and bits. A folder, pipe or device is
// refused before it is opened, so the read never blocks. Throws FileError.
FileSnapshot read_file_snapshot(const QString& path);

// Writes a snapshot to `to`: the bytes go to a temporary file in the target's folder, get their
// times and bits there, reach the disk, and only then is the file renamed into place, so that
// after a crash or a kill `to` is either what it was before or the whole new file, never a
// partial one. A written file never becomes executable: execute bits are kept only where the
// file it replaces had them. When `to` is a symbolic link, the file it points to is replaced and
// the link stays a link. Throws FileError (the system's message) and leaves no temporary file.
void write_file_snapshot(const QString& to, const FileSnapshot& snapshot,
                         CopyOverwrite overwrite = CopyOverwrite::Replace);

// Copies the regular file `from` to `to` with content, times and permission bits: a
// read_file_snapshot written with write_file_snapshot. Throws FileError.
void copy_file_atomic(const QString& from, const QString& to, CopyOverwrite overwrite = CopyOverwrite::Replace);

// Throws FileError (the system's "too many levels of symbolic links") when a component of
// `path` below `base` is a symbolic link: the instruction folder may come from anywhere, and a
// link planted in a store would turn a store write into a write somewhere else. Only the parts
// that exist are checked; paths not below `base` are not checked here.
void refuse_links_below(const QString& base, const QString& path);

}  // namespace tesmara
