#pragma once
// The seven fixed contradiction rules: four between the central files (C1 to C4) and three
// between each project file and the central files (P1 to P3). They read only the records in
// memory and have no side effects.
#include <QString>
#include <QStringList>
#include <vector>

#include "corpus/record.h"

namespace tesmara {

class AppHost;

// One detected contradiction with its evidence, recommendation and prepared action.
struct Issue {
  QString id;
  QString kind;   // "central" or "project"
  QString scope;  // "Tesmara" or the project label of the examined file
  QString title;
  QString side_a;
  QString side_b;
  QStringList evidence;  // "Zeile {number}: {stripped line}"
  QString recommendation;
  QString action;  // "append_section" or "create_note"
  QStringList target_paths;
  QString section_heading;
  QString section_body;
  QString note_body;
};

// The text of the first central record whose title equals `name` ignoring case; empty when none.
QString _central_text(const std::vector<Record>& records, const QString& name);
// Evidence lines of `text`: every line whose lower-cased form contains all `patterns`
// (lower-case already), stripped, as "Zeile {n}: {line}"; at most `limit` lines.
QStringList _find_lines(const QString& text, const QStringList& patterns, int limit = 4);
// The texts of all central records joined with LF.
QString combined_central_text(const std::vector<Record>& records);
// slugify of kind, scope, title and the target paths joined with "|".
QString issue_identifier(const Issue& issue);

// All issues in production order: C1..C4, then P1..P3 per project record. `root` is the
// instruction folder's path text (the central rules target root/AGENTS.md).
std::vector<Issue> build_contradiction_issues(const std::vector<Record>& records, const QString& root);
std::vector<Issue> build_contradiction_issues(AppHost& host);

// The first issue with identifier `id`, or none for an empty or unknown identifier.
const Issue* selected_issue(const std::vector<Issue>& issues, const QString& id);

}  // namespace tesmara
