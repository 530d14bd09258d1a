#pragma once
// Line normalisation, meaningful lines and the comparison against the central index.
#include <QString>
#include <vector>

#include "corpus/record.h"

namespace tesmara {

struct MeaningfulLine {
  int number = 0;      // 1-based line number
  QString text;        // the line stripped at both ends
  QString normalized;  // at least 14 characters
};

QString normalize_line(const QString& line);
std::vector<MeaningfulLine> meaningful_lines(const QString& text);
// One compare line per meaningful line, `same` when its normalised form is in the index.
std::vector<CompareLine> _compare_lines(const QString& text, const CentralIndex& index);
// Adds the normalised meaningful lines of a central file's text to the index.
void add_to_central_index(const QString& text, CentralIndex& index);

}  // namespace tesmara
