/*
 * Takes a catalogue entry through acceptance in two phases. The first only checks and asks: the
 * targets must exist, pass the change check and not be open with unsaved edits, and the user must
 * agree; otherwise it returns false before any write. The second loads the history, backs up and
 * extends the targets one by one, and saves a single record for all of them. After that the data
 * are reloaded and the callbacks run.
 */
#include "proposals/proposal_acceptance.h"

#include <QFileInfo>

#include "common/json_io.h"
#include "common/os_error.h"
#include "common/path_text.h"
#include "common/text.h"
#include "common/time_stamps.h"
#include "corpus/app_host.h"
#include "corrections/correction_store.h"
#include "proposals/proposal_catalogue.h"

namespace tesmara {

bool apply_selected_proposal(AppHost& host, int index, const std::function<void()>& render_proposals,
                             const std::function<void()>& render_history) {
  if (index < 0 || index >= static_cast<int>(MEMORY_PROPOSAL_SETS.size())) return false;
  const MemoryProposal& entry = MEMORY_PROPOSAL_SETS[static_cast<size_t>(index)];
  Dialogs& dialogs = host.dialogs();
  const RootState& state = host.root_state();
  const QString lang = host.lang();

  const QStringList targets = proposal_target_paths(entry, state.root);
  if (targets.isEmpty()) {
    dialogs.error(host.tr(QStringLiteral("Erinnerungs-Vorschlag"), QStringLiteral("Memory proposal")),
                  host.tr(QStringLiteral("Keine gültige Ziel-Datei erkannt."), QStringLiteral("No valid target file recognized.")));
    return false;
  }
  // All missing paths are gathered before reporting, so one box lists them line by line. A single
  // missing file stops the whole acceptance: of three targets, none is touched when one is absent.
  QStringList missing;
  for (const QString& t : targets)
    if (!QFileInfo::exists(t)) missing << t;
  if (!missing.isEmpty()) {
    dialogs.error(host.tr(QStringLiteral("Ziel-Datei fehlt"), QStringLiteral("Target file missing")), missing.join(u'\n'));
    return false;
  }
  // A target that undo could not restore (a link to a file outside the folder) is refused
  // before anything is asked or written.
  for (const QString& t : targets) {
    const TargetRefusal refusal = check_change_target(state, t);
    if (refusal != TargetRefusal::None) {
      dialogs.error(host.tr(QStringLiteral("Übernahme fehlgeschlagen"), QStringLiteral("Apply failed")),
                    target_refusal_text(refusal, t, lang, true));
      return false;
    }
  }
  // Appending on disk to the file being edited would leave the editor holding text without the new
  // section. Unsaved edits in a file that is not a target do not block.
  if (host.dirty() && host.current()) {
    const QString open_path = host.current()->path;
    for (const QString& t : targets) {
      if (same_path_text(t, open_path)) {
        dialogs.error(host.tr(QStringLiteral("Ungespeichert"), QStringLiteral("Unsaved")),
                      host.tr(QStringLiteral("Die Ziel-Datei ist gerade mit ungespeicherten Änderungen geöffnet. "
                                             "Bitte zuerst speichern oder neu laden."),
                              QStringLiteral("The target file is currently open with unsaved changes. Please save "
                                             "or reload first.")));
        return false;
      }
    }
  }

  // Built once ahead of the loop, so every target receives the same heading, body and time. The
  // clock is read before the question is answered, so created_at of the record can be later.
  const auto [heading, body] = proposal_section(entry, lang, host.clock().now());
  const QString question =
      host.tr(QStringLiteral("Diesen Erinnerungsvorschlag wirklich in die Ziel-Datei(en) übernehmen?\n\n") +
                  entry.title_de + QStringLiteral("\n\n") + targets.join(u'\n') +
                  QStringLiteral("\n\nVor jeder Änderung wird ein Backup gespeichert. Dieses Backup wird mit 7 "
                                 "Tagen Aufbewahrung eingetragen."),
              QStringLiteral("Really add this memory proposal to the target file(s)?\n\n") + entry.title_en +
                  QStringLiteral("\n\n") + targets.join(u'\n') +
                  QStringLiteral("\n\nA backup is stored before each change. This backup is recorded with 7 days "
                                 "retention."));
  if (!dialogs.ask_yes_no(host.tr(QStringLiteral("Vorschlag übernehmen?"), QStringLiteral("Apply proposal?")), question))
    return false;

  QString id;
  try {
    // A history that could not take the record at the end stops the acceptance before its
    // first change.
    auto history = load_history_for_change(state);
    id = new_correction_id(state, host.clock(), entry.title_de);
    ordered_json record = ordered_json::object();
    record["id"] = to_std(id);
    record["created_at"] = to_std(iso_stamp(host.clock().now()));
    record["status"] = "applied";
    record["title"] = to_std(QStringLiteral("Erinnerungsvorschlag: ") + entry.title_de);
    record["recommendation"] = to_std(heading);
    record["issue_id"] = to_std(QStringLiteral("memory-proposal:") + QString::number(index));
    record["backup_dir"] = to_std(path_to_json(path_join(state.correction_backups, id)));
    // The question, the status text and the success box name the same 7 days, so a new value has
    // to be changed there as well.
    record["retention_days"] = 7;
    record["operations"] = ordered_json::array();
    record["created_files"] = ordered_json::array();

    refuse_links_below(state.root, state.correction_dir);
    make_folders(state.correction_dir);
    for (const QString& target : targets) {
      // The backup comes before the append, so it holds the text without the new section. A throw
      // here leaves this target as it was.
      const QString backup = make_correction_backup(state, id, target);
      const bool changed = append_section_if_missing(target, heading, body);
      ordered_json op = ordered_json::object();
      op["type"] = "append_memory_proposal";
      op["target"] = to_std(path_to_json(target));
      op["backup"] = to_std(path_to_json(backup));
      // False when the heading was already there; the operation is recorded all the same, with its
      // backup. The heading depends on the language, so an entry accepted in German and later in
      // English is appended under both headings.
      op["changed"] = changed;
      record["operations"].push_back(std::move(op));
    }
    history.push_back(std::move(record));
    // Saved before the cleanup, which is handed no history and so works from the store, not from
    // this vector.
    save_history(state, history);
    cleanup_old_corrections(state, host.clock());
  } catch (const FileError& e) {
    dialogs.error(host.tr(QStringLiteral("Übernahme fehlgeschlagen"), QStringLiteral("Apply failed")), e.message());
    return false;
  }

  // Reloaded before the callbacks run, so that they draw after the new sections have been read.
  host.refresh_all_data();
  if (render_proposals) render_proposals();
  if (render_history) render_history();
  host.set_status(host.tr(QStringLiteral("Erinnerungsvorschlag übernommen. Backup-Aufbewahrung: 7 Tage. ID: "),
                          QStringLiteral("Memory proposal applied. Backup retention: 7 days. ID: ")) + id);
  dialogs.information(host.tr(QStringLiteral("Übernommen"), QStringLiteral("Applied")),
                      host.tr(QStringLiteral("Der Vorschlag wurde übernommen.\n\nBackup-Aufbewahrung: 7 Tage\nID: "),
                              QStringLiteral("The proposal was applied.\n\nBackup retention: 7 days\nID: ")) + id);
  return true;
}

}  // namespace tesmara
