#pragma once
// The instruction folder: finding candidates, remembering the choice in the settings file,
// asking at start-up and switching through File > Choose instruction folder.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "app/root_state.h"
#include "common/clock.h"
#include "common/dialogs.h"
#include "common/environment.h"

namespace tesmara {

class AppHost;

// The folder named by "instruction_root" of the settings file (tilde expanded) when it is an
// existing folder; none otherwise.
std::optional<QString> path_from_config(const Environment& env);

// How much a folder looks like an instruction folder: 3 per central marker name present,
// 2 per known instruction file name, 1 per other ".md"/".txt" file with "anweis" in its stem.
int instruction_root_score(const QString& folder);

// The path itself when it is a folder, else its parent, followed by all ancestors up to the root.
QStringList candidate_dirs_from(const QString& path);

// Folders with a score above 0 from the environment variables, the current folder, the program
// folder and a few fixed places; best score first, then shorter path text, then search order.
QStringList instruction_root_candidates(const Environment& env);

// Where the choose-folder dialog starts: the configured folder, the best candidate, the
// home folder's Documents/Codex, Documents or the home folder, else the current folder.
QString selection_start_dir(const Environment& env);

// The state at program start: the configured folder (selected) or the start folder.
void init_root_state(RootState& state, const Environment& env);

// Uses `folder` (leading tilde expanded, not made absolute) and, when `save` is set, stores it
// in the settings file. Returns the system's message when the settings file could not be
// written; the folder stays in use for this run either way.
std::optional<QString> set_instruction_root(RootState& state, const Environment& env, const Clock& clock,
                                            const QString& folder, bool save = true);

// Falls back to `start` (or the start folder) with no folder selected.
void clear_instruction_root(RootState& state, const Environment& env,
                            const std::optional<QString>& start = std::nullopt);

// The folder line of the header.
QString root_path_text(const RootState& state, const QString& lang);

// Start-up check: asks for a folder unless the command line set one or the settings file names
// a valid one. Returns the settings write error, if any.
std::optional<QString> ensure_instruction_root_selected(RootState& state, const Environment& env,
                                                        const Clock& clock, Dialogs& dialogs,
                                                        const QString& lang);

// File > Choose instruction folder. Returns true when a new folder was set.
bool choose_instruction_root(AppHost& host, const std::function<void()>& update_folder_line);

}  // namespace tesmara
