#pragma once
// The correction store below the instruction folder: the retention setting, the history of
// correction records, backup copies, appended sections and review notes. Store files are
// untrusted input (the folder may come from anywhere): what they name is only followed inside
// the store or the instruction folder.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "common/fs_util.h"
#include "app/constants.h"
#include "app/root_state.h"
#include "common/clock.h"
#include "common/json_io.h"
#include "corrections/contradiction_rules.h"

namespace tesmara {

class AppHost;

constexpr int CORRECTION_MIN_RETENTION_DAYS = 1;
constexpr int CORRECTION_MAX_RETENTION_DAYS = 365;

// ---- retention --------------------------------------------------------------------------

// A whole number of days from a JSON value (number truncated, or a string holding a whole
// decimal number), clamped into 1..365; none when the value is no such number.
std::optional<int> retention_from_json(const ordered_json& value);
// The spin-box text as a whole decimal number (optional sign, white space around), clamped
// into 1..365; none when it is not a whole number.
std::optional<int> parse_retention_text(const QString& text);
// The retention setting from config.json; 7 when missing or unreadable.
int load_retention_days(const RootState& state);
// Writes config.json. Throws FileError.
void write_retention_days(const RootState& state, int days);
// The "Speicherzeit setzen" action: parses `spin_text`, writes the setting, runs the cleanup,
// calls `render_history` and sets the status bar. Returns the clamped number for the spin box,
// none after an error box.
std::optional<int> save_retention_days(AppHost& host, const QString& spin_text,
                                       const std::function<void()>& render_history = {});

// ---- history ----------------------------------------------------------------------------

// The records of korrekturen.json in file order; empty when missing, unreadable, invalid or
// not an array. Items are kept as they are (also items that are not objects).
std::vector<ordered_json> load_history(const RootState& state);
// Creates the store folder and writes the whole history. A history file that cannot be read
// as an array is first copied to korrekturen-unlesbar.json ("-2", ... when taken). Throws FileError.
void save_history(const RootState& state, const std::vector<ordered_json>& history);

// The history for a writer about to change files, taken before its first change: throws
// FileError when korrekturen.json is there but cannot be read (also a folder or a pipe in its
// place), and keeps a file that is readable but no array aside at once, so that a correction
// that could not record itself at the end never starts. Links in the store are refused too.
std::vector<ordered_json> load_history_for_change(const RootState& state);

// One row of the history table, newest first.
struct HistoryRow {
  QString id;
  QString time;    // first 19 characters of created_at
  QString status;  // as stored
  QString title;
};
std::vector<HistoryRow> history_rows(const RootState& state);

// Drops records older than their retention and deletes their backup folders (only folders
// below the backups folder). Never reports; returns the number of dropped records.
int cleanup_old_corrections(const RootState& state, const Clock& clock);

// ---- identifiers, backups, sections, notes ----------------------------------------------

// YYYYMMDD-HHMMSS-{slugify(title, 32)}; when a history record or a backup folder (or a staged
// note) already carries that form, "-2", "-3", ... is added, so no two corrections share one.
QString new_correction_id(const RootState& state, const Clock& clock, const QString& title);

// Where the backup copy of `path` goes for correction `id`: backups/{id}/{path relative to the
// instruction folder}, or backups/{id}/{slug of the parent folder}/{name} for a file outside.
QString correction_backup_path(const RootState& state, const QString& id, const QString& path);
// Copies the file with content, permission bits and time stamps; returns the backup path.
// Throws FileError.
QString make_correction_backup(const RootState& state, const QString& id, const QString& path);

// True when the text holds a heading line of level 1..6 with `heading` (case-insensitive).
bool has_section_heading(const QString& text, const QString& heading);
// Appends "## {heading}" and the body unless the heading is there; true when it wrote.
// Throws FileError.
bool append_section_if_missing(const QString& path, const QString& heading, const QString& body);

// Creates and returns the folder for the review note of `issue`.
QString note_folder_for_issue(const RootState& state, const Issue& issue);
// The text of a review note.
QString review_note_text(const QString& correction_id, const Issue& issue);
// Writes the review note and returns its path; a later note with the same name in the same
// second gets "-2", "-3", ... Throws FileError.
QString create_review_note(const RootState& state, const Clock& clock, const QString& correction_id,
                           const Issue& issue);

// ---- what a correction may change ------------------------------------------------------
//
// Undo follows the history, which comes with the folder and may be crafted. It restores only
// onto files that carrying out, acceptance or staging can change (the central files of the
// catalogue and project instruction files in the places discovery looks), copies only from the
// store's backups, and deletes only review notes and staged notes in the note folders. Carrying
// out and acceptance refuse up front a target that undo could not restore.

// The components of a stored path below the instruction folder as it is open now. The ancestors
// of `path` are resolved (links followed) until one is the instruction folder, so that a record
// written while the folder was opened under another path text (through a link, or relative to
// another current folder) still names the same files. None when no ancestor is the folder, or
// when the path holds a ".." part.
std::optional<QStringList> parts_in_root(const RootState& state, const QString& path);

enum class TargetRefusal {
  None,           // the file may be changed and restored
  LinkOutside,    // a symbolic link (of the file or of a folder on the way) leads out of the folder
  NotRestorable,  // outside the folder, not an instruction file, below a hidden folder, the store or
                  // a "versionierung" folder, or not a regular file
};
// Whether carrying out, acceptance or undo may write the file at `path`; with `resolved` set to
// the path to write (below the instruction folder as it is open now) when it may.
TargetRefusal check_change_target(const RootState& state, const QString& path, QString* resolved = nullptr);
// The reason shown for a refused target, in the interface language ("de" or "en"); `umlauts`
// for the boxes that write German with umlauts.
QString target_refusal_text(TargetRefusal refusal, const QString& path, const QString& lang, bool umlauts);

// The backup file an undo step may copy from: a regular file below the backups folder, without
// a link on the way. None when the stored path names anything else.
std::optional<QString> checked_backup_source(const RootState& state, const QString& path);
// The file an undo may delete: a review note or staged note ("YYYYMMDD-HHMMSS-{slug}.md") in
// the notes folder or in a project's own store. None when the stored path names anything else.
std::optional<QString> checked_created_file(const RootState& state, const QString& path);

// ---- helpers shared by the writers ------------------------------------------------------

// Copies `from` onto `to` with content, permission bits and time stamps through a temporary
// file renamed into place (copy_file_atomic): never a partial copy, never a new execute bit.
// Throws FileError.
void copy_file_with_metadata(const QString& from, const QString& to);
// Deletes the file or link at `path`; a missing entry or a folder is left alone.
// Throws FileError.
void remove_created_file(const QString& path);
// True when the backups folder, with links resolved, is the folder
// versionierung/tesmara-korrekturen/backups of the resolved instruction folder: no component of
// the store is a link to somewhere else.
bool store_backups_are_real(const RootState& state);
// True when `path` lies strictly below `base`, both lexically and after resolving symbolic
// links in every existing component (the last one too unless `keep_last_link`).
bool path_safely_below(const QString& path, const QString& base, bool keep_last_link = false);
// The instruction folder test of the store: component by component, ignoring letter case.
std::optional<QStringList> relative_to_root(const QString& path, const QString& root);

}  // namespace tesmara
