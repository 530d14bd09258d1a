// The perfect version and the contrast of a record built from the input (text, title,
// project, group and path, split at NUL bytes): the rewrite has its fixed frame and one final
// LF; the rows keep every unit of both sides once and in order; and the figures counted
// without rows equal the figures summed from the rows, for the record and for two arbitrary
// unit lists.
#include "common/text.h"
#include "compare/compare_units.h"
#include "compare/contrast.h"
#include "compare/perfect_version.h"
#include "fuzz_support.h"

using namespace tesmara;

TESMARA_FUZZ_CORE_APP()

namespace {

auto figures(const ContrastMetrics& m) {
  return std::tie(m.original, m.covered, m.coverage, m.left_only, m.right_only, m.code_rows, m.critical, m.ampel);
}

// Every unit of `units` stands, in order, as the `side` text of exactly one row.
bool units_in_rows(const std::vector<CompareUnit>& units, const std::vector<ContrastRow>& rows, bool left) {
  size_t u = 0;
  for (const ContrastRow& row : rows) {
    const QString& text = left ? row.left : row.right;
    if (text.isEmpty()) continue;
    if (u >= units.size() || units[u].text != text) return false;
    if ((left ? row.left_line : row.right_line) != line_span(&units[u])) return false;
    ++u;
  }
  return u == units.size();
}

void check_metrics(const ContrastMetrics& m, const std::string& detail) {
  FUZZ_CHECK(m.original == m.covered + m.left_only, detail);
  FUZZ_CHECK(m.coverage >= 0 && m.coverage <= 100, detail);
  FUZZ_CHECK(m.critical >= m.left_only, detail);
  FUZZ_CHECK(m.ampel == (m.critical > 0 ? QStringLiteral("rot") : m.right_only > 0 ? QStringLiteral("gelb")
                                                                                   : QStringLiteral("gruen")),
             detail);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 6000) return 0;
  const std::vector<QByteArray> f = fuzz::split_fields(data, size, 5);
  Record record;
  record.text = QString::fromUtf8(f[0]);
  record.title = QString::fromUtf8(f[1]);
  record.project = f[2] == "T" ? CENTRAL_PROJECT : QString::fromUtf8(f[2]);
  record.group = QString::fromUtf8(f[3]);
  record.path = QString::fromUtf8(f[4]);
  const std::string detail = fuzz::show(record.text) + "\n--- title: " + fuzz::show(record.title);

  const QString perfect = perfect_instruction_text(record);
  const PerfectSource source{record.text, record.title, record.project, record.group, record.path};
  FUZZ_CHECK(perfect_instruction_text(source) == perfect, detail);
  FUZZ_CHECK(perfect.endsWith(QLatin1Char('\n')) && !perfect.endsWith(QStringLiteral("\n\n")), detail);
  FUZZ_CHECK(perfect.endsWith(QStringLiteral(
                 "## Umgang mit Unklarheiten\n- Bei Widerspruechen gegen zentrale Regeln die Widerspruchsansicht "
                 "nutzen.\n- Empfehlungen nur nach ausdruecklicher Bestaetigung ausfuehren.\n- Aenderungen an echten "
                 "Dateien nur mit Sicherung und Rueckgaengig-Moeglichkeit speichern.\n")),
             detail);
  FUZZ_CHECK(perfect.contains(QStringLiteral("\n## Ausfuehrbare Regeln aus der Datei\n")), detail);
  FUZZ_CHECK(lstrip(QStringLiteral("PERFEKTE CODEX-FASSUNG FUER ") + record.title).isEmpty() ||
                 perfect.startsWith(lstrip(QStringLiteral("PERFEKTE CODEX-FASSUNG FUER ") + record.title)),
             detail);
  // A missing field takes its default; an empty one stays empty.
  PerfectSource untitled = source;
  untitled.title.reset();
  FUZZ_CHECK(perfect_instruction_text(untitled).startsWith(QStringLiteral("PERFEKTE CODEX-FASSUNG FUER Anweisungsdatei")),
             detail);

  // The record's alignment.
  const std::vector<CompareUnit> left = markdown_compare_units(record.text);
  const std::vector<CompareUnit> right = markdown_compare_units(perfect);
  const std::vector<ContrastRow> rows = semantic_contrast_rows(record);
  FUZZ_CHECK(!rows.empty(), detail);
  FUZZ_CHECK(units_in_rows(left, rows, true), detail);
  FUZZ_CHECK(units_in_rows(right, rows, false), detail);
  const ContrastMetrics from_rows = contrast_metrics(rows);
  check_metrics(from_rows, detail);
  FUZZ_CHECK(figures(semantic_contrast_metrics(record)) == figures(from_rows), detail);
  FUZZ_CHECK(figures(align_metrics(left, right)) == figures(from_rows), detail);

  // Two arbitrary lists: the file against the group field read as a second text.
  const std::vector<CompareUnit> other = markdown_compare_units(record.group + u'\n' + record.path);
  const std::vector<ContrastRow> free_rows = align_units(left, other);
  if (!left.empty() || !other.empty())
    FUZZ_CHECK(units_in_rows(left, free_rows, true) && units_in_rows(other, free_rows, false), detail);
  const ContrastMetrics free_metrics = contrast_metrics(free_rows);
  check_metrics(free_metrics, detail);
  FUZZ_CHECK(figures(align_metrics(left, other)) == figures(free_metrics), detail);
  FUZZ_CHECK(figures(align_metrics(other, left)) == figures(contrast_metrics(align_units(other, left))), detail);
  return 0;
}
