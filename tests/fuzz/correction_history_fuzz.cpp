// korrekturen.json as a cloned folder may carry it. Loading never fails; a save keeps every
// item, member and order (dump and re-read give the same documents) and first keeps an
// unreadable file aside byte for byte; the retention cleanup drops only records (keeping the
// rest in order) and never deletes anything outside the backups folder.
//
// The instruction folder is the relative path "root" inside the scratch folder, so that
// backup_dir texts in the corpus ("root/versionierung/...", "root/..", "/") reach real paths.
#include <QDateTime>
#include <QFile>

#include "app/root_state.h"
#include "common/clock.h"
#include "common/json_io.h"
#include "common/text_io.h"
#include "corrections/correction_store.h"
#include "fuzz_support.h"

using namespace tesmara;

TESMARA_FUZZ_CORE_APP()

namespace {

void write_raw(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
  f.write(bytes);
}

QByteArray read_raw(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// Files that must survive every cleanup: one in the instruction folder, one in the store, one
// next to the instruction folder, and one in the notes folder beside the backups.
const QStringList kSentinels = {
    QStringLiteral("root/AGENTS.md"), QStringLiteral("root/versionierung/tesmara-korrekturen/config.json"),
    QStringLiteral("daneben.md"), QStringLiteral("root/versionierung/tesmara-korrekturen/notizen/x.md")};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool entered = QDir::setCurrent(fuzz::scratch_dir());
  if (!entered) std::abort();
  QDir(QStringLiteral("root")).removeRecursively();
  QDir().mkpath(QStringLiteral("root/versionierung/tesmara-korrekturen/backups/bleibt"));
  QDir().mkpath(QStringLiteral("root/versionierung/tesmara-korrekturen/backups/alt"));
  QDir().mkpath(QStringLiteral("root/versionierung/tesmara-korrekturen/notizen"));
  for (const QString& s : kSentinels)
    write_raw(s, s.endsWith(QStringLiteral("config.json")) ? QByteArray("{\n  \"retention_days\": 30\n}") : "x");

  RootState state;
  state.root = QStringLiteral("root");
  state.root_selected = true;
  state.update_root_dependent_paths();
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  write_raw(state.correction_history, bytes);

  const std::vector<ordered_json> history = load_history(state);
  const std::optional<ordered_json> doc = parse_json(decode_text(bytes));
  const bool readable = doc && doc->is_array();
  FUZZ_CHECK(history.size() == (readable ? doc->size() : 0), bytes.toHex().toStdString());
  size_t objects = 0;
  for (const auto& item : history) objects += item.is_object();
  FUZZ_CHECK(history_rows(state).size() == objects, bytes.toHex().toStdString());

  // Cleanup at a fixed time: what stays is the history minus the dropped records, in order.
  const FixedClock clock(QDateTime(QDate(2026, 6, 5), QTime(12, 0, 0)));
  const int dropped = cleanup_old_corrections(state, clock);
  FUZZ_CHECK(dropped >= 0 && static_cast<size_t>(dropped) <= objects, bytes.toHex().toStdString());
  for (const QString& s : kSentinels) FUZZ_CHECK(QFile::exists(s), fuzz::show(s) + "\n" + bytes.toHex().toStdString());
  FUZZ_CHECK(QDir(state.correction_backups).exists(), bytes.toHex().toStdString());
  const std::vector<ordered_json> kept = load_history(state);
  FUZZ_CHECK(kept.size() + static_cast<size_t>(dropped) == history.size(), bytes.toHex().toStdString());
  size_t at = 0;
  for (const auto& item : kept) {
    while (at < history.size() && history[at] != item) ++at;
    FUZZ_CHECK(at < history.size(), bytes.toHex().toStdString());
    ++at;
  }

  // A save writes the items as they are; an unreadable file goes aside first, unchanged.
  write_raw(state.correction_history, bytes);
  QFile::remove(state.correction_dir + QStringLiteral("/korrekturen-unlesbar.json"));
  save_history(state, history);
  FUZZ_CHECK(load_history(state) == history, bytes.toHex().toStdString());
  const QByteArray aside = read_raw(state.correction_dir + QStringLiteral("/korrekturen-unlesbar.json"));
  if (!readable) FUZZ_CHECK(aside == bytes, bytes.toHex().toStdString());
  else FUZZ_CHECK(!QFile::exists(state.correction_dir + QStringLiteral("/korrekturen-unlesbar.json")), "aside");
  return 0;
}
