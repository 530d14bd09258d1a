/*
 * Runs one auditor command from its arguments to an exit code. run_audit settles the language,
 * parses the options, finds the folder, loads the instruction files into a HeadlessHost and then
 * hands over to the function of the command. The report, issues and check functions collect rows
 * or findings from the host, format them and write through the AuditConsole. Fingerprints have to
 * be assigned before findings are output or compared, and the lists of findings hold pointers into
 * an AllFindings that must stay alive and unchanged. Reports and baselines written to a file pass
 * protected_output first.
 */
#include "audit/audit_cli.h"

#include <QFileInfo>
#include <algorithm>

#include "app/constants.h"
#include "app/instruction_root.h"
#include "app/settings.h"
#include "app/ui_language.h"
#include "audit/audit_baseline.h"
#include "audit/audit_corrections.h"
#include "audit/audit_findings.h"
#include "audit/audit_options.h"
#include "audit/audit_parallel.h"
#include "audit/audit_sarif.h"
#include "audit/audit_text.h"
#include "common/clock.h"
#include "common/dialogs.h"
#include "common/os_error.h"
#include "common/path_text.h"
#include "common/text_io.h"
#include "compare/audit_report.h"
#include "corpus/headless_host.h"
#include "corrections/contradiction_rules.h"

namespace tesmara {

// The line break is added here, so callers pass the bare line.
void err_line(const AuditConsole& console, const QString& line) {
  console.write_err((line + QLatin1Char('\n')).toUtf8());
}

namespace {

using NoDialogs = SilentDialogs;

// Progress on standard error, only when it is a terminal: one line rewritten in place.
class Progress {
 public:
  Progress(const AuditConsole& console, const QString& lang) : console_(console), lang_(lang) {}
  // Wipes a line still on show, so a return on any path leaves no stale progress text on the
  // terminal.
  ~Progress() { clear(); }

  bool active() const { return console_.err_is_terminal; }

  void message(const QString& text) {
    if (!console_.err_is_terminal) return;
    // The carriage return goes back to the start of the line and ESC [K erases the rest, so a
    // shorter text leaves no remains of a longer one. No line break follows, so clear() has to run
    // before other output to the terminal.
    console_.write_err((QStringLiteral("\r\x1b[K") + text).toUtf8());
    shown_ = true;
  }
  void step(size_t done, size_t total) {
    if (!console_.err_is_terminal || total == 0) return;
    const int percent = static_cast<int>(done * 100 / total);
    // Draws only when the whole percentage changes: of 250 files the third gives 300 / 250 = 1 and
    // is drawn, the fourth gives 400 / 250 = 1 and is skipped. The last step is drawn in any case,
    // so the line ends at the full count.
    if (percent == last_percent_ && done != total) return;
    last_percent_ = percent;
    message(lang_text(lang_, QStringLiteral("Pruefe Dateien: %1/%2 (%3 %)"), QStringLiteral("Checking files: %1/%2 (%3 %)"))
                .arg(done)
                .arg(total)
                .arg(percent));
  }
  void clear() {
    // shown_ keeps control codes off the terminal when there is nothing to erase, so a second call
    // does nothing.
    if (!shown_) return;
    console_.write_err(QByteArrayLiteral("\r\x1b[K"));
    shown_ = false;
  }

 private:
  const AuditConsole& console_;
  QString lang_;
  int last_percent_ = -1;
  bool shown_ = false;
};

// The progress callback of a run over `count` files; none for short runs, which need no line.
std::function<void(size_t, size_t)> progress_report(Progress& progress, size_t count) {
  constexpr size_t kProgressFrom = 100;
  // With 99 files the empty function is returned, with 100 a terminal gets its line. The callback
  // holds `progress` by reference and must not outlive it.
  if (!progress.active() || count < kProgressFrom) return {};
  return [&progress](size_t done, size_t total) { progress.step(done, total); };
}

std::vector<AuditRow> collect_rows(AppHost& host, Progress& progress) {
  const std::vector<Record>& records = host.records();
  std::vector<AuditRow> rows = parallel_audit_rows(records, host.root_state().review_status_file, host.lang(), 0,
                                                   progress_report(progress, records.size()));
  progress.clear();
  return rows;
}

std::vector<FileAudit> collect_file_audits(AppHost& host, Progress& progress) {
  const std::vector<Record>& records = host.records();
  std::vector<FileAudit> files = file_audits(records, host.root_state().root, host.root_state().review_status_file,
                                             host.lang(), progress_report(progress, records.size()));
  progress.clear();
  return files;
}

// The findings of the files and of the contradictions.
struct AllFindings {
  std::vector<FileAudit> files;
  std::vector<Finding> contradictions;
};

// The contradictions' fingerprints (file_audits fingerprints the file findings).
void fingerprint(AllFindings& all) {
  // Pointers are passed so that the fingerprints end up in the findings of `all` itself and not in
  // copies.
  std::vector<Finding*> list;
  for (Finding& finding : all.contradictions) list.push_back(&finding);
  assign_fingerprints(list);
}

// Contradictions come first, then the findings in the order of the files. The pointers lead into
// `all`, so it must outlive the list and its vectors must not grow meanwhile.
std::vector<const Finding*> finding_list(const AllFindings& all, bool files, bool contradictions) {
  std::vector<const Finding*> list;
  if (contradictions)
    for (const Finding& f : all.contradictions) list.push_back(&f);
  if (files)
    for (const FileAudit& file : all.files)
      for (const Finding& f : file.findings) list.push_back(&f);
  return list;
}

QByteArray machine_output(const QString& format, const std::vector<const Finding*>& findings, AppHost& host) {
  // Every format but "sarif" falls through to the annotations, so callers sort out "text" and
  // "json" beforehand. The two outputs take different base folders: the instruction folder for the
  // log, the current folder for the annotations.
  if (format == QStringLiteral("sarif")) return sarif_log(findings, host.root_state().root, host.lang());
  return github_annotations(findings, host.environment().current_dir(), host.lang());
}

// The absolute path with links resolved as far as it exists, for comparing two paths.
QString resolved_path(const QString& path) {
  const QFileInfo info(path);
  if (info.exists()) return path_text(info.canonicalFilePath());
  // A file that does not exist yet has no canonical path, so its parent is resolved and the name
  // put back: with `out` a link to /data/r, out/a.txt becomes /data/r/a.txt. When the parent is
  // missing too, the absolute path is used with its links unresolved.
  const QFileInfo parent(info.absolutePath());
  const QString base = parent.exists() ? parent.canonicalFilePath() : parent.absoluteFilePath();
  return path_join(path_text(base), info.fileName());
}

bool same_path(const QString& a, const QString& b) {
#ifdef _WIN32
  return a.compare(b, Qt::CaseInsensitive) == 0;
#else
  return a == b;
#endif
}

// Why the report must not go to `output`: it would replace an instruction file, a file of the
// correction store or the settings file. Empty when the output may be written.
QString protected_output(const QString& output, AppHost& host, const Environment& env) {
  // The refusal texts still contain %1; the caller fills in the path as the user gave it. The
  // records must be loaded before this test, or no instruction file would be recognised.
  const QString lang = host.lang();
  const QString target = resolved_path(output);
  for (const Record& record : host.records())
    if (same_path(target, resolved_path(record.path)))
      return lang_text(lang, QStringLiteral("Ausgabedatei ist eine Anweisungsdatei, sie wird nicht ueberschrieben: %1"),
                       QStringLiteral("Output file is an instruction file, it is not overwritten: %1"));
  const QString store = resolved_path(host.root_state().correction_dir);
#ifdef _WIN32
  const bool in_store = path_is_strictly_below(target.toLower(), store.toLower());
#else
  const bool in_store = path_is_strictly_below(target, store);
#endif
  if (in_store)
    return lang_text(lang, QStringLiteral("Ausgabedatei liegt im Korrekturspeicher, dort schreibt der Pruefer nicht: %1"),
                     QStringLiteral("Output file lies in the correction store, the auditor does not write there: %1"));
  if (same_path(target, resolved_path(settings_file_path(env))))
    return lang_text(lang, QStringLiteral("Ausgabedatei ist die Einstellungsdatei, sie wird nicht ueberschrieben: %1"),
                     QStringLiteral("Output file is the settings file, it is not overwritten: %1"));
  return QString();
}

// Colours only on a terminal, never with NO_COLOR set (whatever its value) or on a dumb terminal.
bool colour_wanted(const AuditConsole& console, const Environment& env) {
  return console.out_is_terminal && !env.var(QStringLiteral("NO_COLOR")).has_value() &&
         env.var(QStringLiteral("TERM")).value_or(QString()) != QStringLiteral("dumb");
}

// Writes the bytes to `path` after the protection test; an error line and false on failure.
bool write_protected(const QString& path, const QByteArray& bytes, AppHost& host, const Environment& env,
                     const AuditConsole& console, const QString& what_de, const QString& what_en) {
  if (const QString refusal = protected_output(path, host, env); !refusal.isEmpty()) {
    err_line(console, refusal.arg(terminal_safe(path)));
    return false;
  }
  try {
    write_bytes(path, bytes);
  } catch (const FileError& e) {
    // Both values go into one arg call, so a %2 within the path is not replaced by the message.
    err_line(console, lang_text(host.lang(), what_de, what_en).arg(terminal_safe(path), terminal_safe(e.message())));
    return false;
  }
  return true;
}

int run_report(const AuditOptions& options, HeadlessHost& host, const Environment& env,
               const AuditConsole& console, Progress& progress) {
  // An output that must not be written is refused before the audit, so no long run is wasted on
  // it. write_protected tests again right before writing.
  if (options.output) {
    if (const QString refusal = protected_output(*options.output, host, env); !refusal.isEmpty()) {
      err_line(console, refusal.arg(terminal_safe(*options.output)));
      return AUDIT_USAGE_ERROR;
    }
  }
  QByteArray bytes;
  if (options.format == QStringLiteral("sarif") || options.format == QStringLiteral("github")) {
    AllFindings all;
    all.files = collect_file_audits(host, progress);
    fingerprint(all);
    // The flags select file findings only; contradictions are left to run_issues and run_check.
    bytes = machine_output(options.format, finding_list(all, true, false), host);
  } else {
    const std::vector<AuditRow> rows = collect_rows(host, progress);
    if (options.format == QStringLiteral("text")) {
      const bool colour = !options.output && colour_wanted(console, env);
      bytes = audit_text_report(rows, host.root_state().root, host.lang(), colour).toUtf8();
    } else {
      bytes = audit_report_bytes(rows, options.format, host.lang());
    }
  }
  if (!options.output) {
    console.write_out(bytes);
    return AUDIT_OK;
  }
  return write_protected(*options.output, bytes, host, env, console,
                         QStringLiteral("Bericht konnte nicht geschrieben werden: %1: %2"),
                         QStringLiteral("Report could not be written: %1: %2"))
             ? AUDIT_OK
             : AUDIT_USAGE_ERROR;
}

// Ends with AUDIT_OK even when contradictions were found; only run_check can turn them into a
// failure. The JSON and text forms are made from the issues directly, while the machine formats
// need them converted to findings with fingerprints.
int run_issues(const AuditOptions& options, HeadlessHost& host, const AuditConsole& console) {
  const std::vector<Issue> issues = build_contradiction_issues(host);
  if (options.format == QStringLiteral("json")) {
    console.write_out(issues_json(issues));
  } else if (options.format == QStringLiteral("sarif") || options.format == QStringLiteral("github")) {
    AllFindings all;
    all.contradictions = contradiction_findings(issues, host.records(), host.root_state().root);
    fingerprint(all);
    console.write_out(machine_output(options.format, finding_list(all, false, true), host));
  } else {
    console.write_out(issues_text(issues, host.lang()).toUtf8());
  }
  return AUDIT_OK;
}

// Reads a baseline file: a regular file of at most 64 MiB holding a baseline of this program.
std::optional<Baseline> read_baseline(const QString& path, const QString& lang, QString* error) {
  const QFileInfo info(path);
  constexpr qint64 kMaxBytes = 64 * 1024 * 1024;
  QString why;
  // The tests come before reading, so an oversized file is not loaded; the limit is 64 * 1024 *
  // 1024 = 67108864 bytes, and a file of exactly that size still passes.
  if (!info.exists())
    why = lang_text(lang, QStringLiteral("nicht gefunden"), QStringLiteral("not found"));
  else if (!info.isFile() || info.size() > kMaxBytes)
    why = lang_text(lang, QStringLiteral("keine Datei oder zu gross"), QStringLiteral("not a file or too large"));
  std::optional<Baseline> baseline;
  // `why` gets its text from one of three places: the tests above, parse_baseline or a FileError.
  // `error` is set only when no baseline is returned.
  if (why.isEmpty()) {
    try {
      baseline = parse_baseline(read_text(path), &why);
    } catch (const FileError& e) {
      why = e.message();
    }
  }
  if (!baseline)
    *error = lang_text(lang, QStringLiteral("Baseline nicht lesbar: %1: %2"), QStringLiteral("Baseline cannot be read: %1: %2"))
                 .arg(terminal_safe(path), terminal_safe(why));
  return baseline;
}

int run_check(const AuditOptions& options, HeadlessHost& host, const Environment& env,
              const AuditConsole& console, Progress& progress) {
  const QString lang = host.lang();
  const bool de = lang == QStringLiteral("de");
  const QString root = host.root_state().root;

  std::optional<Baseline> baseline;
  // Read first, so that a missing or broken baseline ends the run before the audit and not after
  // it.
  if (options.baseline) {
    QString error;
    baseline = read_baseline(*options.baseline, lang, &error);
    if (!baseline) {
      err_line(console, error);
      return AUDIT_USAGE_ERROR;
    }
  }

  // The file findings are needed for the machine formats and the baseline; the text table
  // alone takes the faster figures-only path.
  const bool machine = options.format != QStringLiteral("text");
  const bool findings_needed = machine || options.baseline || options.write_baseline;
  AllFindings all;
  std::vector<AuditRow> rows;
  if (findings_needed) {
    all.files = collect_file_audits(host, progress);
    // Copies the rows out of the audits, so that the table, the test for an empty folder and the
    // summary below work alike on both paths.
    for (const FileAudit& f : all.files) rows.push_back(f.row);
  } else {
    rows = collect_rows(host, progress);
  }
  // No files means no red or yellow light, so without this test a mistyped folder would pass the
  // check.
  if (rows.empty() && !options.allow_empty) {
    err_line(console, lang_text(lang,
                                QStringLiteral("Keine Anweisungsdateien gefunden in %1: falscher Ordner? Mit --allow-empty "
                                               "gilt ein leerer Ordner als bestanden."),
                                QStringLiteral("No instruction files found in %1: wrong folder? With --allow-empty an empty "
                                               "folder passes."))
                          .arg(terminal_safe(root)));
    return AUDIT_USAGE_ERROR;
  }
  const std::vector<Issue> issues = build_contradiction_issues(host);
  if (findings_needed) {
    all.contradictions = contradiction_findings(issues, host.records(), root);
    fingerprint(all);
  }
  const AuditSummary summary = summarize_audit(rows);

  QString out;
  if (options.format == QStringLiteral("text")) {
    out = audit_text_report(rows, root, lang, colour_wanted(console, env));
    out += (de ? QStringLiteral("Widersprüche: %1\n") : QStringLiteral("Contradictions: %1\n")).arg(issues.size());
  }

  // Writing a baseline records the state and does not judge it: once it is written the run returns
  // AUDIT_OK even with red files, and no comparison takes place, even if options.baseline is set
  // too.
  if (options.write_baseline) {
    const Baseline today = make_baseline(all.files, all.contradictions, root);
    if (!write_protected(*options.write_baseline, baseline_json(today), host, env, console,
                         QStringLiteral("Baseline konnte nicht geschrieben werden: %1: %2"),
                         QStringLiteral("Baseline could not be written: %1: %2")))
      return AUDIT_USAGE_ERROR;
    out += lang_text(lang, QStringLiteral("Baseline geschrieben: %1 (%2 Dateien, %3 Widersprüche).\n"),
                     QStringLiteral("Baseline written: %1 (%2 files, %3 contradictions).\n"))
               .arg(terminal_safe(*options.write_baseline))
               .arg(today.files.size())
               .arg(today.contradictions.size());
    // In the machine formats the findings have standard output to themselves, so the confirmation
    // goes to standard error.
    if (machine) {
      console.write_out(machine_output(options.format, finding_list(all, true, true), host));
      console.write_err(out.toUtf8());
    } else {
      console.write_out(out.toUtf8());
    }
    return AUDIT_OK;
  }

  QStringList failures;
  std::vector<const Finding*> shown = finding_list(all, true, true);
  if (baseline) {
    // Today's results take the same route as the stored ones, through make_baseline, so paths are
    // relative to the folder on both sides. In this branch a new contradiction counts as worse
    // whatever fail_on_issues says.
    const BaselineComparison cmp = compare_with_baseline(*baseline, make_baseline(all.files, all.contradictions, root),
                                                         options.fail_on_red, options.fail_on_yellow, lang);
    if (!cmp.worse.isEmpty()) {
      out += lang_text(lang, QStringLiteral("Schlechter als die Baseline:\n"), QStringLiteral("Worse than the baseline:\n"));
      for (const QString& line : cmp.worse) out += QStringLiteral("  - ") + line + u'\n';
      failures << lang_text(lang, QStringLiteral("%1 Verschlechterung(en) gegenüber der Baseline"),
                            QStringLiteral("%1 regression(s) against the baseline"))
                      .arg(cmp.worse.size());
    }
    if (!cmp.fixed.isEmpty()) {
      out += lang_text(lang, QStringLiteral("Behoben seit der Baseline:\n"), QStringLiteral("Fixed since the baseline:\n"));
      for (const QString& line : cmp.fixed) out += QStringLiteral("  - ") + line + u'\n';
    }
    // In the machine formats only what fails is reported, so annotations point at the regressions.
    std::vector<const Finding*> failing;
    for (const Finding* f : shown) {
      // A non-empty issue_id marks a contradiction, which is looked up by its fingerprint. A file
      // finding is looked up by the relative path of its first place, so it needs at least one
      // place and the same spelling as in worse_files.
      if (!f->issue_id.isEmpty() ? cmp.new_fingerprints.contains(f->fingerprint)
                                 : cmp.worse_files.contains(f->places.front().relative))
        failing.push_back(f);
    }
    shown = std::move(failing);
  } else {
    // Two red and three yellow files give a single failure naming 5 files under fail_on_yellow;
    // the else keeps the red ones from being counted a second time when both flags are set.
    if (options.fail_on_yellow && summary.red + summary.yellow > 0) {
      failures << (de ? QStringLiteral("%1 Datei(en) mit Ampel rot oder gelb")
                      : QStringLiteral("%1 file(s) with traffic light red or yellow"))
                      .arg(summary.red + summary.yellow);
    } else if (options.fail_on_red && summary.red > 0) {
      failures << (de ? QStringLiteral("%1 Datei(en) mit Ampel rot") : QStringLiteral("%1 file(s) with traffic light red"))
                      .arg(summary.red);
    }
    if (options.fail_on_issues && !issues.empty())
      failures << (de ? QStringLiteral("%1 Widerspruch/Widersprüche") : QStringLiteral("%1 contradiction(s)"))
                      .arg(issues.size());
  }

  const QString verdict = failures.isEmpty()
                              ? (de ? QStringLiteral("Prüfung bestanden.\n") : QStringLiteral("Check passed.\n"))
                              : (de ? QStringLiteral("Prüfung fehlgeschlagen: ") : QStringLiteral("Check failed: ")) +
                                    failures.join(QStringLiteral("; ")) + QStringLiteral(".\n");
  if (options.format == QStringLiteral("sarif")) {
    // Standard output holds the log alone; a failed check says why in one line.
    console.write_out(machine_output(options.format, shown, host));
    if (!failures.isEmpty()) console.write_err(verdict.toUtf8());
  } else if (options.format == QStringLiteral("github")) {
    console.write_out(machine_output(options.format, shown, host) + out.toUtf8() +
                      (audit_summary_line(summary, lang) + u'\n' + verdict).toUtf8());
  } else {
    console.write_out((out + verdict).toUtf8());
  }
  return failures.isEmpty() ? AUDIT_OK : AUDIT_CHECK_FAILED;
}

}  // namespace

// The order of precedence is --root, the settings file, then the best candidate. A --root that is
// no folder is an error and does not fall back to the others, so a typing error does not lead to
// an audit of some other folder.
AuditRoot resolve_audit_root(const std::optional<QString>& cli_root, const Environment& env, const QString& lang) {
  if (cli_root) {
    const QString folder = path_text(expand_tilde(*cli_root, env.home_dir()));
    if (!QFileInfo(folder).isDir())
      return AuditRoot{std::nullopt, lang_text(lang, QStringLiteral("Anweisungsordner nicht gefunden: %1"),
                                               QStringLiteral("Instruction folder not found: %1"))
                                         .arg(terminal_safe(folder))};
    // Returned as given: set_instruction_root expands the tilde itself, so the expanded form above
    // serves the test and the message only.
    return AuditRoot{*cli_root, {}};
  }
  if (const std::optional<QString> configured = path_from_config(env)) return AuditRoot{*configured, {}};
  const QStringList candidates = instruction_root_candidates(env);
  if (!candidates.isEmpty()) return AuditRoot{candidates.front(), {}};
  return AuditRoot{std::nullopt,
                   lang_text(lang,
                             QStringLiteral("Kein Anweisungsordner gefunden: weder --root noch Einstellungsdatei noch ein "
                                            "Ordner mit Anweisungsdateien. Mit --root einen Ordner angeben."),
                             QStringLiteral("No instruction folder found: neither --root nor a settings file nor a folder "
                                            "with instruction files. Name a folder with --root."))};
}

int run_audit(const QStringList& args, const Environment& env, const AuditConsole& console) {
  // The auditor's own texts follow --lang, else the language the window would start in.
  const QString early_lang = lang_in_args(args).value_or(detect_ui_language());
  // Errors in the options have to be worded before there are any parsed options, hence the
  // language taken from the raw arguments.
  const AuditParse parse = parse_audit_args(args, early_lang);
  if (!parse.options) {
    err_line(console, parse.error);
    return AUDIT_USAGE_ERROR;
  }
  const AuditOptions& options = *parse.options;
  // Help and version are answered before the folder is looked for, so they work without any
  // instruction folder.
  if (options.command == AuditCommand::Help) {
    console.write_out(audit_help_text(early_lang).toUtf8());
    return AUDIT_OK;
  }
  if (options.command == AuditCommand::Version) {
    console.write_out((APP_VERSION + QLatin1Char('\n')).toUtf8());
    return AUDIT_OK;
  }
  const QString lang = options.lang.value_or(early_lang);

  const AuditRoot root = resolve_audit_root(options.root, env, lang);
  if (!root.folder) {
    err_line(console, root.error);
    return AUDIT_USAGE_ERROR;
  }

  // The folder is used for this run only: nothing is saved in the settings file.
  SystemClock clock;
  RootState state;
  set_instruction_root(state, env, clock, *root.folder, /*save=*/false);
  // True only when --root named the folder, not when the settings file or a candidate supplied it.
  state.root_from_cli = options.root.has_value();

  // These four commands get the dialogs that work on the terminal; the commands that only read get
  // the silent ones.
  const bool corrects = options.command == AuditCommand::Apply || options.command == AuditCommand::Accept ||
                        options.command == AuditCommand::Undo || options.command == AuditCommand::History;
  NoDialogs silent;
  TerminalDialogs terminal(console, lang, options.yes);
  // The casts give the conditional a common type, as its two operands are of different classes.
  // Both objects live until the function returns, and `host` is declared after them, so it is
  // destroyed first.
  Dialogs& dialogs = corrects ? static_cast<Dialogs&>(terminal) : static_cast<Dialogs&>(silent);
  HeadlessHost host(state, dialogs, clock, env, lang);
  Progress progress(console, lang);
  progress.message(lang_text(lang, QStringLiteral("Lade Anweisungsdateien ..."), QStringLiteral("Loading instruction files ...")));
  // Loads the records that the commands below work on; it also has to come before any call of
  // protected_output, which compares the target with them.
  host.refresh_all_data();
  progress.clear();
  // A file whose name no path text can spell is left out of every result: say so, one line
  // each, so that an audit never passes over a file without a word. Standard output keeps the
  // report's bytes.
  if (options.command == AuditCommand::Report || options.command == AuditCommand::Issues ||
      options.command == AuditCommand::Check) {
    for (const QString& name : host.unnamed_files())
      err_line(console, lang_text(lang, QStringLiteral("Nicht geladen, weil der Dateiname kein gültiges UTF-8 ist: %1"),
                                  QStringLiteral("Not loaded because the file name is not valid UTF-8: %1"))
                            .arg(terminal_safe(name)));
  }

  switch (options.command) {
    case AuditCommand::Report:
      return run_report(options, host, env, console, progress);
    case AuditCommand::Issues:
      return run_issues(options, host, console);
    case AuditCommand::Check:
      return run_check(options, host, env, console, progress);
    case AuditCommand::Apply:
    case AuditCommand::Accept:
    case AuditCommand::Undo:
    case AuditCommand::History:
      return run_correction_command(options, host, terminal, console);
    default:
      return AUDIT_OK;
  }
}

}  // namespace tesmara
