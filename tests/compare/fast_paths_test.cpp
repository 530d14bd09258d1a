// The compare code works on views and skips steps that cannot change a line. These tests hold
// its results against the plain step-by-step pipelines on random lines made of the pieces
// that matter (markers, emphasis runs, references, links, code spans, odd white space,
// surrogates, letters whose lower case differs).
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <random>

#include "common/html_entities.h"
#include "common/text.h"
#include "compare/compare_units.h"
#include "compare/contrast.h"
#include "compare/markdown_scan.h"
#include "compare/perfect_version.h"
#include "qstring_print.h"
#include "fuzz/reference_compare.h"

using namespace tesmara;
using namespace tesmara::markdown_scan;

namespace {

// The pieces are joined without separators, so markers, paths, options and numbers also form or
// break across neighbours. Near misses such as "%%", "-_" and "::\\" are there to tempt a
// hand-written matcher into accepting too much.
const char* const kPieces[] = {
    " ", "  ", "\t", "*", "_", "**", "__", "***", "_**_", "*__*", "-", "- ", "* ", "#", "## ", "####### ",
    "`", "``", "[", "]", "(", ")", "](", "[a](b)", "[A b](C:\\d)", "&amp;", "&#x41;", "&auml;", "&nbsp;",
    "&", "1", "23", "4.5", "6,7", ".", ",", ";", ":", "\\", "%", "%PATH%", "C:\\", "e:\\x y", "http://",
    "https://a.b/c)", "--", "-x", "--opt_a-b", "ä", "Ö", "ß", "\u0130", "\u00A0", "\u3000", "\u2000",
    "\xF0\x9D\x9F\x98", "\xF0\x9F\x98\x80", "a", "B", "md", "txt", ".md", ".JSON", ".js", "x.py",
    "file.Txt.", "code", "Formatvorlage", "ORIGINAL", "```", "Stand:", "x", "Regel", "Größe", "1. ",
    "2) ", "\u0663", "\u00B2", "'", "\"", "é", "\uFB01", "\u212A", "hTtPs://", "HTTP://)", "://", "s://x",
    "a:\\", "::\\", "Z:\\`x", "%_%", "%a%b%", "%%", "-_", "--9", "---", "-Ä", "\u2028", "\u1680", "İ",
    ".xls", ".XLSX", "ps1", ".ps1", ".yaml", ".yml", ".spec", "a.b", "-.", "9.", ",8", "_1", "x1.md", "8_"};

// Joins 1 to 14 pieces. About one line in 40 also gets a lone low surrogate at a random place,
// possibly inside a pair, so the code under test must cope with malformed UTF-16. The + 1 allows
// the end of the string as a position.
QString random_line(std::mt19937& rng) {
  QString s;
  const int n = 1 + static_cast<int>(rng() % 14);
  for (int i = 0; i < n; ++i) s += QString::fromUtf8(kPieces[rng() % std::size(kPieces)]);
  if (rng() % 40 == 0) s.insert(static_cast<qsizetype>(rng() % static_cast<unsigned>(s.size() + 1)), QChar(0xDC00));
  return s;
}

// Plain step-by-step versions of the key, its tokens and the critical tokens, shared with the fuzz
// targets.
using fuzz::reference_critical_tokens;
using fuzz::reference_key;
using fuzz::reference_tokens;

}  // namespace

TEST(CompareFastPaths, CriticalTokensEqualTheExpressions) {
  std::mt19937 rng(13);
  for (int round = 0; round < 20000; ++round) {
    QString line = random_line(rng);
    // Odd rounds drop all units from 0x80 up, so half of the lines are certain to be pure ASCII;
    // the even rounds keep the mixture.
    if (round % 2) line.removeIf([](QChar c) { return c.unicode() >= 0x80; });  // the ASCII-only path
    ASSERT_EQ(critical_tokens(line), reference_critical_tokens(line)) << line.toStdString();
  }
}

TEST(CompareFastPaths, CriticalTokensOnLongRunsOfNames) {
  // Long runs of name characters with word boundaries everywhere, with and without letters
  // beyond ASCII; the hand matchers must agree with the expressions on them too.
  QString dotted, with_umlaut, with_extension;
  for (int i = 0; i < 3000; ++i) dotted += QStringLiteral("m.");
  // The leading umlaut takes the line out of pure ASCII while the long run stays the same as in
  // the first line.
  with_umlaut = QStringLiteral("ä ") + dotted + QStringLiteral("x");
  // Here the run ends in "MD", so a file name can stretch over all of it; the numbers add a
  // decimal comma and digits beyond ASCII.
  with_extension = QStringLiteral("Größe ") + dotted + QStringLiteral("MD 12,5 \u0663.\u0664");
  for (const QString& line : {dotted, with_umlaut, with_extension})
    EXPECT_EQ(critical_tokens(line), reference_critical_tokens(line));
}

TEST(CompareFastPaths, KeysAndTokensEqualThePlainPipeline) {
  std::mt19937 rng(11);
  for (int round = 0; round < 20000; ++round) {
    const QString line = random_line(rng);
    const QString key = semantic_key(line);
    ASSERT_EQ(key, reference_key(line)) << line.toStdString();
    // Both sides get the same key, already checked above, so a failure here points at the tokens
    // alone.
    ASSERT_EQ(key_tokens(key), reference_tokens(key)) << line.toStdString();
  }
}

TEST(CompareFastPaths, CleanedTextEqualsThePlainPipeline) {
  // The markers are removed as bullet, number, heading, whereas semantic_key takes the heading
  // first. Each is removed at most once, and since each step looks at what the previous one left,
  // swapping two of them changes results.
  auto reference = [](const QString& line) {
    QString s = strip(line);
    s = s.mid(bullet_marker_length(s));
    s = s.mid(number_marker_length(s));
    s = s.mid(heading_marker_length(s));
    s = unwrap_code_spans(s);
    // Stars must go before underscores: "_**_" becomes "__" and then vanishes, while "*__*"
    // becomes "**" and stays. Swapping the two lines would reverse this.
    s.replace(QStringLiteral("**"), QString());
    s.replace(QStringLiteral("__"), QString());
    return collapse_space(s);
  };
  std::mt19937 rng(15);
  for (int round = 0; round < 20000; ++round) {
    const QString line = random_line(rng);
    ASSERT_EQ(clean_instruction_text(line), reference(line)) << line.toStdString();
  }
}

TEST(CompareFastPaths, UnitsFollowTheSplitLines) {
  std::mt19937 rng(12);
  // The last two breaks put a fence on a line of its own, so code blocks open and close often; the
  // others cover different separators and an extra blank line.
  const char* const breaks[] = {"\n", "\r\n", "\r", "\u2028", "\x0b", "\n\n", "\n```\n", "\n```py\n"};
  for (int round = 0; round < 2000; ++round) {
    QString text;
    const int lines = static_cast<int>(rng() % 12);
    for (int l = 0; l < lines; ++l) text += random_line(rng) + QString::fromUtf8(breaks[rng() % std::size(breaks)]);
    const std::vector<CompareUnit> units = markdown_compare_units(text);
    // Outside code blocks, every non-blank line is one unit with the key of its stripped text.
    const QStringList split = split_lines(text);
    bool in_code = false;
    // Index of the next unit that has not been checked; it moves on with each text line and past
    // code units at a closing fence.
    size_t u = 0;
    for (qsizetype n = 0; n < split.size(); ++n) {
      const QString stripped = strip(split[n]);
      if (is_fence(stripped)) {
        // The skip runs over all code units in a row. If two blocks follow each other without text
        // between them, the first closing fence passes both, and the second finds nothing left to
        // skip.
        if (in_code) {
          while (u < units.size() && units[u].kind == QStringLiteral("code")) ++u;
        }
        in_code = !in_code;
        continue;
      }
      // Lines inside a block have no unit of their own. If a block is never closed, in_code stays
      // true and the rest of the text is not compared.
      if (in_code || stripped.isEmpty()) continue;
      // Must be fatal, as the next lines index units with u.
      ASSERT_LT(u, units.size()) << text.toStdString();
      // The text is only trimmed on the right, while the key below comes from the fully stripped
      // line.
      EXPECT_EQ(units[u].text, rstrip(split[n])) << text.toStdString();
      EXPECT_EQ(units[u].key, reference_key(stripped)) << text.toStdString();
      // n counts from 0 and unit lines from 1; blank lines and fences are counted too.
      EXPECT_EQ(units[u].line, n + 1) << text.toStdString();
      ++u;
    }
  }
}

TEST(CompareFastPaths, LazyTokensAndMetricsWithoutRowsEqualTheStoredPath) {
  std::mt19937 rng(14);
  // These lines bring in what the row checks depend on: options, paths, numbers, fences, lines
  // with the code-format key, and lines without a key. About two lines in three come from here,
  // the rest are random.
  const char* const lines[] = {"- Nutze `--root` fuer E:\\codex\\a.md", "## Titel", "1. Schritt 3.5", "```", "```py",
                               "Code nach Formatvorlage im Original", "* **Wichtig:** %APPDATA%", "", "***",
                               "Siehe [Hilfe](https://example.org/x) und docs\\hinweise.md."};
  for (int round = 0; round < 1500; ++round) {
    QString text;
    const int n = static_cast<int>(rng() % 14);
    for (int l = 0; l < n; ++l)
      text += (rng() % 3 ? QString::fromUtf8(lines[rng() % std::size(lines)]) : random_line(rng)) + u'\n';
    Record record;
    record.text = text;
    record.title = QStringLiteral("AGENTS.md");
    // One round in five puts the record into the central project, so the text generated for that
    // project is compared as well.
    record.project = round % 5 ? QStringLiteral("p") : CENTRAL_PROJECT;
    // The rows and metrics of a record take the tokens from the keys only when needed; the
    // units with stored tokens must give the same.
    const std::vector<ContrastRow> stored = align_units(markdown_compare_units(record.text),
                                                        markdown_compare_units(perfect_instruction_text(record)));
    const std::vector<ContrastRow> rows = semantic_contrast_rows(record);
    // Must be fatal, because the loop reads both lists with the same index.
    ASSERT_EQ(rows.size(), stored.size()) << text.toStdString();
    for (size_t k = 0; k < rows.size(); ++k) {
      const ContrastRow& a = rows[k];
      const ContrastRow& b = stored[k];
      // Compares all seven fields at once, so a difference only in the check or in a line number
      // also fails.
      ASSERT_EQ(std::tie(a.left, a.right, a.status, a.kind, a.check, a.left_line, a.right_line),
                std::tie(b.left, b.right, b.status, b.kind, b.check, b.left_line, b.right_line))
          << text.toStdString();
    }
    const ContrastMetrics want = contrast_metrics(stored);
    // Takes the record directly, and must still reach the same counts and light as summing up the
    // stored rows.
    const ContrastMetrics got = semantic_contrast_metrics(record);
    ASSERT_EQ(std::tie(got.original, got.covered, got.coverage, got.left_only, got.right_only, got.code_rows,
                       got.critical, got.ampel),
              std::tie(want.original, want.covered, want.coverage, want.left_only, want.right_only, want.code_rows,
                       want.critical, want.ampel))
        << text.toStdString();
    // The token views of every unit are its stored tokens, and give the same overlaps.
    const std::vector<CompareUnit> units = markdown_compare_units(text + random_line(rng) + u'\n');
    for (size_t k = 0; k < units.size(); ++k) {
      // The views own no text, so units has to stay alive while they are used; they are copied
      // into strings only for the comparison with the stored tokens.
      const std::vector<QStringView> views = token_views(units[k]);
      TokenSet as_texts;
      for (const QStringView v : views) as_texts.push_back(v.toString());
      ASSERT_EQ(as_texts, units[k].tokens) << text.toStdString();
      // Picks a partner spread over the list, sometimes the unit itself. The loop body runs only
      // if there is at least one unit, so the remainder is never taken by zero.
      const CompareUnit& other = units[(k * 7 + 3) % units.size()];
      ASSERT_EQ(token_overlap(views, token_views(other)), token_overlap(units[k].tokens, other.tokens));
    }
    // Two arbitrary unit lists, the empty ones included.
    const auto left = markdown_compare_units(round % 7 ? text : QString());
    // Half of the left text behind a random line gives many real matches at shifted positions; the
    // cut can fall inside a line or leave a code block open.
    const auto right = markdown_compare_units(round % 11 ? random_line(rng) + u'\n' + text.left(text.size() / 2) : QString());
    const ContrastMetrics a = align_metrics(left, right);
    const ContrastMetrics b = contrast_metrics(align_units(left, right));
    ASSERT_EQ(std::tie(a.original, a.covered, a.coverage, a.left_only, a.right_only, a.code_rows, a.critical, a.ampel),
              std::tie(b.original, b.covered, b.coverage, b.left_only, b.right_only, b.code_rows, b.critical, b.ampel))
        << text.toStdString();
  }
}
