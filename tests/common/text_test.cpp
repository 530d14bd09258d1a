#include <gtest/gtest.h>

#include "common/text.h"

using namespace tesmara;

TEST(Text, SplitLinesAtEverySeparator) {
  const QStringList lines = split_lines(QStringLiteral("a\r\nb\rc\nd\x0b" "e\x0c" "f\x1cg\x1dh\x1ei\u0085j\u2028k\u2029l\n"));
  EXPECT_EQ(lines, (QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}));
  EXPECT_TRUE(split_lines(QString()).isEmpty());
  EXPECT_EQ(split_lines(QStringLiteral("\n\n")), (QStringList{"", ""}));
}
