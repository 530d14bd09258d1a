#pragma once
// Review status per instruction file, kept in review_status.json of the correction store:
// one JSON object from path text to "unreviewed", "reviewed", "accepted" or "rejected".
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/root_state.h"
#include "corpus/record.h"

namespace tesmara {

class AppHost;

// The stored map in file order: a changed key keeps its place, a new key goes to the end.
// Change it through set(), which keeps the index of the keys up to date.
struct ReviewStatuses {
  std::vector<std::pair<QString, QString>> entries;

  std::optional<QString> value(const QString& key) const;
  void set(const QString& key, const QString& value);
  bool empty() const { return entries.empty(); }
  void reserve(qsizetype n) {
    entries.reserve(static_cast<size_t>(n));
    index_.reserve(n);
  }

 private:
  QHash<QString, qsizetype> index_;  // key -> position in entries
};

// The record's path text; empty without a record.
QString review_key(const Record* record);

// Missing, unreadable or malformed files (invalid JSON, a top level other than an object) give
// an empty map. A value that is not a string is kept as its compact JSON text.
// The file is read only when it is a regular file below MAX_STORE_FILE_BYTES; a pipe, device or
// oversized file counts as unreadable.
ReviewStatuses load_review_statuses(const QString& file);
ReviewStatuses load_review_statuses(const RootState& state);
// The entries of the file's bytes (a JSON object; anything else gives an empty map).
ReviewStatuses review_statuses_from_bytes(const QByteArray& bytes);
// The same content as load_review_statuses, kept between calls: a file whose device, inode,
// size and modification time are unchanged is not read again. A file changed within the last
// two seconds is read every time, because an edit in place can keep size and time within the
// file system's time resolution.
std::shared_ptr<const ReviewStatuses> cached_review_statuses(const QString& file);
// Creates the file's folder with its parents and writes the map atomically (two-blank
// indentation, non-ASCII as is, no final line break). Throws FileError.
void save_review_statuses(const QString& file, const ReviewStatuses& statuses);
// The store's file; refuses (FileError) a symbolic link in its place or in place of one of its
// folders below the instruction folder.
void save_review_statuses(const RootState& state, const ReviewStatuses& statuses);

// Any canonical value or display text of either language, in any letter case, gives its
// canonical value; everything else "unreviewed".
QString review_from_display(const QString& status);
// The display text in the language "de" or "en".
QString review_to_display(const QString& status, const QString& lang);
// The four display texts of the review box, in order.
QStringList review_display_texts(const QString& lang);

// The display text of the record's stored status, from the file as it is now (through
// cached_review_statuses, so an unchanged file is not parsed again on every record load).
QString review_status_for(const Record* record, const QString& file, const QString& lang);
// The same for the given record, or for the current record when none is given.
QString review_status_for(AppHost& host, const Record* record = nullptr);

}  // namespace tesmara
