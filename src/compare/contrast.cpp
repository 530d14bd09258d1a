#include "compare/contrast.h"

#include <algorithm>
#include <optional>

#include "common/text.h"
#include "compare/perfect_version.h"
#include "compare/sequence_ratio.h"

namespace tesmara {

QString row_check(const QString& status, const QString& kind, const QString& left_text,
                  const QString& right_text) {
  if (status == QStringLiteral("left-only")) return CHECK_MEANING_LOSS;
  if (status == QStringLiteral("right-only")) return CHECK_ADDITION;
  if (kind == QStringLiteral("code")) return CHECK_FORMAT_KEPT;
  if (!has_missing_critical_token(left_text, right_text)) {
    if (status == QStringLiteral("equal")) return CHECK_EQUIVALENT;
    return CHECK_EQUIVALENT_REVIEW;
  }
  return CHECK_CRITICAL_DETAILS;
}

bool has_missing_critical_token(const QString& left_text, const QString& right_text) {
  // Equal texts hold the same critical tokens.
  if (left_text == right_text) return false;
  const std::set<QString> left_tokens = critical_tokens(left_text);
  if (!left_tokens.empty()) {
    const std::set<QString> right_tokens = critical_tokens(right_text);
    for (const QString& token : left_tokens)
      if (!right_tokens.count(token)) return true;
  }
  return false;
}

ContrastRow contrast_row(const CompareUnit* left, const CompareUnit* right) {
  ContrastRow row;
  row.left = left ? left->text : QString();
  row.right = right ? right->text : QString();
  // A line unit's key is the semantic key of its text; only a code block's status needs the key
  // of the whole block text, which differs from the unit's "code-format-block".
  auto status_key = [](const CompareUnit* u) {
    return u->kind == QStringLiteral("code") ? semantic_key(u->text) : u->key;
  };
  if (row.left.isEmpty() || row.right.isEmpty())
    row.status = semantic_status(row.left, row.right);
  else
    row.status = status_key(left) == status_key(right) ? QStringLiteral("equal") : QStringLiteral("reworded");
  const CompareUnit* first = left ? left : right;
  row.kind = first && !first->kind.isEmpty() ? first->kind : QStringLiteral("rule");
  if ((left && left->key == CODE_FORMAT_KEY) || (right && right->key == CODE_FORMAT_KEY))
    row.kind = QStringLiteral("code");
  row.check = row_check(row.status, row.kind, row.left, row.right);
  row.left_line = line_span(left);
  row.right_line = line_span(right);
  return row;
}

namespace {

// The greedy alignment: every left unit in order takes the best right unit from the first one
// not yet taken on, skipped right units becoming rows of their own. `pair(left, right)` is
// called once per row, in row order; either pointer may be null. `overlap(l, r)` gives the
// token overlap of left[l] and right[r].
template <typename Overlap, typename Pair>
void align_pairs(const std::vector<CompareUnit>& left, const std::vector<CompareUnit>& right, Overlap&& overlap_of,
                 Pair&& pair) {
  // Right keys are indexed once per alignment, when first needed, not once per compared pair.
  std::vector<std::optional<SequenceIndex>> right_keys(right.size());
  auto right_index = [&](size_t r) -> const SequenceIndex& {
    if (!right_keys[r]) right_keys[r].emplace(to_u32(right[r].key));
    return *right_keys[r];
  };

  size_t next = 0;
  for (size_t l = 0; l < left.size(); ++l) {
    const CompareUnit& lu = left[l];
    std::optional<size_t> best_index;
    double best = 0.0;
    std::optional<std::u32string> left_points;
    std::vector<std::pair<char32_t, int>> left_counts;
    if (!lu.key.isEmpty()) {
      const qsizetype left_len = code_point_count(lu.key);
      for (size_t r = next; r < right.size(); ++r) {
        const CompareUnit& ru = right[r];
        // The similarity of these two units, the same value semantic_similarity gives; pairs
        // that cannot beat the best score nor reach the acceptance are not computed in full.
        double score = 0.0;
        if (ru.key.isEmpty()) {
          continue;
        } else if (lu.key == ru.key) {
          score = 1.0;
        } else {
          const double overlap = overlap_of(l, r);
          const qsizetype right_len = code_point_count(ru.key);
          const double ratio_bound =
              2.0 * static_cast<double>(std::min(left_len, right_len)) / static_cast<double>(left_len + right_len);
          const double bound = std::max(overlap, ratio_bound);
          // Below the acceptance or not above the best so far: cannot change the outcome.
          if (bound < MATCH_ACCEPT || bound <= best) continue;
          if (!left_points) {
            left_points = to_u32(lu.key);
            left_counts = character_counts(*left_points);
          }
          const SequenceIndex& index = right_index(r);
          const double shared_bound =
              std::max(overlap, ratio_upper_bound(left_counts, static_cast<qsizetype>(left_points->size()), index));
          if (shared_bound < MATCH_ACCEPT || shared_bound <= best) continue;
          // The ratio cannot exceed its bound, so an overlap at or above it decides alone.
          score = overlap >= shared_bound ? overlap : std::max(overlap, sequence_ratio(*left_points, index));
        }
        if (score > best) {
          best = score;
          best_index = r;
        }
        if (score >= MATCH_STOP) break;
      }
    }
    if (best_index && best >= MATCH_ACCEPT) {
      for (size_t r = next; r < *best_index; ++r) pair(nullptr, &right[r]);
      pair(&lu, &right[*best_index]);
      next = *best_index + 1;
    } else {
      pair(&lu, nullptr);
    }
  }
  for (size_t r = next; r < right.size(); ++r) pair(nullptr, &right[r]);
}

// Token overlaps of units without stored tokens: each unit's token views are made once, when
// first needed; most units meet a right unit with an equal key first and never need them.
class LazyOverlap {
 public:
  LazyOverlap(const std::vector<CompareUnit>& left, const std::vector<CompareUnit>& right)
      : left_(left), right_(right), left_views_(left.size()), right_views_(right.size()) {}

  double operator()(size_t l, size_t r) {
    return token_overlap(views(left_, left_views_, l), views(right_, right_views_, r));
  }

 private:
  static const std::vector<QStringView>& views(const std::vector<CompareUnit>& units,
                                               std::vector<std::optional<std::vector<QStringView>>>& cache,
                                               size_t i) {
    if (!cache[i]) cache[i] = token_views(units[i]);
    return *cache[i];
  }

  const std::vector<CompareUnit>& left_;
  const std::vector<CompareUnit>& right_;
  std::vector<std::optional<std::vector<QStringView>>> left_views_, right_views_;
};

// Coverage and traffic light from the counts.
void finish_metrics(ContrastMetrics& m) {
  if (m.original == 0) {
    m.coverage = 100;
  } else {
    // covered * 100 / original, the half going to the even neighbour.
    const long long num = static_cast<long long>(m.covered) * 100;
    long long q = num / m.original;
    const long long rem2 = 2 * (num % m.original);
    if (rem2 > m.original || (rem2 == m.original && q % 2 == 1)) ++q;
    m.coverage = static_cast<int>(q);
  }
  m.ampel = m.critical > 0 ? QStringLiteral("rot") : m.right_only > 0 ? QStringLiteral("gelb") : QStringLiteral("gruen");
}

template <typename Overlap>
std::vector<ContrastRow> rows_of(const std::vector<CompareUnit>& left, const std::vector<CompareUnit>& right,
                                 Overlap&& overlap) {
  std::vector<ContrastRow> rows;
  rows.reserve(left.size() + right.size());
  align_pairs(left, right, overlap,
              [&rows](const CompareUnit* l, const CompareUnit* r) { rows.push_back(contrast_row(l, r)); });

  if (rows.empty()) {
    ContrastRow note;
    note.right = QStringLiteral("Keine Gegenueberstellung erzeugt.");
    note.status = QStringLiteral("right-only");
    note.kind = QStringLiteral("note");
    note.check = CHECK_ADDITION;
    rows.push_back(note);
  }
  return rows;
}

// What contrast_metrics counts over the rows of the alignment, without building the rows:
// only the presence of each side, the code kind and the two critical checks count.
// `on_critical(left unit, has right side)` is called for every critical row, in row order.
template <typename Overlap, typename OnCritical>
ContrastMetrics metrics_of(const std::vector<CompareUnit>& left, const std::vector<CompareUnit>& right,
                           Overlap&& overlap, OnCritical&& on_critical) {
  ContrastMetrics m;
  bool any = false;
  align_pairs(left, right, overlap, [&m, &any, &on_critical](const CompareUnit* l, const CompareUnit* r) {
    any = true;
    const bool has_left = l && !l->text.isEmpty();
    const bool has_right = r && !r->text.isEmpty();
    const CompareUnit* first = l ? l : r;
    const bool code = (first && first->kind == QStringLiteral("code")) || (l && l->key == CODE_FORMAT_KEY) ||
                      (r && r->key == CODE_FORMAT_KEY);
    if (has_left) ++m.original;
    if (has_left && has_right) ++m.covered;
    if (has_left && !has_right) ++m.left_only;
    if (has_right && !has_left) ++m.right_only;
    if (code) ++m.code_rows;
    // Left-only rows lose meaning; right-only and code rows are never critical; the rest are
    // when a critical token of the left text is missing on the right.
    if (!has_left) return;
    if (!has_right || (!code && has_missing_critical_token(l->text, r->text))) {
      ++m.critical;
      on_critical(*l, has_right);
    }
  });
  // No rows at all: the single note row is an addition.
  if (!any) m.right_only = 1;
  finish_metrics(m);
  return m;
}

// The stored tokens of units that carry them.
auto stored_overlap(const std::vector<CompareUnit>& left, const std::vector<CompareUnit>& right) {
  return [&left, &right](size_t l, size_t r) { return token_overlap(left[l].tokens, right[r].tokens); };
}

}  // namespace

std::vector<ContrastRow> align_units(const std::vector<CompareUnit>& left, const std::vector<CompareUnit>& right) {
  return rows_of(left, right, stored_overlap(left, right));
}

std::vector<ContrastRow> semantic_contrast_rows(const Record& record) {
  const std::vector<CompareUnit> left = markdown_compare_units_without_tokens(record.text);
  const std::vector<CompareUnit> right = markdown_compare_units_without_tokens(perfect_instruction_text(record));
  return rows_of(left, right, LazyOverlap(left, right));
}

ContrastMetrics contrast_metrics(const std::vector<ContrastRow>& rows) {
  ContrastMetrics m;
  for (const ContrastRow& row : rows) {
    const bool has_left = !row.left.isEmpty();
    const bool has_right = !row.right.isEmpty();
    if (has_left) ++m.original;
    if (has_left && has_right) ++m.covered;
    if (has_left && !has_right) ++m.left_only;
    if (has_right && !has_left) ++m.right_only;
    if (row.kind == QStringLiteral("code")) ++m.code_rows;
    if (row.check == CHECK_MEANING_LOSS || row.check == CHECK_CRITICAL_DETAILS) ++m.critical;
  }
  finish_metrics(m);
  return m;
}

ContrastMetrics align_metrics(const std::vector<CompareUnit>& left, const std::vector<CompareUnit>& right) {
  return metrics_of(left, right, stored_overlap(left, right), [](const CompareUnit&, bool) {});
}

ContrastMetrics semantic_contrast_metrics(const Record& record) {
  const std::vector<CompareUnit> left = markdown_compare_units_without_tokens(record.text);
  const std::vector<CompareUnit> right = markdown_compare_units_without_tokens(perfect_instruction_text(record));
  return metrics_of(left, right, LazyOverlap(left, right), [](const CompareUnit&, bool) {});
}

ContrastMetrics semantic_contrast_metrics(const Record& record, std::vector<CriticalRow>& critical) {
  const std::vector<CompareUnit> left = markdown_compare_units_without_tokens(record.text);
  const std::vector<CompareUnit> right = markdown_compare_units_without_tokens(perfect_instruction_text(record));
  return metrics_of(left, right, LazyOverlap(left, right), [&critical](const CompareUnit& unit, bool has_right) {
    critical.push_back(CriticalRow{unit.text, line_span(&unit), !has_right});
  });
}

}  // namespace tesmara
