// Line normalisation and meaningful lines of any text, held against the plain step-by-step
// pipeline with regular expressions: the same normalised forms, the same selection of lines
// (fences, headings, bullets, rule-like lines, the 14-character floor), and the comparison
// marks a line "gleich" exactly when its normalised form is in the index.
#include <QRegularExpression>

#include "common/html_entities.h"
#include "common/text.h"
#include "corpus/central_index.h"
#include "fuzz_support.h"

using namespace tesmara;

// Defines LLVMFuzzerInitialize, which creates the static QCoreApplication before the first input
// runs.
TESMARA_FUZZ_CORE_APP()

namespace {

// The inside of a character class, without brackets, so that the patterns below can insert it with
// arg(). The characters are spelled out because \s matches only ASCII blanks unless Unicode
// properties are switched on.
const QString kSpace = QStringLiteral(
    "\\x{9}-\\x{D}\\x{20}\\x{85}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}");

// The order of the steps matters: "- **Use** `git  push`!" is lowered, loses its lead "- **", then
// the backticks, then the double blank, and last the remaining "**" and "!", giving "use git
// push".
QString reference_normalize(const QString& line) {
  static const QRegularExpression lead(QStringLiteral("^[#*\\-\\p{Nd}.%1:]+").arg(kSpace));
  static const QRegularExpression code(QStringLiteral("`([^`]+)`"));
  static const QRegularExpression spaces(QStringLiteral("[%1]+").arg(kSpace));
  static const QRegularExpression other(QStringLiteral("[^\\p{L}\\p{N}_:/\\\\.%@ \\-]"));
  QString s = lower(strip(decode_html_references(line)));
  s.remove(lead);
  s.replace(code, QStringLiteral("\\1"));
  // Must come before the removal below, which keeps only the plain blank: a tab between two words
  // would otherwise vanish and join them.
  s.replace(spaces, QStringLiteral(" "));
  // Blanks around a removed character stay, so "a + b" keeps two blanks inside; only the ends are
  // trimmed afterwards.
  s.remove(other);
  qsizetype b = 0, e = s.size();
  while (b < e && s.at(b) == u' ') ++b;
  while (e > b && s.at(e - 1) == u' ') --e;
  return s.mid(b, e - b);
}

std::vector<MeaningfulLine> reference_meaningful(const QString& text) {
  std::vector<MeaningfulLine> out;
  // Needs a blank after the mark, so "**bold**" is no bullet.
  static const QRegularExpression bullet(QStringLiteral("^[-*][%1]").arg(kSpace));
  bool in_code = false;
  const QStringList lines = split_lines(text);
  for (qsizetype n = 0; n < lines.size(); ++n) {
    const QString s = strip(lines[n]);
    // An unclosed fence hides all lines after it.
    if (s.startsWith(QStringLiteral("```"))) {
      in_code = !in_code;
      continue;
    }
    if (in_code || s.isEmpty()) continue;
    const QString l = lower(s);
    const bool heading = s.startsWith(u'#');
    const bool is_bullet = bullet.match(s).hasMatch();
    // The length is taken before normalisation, and the two excluded prefixes affect neither
    // headings nor bullets.
    const bool rule_like = code_point_count(s) >= 32 && !l.startsWith(QStringLiteral("stand:")) &&
                           !l.startsWith(QStringLiteral("ausgewertet wurden"));
    if (!heading && !is_bullet && !rule_like) continue;
    const QString normalized = reference_normalize(s);
    // "- Run tests" leaves "run tests", 9 characters, and is dropped.
    if (code_point_count(normalized) < 14) continue;
    out.push_back({static_cast<int>(n + 1), s, normalized});
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const QString text = fuzz::utf8(data, size);
  for (const QString& line : split_lines(text))
    FUZZ_CHECK(normalize_line(line) == reference_normalize(line),
               fuzz::show(line) + "\n--- got: " + fuzz::show(normalize_line(line)) + "\n--- want: " +
                   fuzz::show(reference_normalize(line)));

  const std::vector<MeaningfulLine> got = meaningful_lines(text);
  const std::vector<MeaningfulLine> want = reference_meaningful(text);
  // Guards the loop below, which indexes both vectors with the same k.
  FUZZ_CHECK(got.size() == want.size(), fuzz::show(text));
  for (size_t k = 0; k < got.size(); ++k)
    FUZZ_CHECK(got[k].number == want[k].number && got[k].text == want[k].text && got[k].normalized == want[k].normalized,
               fuzz::show(text) + "\n--- line " + std::to_string(want[k].number));

  // Every other meaningful line goes into the index; exactly those lines compare as "gleich".
  CentralIndex index;
  for (size_t k = 0; k < want.size(); k += 2) index.insert(want[k].normalized);
  const std::vector<CompareLine> compare = _compare_lines(text, index);
  FUZZ_CHECK(compare.size() == want.size(), fuzz::show(text));
  // The expectation asks the index instead of testing for an even k, since a skipped line may
  // normalise to the same text as an inserted one.
  for (size_t k = 0; k < compare.size(); ++k)
    FUZZ_CHECK(compare[k].same == index.contains(want[k].normalized) && compare[k].number == want[k].number &&
                   compare[k].text == want[k].text,
               fuzz::show(text));
  return 0;
}
