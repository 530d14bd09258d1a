#pragma once
// Review status per instruction file, kept in review_status.json of the correction store:
// one JSON object from path text to "unreviewed", "reviewed", "accepted" or "rejected".
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "app/root_state.h"
#include "corpus/record.h"

namespace tesmara {

class AppHost;

// The stored map in file order: a changed key keeps its place, a new key goes to the end.
struct ReviewStatuses {
  std::vector<std::pair<QString, QString>> entries;

  std::optional<QString> value(const QString& key) const;
  void set(const QString& key, const QString& value);
  bool empty() const { return entries.empty(); }
};

// The record's path text; empty without a record.
QString review_key(const Record* record);

// Missing, unreadable or malformed files (invalid JSON, a top level other than an object) give
// an empty map. A value that is not a string is kept as its compact JSON text.
ReviewStatuses load_review_statuses(const QString& file);
ReviewStatuses load_review_statuses(const RootState& state);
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

// The display text of the record's stored status, read anew from the file.
QString review_status_for(const Record* record, const QString& file, const QString& lang);
// The same for the given record, or for the current record when none is given.
QString review_status_for(AppHost& host, const Record* record = nullptr);

}  // namespace tesmara
