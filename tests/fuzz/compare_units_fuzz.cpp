// Compare units of any text: one unit per non-blank line outside code blocks with the key and
// tokens of the plain pipeline, code blocks as single units, in text order with valid spans;
// the units without tokens (code units keep theirs) and the token views agree with the stored tokens; similarities lie
// in [0, 1] and follow the key rules.
#include "common/text.h"
#include "compare/compare_units.h"
#include "compare/markdown_scan.h"
#include "fuzz_support.h"
#include "reference_compare.h"

using namespace tesmara;

TESMARA_FUZZ_CORE_APP()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;  // units are lines and blocks; long inputs only slow the search
  const QString text = fuzz::utf8(data, size);
  const std::vector<CompareUnit> units = markdown_compare_units(text);
  const std::vector<CompareUnit> lazy = markdown_compare_units_without_tokens(text);
  const QStringList lines = split_lines(text);
  FUZZ_CHECK(lazy.size() == units.size(), fuzz::show(text));

  bool in_code = false;
  size_t u = 0;
  int previous_end = 0;
  for (size_t k = 0; k < units.size(); ++k) {
    const CompareUnit& unit = units[k];
    FUZZ_CHECK(!unit.text.isEmpty(), fuzz::show(text));
    FUZZ_CHECK(unit.line > previous_end && unit.line_end >= unit.line, fuzz::show(text));
    FUZZ_CHECK(unit.line_end <= lines.size(), fuzz::show(text));
    previous_end = unit.line_end;
    FUZZ_CHECK(lazy[k].text == unit.text && lazy[k].key == unit.key && lazy[k].line == unit.line &&
                   lazy[k].line_end == unit.line_end && lazy[k].kind == unit.kind &&
                   (unit.kind == QStringLiteral("code") ? lazy[k].tokens == unit.tokens : lazy[k].tokens.empty()),
               fuzz::show(text));
    TokenSet views;
    for (const QStringView v : token_views(unit)) views.push_back(v.toString());
    FUZZ_CHECK(views == unit.tokens, fuzz::show(text));
    if (unit.kind == QStringLiteral("code")) {
      FUZZ_CHECK(unit.key == CODE_FORMAT_KEY, fuzz::show(text));
      FUZZ_CHECK((unit.tokens == TokenSet{QStringLiteral("code"), QStringLiteral("format")}), fuzz::show(text));
      FUZZ_CHECK(unit.text.startsWith(QStringLiteral("```")), fuzz::show(text));
    } else {
      FUZZ_CHECK(unit.line == unit.line_end, fuzz::show(text));
      FUZZ_CHECK(unit.tokens == key_tokens(unit.key), fuzz::show(text));
      FUZZ_CHECK(unit.tokens == fuzz::reference_tokens(unit.key), fuzz::show(text));
    }
    const QString span = line_span(&unit);
    FUZZ_CHECK(span == (unit.line_end > unit.line ? QStringLiteral("%1-%2").arg(unit.line).arg(unit.line_end)
                                                  : QString::number(unit.line)),
               fuzz::show(text));
  }

  // Outside code blocks every non-blank line is one unit with the plain pipeline's key.
  for (qsizetype n = 0; n < lines.size(); ++n) {
    const QString stripped = strip(lines[n]);
    if (markdown_scan::is_fence(stripped)) {
      if (in_code) {
        while (u < units.size() && units[u].kind == QStringLiteral("code")) ++u;
      }
      in_code = !in_code;
      continue;
    }
    if (in_code || stripped.isEmpty()) continue;
    FUZZ_CHECK(u < units.size(), fuzz::show(text));
    FUZZ_CHECK(units[u].text == rstrip(lines[n]), fuzz::show(text));
    FUZZ_CHECK(units[u].key == fuzz::reference_key(stripped), fuzz::show(text));
    FUZZ_CHECK(units[u].key == semantic_key(stripped), fuzz::show(text));
    FUZZ_CHECK(units[u].line == n + 1, fuzz::show(text));
    FUZZ_CHECK(units[u].kind == (stripped.startsWith(QLatin1Char('#')) ? QStringLiteral("heading") : QStringLiteral("rule")),
               fuzz::show(text));
    ++u;
  }

  // Similarity of every neighbouring pair and of each unit with itself.
  for (size_t k = 0; k < units.size() && k < 64; ++k) {
    const CompareUnit& a = units[k];
    const CompareUnit& b = units[(k + 1) % units.size()];
    const double s = semantic_similarity(a, b);
    FUZZ_CHECK(s >= 0.0 && s <= 1.0, fuzz::show(text));
    if (a.key.isEmpty() || b.key.isEmpty()) FUZZ_CHECK(s == 0.0, fuzz::show(text));
    else if (a.key == b.key) FUZZ_CHECK(s == 1.0, fuzz::show(text));
    else FUZZ_CHECK(s >= token_overlap(a.tokens, b.tokens), fuzz::show(text));
    FUZZ_CHECK(semantic_similarity(a, a) == (a.key.isEmpty() ? 0.0 : 1.0), fuzz::show(text));
    const QString status = semantic_status(a.text, b.text);
    FUZZ_CHECK(status == (semantic_key(a.text) == semantic_key(b.text) ? QStringLiteral("equal") : QStringLiteral("reworded")),
               fuzz::show(text));
  }
  return 0;
}
