#pragma once
// The command line of the headless auditor: one command (report, issues, check) followed by
// its options, or --help / --version.
#include <QString>
#include <QStringList>
#include <optional>

namespace tesmara {

enum class AuditCommand { Help, Version, Report, Issues, Check };

struct AuditOptions {
  AuditCommand command = AuditCommand::Help;
  std::optional<QString> root;    // --root
  QString format = QStringLiteral("text");  // --format
  std::optional<QString> lang;    // --lang; none: the language the window would start in
  std::optional<QString> output;  // --output (report only)
  // --fail-on (check only; red when none is given).
  bool fail_on_red = false;
  bool fail_on_yellow = false;
  bool fail_on_issues = false;
};

struct AuditParse {
  std::optional<AuditOptions> options;  // none on an error
  QString error;                        // one line for standard error
};

// Parses the arguments without the program name. Options take their value as the next
// argument or after "=" ("--root DIR", "--root=DIR"); each may be given once, --fail-on
// repeatedly.
AuditParse parse_audit_args(const QStringList& args);

// The help text (German, ASCII), each line ending with a line break.
QString audit_help_text();

}  // namespace tesmara
