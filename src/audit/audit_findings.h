#pragma once
// The findings of an audit in the form code-scanning and CI tools take them: every critical row
// of a file at its line, every file that only the rewrite's additions keep from green, and every
// contradiction at the lines of its evidence, each with a fingerprint that stays the same when
// unrelated lines are added or removed elsewhere.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "compare/audit_report.h"
#include "corpus/record.h"
#include "corrections/contradiction_rules.h"

namespace tesmara {

// Rule identifiers of the file findings.
inline const QString RULE_MEANING_LOSS = QStringLiteral("F1");      // a unit the rewrite lost
inline const QString RULE_CRITICAL_DETAILS = QStringLiteral("F2");  // a critical token the rewrite lost
inline const QString RULE_ADDITIONS = QStringLiteral("F3");         // rows only the rewrite has

// One place a finding points at.
struct FindingPlace {
  QString path;      // the record's path text
  QString relative;  // below the instruction folder, "/" between the parts
  int start_line = 0;  // 0: the whole file
  int end_line = 0;
  QString text;      // the line (or unit) text, for the fingerprint
};

struct Finding {
  QString rule;     // C1..C4, P1..P3, F1..F3
  QString level;    // "error", "warning" or "note"
  QString message;  // in the report's language (contradictions: the issue's title)
  std::vector<FindingPlace> places;  // the first one is the primary place; never empty
  QString fingerprint;               // hex; set by assign_fingerprints
  QString issue_id;                  // contradictions only
};

// A file's audit row with its findings.
struct FileAudit {
  AuditRow row;
  std::vector<Finding> findings;
};

// The audit rows and file findings of all records, in record order, computed on several
// threads, the findings with their fingerprints; the rows equal audit_rows for the same records.
std::vector<FileAudit> file_audits(const std::vector<Record>& records, const QString& root,
                                   const QString& review_status_file, const QString& lang,
                                   const std::function<void(size_t done, size_t total)>& progress = {});

// One finding per contradiction, with one place per evidence line in the file that line comes
// from; an issue whose evidence cannot be placed points at its first target or examined file.
std::vector<Finding> contradiction_findings(const std::vector<Issue>& issues, const std::vector<Record>& records,
                                            const QString& root);

// The text a fingerprint is taken of: lower-cased, white space runs as one blank, trimmed.
QString fingerprint_text(const QString& text);
// Sets each finding's fingerprint from its rule, its primary place's relative path and its
// normalised text; a repeat of the same triple gets its occurrence number mixed in. (file_audits
// sets them for the file findings.)
void assign_fingerprints(std::vector<Finding*>& findings);

// The path relative to the instruction folder with "/" between the parts; the path text
// itself when it does not lie below.
QString relative_to_folder(const QString& path, const QString& root);

}  // namespace tesmara
