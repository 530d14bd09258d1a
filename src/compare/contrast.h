#pragma once
// Alignment of an instruction file with its perfect version into contrast rows, with a status,
// a kind and a check per row, and the metrics with the traffic light.
#include <QString>
#include <vector>

#include "compare/compare_units.h"
#include "corpus/record.h"

namespace tesmara {

struct ContrastRow {
  QString left;        // text of the left unit, or empty
  QString right;       // text of the right unit, or empty
  QString status;      // "equal", "reworded", "left-only", "right-only"
  QString kind;        // "heading", "rule", "code"; "note" for the empty-alignment row
  QString check;       // one of the six check texts
  QString left_line;   // line span in the file, or empty
  QString right_line;  // line span in the perfect version, or empty
};

struct ContrastMetrics {
  int original = 0;    // rows with a left text
  int covered = 0;     // rows with a left and a right text
  int coverage = 100;  // covered * 100 / original, rounded half to even; 100 without rows
  int left_only = 0;
  int right_only = 0;
  int code_rows = 0;
  int critical = 0;    // rows with one of the two critical checks
  QString ampel;       // "rot", "gelb" or "gruen"
};

inline const QString CHECK_MEANING_LOSS = QStringLiteral("möglicher Bedeutungsverlust");
inline const QString CHECK_ADDITION = QStringLiteral("Zusatzregel");
inline const QString CHECK_FORMAT_KEPT = QStringLiteral("Format erhalten");
inline const QString CHECK_CRITICAL_DETAILS = QStringLiteral("kritische Details prüfen");
inline const QString CHECK_EQUIVALENT = QStringLiteral("gleichwertig");
inline const QString CHECK_EQUIVALENT_REVIEW = QStringLiteral("gleichwertig prüfen");

// A unit's text is matched only at a similarity of at least this much; a scan stops at the
// first score of at least MATCH_STOP.
inline constexpr double MATCH_ACCEPT = 0.72;
inline constexpr double MATCH_STOP = 0.98;

QString row_check(const QString& status, const QString& kind, const QString& left_text = QString(),
                  const QString& right_text = QString());
ContrastRow contrast_row(const CompareUnit* left, const CompareUnit* right);

// The rows of the record's stored text against its perfect version; never empty.
std::vector<ContrastRow> semantic_contrast_rows(const Record& record);
// The same alignment for any two unit lists (left: the file, right: its rewrite).
std::vector<ContrastRow> align_units(const std::vector<CompareUnit>& left, const std::vector<CompareUnit>& right);

ContrastMetrics contrast_metrics(const std::vector<ContrastRow>& rows);
// contrast_metrics of align_units / semantic_contrast_rows, counted without building the rows.
ContrastMetrics align_metrics(const std::vector<CompareUnit>& left, const std::vector<CompareUnit>& right);
ContrastMetrics semantic_contrast_metrics(const Record& record);

// The left side of a critical row: its text and line span, and whether the rewrite lost the
// unit (check "möglicher Bedeutungsverlust") or one of its critical tokens ("kritische Details
// prüfen").
struct CriticalRow {
  QString text;
  QString left_line;
  bool meaning_loss = false;
};
// The same metrics, with the critical rows appended to `critical` in row order, for reports
// that point at them without building every row.
ContrastMetrics semantic_contrast_metrics(const Record& record, std::vector<CriticalRow>& critical);

// True when a critical token of the left text is missing from the right text.
bool has_missing_critical_token(const QString& left_text, const QString& right_text);

}  // namespace tesmara
