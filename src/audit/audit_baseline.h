#pragma once
// The baseline of `check`: today's findings of a folder (per file its traffic light, per
// contradiction its identifier and fingerprint), so that a later check fails only on what got
// worse. Files are named relative to the instruction folder, so the baseline holds on any
// machine that checks out the same folder.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "audit/audit_findings.h"

namespace tesmara {

struct Baseline {
  struct File {
    QString path;   // relative, "/" between the parts
    QString ampel;  // "rot", "gelb", "gruen"
  };
  struct Contradiction {
    QString id;
    QString rule;
    QString fingerprint;
  };
  std::vector<File> files;
  std::vector<Contradiction> contradictions;
};

Baseline make_baseline(const std::vector<FileAudit>& files, const std::vector<Finding>& contradictions,
                       const QString& root);
// The baseline as JSON text (2-space indentation, non-ASCII as is), ending with a line break.
QByteArray baseline_json(const Baseline& baseline);
// None, with a reason in `error`, for text that is not a baseline of this program.
std::optional<Baseline> parse_baseline(const QString& text, QString* error);

struct BaselineComparison {
  QStringList worse;  // what fails the check, one line each
  QStringList fixed;  // findings of the baseline that are gone or better
  QStringList new_fingerprints;  // contradictions not in the baseline
  QStringList worse_files;       // relative paths of the files that fail
};

// A file fails when its light is worse than in the baseline, or when it is not in the
// baseline and fails the --fail-on test; a contradiction fails when the baseline holds
// neither its fingerprint nor an unmatched entry of its identifier.
BaselineComparison compare_with_baseline(const Baseline& baseline, const Baseline& now, bool fail_on_red,
                                         bool fail_on_yellow, const QString& lang);

}  // namespace tesmara
