#pragma once
// Compare units of a Markdown text (one per non-blank line outside code blocks, one per fenced
// code block), their semantic keys and tokens, critical tokens, and the similarity of two units.
#include <QString>
#include <QStringView>
#include <set>
#include <vector>

namespace tesmara {

// A set of texts as a sorted vector without duplicates.
using TokenSet = std::vector<QString>;

struct CompareUnit {
  QString text;               // the line without trailing white space, or the whole code block
  QString key;                // semantic key; "code-format-block" for a code block
  TokenSet tokens;            // semantic tokens; {"code", "format"} for a code block
  int line = 0;               // line number (of the opening fence for a code block)
  int line_end = 0;           // equal to line, or the closing fence's line number
  QString kind;               // "heading", "rule" or "code"
};

inline const QString CODE_FORMAT_KEY = QStringLiteral("code-format-block");

std::vector<CompareUnit> markdown_compare_units(const QString& text);
// The same units with `tokens` left empty, for callers that take the tokens of a unit only
// when they need them (token_views).
std::vector<CompareUnit> markdown_compare_units_without_tokens(const QString& text);
// The tokens markdown_compare_units gives a unit, as sorted distinct views into its key (into
// static text for a code block); valid while the unit's key is.
std::vector<QStringView> token_views(const CompareUnit& unit);

QString semantic_key(const QString& text);
TokenSet semantic_tokens(const QString& text);
// The tokens of an already computed key: its blank-separated pieces of 3 or more characters.
TokenSet key_tokens(const QString& key);
// Windows paths, %VARIABLES%, options, file names, numbers and web addresses, lower-cased.
std::set<QString> critical_tokens(const QString& text);

// The larger of the token overlap (Jaccard index) and the sequence ratio of the two keys;
// 0.0 when either key is empty, 1.0 when they are equal.
double semantic_similarity(const CompareUnit& left, const CompareUnit& right);
// Jaccard index of two token sets; 0.0 when either is empty.
double token_overlap(const TokenSet& a, const TokenSet& b);
double token_overlap(const std::vector<QStringView>& a, const std::vector<QStringView>& b);

// "right-only" (empty left), "left-only" (empty right), "equal" (same keys) or "reworded".
QString semantic_status(const QString& left_text, const QString& right_text);

// "12", "12-18", or "" without a unit (or with line 0).
QString line_span(const CompareUnit* unit);
QString line_span(int line, int line_end);

}  // namespace tesmara
