#include "common/fs_util.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRandomGenerator>

#include "common/os_error.h"
#include "common/path_text.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <unistd.h>
#endif

namespace tesmara {

namespace fs = std::filesystem;

namespace {

constexpr fs::perms EXEC_BITS = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;

// Writes the data of an open file through to the disk, so that the rename that follows never
// publishes a name whose content is still only in the cache.
bool sync_to_disk(QFile& file) {
  if (!file.flush()) return false;
#ifdef _WIN32
  return _commit(file.handle()) == 0;
#else
  return ::fsync(file.handle()) == 0;
#endif
}

// Moves the finished temporary file onto its final name.
std::error_code publish(const fs::path& temp, const fs::path& dest, CopyOverwrite overwrite) {
  std::error_code ec;
  if (overwrite == CopyOverwrite::Replace) {
    fs::rename(temp, dest, ec);
    return ec;
  }
#ifdef _WIN32
  if (!MoveFileExW(temp.c_str(), dest.c_str(), MOVEFILE_WRITE_THROUGH))
    return std::error_code(static_cast<int>(GetLastError()), std::system_category());
  return ec;
#else
  // A second hard link fails when the name is taken, so nothing is ever replaced; file systems
  // without hard links get a check just before the rename.
  if (::link(temp.c_str(), dest.c_str()) == 0) {
    fs::remove(temp, ec);
    return {};
  }
  const int err = errno;
  if (err == EEXIST) return std::make_error_code(std::errc::file_exists);
  if (err != EPERM && err != ENOTSUP && err != EOPNOTSUPP && err != EXDEV)
    return std::error_code(err, std::generic_category());
  if (fs::exists(fs::symlink_status(dest, ec))) return std::make_error_code(std::errc::file_exists);
  fs::rename(temp, dest, ec);
  return ec;
#endif
}

}  // namespace

FileSnapshot read_file_snapshot(const QString& path) {
  std::error_code ec;
  const fs::file_status st = fs::status(to_fs_path(path), ec);
  if (ec) throw_file_error(ec, path);
  if (fs::is_directory(st)) throw_file_error(std::make_error_code(std::errc::is_a_directory), path);
  // A pipe or a device would block the read or never end it.
  if (!fs::is_regular_file(st)) throw_file_error(std::make_error_code(std::errc::invalid_argument), path);
  FileSnapshot snap;
  snap.perms = st.permissions();
  // Times first: reading the file may move its access time.
  const QFileInfo info(path);
  snap.modified = info.lastModified();
  snap.accessed = info.lastRead();
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly)) throw FileError(in.errorString());
  snap.bytes = in.readAll();
  if (in.error() != QFileDevice::NoError) throw FileError(in.errorString());
  return snap;
}

void write_file_snapshot(const QString& to, const FileSnapshot& snapshot, CopyOverwrite overwrite) {
  std::error_code ec;
  // A link at the target keeps pointing at the file it names; that file is what gets replaced.
  fs::path dest = to_fs_path(to);
  if (fs::is_symlink(fs::symlink_status(dest, ec))) {
    if (overwrite == CopyOverwrite::Refuse) throw_file_error(std::make_error_code(std::errc::file_exists), to);
    dest = fs::weakly_canonical(dest, ec);
    if (ec) throw_file_error(ec, to);
  }
  const fs::file_status dest_status = fs::status(dest, ec);
  const bool dest_exists = fs::exists(dest_status);
  if (dest_exists && overwrite == CopyOverwrite::Refuse)
    throw_file_error(std::make_error_code(std::errc::file_exists), to);
  if (dest_exists && fs::is_directory(dest_status)) throw_file_error(std::make_error_code(std::errc::is_a_directory), to);
  // A file the user made read-only is the user's protection, as it is for every other write of
  // the program (QSaveFile refuses it too): the rename would replace it all the same.
  if (dest_exists && !QFileInfo(from_fs_name(dest)).isWritable())
    throw_file_error(std::make_error_code(std::errc::permission_denied), to);
  const fs::perms kept_exec = dest_exists ? dest_status.permissions() & EXEC_BITS : fs::perms::none;
  const fs::perms perms = (snapshot.perms & fs::perms::all & ~EXEC_BITS) | kept_exec;

  // The temporary file: hidden, next to the target (a rename never crosses file systems), and
  // with a suffix that no reader of instruction files or backups takes for one of its own.
  const fs::path folder = dest.parent_path().empty() ? fs::path(".") : dest.parent_path();
  const QString base = from_fs_name(dest.filename());
  QFile out;
  fs::path temp;
  for (int attempt = 0;; ++attempt) {
    const QString name = QStringLiteral(".%1.%2.tmp")
                             .arg(base)
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    temp = folder / to_fs_path(name);
    out.setFileName(from_fs_name(temp));
    if (out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) break;
    // Only a name that happens to be taken is worth another try.
    if (attempt >= 20 || !fs::exists(fs::symlink_status(temp, ec))) throw FileError(out.errorString());
  }
  auto fail = [&](const QString& message) {
    out.close();
    std::error_code rec;
    fs::remove(temp, rec);
    throw FileError(message);
  };
  if (out.write(snapshot.bytes) != snapshot.bytes.size()) fail(out.errorString());
  if (!sync_to_disk(out)) fail(out.error() != QFileDevice::NoError ? out.errorString() : os_error_text(errno));
  if ((snapshot.accessed.isValid() && !out.setFileTime(snapshot.accessed, QFileDevice::FileAccessTime)) ||
      (snapshot.modified.isValid() && !out.setFileTime(snapshot.modified, QFileDevice::FileModificationTime)))
    fail(out.errorString());
  out.close();
  fs::permissions(temp, perms, fs::perm_options::replace, ec);
  if (ec) fail(os_error_text(ec));
  ec = publish(temp, dest, overwrite);
  if (ec) {
    std::error_code rec;
    fs::remove(temp, rec);
    throw_file_error(ec, to);
  }
}

void copy_file_atomic(const QString& from, const QString& to, CopyOverwrite overwrite) {
  write_file_snapshot(to, read_file_snapshot(from), overwrite);
}

void make_folders(const QString& path) {
  std::error_code ec;
  const std::filesystem::path p = to_fs_path(path);
  std::filesystem::create_directories(p, ec);
  if (ec) throw_file_error(ec, path);
  if (!std::filesystem::is_directory(p, ec))
    throw_file_error(std::make_error_code(std::errc::not_a_directory), path);
}

void refuse_links_below(const QString& base, const QString& path) {
  const QString b = path_lexically_normal(base);
  const auto rel = path_relative_parts(path_lexically_normal(path), b);
  if (!rel) return;
  QString current = b;
  for (const QString& part : *rel) {
    current = path_join(current, part);
    std::error_code ec;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(to_fs_path(current), ec)))
      throw_file_error(std::make_error_code(std::errc::too_many_symbolic_link_levels), current);
  }
}

}  // namespace tesmara
