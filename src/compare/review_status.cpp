#include "compare/review_status.h"

#include <system_error>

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
  for (const auto& [k, v] : entries)
    if (k == key) return v;
  return std::nullopt;
}

void ReviewStatuses::set(const QString& key, const QString& value) {
  for (auto& [k, v] : entries) {
    if (k == key) {
      v = value;
      return;
    }
  }
  entries.emplace_back(key, value);
}

QString review_key(const Record* record) { return record ? record->path : QString(); }

ReviewStatuses load_review_statuses(const QString& file) {
  ReviewStatuses out;
  const std::optional<ordered_json> json = read_json_file(file);
  if (!json || !json->is_object()) return out;
  // Duplicate keys were merged by the parser: the last value wins, at the first key's place.
  for (const auto& [key, value] : json->items()) {
    QString text;
    if (value.is_string()) {
      text = from_std(value.get<std::string>());
    } else {
      try {
        text = from_std(value.dump());
      } catch (const std::exception&) {
        text = QString();
      }
    }
    out.entries.emplace_back(from_std(key), text);
  }
  return out;
}

ReviewStatuses load_review_statuses(const RootState& state) { return load_review_statuses(state.review_status_file); }

void save_review_statuses(const QString& file, const ReviewStatuses& statuses) {
  make_folders(path_parent(file));
  ordered_json json = ordered_json::object();
  for (const auto& [key, value] : statuses.entries) json[to_std(key)] = to_std(value);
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
  const std::optional<QString> stored = key.isEmpty() ? std::nullopt : load_review_statuses(file).value(key);
  return review_to_display(stored.value_or(QStringLiteral("unreviewed")), lang);
}

QString review_status_for(AppHost& host, const Record* record) {
  return review_status_for(record ? record : host.current(), host.root_state().review_status_file, host.lang());
}

}  // namespace tesmara
