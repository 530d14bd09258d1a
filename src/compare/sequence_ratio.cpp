/*
 * Measures how alike two strings are by taking the longest common block and then searching the
 * pieces left and right of it in the same way. SequenceIndex groups the positions of the second
 * string by character once, so one prepared string can be compared with many others.
 * matching_characters() runs BlockFinder over a stack of ranges and adds up the block sizes, which
 * sequence_ratio() turns into a value from 0 to 1. ratio_upper_bound() needs only character
 * counts, so it can rule out a pair without the block search.
 */
#include "compare/sequence_ratio.h"

#include <algorithm>
#include <numeric>

#include "common/text.h"

namespace tesmara {

SequenceIndex::SequenceIndex(std::u32string b) : b_(std::move(b)), ascii_(128, -1) {
  // The length comes from b_, since b has already been moved from.
  const int n = static_cast<int>(b_.size());
  // Positions grouped by character, ascending within each group (stable sort of positions).
  std::vector<int> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [this](int x, int y) { return b_[x] < b_[y]; });
  // Second strings of 200 or more characters: a character occurring more than n / 100 + 1
  // times is popular and gets no positions.
  const int limit = n >= 200 ? n / 100 + 1 : n;
  positions_.reserve(static_cast<size_t>(n));
  int k = 0;
  while (k < n) {
    const char32_t c = b_[order[k]];
    int e = k;
    while (e < n && b_[order[e]] == c) ++e;
    Entry entry{c, static_cast<int>(positions_.size()), 0, false};
    // With n = 300 the limit is 4: four occurrences keep their positions, five make the character
    // popular. A popular entry ends with begin == end, so positions() gives an empty range for it.
    if (n >= 200 && e - k > limit) {
      entry.popular = true;
    } else {
      for (int q = k; q < e; ++q) positions_.push_back(order[q]);
    }
    entry.end = static_cast<int>(positions_.size());
    if (c < 128) ascii_[c] = static_cast<int>(entries_.size());
    // Groups arrive in ascending character order, which the binary search in find() relies on.
    entries_.push_back(entry);
    // Popular characters are counted too: blocks can still grow over them, so leaving them out
    // could push ratio_upper_bound() below the ratio.
    counts_.emplace_back(c, e - k);
    k = e;
  }
}

const SequenceIndex::Entry* SequenceIndex::find(char32_t c) const {
  if (c < 128) {
    const int idx = ascii_[c];
    return idx < 0 ? nullptr : &entries_[static_cast<size_t>(idx)];
  }
  auto it = std::lower_bound(entries_.begin(), entries_.end(), c,
                             [](const Entry& e, char32_t v) { return e.c < v; });
  return it != entries_.end() && it->c == c ? &*it : nullptr;
}

// An absent character gives two null pointers. Other results point into positions_, so the index
// must outlive them.
std::pair<const int*, const int*> SequenceIndex::positions(char32_t c) const {
  const Entry* e = find(c);
  if (!e) return {nullptr, nullptr};
  const int* base = positions_.data();
  return {base + e->begin, base + e->end};
}

bool SequenceIndex::is_popular(char32_t c) const {
  const Entry* e = find(c);
  return e && e->popular;
}

std::vector<std::pair<char32_t, int>> character_counts(const std::u32string& text) {
  std::u32string sorted = text;
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::pair<char32_t, int>> out;
  for (char32_t c : sorted) {
    if (!out.empty() && out.back().first == c)
      ++out.back().second;
    else
      out.emplace_back(c, 1);
  }
  return out;
}

// Walks both lists in step, so both must be sorted by character. For "aab" and "abb" the shared
// count is 1 + 1 = 2, and the bound is 4 / 6.
double ratio_upper_bound(const std::vector<std::pair<char32_t, int>>& a, qsizetype a_length,
                         const SequenceIndex& b) {
  const auto& bc = b.counts();
  const auto length = static_cast<double>(a_length) + static_cast<double>(b.text().size());
  if (length == 0) return 1.0;
  long long shared = 0;
  size_t i = 0, j = 0;
  while (i < a.size() && j < bc.size()) {
    if (a[i].first < bc[j].first) {
      ++i;
    } else if (bc[j].first < a[i].first) {
      ++j;
    } else {
      shared += std::min(a[i].second, bc[j].second);
      ++i;
      ++j;
    }
  }
  return 2.0 * static_cast<double>(shared) / length;
}

namespace {

struct Block {
  int i, j, size;
};

// The longest-block search over a[alo..ahi) x b[blo..bhi) with two rows of run lengths.
class BlockFinder {
 public:
  // The rows have one cell more than b, so that j = 0 can read prev_[0], which stays 0.
  BlockFinder(const std::u32string& a, const SequenceIndex& index)
      : a_(a), b_(index.text()), prev_(b_.size() + 1, 0), cur_(b_.size() + 1, 0) {
    spans_.reserve(a.size());
    for (char32_t c : a) spans_.push_back(index.positions(c));
  }

  Block longest(int alo, int ahi, int blo, int bhi) {
    int besti = alo, bestj = blo, bestsize = 0;
    // prev_[j + 1] holds the run length that ended at (i - 1, j); cur_ the same for row i.
    for (int i = alo; i < ahi; ++i) {
      const auto [first, last] = spans_[static_cast<size_t>(i)];
      const int* p = first ? std::lower_bound(first, last, blo) : nullptr;
      for (; p && p != last; ++p) {
        const int j = *p;
        if (j >= bhi) break;
        // The run ending at (i - 1, j - 1) grows by one. For a = "xab" and b = "ab", i = 2 and j =
        // 1 give k = 2, so the block starts at (1, 0).
        const int k = prev_[static_cast<size_t>(j)] + 1;
        cur_[static_cast<size_t>(j) + 1] = k;
        cur_touched_.push_back(j + 1);
        // The strict comparison keeps the first of several equally long blocks.
        if (k > bestsize) {
          besti = i - k + 1;
          bestj = j - k + 1;
          bestsize = k;
        }
      }
      // Only cells that were written are reset, which saves a pass over all of b. The cleared row
      // becomes the next cur_, which must start as zeros.
      for (int t : prev_touched_) prev_[static_cast<size_t>(t)] = 0;
      prev_touched_.clear();
      std::swap(prev_, cur_);
      std::swap(prev_touched_, cur_touched_);
    }
    // The last row's runs must not leak into the next call.
    for (int t : prev_touched_) prev_[static_cast<size_t>(t)] = 0;
    prev_touched_.clear();

    // Extension over equal neighbours, popular characters included.
    while (besti > alo && bestj > blo && a_[besti - 1] == b_[bestj - 1]) {
      --besti;
      --bestj;
      ++bestsize;
    }
    // This also runs when no indexed character matched, so a popular character can still start a
    // block at (alo, blo).
    while (besti + bestsize < ahi && bestj + bestsize < bhi && a_[besti + bestsize] == b_[bestj + bestsize])
      ++bestsize;
    return {besti, bestj, bestsize};
  }

 private:
  const std::u32string& a_;
  const std::u32string& b_;
  std::vector<std::pair<const int*, const int*>> spans_;
  std::vector<int> prev_, cur_;
  std::vector<int> prev_touched_, cur_touched_;
};

}  // namespace

long long matching_characters(const std::u32string& a, const SequenceIndex& b) {
  if (a.empty() || b.text().empty()) return 0;
  BlockFinder finder(a, b);
  struct Range {
    int alo, ahi, blo, bhi;
  };
  std::vector<Range> stack{{0, static_cast<int>(a.size()), 0, static_cast<int>(b.text().size())}};
  long long total = 0;
  while (!stack.empty()) {
    const Range r = stack.back();
    stack.pop_back();
    const Block m = finder.longest(r.alo, r.ahi, r.blo, r.bhi);
    if (m.size == 0) continue;
    total += m.size;
    // The order of the ranges does not matter, as only sizes are added. "abxcd" against "abcd"
    // finds "ab", then "cd" in the right-hand rest: 4 in total.
    if (r.alo < m.i && r.blo < m.j) stack.push_back({r.alo, m.i, r.blo, m.j});
    if (m.i + m.size < r.ahi && m.j + m.size < r.bhi)
      stack.push_back({m.i + m.size, r.ahi, m.j + m.size, r.bhi});
  }
  return total;
}

// Swapping the arguments can change the result, because the popular-character rule looks at b
// only.
double sequence_ratio(const std::u32string& a, const SequenceIndex& b) {
  const auto length = static_cast<double>(a.size() + b.text().size());
  if (length == 0) return 1.0;
  return 2.0 * static_cast<double>(matching_characters(a, b)) / length;
}

double sequence_ratio(const std::u32string& a, const std::u32string& b) {
  return sequence_ratio(a, SequenceIndex(b));
}

double sequence_ratio(const QString& a, const QString& b) { return sequence_ratio(to_u32(a), to_u32(b)); }

}  // namespace tesmara
