/*
 * Carries out the recommendation of a selected issue and takes back the newest correction still
 * marked as applied. Carrying out either appends a section to the target files or writes a review
 * note, then adds a record with the operations and created files to the correction history. Undo
 * reads that record back, so the keys and paths written by the one are the contract of the other.
 * Both check targets and ask the user before the first write, save the history after the file
 * changes, and reload the host's data last.
 */
#include "corrections/correction_actions.h"

#include <filesystem>
#include <optional>

#include "common/json_io.h"
#include "common/os_error.h"
#include "common/path_text.h"
#include "common/time_stamps.h"
#include "corpus/app_host.h"
#include "corrections/correction_store.h"

namespace tesmara {

namespace {

// An entry that is not a JSON object yields an empty string instead of failing, so a malformed
// history entry cannot match "applied" in the search for the record to undo.
QString member_string(const ordered_json& obj, const char* key) {
  return obj.is_object() ? json_string(obj, key) : QString();
}

// The reason undo gives when a record names something it may not touch, in the interface
// language; the box title stays the one every failed undo shows.
QString undo_refusal(const AppHost& host, const QString& de, const QString& en, const QString& path) {
  return host.tr(de, en) + path;
}

// One file undo writes back, with what stood there before so that a failed undo can put it back.
struct RestoreStep {
  QString target;
  // The content is held in memory, so the write phase no longer depends on the backup file.
  FileSnapshot backup;
  std::optional<FileSnapshot> before;  // none: there was no file
};
struct DeleteStep {
  QString file;
  FileSnapshot before;
};

// Puts back what the steps done so far changed, newest first. Errors here cannot be reported
// better than the one that made the undo fail, so they are passed over.
void roll_back(const std::vector<RestoreStep>& restored, const std::vector<DeleteStep>& deleted) {
  // Deletions ran after the restores, so they are reversed first. Each step has its own try block,
  // so one failure does not keep the remaining steps from being put back.
  for (auto it = deleted.rbegin(); it != deleted.rend(); ++it) {
    try {
      write_file_snapshot(it->file, it->before, CopyOverwrite::Refuse);
    } catch (const FileError&) {
    }
  }
  for (auto it = restored.rbegin(); it != restored.rend(); ++it) {
    try {
      if (it->before) {
        // Replace is needed here because the backup content just restored now stands at the
        // target.
        write_file_snapshot(it->target, *it->before, CopyOverwrite::Replace);
      } else {
        // Undo itself created this file by restoring into an empty place, so going back means
        // removing it.
        remove_created_file(it->target);
      }
    } catch (const FileError&) {
    }
  }
}

// Uses symlink_status, which does not follow links: a link whose target is gone still counts as
// present and is passed to read_file_snapshot instead of being taken for an absent file.
std::optional<FileSnapshot> snapshot_if_present(const QString& path) {
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(to_fs_path(path), ec))) return std::nullopt;
  return read_file_snapshot(path);
}

}  // namespace

// With the heading "Regeln" and the targets a.md and b.md this gives "Abschnitt 'Regeln' in a.md,
// b.md". Both values go into a single arg call, so a "%2" inside a heading stays literal text.
QString describe_issue_target(const Issue& issue) {
  if (issue.action == QStringLiteral("append_section"))
    return QStringLiteral("Abschnitt '%1' in %2").arg(issue.section_heading, issue.target_paths.join(QStringLiteral(", ")));
  if (issue.action == QStringLiteral("create_note"))
    return QStringLiteral("Pruefnotiz in versionierung/tesmara-korrekturen");
  return QStringLiteral("manuelle Pruefung");
}

// Returns true only once the record is in the saved history; a missing selection, a refused
// target, a declined question, a manual recommendation and a FileError all return false.
bool apply_selected_issue(AppHost& host, const std::vector<Issue>& issues, const QString& selected_id) {
  Dialogs& dialogs = host.dialogs();
  const Issue* found = selected_issue(issues, selected_id);
  if (!found) {
    dialogs.information(QStringLiteral("Empfehlung"), QStringLiteral("Bitte zuerst einen Widerspruch auswaehlen."));
    return false;
  }
  const Issue issue = *found;  // the list may be rebuilt by the reload below
  const RootState& state = host.root_state();
  if (issue.action == QStringLiteral("append_section")) {
    // A target that undo could not restore is refused before anything is asked or written.
    for (const QString& target : issue.target_paths) {
      // The loop covers all targets first: if the third of three is refused, the first two have
      // not been changed either.
      const TargetRefusal refusal = check_change_target(state, target);
      if (refusal != TargetRefusal::None) {
        dialogs.error(QStringLiteral("Korrektur fehlgeschlagen"), target_refusal_text(refusal, target, host.lang(), false));
        return false;
      }
    }
  }
  if (host.dirty() &&
      !dialogs.ask_yes_no(QStringLiteral("Ungespeichert"),
                          QStringLiteral("Ungespeicherte Editor-Aenderungen verwerfen und Empfehlung ausfuehren?")))
    return false;
  if (!dialogs.ask_yes_no(QStringLiteral("Empfehlung ausfuehren?"),
                          QStringLiteral("Soll diese Empfehlung wirklich ausgefuehrt werden?\n\n") +
                              issue.recommendation +
                              QStringLiteral("\n\nVor jeder Datei-Aenderung wird eine Rueckgaengig-Sicherung gespeichert.")))
    return false;
  const bool append = issue.action == QStringLiteral("append_section");
  const bool note = issue.action == QStringLiteral("create_note");
  // Any other action is a manual one: it ends here with a notice, before a folder, backup or
  // record is made.
  if (!append && !note) {
    dialogs.information(QStringLiteral("Empfehlung"), QStringLiteral("Diese Empfehlung ist als manuelle Pruefung markiert."));
    return false;
  }

  QString id;
  try {
    // A history that could not take the record at the end stops the correction before its
    // first change.
    auto history = load_history_for_change(state);
    // The same id names the backup folder, is stored in the record and appears in the status bar.
    id = new_correction_id(state, host.clock(), issue.title);
    ordered_json record = ordered_json::object();
    record["id"] = to_std(id);
    record["created_at"] = to_std(iso_stamp(host.clock().now()));
    record["status"] = "applied";
    record["title"] = to_std(issue.title);
    record["recommendation"] = to_std(issue.recommendation);
    record["issue_id"] = to_std(issue.id);
    record["backup_dir"] = to_std(path_to_json(path_join(state.correction_backups, id)));
    record["operations"] = ordered_json::array();
    record["created_files"] = ordered_json::array();

    // Has to come before make_folders, so the path is checked before folders are created along it.
    refuse_links_below(state.root, state.correction_dir);
    make_folders(state.correction_dir);
    if (append) {
      for (const QString& target : issue.target_paths) {
        // The backup must be taken before the append; afterwards it would already contain the new
        // section and undo would restore nothing.
        const QString backup = make_correction_backup(state, id, target);
        const bool changed = append_section_if_missing(target, issue.section_heading, issue.section_body);
        ordered_json op = ordered_json::object();
        op["type"] = "append_section";
        op["target"] = to_std(path_to_json(target));
        op["backup"] = to_std(path_to_json(backup));
        // False when the append left the file as it was. Undo skips such an operation, so a file
        // this correction did not alter is not overwritten with its backup.
        op["changed"] = changed;
        record["operations"].push_back(std::move(op));
      }
    } else {
      // The note has no earlier content to back up; its path is recorded so that undo can delete
      // it.
      record["created_files"].push_back(to_std(path_to_json(create_review_note(state, host.clock(), id, issue))));
    }
    // New records go to the end, which is why undo searches from the back to find the newest one.
    history.push_back(std::move(record));
    save_history(state, history);
  } catch (const FileError& e) {
    dialogs.error(QStringLiteral("Korrektur fehlgeschlagen"), e.message());
    return false;
  }

  host.refresh_all_data();
  host.set_status(QStringLiteral("Korrektur gespeichert: ") + id);
  dialogs.information(QStringLiteral("Korrektur gespeichert"),
                      QStringLiteral("Die Korrektur wurde gespeichert und ist %1 Tage rueckgaengig machbar.")
                          .arg(load_retention_days(state)));
  return true;
}

// Works in two phases: the first checks the record and reads all contents into memory without
// changing a file, the second writes, deletes and saves the history. A failure in the second phase
// rolls back the steps completed so far.
bool undo_last_correction(AppHost& host) {
  Dialogs& dialogs = host.dialogs();
  const RootState& state = host.root_state();
  auto history = load_history(state);
  ordered_json* record = nullptr;
  // With the statuses applied, applied, undone, the second record is chosen; repeated calls
  // therefore step back through the history. The pointer refers into history, so changing the
  // record later also changes what save_history writes.
  for (auto it = history.rbegin(); it != history.rend(); ++it) {
    if (member_string(*it, "status") == QStringLiteral("applied")) {
      record = &*it;
      break;
    }
  }
  if (!record) {
    dialogs.information(QStringLiteral("Rueckgaengig"),
                        QStringLiteral("Keine gespeicherte Korrektur zum Rueckgaengigmachen gefunden."));
    return false;
  }
  // The reload after the undo replaces the editor's content, as carrying out does.
  if (host.dirty() &&
      !dialogs.ask_yes_no(host.tr(QStringLiteral("Ungespeichert"), QStringLiteral("Unsaved")),
                          host.tr(QStringLiteral("Ungespeicherte Editor-Aenderungen verwerfen und letzte Korrektur "
                                                 "rueckgaengig machen?"),
                                  QStringLiteral("Discard unsaved editor changes and undo the last correction?"))))
    return false;
  if (!dialogs.ask_yes_no(QStringLiteral("Korrektur rueckgaengig?"),
                          QStringLiteral("Letzte Korrektur wirklich rueckgaengig machen?\n\n") +
                              member_string(*record, "title") +
                              QStringLiteral("\n\nDateien werden aus der Sicherung dieser Korrektur wiederhergestellt.")))
    return false;

  const QString id = member_string(*record, "id");
  const QString failed = QStringLiteral("Rueckgaengig fehlgeschlagen");
  std::vector<RestoreStep> restores;
  std::vector<DeleteStep> deletes;
  try {
    // Every step is checked, and every backup read, before the first file is touched: a record
    // naming anything undo may not touch fails as a whole.
    const auto ops = record->find("operations");
    if (ops != record->end() && ops->is_array()) {
      for (const auto& op : *ops) {
        if (!op.is_object()) continue;
        const auto changed = op.find("changed");
        // Only an explicit boolean true leads to a restore; a missing or differently typed
        // "changed" counts as unchanged.
        if (changed == op.end() || !changed->is_boolean() || !changed->get<bool>()) continue;
        const QString backup = json_to_path(member_string(op, "backup"));
        const QString target = json_to_path(member_string(op, "target"));
        if (backup.isEmpty() || target.isEmpty()) continue;
        const auto source = checked_backup_source(state, backup);
        if (!source) {
          dialogs.error(failed, undo_refusal(host,
                                             QStringLiteral("Die Sicherung liegt nicht im Sicherungsordner der Korrekturen: "),
                                             QStringLiteral("The backup is not in the correction backup folder: "), backup));
          return false;
        }
        // Filled by check_change_target and used from here on for reading and writing, in place of
        // the path text from the record.
        QString place;
        const TargetRefusal refusal = check_change_target(state, target, &place);
        if (refusal != TargetRefusal::None) {
          dialogs.error(failed, target_refusal_text(refusal, target, host.lang(), false));
          return false;
        }
        // The current content is captured along with the backup, because roll_back needs it if a
        // later step fails.
        restores.push_back({place, read_file_snapshot(*source), snapshot_if_present(place)});
      }
    }
    const auto created = record->find("created_files");
    if (created != record->end() && created->is_array()) {
      for (const auto& item : *created) {
        if (!item.is_string()) continue;
        const QString file = json_to_path(from_std(item.get<std::string>()));
        if (file.isEmpty()) continue;
        const auto place = checked_created_file(state, file);
        if (!place) {
          dialogs.error(failed, undo_refusal(host, QStringLiteral("Die zu loeschende Datei ist keine Pruefnotiz: "),
                                             QStringLiteral("The file to delete is not a review note: "), file));
          return false;
        }
        // A note that is already gone is skipped.
        if (auto before = snapshot_if_present(*place)) deletes.push_back({*place, std::move(*before)});
      }
    }
  } catch (const FileError& e) {
    dialogs.error(failed, e.message());
    return false;
  }

  std::vector<RestoreStep> restored;
  std::vector<DeleteStep> deleted;
  try {
    for (RestoreStep& step : restores) {
      write_file_snapshot(step.target, step.backup, CopyOverwrite::Replace);
      // Added only after the write has returned, so roll_back handles completed steps only. Moving
      // is fine because the planned list is not read again.
      restored.push_back(std::move(step));
    }
    for (DeleteStep& step : deletes) {
      remove_created_file(step.file);
      deleted.push_back(std::move(step));
    }
    (*record)["status"] = "undone";
    (*record)["undone_at"] = to_std(iso_stamp(host.clock().now()));
    // Stays inside the try block so that a failed save also rolls back the files; otherwise they
    // would be restored while the stored record still said "applied".
    save_history(state, history);
  } catch (const FileError& e) {
    roll_back(restored, deleted);
    dialogs.error(failed, e.message());
    return false;
  }

  host.refresh_all_data();
  host.set_status(QStringLiteral("Korrektur rueckgaengig: ") + id);
  return true;
}

}  // namespace tesmara
