#pragma once
// Carrying out the recommendation of the selected issue and undoing the newest applied
// correction, with their questions, boxes and status texts.
#include <QString>
#include <vector>

#include "corrections/contradiction_rules.h"

namespace tesmara {

class AppHost;

// The text shown after "Ziel: " in the details of an issue.
QString describe_issue_target(const Issue& issue);

// Carries out the first issue of `issues` with identifier `selected_id` after confirmation:
// backups, appended sections or a review note, then the history record (always last), then
// the reload and the success box. A target that undo could not restore (a link out of the
// folder, a file that is no instruction file) and a history that cannot be read or kept aside
// stop it before the first change. Returns true when a correction was saved.
bool apply_selected_issue(AppHost& host, const std::vector<Issue>& issues, const QString& selected_id);

// Restores the backups of the newest applied correction and deletes the files it created,
// after confirmation. The record is untrusted: it may restore only onto central and project
// instruction files of the folder (never below a hidden folder, the store or a "versionierung"
// folder), copy only from the store's backups and delete only notes in the note folders. A step
// it may not take, or one that fails, makes the whole undo fail: the files are put back as they
// were and the record stays "applied". Returns true when a record was marked undone.
bool undo_last_correction(AppHost& host);

}  // namespace tesmara
