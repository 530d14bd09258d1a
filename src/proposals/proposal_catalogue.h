#pragma once
// The six built-in memory proposals: candidate rules for the central instruction files, in
// German and English, with their target files and the section an acceptance appends.
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "common/clock.h"

namespace tesmara {

struct MemoryProposal {
  QString title_de, title_en;
  QString area_de, area_en;
  QString target;  // one central file name, or several joined by " / "
  QString source_de, source_en;
  QString why_de, why_en;
  QString rule_de, rule_en;
  QString risk_de, risk_en;
};

// The catalogue in its fixed order; an entry is named by its index 0..5.
extern const std::vector<MemoryProposal> MEMORY_PROPOSAL_SETS;

// The field named `key` (for example "title", "area", "target", "title_de"); empty when unknown.
QString proposal_field(const MemoryProposal& entry, const QString& key);
// The field key + "_" + lang ("title_de" for the German UI, "title_en" for the English one).
QString proposal_label(const MemoryProposal& entry, const QString& key, const QString& lang);

// The target file paths in the instruction folder, in order, without repeats.
QStringList proposal_target_paths(const MemoryProposal& entry, const QString& root);
// Whether two path texts name the same file as the operating system compares them.
bool same_path_text(const QString& a, const QString& b);

// Heading and body of the section an acceptance appends, in the UI language; the time in the
// body is `now`.
std::pair<QString, QString> proposal_section(const MemoryProposal& entry, const QString& lang,
                                             const QDateTime& now);

}  // namespace tesmara
