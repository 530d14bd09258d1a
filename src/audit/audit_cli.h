#pragma once
// The headless auditor: resolves the instruction folder, loads it like the window does and
// prints the audit report, the contradiction list or a pass/fail summary. It never writes
// anything but the file named by --output.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "common/environment.h"

namespace tesmara {

// Where the auditor's output goes, and whether each stream is a terminal.
struct AuditConsole {
  std::function<void(const QByteArray&)> write_out;
  std::function<void(const QByteArray&)> write_err;
  bool out_is_terminal = false;
  bool err_is_terminal = false;
};

// Exit codes.
constexpr int AUDIT_OK = 0;
constexpr int AUDIT_CHECK_FAILED = 1;
constexpr int AUDIT_USAGE_ERROR = 2;

struct AuditRoot {
  std::optional<QString> folder;  // none on an error
  QString error;                  // one line for standard error
};

// The folder to audit: `cli_root` when given (it must be an existing folder; a leading tilde
// is expanded), else the configured folder of the settings file, else the best candidate
// folder, else an error. Reads the settings file; writes nothing.
AuditRoot resolve_audit_root(const std::optional<QString>& cli_root, const Environment& env);

// Runs one command line (arguments without the program name) and returns the exit code.
int run_audit(const QStringList& args, const Environment& env, const AuditConsole& console);

}  // namespace tesmara
