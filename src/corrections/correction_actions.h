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
// the reload and the success box. A history that cannot be read or kept aside stops it before
// the first change. Returns true when a correction was saved.
bool apply_selected_issue(AppHost& host, const std::vector<Issue>& issues, const QString& selected_id);

// Restores the backups of the newest applied correction and deletes the files it created,
// after confirmation. Only backups below the backups folder are copied, only onto targets
// below the instruction folder, and only files below the instruction folder are deleted.
// Returns true when a record was marked undone.
bool undo_last_correction(AppHost& host);

}  // namespace tesmara
