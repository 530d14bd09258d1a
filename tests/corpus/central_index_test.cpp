#include <gtest/gtest.h>

#include "corpus/central_index.h"

using namespace tesmara;

TEST(NormalizeLine, Table) {
  struct Case {
    QString line;
    QString expected;
  };
  const std::vector<Case> cases = {
      {QStringLiteral("## 1. Regeln für `AGENTS.md` &amp; Co!"), QStringLiteral("regeln für agents.md  co")},
      {QStringLiteral("- **Immer** UTF-8 verwenden (keine BOM)"), QStringLiteral("immer utf-8 verwenden keine bom")},
      {QStringLiteral("* 2026-06-05: Stand der Dinge"), QStringLiteral("stand der dinge")},
      {QStringLiteral("&#228;nderung &auml;&szlig; &lt;b&gt;fett&lt;/b&gt;"), QStringLiteral("änderung äß bfett/b")},
      {QStringLiteral("Pfad: E:\\codex\\projekt → prüfen!"), QStringLiteral("pfad: e:\\codex\\projekt  prüfen")},
      // Backtick spans: an empty pair is no span, spans do not overlap.
      {QStringLiteral("a ``b` c `d`"), QStringLiteral("a b c d")},
      // Runs of any white space become one blank; kept punctuation and scripts survive.
      {QStringLiteral("x\u00a0\u3000\ty_1 50% @me a/b-c ²½Ⅻ жар"), QStringLiteral("x y_1 50% @me a/b-c ²½ⅻ жар")},
      // Combining marks are removed, precomposed letters stay.
      {QStringLiteral("e\u0301a é"), QStringLiteral("ea é")},
      // Full lower-casing, also outside the BMP (Deseret capital long I).
      {QStringLiteral("İSTANBUL \U00010400"), QStringLiteral("istanbul \U00010428")},
      // Only the leading marker run goes, later digits and hyphens stay.
      {QStringLiteral("### 12.3 - : Version 2-3"), QStringLiteral("version 2-3")},
      {QStringLiteral("   "), QString()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(normalize_line(c.line), c.expected) << c.line.toStdString();
  }
}

TEST(NormalizeLine, LowerCasingMatchesFullLowerCaseOfTheText) {
  // Normalising a text and normalising its full lower case must agree for every character.
  for (char32_t c = 1; c < 0x20000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const QString text = QStringLiteral("Wort ") + QString::fromUcs4(&c, 1) + QStringLiteral("X Ende");
    ASSERT_EQ(normalize_line(text), normalize_line(text.toLower())) << std::hex << uint32_t(c);
  }
}

namespace {

QStringList numbered(const QString& text) {
  QStringList out;
  for (const auto& m : meaningful_lines(text)) out << QStringLiteral("%1:%2").arg(m.number).arg(m.text);
  return out;
}

}  // namespace

TEST(MeaningfulLines, SelectsHeadingsBulletsAndLongLines) {
  const QString text = QStringLiteral(
      "# Regeln\n"                                            // 1 heading, too short
      "- Kurz\n"                                              // 2 bullet, too short
      "## Globale Arbeitsregeln\n"                            // 3
      "   - Immer UTF-8 ohne BOM schreiben.   \n"            // 4 stripped
      "*nicht als Aufzählung gemeint, weil kein Leerzeichen\n"  // 5 rule-like by length
      "**fett** kurz und knapp\n"                             // 6 no bullet, short
      "+ plus item that is long enough to count as rule\n"    // 7 by length only
      "+ short plus item\n"                                   // 8
      "Stand: 2026-06-05 und noch ein bisschen mehr Text\n"   // 9 excluded
      "AUSGEWERTET WURDEN alle Dateien im Ordner heute\n"     // 10 excluded
      "- Stand: 2026-06-05 ausgewertet\n"                     // 11 bullet
      "\n"                                                    // 12
      "-\tTabulator nach dem Bindestrich zählt\n");           // 13
  EXPECT_EQ(numbered(text),
            (QStringList{"3:## Globale Arbeitsregeln", "4:- Immer UTF-8 ohne BOM schreiben.",
                         "5:*nicht als Aufzählung gemeint, weil kein Leerzeichen",
                         "7:+ plus item that is long enough to count as rule",
                         "11:- Stand: 2026-06-05 ausgewertet",
                         "13:-\tTabulator nach dem Bindestrich zählt"}));
  const auto lines = meaningful_lines(QStringLiteral("- Immer UTF-8 ohne BOM schreiben."));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].normalized, QStringLiteral("immer utf-8 ohne bom schreiben."));
}

TEST(MeaningfulLines, RuleLengthCountsCodePoints) {
  // 31 code points made of 62 UTF-16 units is still too short to be rule-like.
  QString astral;
  for (int i = 0; i < 31; ++i) astral += QStringLiteral("\U0001D400");
  EXPECT_TRUE(meaningful_lines(astral).empty());
  EXPECT_EQ(meaningful_lines(astral + QStringLiteral("\U0001D400")).size(), 1u);
}

TEST(MeaningfulLines, FencesHideTheirContent) {
  const QString text = QStringLiteral(
      "- erste Regel mit genug Zeichen\n"        // 1
      "```powershell\n"                          // 2 fence with info string
      "- im Codeblock, wird nicht gezählt\n"     // 3
      "```\n"                                    // 4
      "~~~\n"                                    // 5 tildes are no fence
      "- zweite Regel mit genug Zeichen\n"       // 6
      "  ``` offen bis zum Ende\n"               // 7 unclosed fence
      "- dritte Regel, schon versteckt\n");      // 8
  EXPECT_EQ(numbered(text),
            (QStringList{"1:- erste Regel mit genug Zeichen", "6:- zweite Regel mit genug Zeichen"}));
}

TEST(MeaningfulLines, NumbersCountEverySeparator) {
  const QString text = QStringLiteral("a\fb\u2028- eine Regel mit genug Zeichen\r\n");
  EXPECT_EQ(numbered(text), (QStringList{"3:- eine Regel mit genug Zeichen"}));
}

TEST(CompareLines, MarksLinesFoundInTheCentralIndex) {
  CentralIndex index;
  add_to_central_index(QStringLiteral("# Globale Arbeitsregeln\n- Immer UTF-8 ohne BOM schreiben.\n"
                                      "```\n- Regel im Codeblock der Zentrale\n```\n"),
                       index);
  EXPECT_EQ(index.size(), 2);
  const auto lines = _compare_lines(QStringLiteral("## Globale Arbeitsregeln\n"
                                                   "* **Immer** UTF-8 ohne BOM schreiben!\n"
                                                   "- Immer UTF-8 ohne BOM schreiben.\n"
                                                   "- Regel im Codeblock der Zentrale\n"),
                                    index);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(lines[0].same);   // heading level does not matter
  EXPECT_FALSE(lines[1].same);  // "!" goes, the central "." stays
  EXPECT_TRUE(lines[2].same);
  EXPECT_FALSE(lines[3].same);  // code blocks feed nothing
  EXPECT_EQ(lines[1].number, 2);
  EXPECT_EQ(lines[1].text, QStringLiteral("* **Immer** UTF-8 ohne BOM schreiben!"));
}
