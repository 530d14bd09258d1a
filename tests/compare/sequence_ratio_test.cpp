#include <gtest/gtest.h>

#include <QFile>

#include "common/text.h"
#include "compare/sequence_ratio.h"

using namespace tesmara;

namespace {

// Reverses the escaping of tools/ratio/make_ratio_table.py.
std::u32string unescape(const QByteArray& s) {
  std::u32string out;
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out.push_back(static_cast<unsigned char>(s[i]));
      continue;
    }
    const char kind = s[++i];
    if (kind == '\\') {
      out.push_back(U'\\');
      continue;
    }
    const int digits = kind == 'u' ? 4 : 8;
    out.push_back(static_cast<char32_t>(s.mid(i + 1, digits).toUInt(nullptr, 16)));
    i += digits;
  }
  return out;
}

}  // namespace

// Every pair of the table computed by Python's difflib must give the very same double.
TEST(SequenceRatio, EqualsDifflibForEveryTabledPair) {
  QFile file(QStringLiteral(TESMARA_FIXTURES_DIR "/compare/ratios.tsv"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  int pairs = 0;
  int long_popular = 0;
  while (!file.atEnd()) {
    QByteArray line = file.readLine();
    if (line.endsWith('\n')) line.chop(1);
    const QList<QByteArray> fields = line.split('\t');
    ASSERT_EQ(fields.size(), 3) << line.constData();
    const std::u32string a = unescape(fields[0]);
    const std::u32string b = unescape(fields[1]);
    bool ok = false;
    const double expected = fields[2].toDouble(&ok);
    ASSERT_TRUE(ok);
    const SequenceIndex index(b);
    EXPECT_EQ(sequence_ratio(a, index), expected) << "line " << pairs + 1 << ": " << line.constData();
    // The shared-character bound used to skip hopeless pairs never lies below the ratio.
    EXPECT_GE(ratio_upper_bound(character_counts(a), static_cast<qsizetype>(a.size()), index), expected);
    if (b.size() >= 200) ++long_popular;
    ++pairs;
  }
  EXPECT_GE(pairs, 300);
  EXPECT_GE(long_popular, 50);
}

TEST(SequenceRatio, PopularCharactersOfLongSecondStrings) {
  // 250 characters: more than 3 occurrences make a character popular.
  std::u32string b(246, U'x');
  for (int k = 0; k < 246; ++k) b[static_cast<size_t>(k)] = U'A' + static_cast<char32_t>(k % 26) + (k >= 26 ? 0x100 : 0);
  b += U"eeee";
  const SequenceIndex index(b);
  EXPECT_TRUE(index.is_popular(U'e'));
  EXPECT_FALSE(index.is_popular(U'A'));
  // Below 200 characters nothing is popular.
  EXPECT_FALSE(SequenceIndex(std::u32string(199, U'e')).is_popular(U'e'));
  // Only popular characters: the empty block at the start still grows over equal characters.
  EXPECT_EQ(sequence_ratio(std::u32string(250, U'a'), std::u32string(250, U'a')), 1.0);
  EXPECT_EQ(sequence_ratio(QStringLiteral("ab").repeated(150), QStringLiteral("ba").repeated(150)), 0.0);
  // The popular rule looks at the second string only.
  EXPECT_EQ(sequence_ratio(QStringLiteral("a").repeated(199), QStringLiteral("a").repeated(250)), 2.0 * 199 / 449);
}

TEST(SequenceRatio, CountsCodePointsNotUtf16Units) {
  EXPECT_DOUBLE_EQ(sequence_ratio(QString::fromUtf8("\U0001F600x"), QStringLiteral("x")), 2.0 / 3);
  EXPECT_EQ(sequence_ratio(QString(), QString()), 1.0);
  EXPECT_EQ(sequence_ratio(QStringLiteral("abc"), QStringLiteral("abd")), 4.0 / 6);
}
