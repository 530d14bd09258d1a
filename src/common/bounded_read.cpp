/*
 * Loads a regular file into memory under a size limit and turns each failure into a status. The
 * path is checked first, then opened, and the descriptor is checked again with the same test
 * before any byte is read. The reading loop does not rely on the reported size, because the file
 * can change meanwhile. The platform block gives both systems the same helper names, so the code
 * below it is shared. Stamps from a read and stamps taken by path alone come from the same
 * conversion and can be compared.
 */
#include "common/bounded_read.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tesmara {

namespace {

#ifdef _WIN32
using StatBuf = struct _stat64;
int stat_path(const QString& path, StatBuf* st) { return _wstat64(reinterpret_cast<const wchar_t*>(path.utf16()), st); }
int open_path(const QString& path) {
  return _wopen(reinterpret_cast<const wchar_t*>(path.utf16()), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}
int stat_fd(int fd, StatBuf* st) { return _fstat64(fd, st); }
bool is_regular(const StatBuf& st) { return (st.st_mode & _S_IFMT) == _S_IFREG; }
// `_read` takes an unsigned count and returns an int, so one request is capped at 1 GiB; the
// caller's loop fetches the rest.
long long read_fd(int fd, char* buf, qint64 n) { return _read(fd, buf, static_cast<unsigned>(std::min<qint64>(n, 1 << 30))); }
void close_fd(int fd) { _close(fd); }
// The time here has whole seconds only, so 5 s becomes 5000000000.
qint64 mtime_ns(const StatBuf& st) { return static_cast<qint64>(st.st_mtime) * 1000000000LL; }
#else
using StatBuf = struct stat;
int stat_path(const QString& path, StatBuf* st) { return ::stat(QFile::encodeName(path).constData(), st); }
int open_path(const QString& path) { return open_nonblocking(path); }
int stat_fd(int fd, StatBuf* st) { return ::fstat(fd, st); }
bool is_regular(const StatBuf& st) { return S_ISREG(st.st_mode); }
long long read_fd(int fd, char* buf, qint64 n) { return ::read(fd, buf, static_cast<size_t>(n)); }
void close_fd(int fd) { ::close(fd); }
qint64 mtime_ns(const StatBuf& st) {
#ifdef __APPLE__
  return static_cast<qint64>(st.st_mtimespec.tv_sec) * 1000000000LL + st.st_mtimespec.tv_nsec;
#else
  return static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
#endif
}
#endif

FileStamp stamp_of(const StatBuf& st) {
  FileStamp s;
  s.device = static_cast<quint64>(st.st_dev);
  s.inode = static_cast<quint64>(st.st_ino);
  s.size = static_cast<qint64>(st.st_size);
  s.mtime_ns = mtime_ns(st);
  return s;
}

// ENOTDIR means that a parent in the path is no folder, so nothing can exist there either.
BoundedRead missing_or_failed(int err) { return (err == ENOENT || err == ENOTDIR) ? BoundedRead::Missing : BoundedRead::Failed; }

// The status of a file whose type and size are known.
BoundedRead classify(const StatBuf& st, qint64 limit) {
  // The type is tested before the size, which says nothing useful for a device or pipe. A file of
  // exactly `limit` bytes still passes.
  if (!is_regular(st)) return BoundedRead::NotRegular;
  if (static_cast<qint64>(st.st_size) > limit) return BoundedRead::TooLarge;
  return BoundedRead::Ok;
}

}  // namespace

#ifndef _WIN32
int open_nonblocking(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  int fd = -1;
  do {
    // O_NOCTTY keeps a terminal from becoming the controlling one, and O_CLOEXEC keeps the
    // descriptor out of programs started later.
    fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}
#endif

BoundedFile read_bounded(const QString& path, qint64 limit) {
  BoundedFile out;
  if (path.isEmpty()) {
    out.status = BoundedRead::Missing;
    return out;
  }
  StatBuf st{};
  // A device or pipe is never opened at all: opening some devices has effects of its own.
  if (stat_path(path, &st) != 0) {
    out.status = missing_or_failed(errno);
    return out;
  }
  out.stamp = stamp_of(st);
  out.status = classify(st, limit);
  if (out.status != BoundedRead::Ok) return out;

  int fd = -1;
  do {
    fd = open_path(path);
  } while (fd < 0 && errno == EINTR);  // for _wopen; open_nonblocking retries by itself
  if (fd < 0) {
    out.status = missing_or_failed(errno);
    return out;
  }
  // Closes the descriptor on every return below, the failing ones included.
  struct Closer {
    int fd;
    ~Closer() { close_fd(fd); }
  } closer{fd};
  // The entry may have been swapped between the check and the open: what counts is what was opened.
  if (stat_fd(fd, &st) != 0) {
    out.status = BoundedRead::Failed;
    return out;
  }
  out.stamp = stamp_of(st);
  out.status = classify(st, limit);
  if (out.status != BoundedRead::Ok) return out;

  // The file may grow while it is read; one byte more than the limit tells that it is too large.
  QByteArray bytes;
  // With size 100 and limit 120 the buffer starts at 101 bytes, so an unchanged file reaches its
  // end without growing it. If the file has grown, 101 full bytes lead to min(202, 121) = 121, and
  // a 121st byte proves it too large. A reported size of 0 still gives one byte, so doubling
  // works.
  qint64 capacity = std::min<qint64>(static_cast<qint64>(st.st_size) + 1, limit + 1);
  bytes.resize(capacity);
  qint64 total = 0;
  for (;;) {
    if (total == capacity) {
      if (capacity > limit) break;
      capacity = std::min<qint64>(capacity * 2, limit + 1);
      bytes.resize(capacity);
    }
    const long long got = read_fd(fd, bytes.data() + total, capacity - total);
    if (got < 0) {
      if (errno == EINTR) continue;
      out.status = BoundedRead::Failed;
      return out;
    }
    if (got == 0) break;
    total += got;
  }
  if (total > limit) {
    out.status = BoundedRead::TooLarge;
    return out;
  }
  bytes.truncate(total);
  out.bytes = std::move(bytes);
  return out;
}

// Opens nothing, so a file without read permission can still have a stamp.
std::optional<FileStamp> regular_file_stamp(const QString& path) {
  StatBuf st{};
  if (path.isEmpty() || stat_path(path, &st) != 0 || !is_regular(st)) return std::nullopt;
  return stamp_of(st);
}

}  // namespace tesmara
