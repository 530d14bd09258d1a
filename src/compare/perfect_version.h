#pragma once
// The perfect version: a record rewritten into a uniform working instruction (fixed header,
// the file's lines as headings and bullets, code blocks copied, fixed closing section).
#include <QString>
#include <optional>

#include "corpus/record.h"

namespace tesmara {

// The fields the rewrite reads; a missing one takes its default (an empty one stays empty).
struct PerfectSource {
  std::optional<QString> text;     // default ""
  std::optional<QString> title;    // default "Anweisungsdatei"
  std::optional<QString> project;  // default ""
  std::optional<QString> group;    // default ""
  std::optional<QString> path;     // default ""
};

// The perfect version of a record: LF line breaks, exactly one final LF.
QString perfect_instruction_text(const Record& record);
QString perfect_instruction_text(const PerfectSource& source);

// One line without bullet, numbering and heading markers, inline code marks and bold markers,
// with white space collapsed.
QString clean_instruction_text(const QString& line);

}  // namespace tesmara
