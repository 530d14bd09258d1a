#pragma once
// Staging the perfect version of a file: a note in the correction store, a backup copy of the
// file and a history record of type "backup_only", so the staging can be undone like any
// correction. The instruction file itself is never changed.
#include <QString>
#include <functional>
#include <optional>

#include "corpus/record.h"

namespace tesmara {

class AppHost;

// The text of the staged note for `record` with its perfect version `perfect`.
QString perfect_stage_note_text(const Record& record, const QString& perfect);

// Stages the current record. Calls `render_history` after the record is saved; returns the
// note's path, none without a current record or after the error box.
std::optional<QString> stage_perfect_record(AppHost& host, const std::function<void()>& render_history = {});

}  // namespace tesmara
