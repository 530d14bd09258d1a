#pragma once
// Terminal texts of the auditor: the report table with its summary line, the contradiction
// list, and the issue records as JSON.
#include <QByteArray>
#include <QString>
#include <vector>

#include "compare/audit_report.h"
#include "corrections/contradiction_rules.h"

namespace tesmara {

// The German or the English text, as the language ("de" or "en") asks.
inline QString lang_text(const QString& lang, const QString& de, const QString& en) {
  return lang == QStringLiteral("de") ? de : en;
}

// The text with every control character (C0, DEL, C1) and every bidirectional override or
// isolate replaced by U+FFFD, so that file names and file contents cannot move the cursor,
// change colours or reorder what a terminal shows. Tabs become one blank.
QString terminal_safe(const QString& text);

// Terminal columns the text takes: combining marks and format characters none, East Asian
// wide and full-width characters two, everything else one.
int display_width(const QString& text);

// How many files have which light.
struct AuditSummary {
  int files = 0;
  int red = 0;
  int yellow = 0;
  int green = 0;
  int critical = 0;   // sum of the critical rows
  int additions = 0;  // sum of the right-only rows
};
AuditSummary summarize_audit(const std::vector<AuditRow>& rows);

// The traffic light as shown: the stored word ("rot", "gelb", "gruen") in German, "red",
// "yellow", "green" in English.
QString light_word(const QString& ampel, const QString& lang);

// The file column: the path below the project folder (the file name for central files), so
// that two files of one name in one project stay apart.
QString audit_file_label(const AuditRow& row, const QString& root);

// The text report: the folder line, one aligned line per file (project, file, light, coverage,
// critical rows, additions), an empty line and the summary line. `colour` adds ANSI colours to
// the light column and makes the header bold.
QString audit_text_report(const std::vector<AuditRow>& rows, const QString& root, const QString& lang,
                          bool colour);
QString audit_summary_line(const AuditSummary& summary, const QString& lang);

// The contradiction list for a terminal, laid out like the details text of the window, with
// the identifier and the target description. The labels follow `lang`; the issues' own texts
// are German in both languages, as in the window.
QString issues_text(const std::vector<Issue>& issues, const QString& lang = QStringLiteral("de"));
// The issue records as a JSON array, their fields in record order, 2-space indentation,
// non-ASCII as is, no final line break.
QByteArray issues_json(const std::vector<Issue>& issues);

}  // namespace tesmara
