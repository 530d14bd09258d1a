#include "compare/review_status.h"

#include <QDateTime>
#include <mutex>
#include <system_error>

#include "common/bounded_read.h"

#include "common/fs_util.h"
#include "common/json_io.h"
#include "common/os_error.h"
#include "common/path_text.h"
#include "common/text.h"
#include "corpus/app_host.h"

namespace tesmara {

namespace {

struct ReviewName {
  const char* canonical;
  const char* german;
};

const ReviewName kReviewNames[] = {
    {"unreviewed", "ungeprüft"},
    {"reviewed", "geprüft"},
    {"accepted", "angenommen"},
    {"rejected", "verworfen"},
};



}  // namespace

std::optional<QString> ReviewStatuses::value(const QString& key) const {
  if (index_.size() == static_cast<qsizetype>(entries.size())) {
    const auto it = index_.constFind(key);
    if (it == index_.cend()) return std::nullopt;
    return entries[static_cast<size_t>(*it)].second;
  }
  // Entries added around set(): look them up one by one.
  for (const auto& [k, v] : entries)
    if (k == key) return v;
  return std::nullopt;
}

void ReviewStatuses::set(const QString& key, const QString& value) {
  if (index_.size() != static_cast<qsizetype>(entries.size())) {
    index_.clear();
    for (qsizetype i = 0; i < static_cast<qsizetype>(entries.size()); ++i)
      index_.insert(entries[static_cast<size_t>(i)].first, i);
  }
  const auto it = index_.constFind(key);
  if (it != index_.cend()) {
    entries[static_cast<size_t>(*it)].second = value;
    return;
  }
  index_.insert(key, static_cast<qsizetype>(entries.size()));
  entries.emplace_back(key, value);
}

QString review_key(const Record* record) { return record ? record->path : QString(); }

ReviewStatuses review_statuses_from_bytes(const QByteArray& bytes) {
  ReviewStatuses out;
  // Room for a member per 64 bytes, the size of a short path and its status: growing the index
  // step by step would rehash it again and again.
  out.reserve(bytes.size() / 64);
  // A file holds a handful of distinct values; each is converted once and shared.
  std::vector<std::pair<std::string, QString>> texts;
  const auto shared_text = [&texts](std::string_view text) {
    for (const auto& [utf8, q] : texts)
      if (utf8 == text) return q;
    QString q = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (texts.size() < 16) texts.emplace_back(std::string(text), q);
    return q;
  };
  // A repeated key keeps its first place and takes the last value, as set() does.
  const bool ok = read_json_object_bytes(bytes, [&](std::string_view key, std::string_view text, const ordered_json* value) {
    QString stored;
    if (!value) {
      stored = shared_text(text);
    } else {
      try {
        stored = from_std(value->dump());
      } catch (const std::exception&) {
        stored = QString();
      }
    }
    out.set(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())), stored);
  });
  return ok ? out : ReviewStatuses();
}

ReviewStatuses load_review_statuses(const QString& file) {
  const BoundedFile bytes = read_bounded(file);
  return bytes.status == BoundedRead::Ok ? review_statuses_from_bytes(bytes.bytes) : ReviewStatuses();
}

namespace {

struct CachedStatuses {
  FileStamp stamp;
  std::shared_ptr<const ReviewStatuses> statuses;
};

// The auditor reads from several threads; the window from one.
std::mutex cache_mutex;
QHash<QString, CachedStatuses> cache;

// An edit in place within the file system's time resolution can keep size and time: only a
// file whose last change lies a while back is trusted to be unchanged while its stamp is.
bool settled(const FileStamp& stamp) {
  const qint64 now_ns = QDateTime::currentMSecsSinceEpoch() * 1000000LL;
  return stamp.mtime_ns <= now_ns - 2000000000LL;
}

}  // namespace

std::shared_ptr<const ReviewStatuses> cached_review_statuses(const QString& file) {
  if (const auto stamp = regular_file_stamp(file)) {
    const std::lock_guard<std::mutex> lock(cache_mutex);
    const auto it = cache.constFind(file);
    if (it != cache.cend() && it->stamp == *stamp) return it->statuses;
  }
  const BoundedFile bytes = read_bounded(file);
  auto statuses = std::make_shared<const ReviewStatuses>(bytes.status == BoundedRead::Ok ? review_statuses_from_bytes(bytes.bytes)
                                                                                        : ReviewStatuses());
  const std::lock_guard<std::mutex> lock(cache_mutex);
  if (bytes.status == BoundedRead::Ok && settled(bytes.stamp)) {
    // A handful of instruction folders per run at most; a new one beyond that starts afresh.
    if (cache.size() >= 8 && !cache.contains(file)) cache.clear();
    cache.insert(file, {bytes.stamp, statuses});
  } else {
    cache.remove(file);
  }
  return statuses;
}

ReviewStatuses load_review_statuses(const RootState& state) { return load_review_statuses(state.review_status_file); }

void save_review_statuses(const QString& file, const ReviewStatuses& statuses) {
  make_folders(path_parent(file));
  // The keys are distinct (set() and the reader keep them so): appended in order, without the
  // ordered object's scan for an existing key on every insert.
  ordered_json json = ordered_json::object();
  auto& members = json.get_ref<ordered_json::object_t&>();
  members.reserve(statuses.entries.size());
  for (const auto& [key, value] : statuses.entries) members.emplace_back(to_std(key), ordered_json(to_std(value)));
  write_json_file(file, json);
}

void save_review_statuses(const RootState& state, const ReviewStatuses& statuses) {
  refuse_links_below(state.root, state.review_status_file);
  save_review_statuses(state.review_status_file, statuses);
}

QString review_from_display(const QString& status) {
  const QString s = lower(status);
  for (const ReviewName& name : kReviewNames)
    if (s == QLatin1String(name.canonical) || s == QString::fromUtf8(name.german)) return QLatin1String(name.canonical);
  return QStringLiteral("unreviewed");
}

QString review_to_display(const QString& status, const QString& lang) {
  const QString canonical = review_from_display(status);
  if (lang != QStringLiteral("de")) return canonical;
  for (const ReviewName& name : kReviewNames)
    if (canonical == QLatin1String(name.canonical)) return QString::fromUtf8(name.german);
  return canonical;
}

QStringList review_display_texts(const QString& lang) {
  QStringList out;
  for (const ReviewName& name : kReviewNames)
    out << (lang == QStringLiteral("de") ? QString::fromUtf8(name.german) : QString::fromLatin1(name.canonical));
  return out;
}

QString review_status_for(const Record* record, const QString& file, const QString& lang) {
  const QString key = review_key(record);
  const std::optional<QString> stored = key.isEmpty() ? std::nullopt : cached_review_statuses(file)->value(key);
  return review_to_display(stored.value_or(QStringLiteral("unreviewed")), lang);
}

QString review_status_for(AppHost& host, const Record* record) {
  return review_status_for(record ? record : host.current(), host.root_state().review_status_file, host.lang());
}

}  // namespace tesmara
