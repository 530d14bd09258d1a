// review_status.json as a cloned folder may carry it: any bytes load without failing, give
// the members of the object (nothing for other documents), and a save followed by a load
// gives the same entries in the same order; every stored value displays as one of the four
// statuses.
#include <QFile>

#include "common/json_io.h"
#include "common/text_io.h"
#include "compare/review_status.h"
#include "fuzz_support.h"

using namespace tesmara;

TESMARA_FUZZ_CORE_APP()

namespace {

void write_raw(const QString& path, const uint8_t* data, size_t size) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
  f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString file = fuzz::scratch_dir() + QStringLiteral("/store/review_status.json");
  static const bool made = QDir().mkpath(fuzz::scratch_dir() + QStringLiteral("/store"));
  (void)made;
  write_raw(file, data, size);
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

  const ReviewStatuses loaded = load_review_statuses(file);
  const std::optional<ordered_json> doc = parse_json(decode_text(bytes));
  const size_t members = doc && doc->is_object() ? doc->size() : 0;
  FUZZ_CHECK(loaded.entries.size() == members, bytes.toHex().toStdString());

  const QStringList displays = review_display_texts(QStringLiteral("de")) + review_display_texts(QStringLiteral("en"));
  for (const auto& [key, value] : loaded.entries) {
    FUZZ_CHECK(loaded.value(key) == value, fuzz::show(key));
    FUZZ_CHECK(displays.contains(review_to_display(value, QStringLiteral("de"))), fuzz::show(value));
    FUZZ_CHECK(displays.contains(review_to_display(value, QStringLiteral("en"))), fuzz::show(value));
  }

  save_review_statuses(file, loaded);
  const ReviewStatuses reread = load_review_statuses(file);
  FUZZ_CHECK(reread.entries == loaded.entries, bytes.toHex().toStdString());

  // Setting a status keeps every other entry in its place.
  ReviewStatuses changed = loaded;
  const QString key = loaded.empty() ? QStringLiteral("neu") : loaded.entries.front().first;
  changed.set(key, QStringLiteral("accepted"));
  save_review_statuses(file, changed);
  const ReviewStatuses after = load_review_statuses(file);
  FUZZ_CHECK(after.entries.size() == std::max<size_t>(loaded.entries.size(), 1), bytes.toHex().toStdString());
  FUZZ_CHECK(after.value(key) == QStringLiteral("accepted"), bytes.toHex().toStdString());
  for (size_t k = 1; k < loaded.entries.size(); ++k)
    FUZZ_CHECK(after.entries[k] == loaded.entries[k], bytes.toHex().toStdString());
  return 0;
}
