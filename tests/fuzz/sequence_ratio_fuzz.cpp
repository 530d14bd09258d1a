// The sequence ratio of two strings (split at the first NUL byte) equals a plain transcription
// of the Ratcliff/Obershelp matcher with the popular-character rule, to the last bit; it lies in
// [0, 1], is 1.0 for a string with itself, and the cheap upper bound is never below it.
#include <array>
#include <map>

#include "common/text.h"
#include "compare/sequence_ratio.h"
#include "fuzz_support.h"

using namespace tesmara;

TESMARA_FUZZ_CORE_APP()

namespace {

struct Match {
  int i, j, size;
};

// find_longest_match and get_matching_blocks as the matcher describes them, with a map of run
// lengths per scan step.
long long reference_matches(const std::u32string& a, const std::u32string& b) {
  std::map<char32_t, std::vector<int>> b2j;
  for (int j = 0; j < static_cast<int>(b.size()); ++j) b2j[b[j]].push_back(j);
  const int n = static_cast<int>(b.size());
  std::map<char32_t, std::vector<int>> index;
  for (auto& [c, js] : b2j) {
    if (n >= 200 && static_cast<int>(js.size()) > n / 100 + 1) continue;  // popular
    index[c] = js;
  }
  auto longest = [&](int alo, int ahi, int blo, int bhi) {
    int besti = alo, bestj = blo, bestsize = 0;
    std::map<int, int> j2len;
    for (int i = alo; i < ahi; ++i) {
      std::map<int, int> next;
      const auto it = index.find(a[i]);
      if (it != index.end()) {
        for (const int j : it->second) {
          if (j < blo) continue;
          if (j >= bhi) break;
          const auto prev = j2len.find(j - 1);
          const int k = (prev == j2len.end() ? 0 : prev->second) + 1;
          next[j] = k;
          if (k > bestsize) {
            besti = i - k + 1;
            bestj = j - k + 1;
            bestsize = k;
          }
        }
      }
      j2len = std::move(next);
    }
    while (besti > alo && bestj > blo && a[besti - 1] == b[bestj - 1]) {
      --besti;
      --bestj;
      ++bestsize;
    }
    while (besti + bestsize < ahi && bestj + bestsize < bhi && a[besti + bestsize] == b[bestj + bestsize]) ++bestsize;
    return Match{besti, bestj, bestsize};
  };
  long long total = 0;
  std::vector<std::array<int, 4>> queue{{0, static_cast<int>(a.size()), 0, n}};
  while (!queue.empty()) {
    const auto [alo, ahi, blo, bhi] = queue.back();
    queue.pop_back();
    const Match m = longest(alo, ahi, blo, bhi);
    if (m.size == 0) continue;
    total += m.size;
    if (alo < m.i && blo < m.j) queue.push_back({alo, m.i, blo, m.j});
    if (m.i + m.size < ahi && m.j + m.size < bhi) queue.push_back({m.i + m.size, ahi, m.j + m.size, bhi});
  }
  return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 3000) return 0;
  const std::vector<QByteArray> fields = fuzz::split_fields(data, size, 2);
  const QString qa = QString::fromUtf8(fields[0]), qb = QString::fromUtf8(fields[1]);
  const std::u32string a = to_u32(qa), b = to_u32(qb);
  const SequenceIndex index(b);

  const long long m = matching_characters(a, index);
  const long long want = reference_matches(a, b);
  FUZZ_CHECK(m == want, fuzz::show(qa) + "\n---\n" + fuzz::show(qb) + "\n" + std::to_string(m) + " vs " +
                            std::to_string(want));
  const double r = sequence_ratio(qa, qb);
  const double total = static_cast<double>(a.size() + b.size());
  FUZZ_CHECK(r == (total == 0 ? 1.0 : 2.0 * static_cast<double>(want) / total), fuzz::show(qa));
  FUZZ_CHECK(r >= 0.0 && r <= 1.0, fuzz::show(qa));
  FUZZ_CHECK(sequence_ratio(a, index) == r, fuzz::show(qa));
  if (!a.empty()) FUZZ_CHECK(sequence_ratio(qa, qa) == 1.0, fuzz::show(qa));
  FUZZ_CHECK(ratio_upper_bound(character_counts(a), static_cast<qsizetype>(a.size()), index) >= r, fuzz::show(qa));

  // Each character's positions are its ascending places in b; popular ones have none.
  for (const auto& [c, count] : index.counts()) {
    const auto [begin, end] = index.positions(c);
    const bool popular = b.size() >= 200 && count > static_cast<int>(b.size()) / 100 + 1;
    FUZZ_CHECK(index.is_popular(c) == popular, fuzz::show(qb));
    FUZZ_CHECK((end - begin) == (popular ? 0 : count), fuzz::show(qb));
    for (const int* p = begin; p != end; ++p) {
      FUZZ_CHECK(b[static_cast<size_t>(*p)] == c, fuzz::show(qb));
      if (p != begin) FUZZ_CHECK(*(p - 1) < *p, fuzz::show(qb));
    }
  }
  return 0;
}
