#pragma once
// The findings as a SARIF 2.1.0 log (code scanning on hosting sites) and as GitHub Actions
// workflow commands (annotations in CI logs).
#include <QByteArray>
#include <QString>
#include <vector>

#include "audit/audit_findings.h"

namespace tesmara {

// One rule of the log: the seven contradiction rules and the three file findings.
struct AuditRule {
  QString id;
  QString name;
  QString title_de, title_en;
  QString help_de, help_en;  // contradiction rules: the recommendation (German in both)
  QString level;
};
const std::vector<AuditRule>& audit_rules();

// One run with the tool, every rule and one result per finding. Files are named relative to
// the instruction folder (uriBaseId INSTRUCTION_ROOT, whose absolute address is given in
// originalUriBaseIds). The findings need their fingerprints.
QByteArray sarif_log(const std::vector<const Finding*>& findings, const QString& root, const QString& lang);

// Escaping of workflow commands: the message escapes %, CR and LF; a property value also ":"
// and ","; any other control character becomes U+FFFD.
QString github_escape_data(const QString& text);
QString github_escape_property(const QString& text);
// One command per finding: "::error" for contradictions and critical rows, "::warning" for
// yellow files; paths relative to `working_dir`, "/" between the parts.
QByteArray github_annotations(const std::vector<const Finding*>& findings, const QString& working_dir,
                              const QString& lang);

}  // namespace tesmara
