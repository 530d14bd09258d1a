/*
 * Lists stored corrections and applies, accepts or undoes one from the command line, either for
 * real or as a diff. A run first validates its target, then branches: a dry run computes a Preview
 * and prints it, while a real run needs --yes or a terminal and hands the work to the shared
 * correction actions. TerminalDialogs answers the confirmation question and keeps the latest boxes
 * in memory, and run_correction_command reads them afterwards to build its output. Results go to
 * the console's standard output, while questions and failures go to standard error.
 */
#include "audit/audit_corrections.h"

#include <QFileInfo>
#include <algorithm>

#include "audit/audit_findings.h"
#include "audit/audit_text.h"
#include "audit/unified_diff.h"
#include "common/json_io.h"
#include "common/os_error.h"
#include "common/path_text.h"
#include "common/text.h"
#include "common/text_io.h"
#include "common/time_stamps.h"
#include "corrections/contradiction_rules.h"
#include "corrections/correction_actions.h"
#include "corrections/correction_store.h"
#include "proposals/proposal_acceptance.h"
#include "proposals/proposal_catalogue.h"

namespace tesmara {

namespace {

// A box's text as one terminal line.
QString one_line(const QString& text) {
  // Line breaks become spaces before terminal_safe sees the text, so a box such as "Title: a"
  // followed by "b" on the next line comes out as "Title: a b".
  QString flat = text;
  flat.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  flat.replace(u'\n', u' ');
  flat.replace(u'\r', u' ');
  return terminal_safe(flat.simplified());
}

// ---- previews: what a correction would write, computed without writing --------------------

struct Preview {
  QString diff;   // unified diff of every file that would change
  // Takes precedence over diff: a preview that fails halfway can still hold the diffs collected
  // before the failure, so callers must test error first.
  QString error;  // set when the correction would be refused or fail
};

// The text append_section_if_missing would write, or none when the heading is already there.
std::optional<QString> appended(const QString& old, const QString& heading, const QString& body) {
  // No second section with the same heading is added, so repeating a correction leaves the file as
  // it is.
  if (has_section_heading(old, heading)) return std::nullopt;
  // The end of the old text is trimmed so that exactly one blank line precedes the heading. Old
  // text "# A" with heading "X" and body "b" gives "# A", a blank line, "## X" and "b", ending in
  // a line break.
  return rstrip(old) + QStringLiteral("\n\n## ") + heading + u'\n' + strip(body) + u'\n';
}

QString shown_name(const QString& path, const QString& root) { return terminal_safe(relative_to_folder(path, root)); }

// Adds one diff per target that lacks the heading. If all targets have it, the diff stays empty
// and the command reports that no file would change.
void preview_append(Preview& p, const QString& root, const QStringList& targets, const QString& heading,
                    const QString& body) {
  for (const QString& target : targets) {
    QString old;
    try {
      old = read_text(target);
    } catch (const FileError& e) {
      // One unreadable target fails the whole preview; the remaining targets are not read.
      p.error = e.message();
      return;
    }
    if (const std::optional<QString> now = appended(old, heading, body))
      p.diff += unified_diff(old, *now, shown_name(target, root));
  }
}

// Where the review note of an issue would be written (the folder is not created).
QString note_folder_preview(const RootState& state, const Issue& issue) {
  // A project issue keeps its note inside the project, and the first target path alone decides
  // which project that is.
  if (issue.kind == QStringLiteral("project") && !issue.target_paths.isEmpty()) {
    const std::optional<QStringList> parts = relative_to_root(issue.target_paths.front(), state.root);
    // More than one part means the target lies in a subfolder of the root. A target at
    // app/notes.md has the parts "app" and "notes.md", so the note goes under app; a file directly
    // in the root has one part and falls through to the general notes folder.
    if (parts && parts->size() > 1)
      return path_join(state.root, QStringList{parts->front(), QStringLiteral("versionierung"),
                                              QStringLiteral("tesmara-korrekturen")});
  }
  return state.correction_notes;
}

// A refused or failed correction as the command reports it: the box's title and text.
QString box_line(const QString& title, const QString& text) { return title + QStringLiteral(": ") + text; }

// The previews refuse what the correction itself would refuse, with the same line, and read
// nothing from a place the correction would not touch.
Preview preview_apply(HeadlessHost& host, const Issue& issue) {
  Preview p;
  const RootState& state = host.root_state();
  if (issue.action == QStringLiteral("append_section")) {
    // All targets are checked before the first one is read, so a refused last target yields an
    // error and no partial diff.
    for (const QString& target : issue.target_paths) {
      const TargetRefusal refusal = check_change_target(state, target);
      if (refusal != TargetRefusal::None) {
        p.error = box_line(QStringLiteral("Korrektur fehlgeschlagen"),
                           target_refusal_text(refusal, target, host.lang(), false));
        return p;
      }
    }
    preview_append(p, state.root, issue.target_paths, issue.section_heading, issue.section_body);
  } else if (issue.action == QStringLiteral("create_note")) {
    // Id and file name are computed from the clock at preview time, so two previews made at
    // different times can show different names.
    const QString id = new_correction_id(state, host.clock(), issue.title);
    const QString name = compact_stamp(host.clock().now()) + u'-' + slugify(issue.title, 46) + QStringLiteral(".md");
    const QString note = path_join(note_folder_preview(state, issue), name);
    // No old text marks the note as a file that does not exist yet, so the diff shows it as
    // entirely new.
    p.diff = unified_diff(std::nullopt, review_note_text(id, issue), shown_name(note, state.root));
  } else {
    // Any other action has no automatic change to preview and ends as an error.
    p.error = QStringLiteral("Diese Empfehlung ist als manuelle Pruefung markiert.");
  }
  return p;
}

// The index must already be within MEMORY_PROPOSAL_SETS, as it is used here without a check;
// run_correction_command rejects -1 and too large numbers beforehand.
Preview preview_accept(HeadlessHost& host, int index) {
  Preview p;
  const MemoryProposal& entry = MEMORY_PROPOSAL_SETS[static_cast<size_t>(index)];
  const RootState& state = host.root_state();
  const QStringList targets = proposal_target_paths(entry, state.root);
  QStringList missing;
  for (const QString& t : targets)
    if (!QFileInfo::exists(t)) missing << t;
  if (targets.isEmpty()) {
    p.error = box_line(host.tr(QStringLiteral("Erinnerungs-Vorschlag"), QStringLiteral("Memory proposal")),
                       host.tr(QStringLiteral("Keine gültige Ziel-Datei erkannt."), QStringLiteral("No valid target file recognized.")));
    return p;
  }
  // A single missing target refuses the whole proposal. The message names all missing files,
  // separated by line breaks that one_line later turns into spaces.
  if (!missing.isEmpty()) {
    p.error = box_line(host.tr(QStringLiteral("Ziel-Datei fehlt"), QStringLiteral("Target file missing")), missing.join(u'\n'));
    return p;
  }
  for (const QString& t : targets) {
    const TargetRefusal refusal = check_change_target(state, t);
    if (refusal != TargetRefusal::None) {
      p.error = box_line(host.tr(QStringLiteral("Übernahme fehlgeschlagen"), QStringLiteral("Apply failed")),
                         target_refusal_text(refusal, t, host.lang(), true));
      return p;
    }
  }
  // Heading and body are built once, so all targets get the same section with the same time.
  const auto [heading, body] = proposal_section(entry, host.lang(), host.clock().now());
  preview_append(p, state.root, targets, heading, body);
  return p;
}

// Gives an empty string for anything but an object, so a malformed history entry compares unequal
// to "applied" instead of raising a JSON error.
QString member(const ordered_json& obj, const char* key) { return obj.is_object() ? json_string(obj, key) : QString(); }

// Shows the way back: the old side of the diff is the file as it is now, the new side is its
// backup. Notes the correction created appear as deletions.
Preview preview_undo(HeadlessHost& host) {
  Preview p;
  const RootState& state = host.root_state();
  const std::vector<ordered_json> history = load_history(state);
  // Points into history, which therefore must stay alive and unchanged until the function returns.
  const ordered_json* record = nullptr;
  // Searches from the back, so the last stored record that is still "applied" wins and records
  // with another status after it are passed over.
  for (auto it = history.rbegin(); it != history.rend(); ++it)
    if (member(*it, "status") == QStringLiteral("applied")) {
      record = &*it;
      break;
    }
  if (!record) {
    p.error = QStringLiteral("Keine gespeicherte Korrektur zum Rueckgaengigmachen gefunden.");
    return p;
  }
  const QString failed = QStringLiteral("Rueckgaengig fehlgeschlagen");
  try {
    // record is known to be an object here, because member returned a non-empty status for it.
    const auto ops = record->find("operations");
    if (ops != record->end() && ops->is_array()) {
      for (const ordered_json& op : *ops) {
        if (!op.is_object()) continue;
        const auto changed = op.find("changed");
        // Counts an operation only if "changed" is a real boolean true. The type test has to come
        // before get, which throws a JSON error on other types that the FileError handler below
        // would not catch.
        if (changed == op.end() || !changed->is_boolean() || !changed->get<bool>()) continue;
        const QString backup = json_to_path(member(op, "backup"));
        const QString target = json_to_path(member(op, "target"));
        if (backup.isEmpty() || target.isEmpty()) continue;
        // The backup path comes from the stored record, so it is checked against the backup folder
        // before anything is read from it.
        const std::optional<QString> source = checked_backup_source(state, backup);
        if (!source) {
          p.error = box_line(failed, host.tr(QStringLiteral("Die Sicherung liegt nicht im Sicherungsordner der Korrekturen: "),
                                             QStringLiteral("The backup is not in the correction backup folder: ")) +
                                         backup);
          return p;
        }
        // Filled in by the check; reading and display use this path from here on, while the stored
        // target appears only in the refusal message.
        QString place;
        const TargetRefusal refusal = check_change_target(state, target, &place);
        if (refusal != TargetRefusal::None) {
          p.error = box_line(failed, target_refusal_text(refusal, target, host.lang(), false));
          return p;
        }
        const QString restored = read_text(*source);
        std::optional<QString> current;
        // If the target has since disappeared, current stays none and the diff shows the file
        // being created again.
        if (QFileInfo::exists(place)) current = read_text(place);
        p.diff += unified_diff(current, restored, shown_name(place, state.root));
      }
    }
    const auto created = record->find("created_files");
    if (created != record->end() && created->is_array()) {
      for (const ordered_json& item : *created) {
        if (!item.is_string()) continue;
        const QString file = json_to_path(from_std(item.get<std::string>()));
        if (file.isEmpty()) continue;
        // Deletion is previewed only for files accepted as review notes; one other entry in the
        // list fails the whole preview.
        const std::optional<QString> place = checked_created_file(state, file);
        if (!place) {
          p.error = box_line(failed, host.tr(QStringLiteral("Die zu loeschende Datei ist keine Pruefnotiz: "),
                                             QStringLiteral("The file to delete is not a review note: ")) +
                                         file);
          return p;
        }
        const QFileInfo info(*place);
        // A note that is already gone, or a folder in its place, leaves nothing to delete and is
        // no error.
        if (!info.exists() || !info.isFile()) continue;
        p.diff += unified_diff(read_text(*place), std::nullopt, shown_name(*place, state.root));
      }
    }
  } catch (const FileError& e) {
    // Covers an unreadable backup, target or note alike.
    p.error = box_line(failed, e.message());
  }
  return p;
}

// ---- history --------------------------------------------------------------------------------

int run_history(const AuditOptions& options, HeadlessHost& host, const AuditConsole& console) {
  const RootState& state = host.root_state();
  // JSON output passes the stored records through as loaded, and an empty history gives an empty
  // array rather than the message used for text.
  if (options.format == QStringLiteral("json")) {
    ordered_json list = ordered_json::array();
    for (const ordered_json& record : load_history(state)) list.push_back(record);
    console.write_out(dump_json(list).toUtf8());
    return AUDIT_OK;
  }
  const QString lang = host.lang();
  const std::vector<HistoryRow> rows = history_rows(state);
  if (rows.empty()) {
    console.write_out(lang_text(lang, QStringLiteral("Keine Korrekturen gespeichert.\n"), QStringLiteral("No corrections stored.\n")).toUtf8());
    return AUDIT_OK;
  }
  std::vector<QStringList> cells;
  // The header is an ordinary row, so its words count towards the column widths too.
  cells.push_back(lang == QStringLiteral("de")
                      ? QStringList{QStringLiteral("Id"), QStringLiteral("Zeit"), QStringLiteral("Status"), QStringLiteral("Titel")}
                      : QStringList{QStringLiteral("Id"), QStringLiteral("Time"), QStringLiteral("Status"), QStringLiteral("Title")});
  // Cells are made terminal-safe before they are measured, so the widths match the text that is
  // printed.
  for (const HistoryRow& r : rows)
    cells.push_back({terminal_safe(r.id), terminal_safe(r.time), terminal_safe(r.status), terminal_safe(r.title)});
  // Holds widths for the first three columns; the title comes last and needs no padding.
  int widths[3] = {0, 0, 0};
  for (const QStringList& line : cells)
    for (int c = 0; c < 3; ++c) widths[c] = std::max(widths[c], display_width(line[c]));
  QString out;
  for (const QStringList& line : cells) {
    // Pads to the widest cell plus two spaces. With a column width of 5, "Id" is followed by 5 - 2
    // + 2 = 5 spaces and a cell of width 5 by 2. Display width is used instead of length because
    // some characters take up two columns or none.
    for (int c = 0; c < 3; ++c) out += line[c] + QString(widths[c] - display_width(line[c]) + 2, u' ');
    out += line[3] + u'\n';
  }
  console.write_out(out.toUtf8());
  return AUDIT_OK;
}

}  // namespace

// Nothing is printed here: the box is kept for run_correction_command, and a later one replaces
// it.
void TerminalDialogs::information(const QString& title, const QString& text) { information_ = Box{title, text}; }

// Kept apart from the information box, so that a failure can be reported in preference to it.
void TerminalDialogs::error(const QString& title, const QString& text) { error_ = Box{title, text}; }

// Returns true for --yes without asking. Every path that returns false also sets declined_.
bool TerminalDialogs::ask_yes_no(const QString& title, const QString& text) {
  if (yes_) return true;
  // Without a terminal or a reader there is nobody to ask, which counts as no. Calling an empty
  // read_line would throw.
  if (!console_.in_is_terminal || !console_.read_line) {
    declined_ = true;
    return false;
  }
  const QString prompt = lang_text(lang_, QStringLiteral("Ausfuehren? [j/N] "), QStringLiteral("Proceed? [y/N] "));
  QString shown = terminal_safe(title) + u'\n';
  // Cleaned line by line, so the breaks between the lines of the question survive.
  for (const QString& line : text.split(u'\n')) shown += terminal_safe(line) + u'\n';
  // The question goes to standard error, which keeps it out of redirected results.
  console_.write_err((shown + prompt).toUtf8());
  const std::optional<QByteArray> answer = console_.read_line();
  // End of input is treated like an empty answer and therefore means no.
  const QString a = answer ? QString::fromUtf8(*answer).trimmed().toLower() : QString();
  // German and English answers are accepted whatever the language of the prompt. "J" and " Yes "
  // count as yes after trimming and lowering; an empty line or "ok" counts as no.
  const bool ok = a == QStringLiteral("j") || a == QStringLiteral("ja") || a == QStringLiteral("y") ||
                  a == QStringLiteral("yes");
  if (!ok) declined_ = true;
  return ok;
}

// The order matters: target errors come first and give the usage exit code, then the dry run, then
// the check for a terminal, and only then the change itself.
int run_correction_command(const AuditOptions& options, HeadlessHost& host, TerminalDialogs& dialogs,
                           const AuditConsole& console) {
  if (options.command == AuditCommand::History) return run_history(options, host, console);
  const QString lang = host.lang();

  std::vector<Issue> issues;
  int proposal = -1;
  if (options.command == AuditCommand::Apply) {
    issues = build_contradiction_issues(host);
    // Establishes that the id exists, which the dereference in the dry run below relies on.
    if (!selected_issue(issues, options.target)) {
      err_line(console, lang_text(lang, QStringLiteral("Widerspruch nicht gefunden: %1 (die Ids nennt issues)."),
                                  QStringLiteral("Contradiction not found: %1 (issues lists the ids)."))
                            .arg(terminal_safe(options.target)));
      return AUDIT_USAGE_ERROR;
    }
  } else if (options.command == AuditCommand::Accept) {
    const QString& t = options.target;
    // Accepts one or two ASCII digits, so toInt cannot overflow. "05" becomes 5, while "-1", "+3"
    // and "100" become -1 and are rejected; a number such as "12" passes here and is left to the
    // size check.
    const bool digits = !t.isEmpty() && t.size() <= 2 && std::all_of(t.begin(), t.end(), [](QChar c) {
      return c >= u'0' && c <= u'9';
    });
    proposal = digits ? t.toInt() : -1;
    if (proposal < 0 || proposal >= static_cast<int>(MEMORY_PROPOSAL_SETS.size())) {
      err_line(console, lang_text(lang, QStringLiteral("Ungueltige Vorschlagsnummer: %1 (erlaubt: 0 bis 5)."),
                                  QStringLiteral("Invalid proposal number: %1 (allowed: 0 to 5)."))
                            .arg(terminal_safe(t)));
      return AUDIT_USAGE_ERROR;
    }
  }

  // Comes before the terminal check, because a preview asks nothing and must also work in scripts.
  if (options.dry_run) {
    Preview p;
    if (options.command == AuditCommand::Apply)
      p = preview_apply(host, *selected_issue(issues, options.target));
    else if (options.command == AuditCommand::Accept)
      p = preview_accept(host, proposal);
    else
      p = preview_undo(host);
    if (!p.error.isEmpty()) {
      err_line(console, one_line(p.error));
      return AUDIT_CORRECTION_FAILED;
    }
    console.write_out(p.diff.isEmpty()
                          ? lang_text(lang, QStringLiteral("Keine Dateiaenderung.\n"), QStringLiteral("No file would change.\n")).toUtf8()
                          : p.diff.toUtf8());
    return AUDIT_OK;
  }

  // Stops before any correction starts, with a hint at the two options that work without a
  // terminal.
  if (!options.yes && !console.in_is_terminal) {
    err_line(console, lang_text(lang, QStringLiteral("Nichts geaendert: ohne Terminal keine Rueckfrage moeglich; mit --yes "
                                                     "bestaetigen oder mit --dry-run ansehen."),
                                QStringLiteral("Nothing changed: no terminal to ask on; confirm with --yes or look with "
                                               "--dry-run.")));
    return AUDIT_CORRECTION_FAILED;
  }

  bool done = false;
  if (options.command == AuditCommand::Apply)
    done = apply_selected_issue(host, issues, options.target);
  else if (options.command == AuditCommand::Accept)
    done = apply_selected_proposal(host, proposal);
  else
    done = undo_last_correction(host);

  if (done) {
    // The status line, then the success box as the window shows it.
    QString out = terminal_safe(host.status()) + u'\n';
    // The box can have several lines; empty ones are dropped and the others are cleaned one at a
    // time to keep their breaks.
    if (const auto& box = dialogs.last_information())
      for (const QString& line : box->text.split(u'\n', Qt::SkipEmptyParts)) out += terminal_safe(line) + u'\n';
    console.write_out(out.toUtf8());
    return AUDIT_OK;
  }
  // Picks the most specific reason available: the error box, then an information box shown without
  // success, and finally the plain message for a cancelled run.
  if (const auto& box = dialogs.last_error())
    err_line(console, one_line(box->title + QStringLiteral(": ") + box->text));
  else if (const auto& info = dialogs.last_information())
    err_line(console, one_line(info->text));
  else
    err_line(console, lang_text(lang, QStringLiteral("Abgebrochen, nichts geaendert."), QStringLiteral("Cancelled, nothing changed.")));
  return AUDIT_CORRECTION_FAILED;
}

}  // namespace tesmara
