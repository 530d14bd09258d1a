/*
 * Stages a perfect version as a proposal. One new id ties together the backup folder, the name of
 * the note and the history record, which is written last. The history is loaded first and saved at
 * the end of the same try block, so a FileError at any step between ends in one error box and an
 * empty result.
 */
#include "corrections/perfect_staging.h"

#include "common/json_io.h"
#include "common/os_error.h"
#include "common/path_text.h"
#include "common/text_io.h"
#include "common/time_stamps.h"
#include "compare/perfect_version.h"
#include "corpus/app_host.h"
#include "corrections/correction_store.h"

namespace tesmara {

QString perfect_stage_note_text(const Record& record, const QString& perfect) {
  return QStringLiteral("# Perfekte Fassung vorgemerkt\n\nQuelle: ") + record.path +
         QStringLiteral("\n\nStatus: Vorschau/Vormerkung. Die Originaldatei wurde nicht geaendert.\n\n"
                        "## Perfekte Fassung\n\n") +
         perfect;
}

std::optional<QString> stage_perfect_record(AppHost& host, const std::function<void()>& render_history) {
  const Record* current = host.current();
  if (!current) return std::nullopt;
  // Copied, so the path and title in the backup, the note and the history record come from one
  // snapshot and not through the host's pointer.
  const Record record = *current;
  const RootState& state = host.root_state();
  QString id;
  QString note;
  try {
    // A history that could not take the record at the end stops the staging before its first
    // change.
    auto history = load_history_for_change(state);
    id = new_correction_id(state, host.clock(), record.title);
    refuse_links_below(state.root, state.correction_dir);
    make_folders(state.correction_dir);
    // The copy is made before the note is written: if it throws, no note is left that lacks its
    // backup.
    const QString backup = make_correction_backup(state, id, record.path);
    make_folders(state.correction_notes);
    note = path_join(state.correction_notes, id + QStringLiteral("-perfekte-fassung.md"));
    // The check above covered the store folder; this one covers the way to the note itself.
    refuse_links_below(state.root, note);
    write_text(note, perfect_stage_note_text(record, perfect_instruction_text(record)));

    ordered_json op = ordered_json::object();
    op["type"] = "backup_only";
    op["target"] = to_std(path_to_json(record.path));
    op["backup"] = to_std(path_to_json(backup));
    // False because the target was copied but not written.
    op["changed"] = false;
    ordered_json entry = ordered_json::object();
    entry["id"] = to_std(id);
    entry["created_at"] = to_std(iso_stamp(host.clock().now()));
    entry["status"] = "applied";
    entry["title"] = to_std(QStringLiteral("Perfekte Fassung: ") + record.title);
    entry["recommendation"] = "Perfekte Fassung als Aenderungsvorschlag vorgemerkt.";
    entry["issue_id"] = to_std(QStringLiteral("perfect:") + path_to_json(record.path));
    entry["backup_dir"] = to_std(path_to_json(path_join(state.correction_backups, id)));
    entry["operations"] = ordered_json::array({op});
    // Naming the note here is what lets an undo find and delete it.
    entry["created_files"] = ordered_json::array({to_std(path_to_json(note))});
    history.push_back(std::move(entry));
    save_history(state, history);
  } catch (const FileError& e) {
    host.dialogs().error(QStringLiteral("Vormerken fehlgeschlagen"), e.message());
    return std::nullopt;
  }
  if (render_history) render_history();
  host.set_status(QStringLiteral("Perfekte Fassung vorgemerkt: ") + id);
  host.dialogs().information(QStringLiteral("Vorgemerkt"),
                             QStringLiteral("Die perfekte Fassung wurde als Vorschlag gespeichert.\n\n") + note);
  return note;
}

}  // namespace tesmara
