/*
 * Checks the shared text helpers against literal tables: line splitting, character classes,
 * trimming, lower-casing, code point handling and slugs. Inputs are mostly UTF-16 literals that q
 * turns into QString, and the tables then compare one helper's result with the expected value per
 * row. The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "common/qt_print.h"
#include "common/text.h"

using namespace tesmara;

namespace {
QString q(const char16_t* s) { return QStringView(s).toString(); }
}  // namespace

TEST(Text, SplitLinesAtEverySeparator) {
  // Splitting the literal after \x0b and \x0c is required: a hex escape takes all hex digits that
  // follow, so "\x0be" would be one escape. Twelve letters with twelve breaks give twelve lines,
  // with CR LF counted as one break.
  const QStringList lines = split_lines(q(u"a\r\nb\rc\nd\x0b" u"e\x0c" u"f\x1cg\x1dh\x1ei\u0085j\u2028k\u2029l\n"));
  EXPECT_EQ(lines, (QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}));

  struct Case {
    const char16_t* text;
    QStringList lines;
  };
  const Case cases[] = {
      {u"", {}},
      {u"a", {"a"}},
      {u"a\n", {"a"}},              // a final break adds no empty line
      {u"\n\n", {"", ""}},
      {u"\r\n", {""}},
      {u"a\r\r\nb", {"a", "", "b"}},  // lone CR, then CR LF
      {u"a\n\nb\n", {"a", "", "b"}},
      {u"a\u2029", {"a"}},
      {u"a\x1f" u"b\u200b" u"c", {q(u"a\x1f" u"b\u200b" u"c")}},  // US and ZWSP do not split
  };
  for (const Case& c : cases) EXPECT_EQ(split_lines(q(c.text)), c.lines) << q(c.text).toStdString();
}

TEST(Text, UnicodeClasses) {
  for (char32_t c : {0x09u, 0x0Au, 0x0Bu, 0x0Cu, 0x0Du, 0x20u, 0x85u, 0xA0u, 0x1680u, 0x2000u,
                     0x200Au, 0x2028u, 0x2029u, 0x202Fu, 0x205Fu, 0x3000u})
    EXPECT_TRUE(is_space(c)) << std::hex << static_cast<unsigned>(c);
  // U+001C to U+001E end a line in split_lines but are not white space here, so the two sets must
  // stay separate.
  for (char32_t c : {0x1Cu, 0x1Du, 0x1Eu, 0x1Fu, 0x200Bu, 0x180Eu, 0xFEFFu, 0x61u, 0x5Fu})
    EXPECT_FALSE(is_space(c)) << std::hex << static_cast<unsigned>(c);

  struct Class {
    char32_t c;
    bool alnum;
    bool word;
  };
  // Letters and decimal digits belong to both classes. Other numerals (², ½, Ⅻ) are alphanumeric
  // only, the underscore is a word character only, and a combining mark is neither.
  const Class classes[] = {
      {U'a', true, true},     {U'Z', true, true},      {U'ä', true, true},
      {U'5', true, true},     {U'٣', true, true},      {U'中', true, true},
      {0x1D7CE, true, true},  // mathematical bold digit zero (Nd, outside the BMP)
      {U'²', true, false},    {U'½', true, false},     {U'Ⅻ', true, false},
      {U'_', false, true},    {U' ', false, false},    {U'-', false, false},
      {0x0301, false, false}, {U'!', false, false},    {U'€', false, false},
  };
  for (const Class& k : classes) {
    EXPECT_EQ(is_alnum(k.c), k.alnum) << std::hex << static_cast<unsigned>(k.c);
    EXPECT_EQ(is_word_char(k.c), k.word) << std::hex << static_cast<unsigned>(k.c);
  }
}

TEST(Text, StripAndLower) {
  EXPECT_EQ(strip(q(u"\u3000 a b\u00a0\n\u2029")), QStringLiteral("a b"));
  EXPECT_EQ(strip(q(u"\x1f" u"a\x1f")), q(u"\x1f" u"a\x1f"));  // separators, not white space
  EXPECT_EQ(strip(QStringLiteral(" \t ")), QString());
  EXPECT_EQ(lstrip(QStringLiteral("  a  ")), QStringLiteral("a  "));
  EXPECT_EQ(rstrip(QStringLiteral("  a  ")), QStringLiteral("  a"));

  struct Case {
    const char16_t* in;
    const char16_t* out;
  };
  // Lower-casing can change the length, as U+0130 becomes two units, so offsets into the input do
  // not hold for the output.
  const Case cases[] = {
      {u"ÄÖÜ ẞ", u"äöü ß"},
      {u"İ", u"i\u0307"},           // full mapping, two code points
      {u"\u212A", u"k"},            // Kelvin sign
      {u"ΑΣ ΣΑ", u"ασ σα"},         // no final-sigma rule
      {u"\U00010400", u"\U00010428"},  // outside the BMP
  };
  for (const Case& c : cases) EXPECT_EQ(lower(q(c.in)), q(c.out));
}

TEST(Text, CodePoints) {
  // Four code points in five UTF-16 units, because U+1F600 needs a surrogate pair; size() would
  // give 5.
  const QString s = q(u"a\U0001F600b\uFFFF");
  EXPECT_EQ(code_point_count(s), 4);
  EXPECT_EQ(left_code_points(s, 2), q(u"a\U0001F600"));
  EXPECT_EQ(left_code_points(s, 10), s);
  EXPECT_EQ(to_u32(s), (std::u32string{U'a', 0x1F600, U'b', 0xFFFF}));
  EXPECT_EQ(from_u32(to_u32(s)), s);

  // Code point order puts U+FFFF before U+10000, unlike UTF-16 unit order.
  EXPECT_TRUE(code_point_less(q(u"\uFFFF"), q(u"\U00010000")));
  // U+10000 is stored as a pair starting with 0xD800, which is below 0xFFFF, so comparing units
  // would reverse this result.
  EXPECT_FALSE(code_point_less(q(u"\U00010000"), q(u"\uFFFF")));
  EXPECT_TRUE(code_point_less(QStringLiteral("B"), QStringLiteral("a")));
  EXPECT_TRUE(code_point_less(QStringLiteral("a"), QStringLiteral("ab")));
  // Equal strings must give false, otherwise the function could not serve as a strict ordering for
  // sorting.
  EXPECT_FALSE(code_point_less(QStringLiteral("a"), QStringLiteral("a")));
  // The hyphen (0x2D) sorts before the slash (0x2F), so paths are not ordered folder by folder.
  EXPECT_TRUE(code_point_less(QStringLiteral("alpha-b/x"), QStringLiteral("alpha/x")));
}

TEST(Text, Slugify) {
  struct Case {
    const char16_t* value;
    int limit;
    const char* slug;
  };
  // The fallback "eintrag" is chosen after the cut, which is why "abc" with limit 0 gets it. A cut
  // can also leave fewer characters than the limit: "widerspruch-" fills 12 and is stripped to 11.
  const Case cases[] = {
      {u"Hallo Welt!", 80, "hallo-welt"},
      {u"Regeln für Änderungen", 80, "regeln-f-r-nderungen"},  // ä, ü are separators
      {u"Straße", 80, "stra-e"},
      {u"İstanbul \u212Aelvin", 80, "i-stanbul-kelvin"},  // lower-casing comes first
      {u"a\U0001F600b", 80, "a-b"},
      {u"--Ä Ö Ü--", 80, "eintrag"},
      {u"", 80, "eintrag"},
      {u"abc", 0, "eintrag"},
      {u"Perfekte Version: Website-Anweisung für Projekt Alpha (Entwurf) zwei", 60,
       "perfekte-version-website-anweisung-f-r-projekt-alpha-entwurf"},
      {u"Review-Notiz: AGENTS.md widerspricht APP-BAUEN.md bei Release-Tags", 46,
       "review-notiz-agents-md-widerspricht-app-bauen"},  // cut at a hyphen, stripped again
      {u"Ein sehr langer Titel für eine Korrektur, die nie endet", 32,
       "ein-sehr-langer-titel-f-r-eine-k"},
      {u"Widerspruch zwischen", 12, "widerspruch"},
  };
  for (const Case& c : cases) EXPECT_EQ(slugify(q(c.value), c.limit), QString::fromUtf8(c.slug)) << c.slug;
  EXPECT_EQ(slugify(QString(100, u'x') + QStringLiteral(" y")), QString(80, u'x'));  // default 80
}
