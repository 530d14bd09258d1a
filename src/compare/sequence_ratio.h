#pragma once
// Ratcliff/Obershelp sequence ratio over code points, with the popular-character rule for long
// second strings: the same value as Python's difflib.SequenceMatcher(None, a, b).ratio().
#include <QString>
#include <string>
#include <vector>

namespace tesmara {

// The second string prepared once: its code points and, per character, the ascending list of
// its positions (popular characters of a string of 200 or more code points have none).
class SequenceIndex {
 public:
  explicit SequenceIndex(std::u32string b);

  const std::u32string& text() const { return b_; }
  // Positions of `c` in the index, or an empty range.
  std::pair<const int*, const int*> positions(char32_t c) const;
  bool is_popular(char32_t c) const;
  // How often each character occurs in b, popular ones included, sorted by character.
  const std::vector<std::pair<char32_t, int>>& counts() const { return counts_; }

 private:
  struct Entry {
    char32_t c;
    int begin;  // into positions_
    int end;
    bool popular;
  };
  const Entry* find(char32_t c) const;

  std::u32string b_;
  std::vector<int> positions_;
  std::vector<Entry> entries_;  // sorted by character
  std::vector<int> ascii_;      // entry index for code points below 128, or -1
  std::vector<std::pair<char32_t, int>> counts_;
};

// Character counts of a text, sorted by character.
std::vector<std::pair<char32_t, int>> character_counts(const std::u32string& text);
// An upper bound of the ratio from the characters both texts share, counted with multiplicity
// (2 * shared / total); never below the ratio itself.
double ratio_upper_bound(const std::vector<std::pair<char32_t, int>>& a, qsizetype a_length,
                         const SequenceIndex& b);

// Total size M of the matching blocks of a against the indexed b.
long long matching_characters(const std::u32string& a, const SequenceIndex& b);

// 2 * M / (len(a) + len(b)) in double precision; 1.0 when both are empty.
double sequence_ratio(const std::u32string& a, const SequenceIndex& b);
double sequence_ratio(const std::u32string& a, const std::u32string& b);
double sequence_ratio(const QString& a, const QString& b);

}  // namespace tesmara
