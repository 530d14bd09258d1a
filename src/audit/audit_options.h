#pragma once
// The command line of the headless auditor: one command followed by its options, or --help /
// --version. Messages and help follow the language given with --lang, else `lang`.
#include <QString>
#include <QStringList>
#include <optional>

namespace tesmara {

enum class AuditCommand { Help, Version, Report, Issues, Check, Apply, Accept, Undo, History };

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
  bool allow_empty = false;                 // --allow-empty (check)
  std::optional<QString> baseline;          // --baseline FILE (check)
  std::optional<QString> write_baseline;    // --write-baseline FILE (check)
  // Headless corrections.
  QString target;        // apply: the issue identifier; accept: the catalogue position
  bool yes = false;      // --yes: no question
  bool dry_run = false;  // --dry-run: show the change as a unified diff, write nothing
};

struct AuditParse {
  std::optional<AuditOptions> options;  // none on an error
  QString error;                        // one line for standard error
};

// The value of the first valid "--lang de|en" (or "--lang=..") among the arguments, if any.
std::optional<QString> lang_in_args(const QStringList& args);

// Parses the arguments without the program name. Options take their value as the next
// argument or after "=" ("--root DIR", "--root=DIR"); each may be given once, --fail-on
// repeatedly. `lang` ("de" or "en") is the language of the error messages.
AuditParse parse_audit_args(const QStringList& args, const QString& lang = QStringLiteral("de"));

// The help text (ASCII), each line ending with a line break.
QString audit_help_text(const QString& lang = QStringLiteral("de"));

}  // namespace tesmara
