#include "corrections/correction_actions.h"

#include "common/json_io.h"
#include "common/os_error.h"
#include "common/path_text.h"
#include "common/time_stamps.h"
#include "corpus/app_host.h"
#include "corrections/correction_store.h"

namespace tesmara {

namespace {

QString member_string(const ordered_json& obj, const char* key) {
  return obj.is_object() ? json_string(obj, key) : QString();
}

// A review note in a project's own store: {root}/{project}/versionierung/tesmara-korrekturen/
// {name}.md without a link below the project folder. The project folder itself may be a link
// to a folder elsewhere (such a link is a project folder like any other, and its notes are
// written there), so the resolved-path test alone would leave these notes behind.
bool in_project_note_store(const RootState& state, const QString& file) {
  const auto rel = path_relative_parts(path_text(file), path_text(state.root));
  if (!rel || rel->size() != 4 || rel->contains(QStringLiteral(".."))) return false;
  if (rel->at(1) != QStringLiteral("versionierung") || rel->at(2) != QStringLiteral("tesmara-korrekturen") ||
      !rel->at(3).endsWith(QStringLiteral(".md")))
    return false;
  try {
    refuse_links_below(path_join(state.root, rel->first()), path_parent(file));
  } catch (const FileError&) {
    return false;
  }
  return true;
}

}  // namespace

QString describe_issue_target(const Issue& issue) {
  if (issue.action == QStringLiteral("append_section"))
    return QStringLiteral("Abschnitt '%1' in %2").arg(issue.section_heading, issue.target_paths.join(QStringLiteral(", ")));
  if (issue.action == QStringLiteral("create_note"))
    return QStringLiteral("Pruefnotiz in versionierung/tesmara-korrekturen");
  return QStringLiteral("manuelle Pruefung");
}

bool apply_selected_issue(AppHost& host, const std::vector<Issue>& issues, const QString& selected_id) {
  Dialogs& dialogs = host.dialogs();
  const Issue* found = selected_issue(issues, selected_id);
  if (!found) {
    dialogs.information(QStringLiteral("Empfehlung"), QStringLiteral("Bitte zuerst einen Widerspruch auswaehlen."));
    return false;
  }
  const Issue issue = *found;  // the list may be rebuilt by the reload below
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
  if (!append && !note) {
    dialogs.information(QStringLiteral("Empfehlung"), QStringLiteral("Diese Empfehlung ist als manuelle Pruefung markiert."));
    return false;
  }

  const RootState& state = host.root_state();
  QString id;
  try {
    // A history that could not take the record at the end stops the correction before its
    // first change.
    auto history = load_history_for_change(state);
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

    refuse_links_below(state.root, state.correction_dir);
    make_folders(state.correction_dir);
    if (append) {
      for (const QString& target : issue.target_paths) {
        const QString backup = make_correction_backup(state, id, target);
        const bool changed = append_section_if_missing(target, issue.section_heading, issue.section_body);
        ordered_json op = ordered_json::object();
        op["type"] = "append_section";
        op["target"] = to_std(path_to_json(target));
        op["backup"] = to_std(path_to_json(backup));
        op["changed"] = changed;
        record["operations"].push_back(std::move(op));
      }
    } else {
      record["created_files"].push_back(to_std(path_to_json(create_review_note(state, host.clock(), id, issue))));
    }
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

bool undo_last_correction(AppHost& host) {
  Dialogs& dialogs = host.dialogs();
  const RootState& state = host.root_state();
  auto history = load_history(state);
  ordered_json* record = nullptr;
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
  if (!dialogs.ask_yes_no(QStringLiteral("Korrektur rueckgaengig?"),
                          QStringLiteral("Letzte Korrektur wirklich rueckgaengig machen?\n\n") +
                              member_string(*record, "title") +
                              QStringLiteral("\n\nDateien werden aus der Sicherung dieser Korrektur wiederhergestellt.")))
    return false;

  const QString id = member_string(*record, "id");
  const bool backups_real = store_backups_are_real(state);
  try {
    const auto ops = record->find("operations");
    if (ops != record->end() && ops->is_array()) {
      for (const auto& op : *ops) {
        if (!op.is_object()) continue;
        const auto changed = op.find("changed");
        if (changed == op.end() || !changed->is_boolean() || !changed->get<bool>()) continue;
        const QString backup = json_to_path(member_string(op, "backup"));
        const QString target = json_to_path(member_string(op, "target"));
        if (backup.isEmpty() || target.isEmpty()) continue;
        // The history is untrusted: copy only out of the store's backups, only into the folder.
        if (!backups_real || !path_safely_below(backup, state.correction_backups) ||
            !path_safely_below(target, state.root))
          continue;
        copy_file_with_metadata(path_lexically_normal(backup), path_lexically_normal(target));
      }
    }
    const auto created = record->find("created_files");
    if (created != record->end() && created->is_array()) {
      for (const auto& item : *created) {
        if (!item.is_string()) continue;
        const QString file = json_to_path(from_std(item.get<std::string>()));
        if (file.isEmpty() || !(path_safely_below(file, state.root, true) || in_project_note_store(state, file)))
          continue;
        remove_created_file(path_lexically_normal(file));
      }
    }
    (*record)["status"] = "undone";
    (*record)["undone_at"] = to_std(iso_stamp(host.clock().now()));
    save_history(state, history);
  } catch (const FileError& e) {
    dialogs.error(QStringLiteral("Rueckgaengig fehlgeschlagen"), e.message());
    return false;
  }

  host.refresh_all_data();
  host.set_status(QStringLiteral("Korrektur rueckgaengig: ") + id);
  return true;
}

}  // namespace tesmara
