#include "audit/audit_cli.h"

#include <QFileInfo>
#include <algorithm>

#include "app/constants.h"
#include "app/instruction_root.h"
#include "app/settings.h"
#include "app/ui_language.h"
#include "audit/audit_options.h"
#include "audit/audit_parallel.h"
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

namespace {

using NoDialogs = SilentDialogs;

void err_line(const AuditConsole& console, const QString& line) {
  console.write_err((line + QLatin1Char('\n')).toUtf8());
}

// Progress on standard error, only when it is a terminal: one line rewritten in place.
class Progress {
 public:
  explicit Progress(const AuditConsole& console) : console_(console) {}
  ~Progress() { clear(); }

  bool active() const { return console_.err_is_terminal; }

  void message(const QString& text) {
    if (!console_.err_is_terminal) return;
    console_.write_err((QStringLiteral("\r\x1b[K") + text).toUtf8());
    shown_ = true;
  }
  void step(size_t done, size_t total) {
    if (!console_.err_is_terminal || total == 0) return;
    const int percent = static_cast<int>(done * 100 / total);
    if (percent == last_percent_ && done != total) return;
    last_percent_ = percent;
    message(QStringLiteral("Pruefe Dateien: %1/%2 (%3 %)").arg(done).arg(total).arg(percent));
  }
  void clear() {
    if (!shown_) return;
    console_.write_err(QByteArrayLiteral("\r\x1b[K"));
    shown_ = false;
  }

 private:
  const AuditConsole& console_;
  int last_percent_ = -1;
  bool shown_ = false;
};

std::vector<AuditRow> collect_rows(AppHost& host, Progress& progress) {
  const std::vector<Record>& records = host.records();
  // Short runs need no progress line.
  constexpr size_t kProgressFrom = 100;
  std::function<void(size_t, size_t)> report;
  if (progress.active() && records.size() >= kProgressFrom)
    report = [&progress](size_t done, size_t total) { progress.step(done, total); };
  std::vector<AuditRow> rows =
      parallel_audit_rows(records, host.root_state().review_status_file, host.lang(), 0, report);
  progress.clear();
  return rows;
}

// The absolute path with links resolved as far as it exists, for comparing two paths.
QString resolved_path(const QString& path) {
  const QFileInfo info(path);
  if (info.exists()) return path_text(info.canonicalFilePath());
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
  const QString target = resolved_path(output);
  for (const Record& record : host.records())
    if (same_path(target, resolved_path(record.path)))
      return QStringLiteral("Ausgabedatei ist eine Anweisungsdatei, sie wird nicht ueberschrieben: %1");
  const QString store = resolved_path(host.root_state().correction_dir);
#ifdef _WIN32
  const bool in_store = path_is_strictly_below(target.toLower(), store.toLower());
#else
  const bool in_store = path_is_strictly_below(target, store);
#endif
  if (in_store) return QStringLiteral("Ausgabedatei liegt im Korrekturspeicher, dort schreibt der Pruefer nicht: %1");
  if (same_path(target, resolved_path(settings_file_path(env))))
    return QStringLiteral("Ausgabedatei ist die Einstellungsdatei, sie wird nicht ueberschrieben: %1");
  return QString();
}

// Colours only on a terminal, never with NO_COLOR set (whatever its value) or on a dumb terminal.
bool colour_wanted(const AuditConsole& console, const Environment& env) {
  return console.out_is_terminal && !env.var(QStringLiteral("NO_COLOR")).has_value() &&
         env.var(QStringLiteral("TERM")).value_or(QString()) != QStringLiteral("dumb");
}

int run_report(const AuditOptions& options, HeadlessHost& host, const Environment& env,
               const AuditConsole& console, Progress& progress) {
  if (options.output) {
    if (const QString refusal = protected_output(*options.output, host, env); !refusal.isEmpty()) {
      err_line(console, refusal.arg(terminal_safe(*options.output)));
      return AUDIT_USAGE_ERROR;
    }
  }
  const std::vector<AuditRow> rows = collect_rows(host, progress);
  QByteArray bytes;
  if (options.format == QStringLiteral("text")) {
    const bool colour = !options.output && colour_wanted(console, env);
    bytes = audit_text_report(rows, host.root_state().root, host.lang(), colour).toUtf8();
  } else {
    bytes = audit_report_bytes(rows, options.format, host.lang());
  }
  if (!options.output) {
    console.write_out(bytes);
    return AUDIT_OK;
  }
  try {
    write_bytes(*options.output, bytes);
  } catch (const FileError& e) {
    err_line(console, QStringLiteral("Bericht konnte nicht geschrieben werden: %1: %2")
                          .arg(terminal_safe(*options.output), terminal_safe(e.message())));
    return AUDIT_USAGE_ERROR;
  }
  return AUDIT_OK;
}

int run_issues(const AuditOptions& options, HeadlessHost& host, const AuditConsole& console) {
  const std::vector<Issue> issues = build_contradiction_issues(host);
  if (options.format == QStringLiteral("json"))
    console.write_out(issues_json(issues));
  else
    console.write_out(issues_text(issues).toUtf8());
  return AUDIT_OK;
}

int run_check(const AuditOptions& options, HeadlessHost& host, const Environment& env,
              const AuditConsole& console, Progress& progress) {
  const std::vector<AuditRow> rows = collect_rows(host, progress);
  const std::vector<Issue> issues = build_contradiction_issues(host);
  const QString lang = host.lang();
  const bool de = lang == QStringLiteral("de");
  const AuditSummary summary = summarize_audit(rows);

  QString out = audit_text_report(rows, host.root_state().root, lang, colour_wanted(console, env));
  out += (de ? QStringLiteral("Widersprüche: %1\n") : QStringLiteral("Contradictions: %1\n")).arg(issues.size());

  QStringList failures;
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

  if (failures.isEmpty()) {
    out += de ? QStringLiteral("Prüfung bestanden.\n") : QStringLiteral("Check passed.\n");
  } else {
    out += (de ? QStringLiteral("Prüfung fehlgeschlagen: ") : QStringLiteral("Check failed: ")) +
           failures.join(QStringLiteral("; ")) + QStringLiteral(".\n");
  }
  console.write_out(out.toUtf8());
  return failures.isEmpty() ? AUDIT_OK : AUDIT_CHECK_FAILED;
}

}  // namespace

AuditRoot resolve_audit_root(const std::optional<QString>& cli_root, const Environment& env) {
  if (cli_root) {
    const QString folder = path_text(expand_tilde(*cli_root, env.home_dir()));
    if (!QFileInfo(folder).isDir())
      return AuditRoot{std::nullopt, QStringLiteral("Anweisungsordner nicht gefunden: %1").arg(terminal_safe(folder))};
    return AuditRoot{*cli_root, {}};
  }
  if (const std::optional<QString> configured = path_from_config(env)) return AuditRoot{*configured, {}};
  const QStringList candidates = instruction_root_candidates(env);
  if (!candidates.isEmpty()) return AuditRoot{candidates.front(), {}};
  return AuditRoot{std::nullopt,
                   QStringLiteral("Kein Anweisungsordner gefunden: weder --root noch Einstellungsdatei noch ein "
                                  "Ordner mit Anweisungsdateien. Mit --root einen Ordner angeben.")};
}

int run_audit(const QStringList& args, const Environment& env, const AuditConsole& console) {
  const AuditParse parse = parse_audit_args(args);
  if (!parse.options) {
    err_line(console, parse.error);
    return AUDIT_USAGE_ERROR;
  }
  const AuditOptions& options = *parse.options;
  if (options.command == AuditCommand::Help) {
    console.write_out(audit_help_text().toUtf8());
    return AUDIT_OK;
  }
  if (options.command == AuditCommand::Version) {
    console.write_out((APP_VERSION + QLatin1Char('\n')).toUtf8());
    return AUDIT_OK;
  }

  const AuditRoot root = resolve_audit_root(options.root, env);
  if (!root.folder) {
    err_line(console, root.error);
    return AUDIT_USAGE_ERROR;
  }

  // The folder is used for this run only: nothing is saved in the settings file.
  SystemClock clock;
  RootState state;
  set_instruction_root(state, env, clock, *root.folder, /*save=*/false);
  state.root_from_cli = options.root.has_value();

  NoDialogs dialogs;
  const QString lang = options.lang.value_or(detect_ui_language());
  HeadlessHost host(state, dialogs, clock, env, lang);
  Progress progress(console);
  progress.message(QStringLiteral("Lade Anweisungsdateien ..."));
  host.refresh_all_data();
  progress.clear();

  switch (options.command) {
    case AuditCommand::Report:
      return run_report(options, host, env, console, progress);
    case AuditCommand::Issues:
      return run_issues(options, host, console);
    case AuditCommand::Check:
      return run_check(options, host, env, console, progress);
    default:
      return AUDIT_OK;
  }
}

}  // namespace tesmara
