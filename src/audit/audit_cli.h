#pragma once
// The headless auditor: resolves the instruction folder, loads it like the window does and
// prints the audit report, the contradiction list or a pass/fail summary. It writes nothing but
// the file named by --output or --write-baseline, except for the headless corrections (apply,
// accept, undo), which write into the folder's correction store and the files they name.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "common/environment.h"

namespace tesmara {

// Where the auditor's output goes, where answers come from, and whether each stream is a
// terminal.
struct AuditConsole {
  std::function<void(const QByteArray&)> write_out;
  std::function<void(const QByteArray&)> write_err;
  // One line from standard input without its line break; none at its end.
  std::function<std::optional<QByteArray>()> read_line;
  bool out_is_terminal = false;
  bool err_is_terminal = false;
  bool in_is_terminal = false;
};

// Writes one line with its line break to standard error.
void err_line(const AuditConsole& console, const QString& line);

// Exit codes.
constexpr int AUDIT_OK = 0;
constexpr int AUDIT_CHECK_FAILED = 1;
constexpr int AUDIT_USAGE_ERROR = 2;
constexpr int AUDIT_CORRECTION_FAILED = 3;  // declined, refused or failed: nothing was changed

struct AuditRoot {
  std::optional<QString> folder;  // none on an error
  QString error;                  // one line for standard error
};

// The folder to audit: `cli_root` when given (it must be an existing folder; a leading tilde
// is expanded), else the configured folder of the settings file, else the best candidate
// folder, else an error (in `lang`). Reads the settings file; writes nothing.
AuditRoot resolve_audit_root(const std::optional<QString>& cli_root, const Environment& env,
                             const QString& lang = QStringLiteral("de"));

// Runs one command line (arguments without the program name) and returns the exit code.
int run_audit(const QStringList& args, const Environment& env, const AuditConsole& console);

}  // namespace tesmara
