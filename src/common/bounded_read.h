#pragma once
// Reading store and settings files without trusting what stands at their path. The store lies
// inside an instruction folder that may come from a cloned repository, so `review_status.json`
// can be a link to /dev/zero or a named pipe. Only regular files are read, and only up to a
// size limit; everything else is reported as a status, never as a hang, an exception or an
// allocation that runs the process out of memory.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace tesmara {

// 64 MiB. The largest store file a real folder produces is the correction history: a few KiB
// per record, so tens of thousands of corrections fit; the review status file of a workspace
// with 10,000 files is about 1 MiB. Parsing a file of this size takes well under a second and a
// few hundred MiB at most.
constexpr qint64 MAX_STORE_FILE_BYTES = qint64(64) << 20;

enum class BoundedRead {
  Ok,          // `bytes` holds the whole file
  Missing,     // nothing at the path (also a dangling link)
  NotRegular,  // a folder, device, pipe or socket
  TooLarge,    // a regular file above the limit
  Failed,      // it could not be opened or read (permissions, I/O error)
};

// Identity of a file's content as far as the file system tells it without reading: a file
// replaced by an atomic write gets a new inode, an edit in place a new size or time.
struct FileStamp {
  quint64 device = 0;
  quint64 inode = 0;
  qint64 size = -1;
  qint64 mtime_ns = 0;
  bool operator==(const FileStamp&) const = default;
};

struct BoundedFile {
  BoundedRead status = BoundedRead::Failed;
  QByteArray bytes;  // only for Ok
  FileStamp stamp;   // of the opened file, for Ok, TooLarge and NotRegular
};

// Reads the file at `path` (links followed). Never blocks on a pipe or device: the type is
// checked before opening and again on the opened descriptor, which is opened non-blocking.
BoundedFile read_bounded(const QString& path, qint64 limit = MAX_STORE_FILE_BYTES);

#ifndef _WIN32
// Opens `path` read-only and non-blocking, so that a pipe or device swapped in after a type
// check cannot stall the open (EINTR is retried): a descriptor, or -1 with errno set.
int open_nonblocking(const QString& path);
#endif

// The stamp of a regular file at `path` (links followed), none for anything else.
std::optional<FileStamp> regular_file_stamp(const QString& path);

}  // namespace tesmara
