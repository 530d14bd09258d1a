/*
 * Renders audit rows as an aligned table with a summary line, and contradictions as readable text
 * or as JSON. Text from files and paths is cleaned by terminal_safe before it is measured or
 * printed, so that it can neither steer the terminal nor upset the columns. Column widths count
 * terminal cells rather than characters, and colours are added only after padding. The traffic
 * light stays in its German form inside the rows and is translated only for display.
 */
#include "audit/audit_text.h"

#include <QChar>
#include <algorithm>

#include "common/json_io.h"
#include "corrections/correction_actions.h"
#include "common/path_text.h"
#include "common/text.h"

namespace tesmara {

namespace {

// The Unicode replacement character, which keeps a removed control character visible.
constexpr char32_t kReplacement = 0xFFFD;

// Control characters including DEL and the C1 range, the line and paragraph separators, and the
// marks that embed, override or isolate text direction. The last group could make a line read in
// another order than it is stored.
bool is_unsafe(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069) || c == 0x2028 || c == 0x2029;
}

// Blocks that terminals usually draw two cells wide, such as CJK, Hangul, fullwidth forms and many
// emoji.
bool is_wide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || c == 0x2329 || c == 0x232A || (c >= 0x2E80 && c <= 0x303E) ||
         (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xA000 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE10 && c <= 0xFE19) || (c >= 0xFE30 && c <= 0xFE6F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) || (c >= 0x1F900 && c <= 0x1F9FF) ||
         (c >= 0x20000 && c <= 0x2FFFD) || (c >= 0x30000 && c <= 0x3FFFD);
}

// Combining marks are drawn onto the character before them and format characters take no cell: "e"
// followed by U+0301 has width 1.
bool is_zero_width(char32_t c) {
  if (c == 0x200B) return true;
  const QChar::Category cat = QChar::category(c);
  return cat == QChar::Mark_NonSpacing || cat == QChar::Mark_Enclosing || cat == QChar::Other_Format;
}

// Pads by display width: a single CJK character padded to 5 gets 3 spaces, not 4. Text that is
// already wider is returned whole, never cut.
QString pad_right(const QString& text, int width) {
  return text + QString(std::max(0, width - display_width(text)), QLatin1Char(' '));
}
QString pad_left(const QString& text, int width) {
  return QString(std::max(0, width - display_width(text)), QLatin1Char(' ')) + text;
}

// Expects the German word from the row, not the result of light_word. An unknown word gives an
// empty string, which the caller takes as no colour.
const char* light_colour(const QString& ampel) {
  if (ampel == QStringLiteral("rot")) return "\x1b[31m";
  if (ampel == QStringLiteral("gelb")) return "\x1b[33m";
  if (ampel == QStringLiteral("gruen")) return "\x1b[32m";
  return "";
}

}  // namespace

QString terminal_safe(const QString& text) {
  // Looks first without converting, as most calls need no change. Testing UTF-16 units is enough:
  // all unsafe characters lie below U+10000, and surrogates fall into none of these ranges. The
  // ranges must match is_unsafe, or a character would slip past the replacement below.
  bool clean = true;
  for (const QChar ch : text) {
    const char16_t u = ch.unicode();
    if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || (u >= 0x2028 && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069)) {
      clean = false;
      break;
    }
  }
  if (clean) return text;
  std::u32string cps = to_u32(text);
  // Each character is replaced by exactly one, so nothing shifts: a tab becomes a space and ESC
  // followed by "[31m" becomes U+FFFD followed by "[31m", which no longer sets a colour.
  for (char32_t& c : cps) {
    if (c == U'\t')
      c = U' ';
    else if (is_unsafe(c))
      c = kReplacement;
  }
  return from_u32(cps);
}

// Number of terminal cells. Control characters would count as one cell each, so the report cleans
// its texts first.
int display_width(const QString& text) {
  int width = 0;
  for (const char32_t c : to_u32(text)) {
    if (is_zero_width(c)) continue;
    width += is_wide(c) ? 2 : 1;
  }
  return width;
}

// Whatever is neither "rot" nor "gelb" counts as green, so red, yellow and green always add up to
// files. No rows give zeros throughout.
AuditSummary summarize_audit(const std::vector<AuditRow>& rows) {
  AuditSummary s;
  for (const AuditRow& row : rows) {
    ++s.files;
    if (row.ampel == QStringLiteral("rot"))
      ++s.red;
    else if (row.ampel == QStringLiteral("gelb"))
      ++s.yellow;
    else
      ++s.green;
    s.critical += row.critical;
    s.additions += row.right_only;
  }
  return s;
}

// German output uses the stored word itself; an unknown word passes through unchanged in either
// language.
QString light_word(const QString& ampel, const QString& lang) {
  if (lang == QStringLiteral("de")) return ampel;
  if (ampel == QStringLiteral("rot")) return QStringLiteral("red");
  if (ampel == QStringLiteral("gelb")) return QStringLiteral("yellow");
  if (ampel == QStringLiteral("gruen")) return QStringLiteral("green");
  return ampel;
}

QString audit_file_label(const AuditRow& row, const QString& root) {
  const std::optional<QStringList> parts = path_relative_parts(row.path, root);
  // Falls back to the title when the path yields no parts relative to the root.
  if (!parts || parts->isEmpty()) return row.title;
  // Central files lie directly in the folder; project files below their project folder.
  if (parts->size() == 1) return parts->front();
  // Drops the project folder, which has a column of its own: the parts "proj", "docs", "A.md" give
  // docs and A.md joined by the platform's separator.
  return parts->mid(1).join(path_separator());
}

QString audit_summary_line(const AuditSummary& s, const QString& lang) {
  const bool de = lang == QStringLiteral("de");
  const QString text = de ? QStringLiteral("Dateien: %1 | rot: %2 | gelb: %3 | gruen: %4 | kritisch: %5 | Zusätze: %6")
                          : QStringLiteral("Files: %1 | red: %2 | yellow: %3 | green: %4 | critical: %5 | additions: %6");
  // Each arg() fills the lowest marker left, so the calls must follow the order %1 to %6.
  return text.arg(s.files).arg(s.red).arg(s.yellow).arg(s.green).arg(s.critical).arg(s.additions);
}

QString audit_text_report(const std::vector<AuditRow>& rows, const QString& root, const QString& lang,
                          bool colour) {
  const bool de = lang == QStringLiteral("de");
  QString out = (de ? QStringLiteral("Anweisungsordner: ") : QStringLiteral("Instruction folder: ")) +
                terminal_safe(root) + QLatin1Char('\n');
  // Even without rows the summary line is printed, with zeros, so the output keeps its ending.
  if (rows.empty()) {
    out += de ? QStringLiteral("Keine Anweisungsdateien gefunden.\n") : QStringLiteral("No instruction files found.\n");
    out += QLatin1Char('\n') + audit_summary_line(summarize_audit(rows), lang) + QLatin1Char('\n');
    return out;
  }

  const QStringList headers = de ? QStringList{QStringLiteral("Projekt"), QStringLiteral("Datei"),
                                               QStringLiteral("Ampel"), QStringLiteral("Abdeckung"),
                                               QStringLiteral("Kritisch"), QStringLiteral("Zusätze")}
                                 : QStringList{QStringLiteral("Project"), QStringLiteral("File"),
                                               QStringLiteral("Traffic light"), QStringLiteral("Coverage"),
                                               QStringLiteral("Critical"), QStringLiteral("Additions")};
  constexpr int kColumns = 6;
  // Follows the column order of headers and cells; all three must be changed together, along with
  // the fixed index 2 of the traffic light in render.
  const bool right_aligned[kColumns] = {false, false, false, true, true, true};

  std::vector<QStringList> cells;
  cells.reserve(rows.size());
  for (const AuditRow& row : rows) {
    cells.push_back({terminal_safe(row.project), terminal_safe(audit_file_label(row, root)),
                     light_word(row.ampel, lang) /* one of three fixed words */,
                     QString::number(row.coverage) + QLatin1Char('%'), QString::number(row.critical),
                     QString::number(row.right_only)});
  }
  // Widths are known only after all cells exist, hence the separate passes: each column is as wide
  // as its header or its widest cell.
  int widths[kColumns];
  for (int c = 0; c < kColumns; ++c) widths[c] = display_width(headers[c]);
  for (const QStringList& line : cells)
    for (int c = 0; c < kColumns; ++c) widths[c] = std::max(widths[c], display_width(line[c]));

  auto render = [&](const QStringList& line, const QString& ampel, bool header) {
    QString text;
    for (int c = 0; c < kColumns; ++c) {
      // The last column is right-aligned, so no line ends in padding.
      QString cell = right_aligned[c] ? pad_left(line[c], widths[c]) : pad_right(line[c], widths[c]);
      // The colour codes go around the padded cell. Added before padding, their characters would
      // count towards the width and push the later columns out of line.
      if (colour && c == 2 && !header) {
        const char* code = light_colour(ampel);
        if (*code) cell = QString::fromLatin1(code) + cell + QStringLiteral("\x1b[0m");
      }
      if (c > 0) text += QStringLiteral("  ");
      text += cell;
    }
    if (colour && header) text = QStringLiteral("\x1b[1m") + text + QStringLiteral("\x1b[0m");
    return text + QLatin1Char('\n');
  };

  out += render(headers, QString(), true);
  // cells and rows share their index; the colour comes from the row's own word, as the cell may
  // hold the translated one.
  for (size_t i = 0; i < rows.size(); ++i) out += render(cells[i], rows[i].ampel, false);
  out += QLatin1Char('\n') + audit_summary_line(summarize_audit(rows), lang) + QLatin1Char('\n');
  return out;
}

QString issues_text(const std::vector<Issue>& issues, const QString& lang) {
  const bool de = lang == QStringLiteral("de");
  auto tr = [de](const char* d, const char* e) { return QString::fromUtf8(de ? d : e); };
  QString out;
  for (const Issue& issue : issues) {
    const QString title = terminal_safe(issue.title);
    out += title + QLatin1Char('\n');
    // The underline is measured on the cleaned title, the same text that is printed above it.
    out += QString(code_point_count(title), QLatin1Char('=')) + QLatin1Char('\n');
    out += QStringLiteral("Id: ") + terminal_safe(issue.id) + QLatin1Char('\n');
    out += tr("Art: ", "Kind: ") + terminal_safe(issue.scope) + QStringLiteral(" / ") + terminal_safe(issue.kind) +
           QLatin1Char('\n');
    out += tr("Seite A: ", "Side A: ") + terminal_safe(issue.side_a) + QLatin1Char('\n');
    out += tr("Seite B: ", "Side B: ") + terminal_safe(issue.side_b) + QLatin1Char('\n');
    out += tr("Fundstellen:\n", "Evidence:\n");
    if (issue.evidence.empty()) out += tr("  - Keine konkrete Zeile erkannt.\n", "  - No concrete line found.\n");
    for (const QString& line : issue.evidence) out += QStringLiteral("  - ") + terminal_safe(line) + QLatin1Char('\n');
    out += tr("Empfehlung: ", "Recommendation: ") + terminal_safe(issue.recommendation) + QLatin1Char('\n');
    out += tr("Ziel: ", "Target: ") + terminal_safe(describe_issue_target(issue)) + QStringLiteral("\n\n");
  }
  // The count closes the list, with its own wording for none and for one; only the plural text has
  // a marker to fill.
  if (issues.empty())
    out += tr("Keine Widersprueche gefunden.\n", "No contradictions found.\n");
  else if (issues.size() == 1)
    out += tr("1 Widerspruch gefunden.\n", "1 contradiction found.\n");
  else
    out += tr("%1 Widersprueche gefunden.\n", "%1 contradictions found.\n").arg(issues.size());
  return out;
}

// Unlike the text form, the values do not pass through terminal_safe, so a program reading them
// gets paths and texts without replaced characters. Keys keep the order in which they are set
// here. Missing evidence or targets give empty arrays, and no issues an empty list.
QByteArray issues_json(const std::vector<Issue>& issues) {
  ordered_json list = ordered_json::array();
  for (const Issue& issue : issues) {
    ordered_json evidence = ordered_json::array();
    for (const QString& line : issue.evidence) evidence.push_back(to_std(line));
    ordered_json targets = ordered_json::array();
    for (const QString& path : issue.target_paths) targets.push_back(to_std(path));
    ordered_json record = ordered_json::object();
    record["id"] = to_std(issue.id);
    record["kind"] = to_std(issue.kind);
    record["scope"] = to_std(issue.scope);
    record["title"] = to_std(issue.title);
    record["side_a"] = to_std(issue.side_a);
    record["side_b"] = to_std(issue.side_b);
    record["evidence"] = evidence;
    record["recommendation"] = to_std(issue.recommendation);
    record["action"] = to_std(issue.action);
    record["target_paths"] = targets;
    record["section_heading"] = to_std(issue.section_heading);
    record["section_body"] = to_std(issue.section_body);
    record["note_body"] = to_std(issue.note_body);
    list.push_back(record);
  }
  return dump_json(list).toUtf8();
}

}  // namespace tesmara
