/*
 * Checks how Markdown lines become comparable units and how two units are scored. A text is cut
 * into units, each with a normalized key and the tokens of that key; similarity and status work on
 * these, while critical tokens are taken from the raw line. The early tests use tables of single
 * lines, and the later ones cut whole texts and check kinds, keys and line numbers.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "compare/compare_units.h"
#include "qstring_print.h"

using namespace tesmara;

namespace {

// Uses the key as given, without semantic_key, and derives the tokens from it so that both agree.
// Text, kind and line numbers keep their defaults, which is enough for scoring.
CompareUnit unit_with_key(const QString& key) {
  CompareUnit u;
  u.key = key;
  u.tokens = key_tokens(key);
  return u;
}

}  // namespace

TEST(CompareUnits, SemanticKeys) {
  // Link text and link target both stay in the key. Entities are decoded once: "&AMP;lt;" becomes
  // "&lt;", whose punctuation then drops out and leaves "lt". A line naming code, Formatvorlage
  // and original is replaced as a whole by one fixed key.
  const std::pair<const char*, const char*> cases[] = {
      {"[Doku](docs/start.md) &amp; `code`", "doku docs/start.md code"},
      {"**Fett** __ganz klar__ local_state", "fett ganz klar local state"},
      {"# - foo", "foo"},
      {"- foo", "foo"},
      {"1) foo", "foo"},
      {"  * foo", "foo"},
      {"- 1. foo", "foo"},        // heading, bullet, number: in that order
      {"1. - foo", "- foo"},      // a bullet after the number stays a hyphen
      {"####### x", "x"},         // seven hashes are no marker, the hashes drop out anyway
      {"---", "---"},
      {"***", ""},
      {"___", ""},
      {"|", ""},
      {"#", ""},
      {"\U0001F600\U0001F680", ""},
      {"Größe &uuml;ber 5% @home +1", "größe über 5% @home +1"},
      {"Café, naïve | x\u00a0y", "caf na ve x y"},
      {"ſ ı \u212A", "k"},        // only ASCII a-z count; the Kelvin sign lower-cases to k
      {"Siehe ORIGINAL-Code der Formatvorlage", "code-format-block"},
      {"&AMP;lt; E:\\Pfad", "lt e:\\pfad"},
  };
  for (const auto& [in, want] : cases)
    EXPECT_EQ(semantic_key(QString::fromUtf8(in)), QString::fromUtf8(want)) << in;
}

TEST(CompareUnits, SemanticTokens) {
  EXPECT_EQ(semantic_tokens(QStringLiteral("**Fett** __ganz klar__ local_state klar")),
            (TokenSet{"fett", "ganz", "klar", "local", "state"}));
  // Words of one or two characters are dropped. The rest is listed in code point order, which puts
  // "äöü" after "zzz".
  EXPECT_EQ(semantic_tokens(QStringLiteral("zzz ab cd äöü x aaa")), (TokenSet{"aaa", "zzz", "äöü"}));
  EXPECT_TRUE(semantic_tokens(QStringLiteral("***")).empty());
  EXPECT_EQ(semantic_tokens(QStringLiteral("code formatvorlage original")), (TokenSet{"code-format-block"}));
}

TEST(CompareUnits, CriticalTokens) {
  using S = std::set<QString>;
  // The patterns work independently and their matches are united, so one path yields both itself
  // and its file name. A list number counts as a detail too, and a hyphen inside a word can start
  // an option, as "-anweisung" shows.
  const std::pair<const char*, S> cases[] = {
      {"Nutze `--root` und %APPDATA%", {"--root", "%appdata%"}},
      {"Root-Anweisung", {"-anweisung"}},
      {"Siehe AGENTS.md.", {"agents.md"}},
      {"E:\\codex\\AGENTS.md", {"e:\\codex\\agents.md", "agents.md"}},
      {"Version 3.11, Port 8080", {"3.11", "8080"}},
      {"1. Schritt", {"1"}},
      {"foo.md.bak", {"foo.md"}},
      {"x.xlsx", {"x.xlsx"}},
      {"(siehe https://example.org/a).", {"https://example.org/a"}},
      {"HTTP://X.ORG", {"http://x.org"}},
      {"Pfad C:\\a b", {"c:\\a"}},
      {"---x", {"--x"}},
      {"abc123 x2", {}},           // digits inside a word have no word boundary
      {"v²3 ½", {"3"}},            // "²" is no word character, so a boundary lies before 3
      {"\u0663\u0664 arabisch", {"\u0663\u0664"}},
      {"README.MD und Config.Json", {"readme.md", "config.json"}},
      {"ſ.md", {"ſ.md"}},         // ſ is a word character ...
      {"x.ſpec \u212A:\\x httpſ://y.org -ſ", {}},  // ... but never an ASCII letter of a pattern
      {"Setup.exe_", {}},
      {"%a b%", {}},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(critical_tokens(QString::fromUtf8(in)), want) << in;
}

TEST(CompareUnits, SimilarityExamples) {
  // The two keys share no token, so the character ratio decides: the common "ab" gives 2 * 2 / (3
  // + 3).
  EXPECT_DOUBLE_EQ(semantic_similarity(unit_with_key("abc"), unit_with_key("abd")), 4.0 / 6);
  // The word order differs but the token sets are the same, so the token overlap lifts the score
  // to 1.0.
  EXPECT_EQ(semantic_similarity(unit_with_key("nutze den ordner"), unit_with_key("den ordner nutze")), 1.0);
  // Empty keys score 0 even against each other, so lines made only of markers are not paired up.
  EXPECT_EQ(semantic_similarity(unit_with_key(""), unit_with_key("")), 0.0);
  EXPECT_EQ(semantic_similarity(unit_with_key("abc"), unit_with_key("")), 0.0);
  // Equal keys give 1.0 whatever the tokens.
  CompareUnit odd = unit_with_key("same key");
  odd.tokens = {"other"};
  EXPECT_EQ(semantic_similarity(odd, unit_with_key("same key")), 1.0);
  // A line with the code-format key equals every code block.
  const auto units = markdown_compare_units(QStringLiteral("Code nach Formatvorlage im Original\n```\nx\n```\n"));
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(semantic_similarity(units[0], units[1]), 1.0);
}

TEST(CompareUnits, StatusAndLineSpan) {
  EXPECT_EQ(semantic_status("", "x"), "right-only");
  // The left side is tested first, so two empty texts count as right-only.
  EXPECT_EQ(semantic_status("", ""), "right-only");
  EXPECT_EQ(semantic_status("x", ""), "left-only");
  EXPECT_EQ(semantic_status("1. Schritt eins", "- Schritt eins"), "equal");
  EXPECT_EQ(semantic_status("Tu das", "Tu dies"), "reworded");

  CompareUnit u;
  EXPECT_EQ(line_span(nullptr), "");
  EXPECT_EQ(line_span(&u), "");
  u.line = 12;
  EXPECT_EQ(line_span(&u), "12");
  u.line_end = 12;
  EXPECT_EQ(line_span(&u), "12");
  u.line_end = 18;
  EXPECT_EQ(line_span(&u), "12-18");
  // An end before the start is ignored; a range is printed only when line_end is greater than
  // line.
  u.line_end = 3;
  EXPECT_EQ(line_span(&u), "12");
}

TEST(CompareUnits, CuttingText) {
  QString text = "# Titel\n\n  - eingerückt  \n";
  for (int n = 4; n <= 11; ++n) text += n == 4 ? "```py\n" : n == 11 ? "```\n" : QStringLiteral("code %1  \n").arg(n);
  text += "***\n|\n";
  const auto units = markdown_compare_units(text);
  ASSERT_EQ(units.size(), 5u);
  EXPECT_EQ(units[0].kind, "heading");
  EXPECT_EQ(units[0].key, "titel");
  // Indentation is kept in the text and only trailing white space is removed.
  EXPECT_EQ(units[1].text, "  - eingerückt");
  EXPECT_EQ(units[1].kind, "rule");
  EXPECT_EQ(units[1].line, 3);
  EXPECT_EQ(units[2].kind, "code");
  EXPECT_EQ(units[2].key, CODE_FORMAT_KEY);
  // These two tokens are fixed and not read from the block: "format" occurs nowhere in its lines.
  EXPECT_EQ(units[2].tokens, (TokenSet{"code", "format"}));
  EXPECT_EQ(line_span(&units[2]), "4-11");
  EXPECT_TRUE(units[2].text.startsWith("```py\ncode 5\n"));
  EXPECT_TRUE(units[2].text.endsWith("code 10\n```"));
  // A line without a key still forms a unit, so it is not lost from the comparison.
  EXPECT_EQ(units[3].key, "");
  EXPECT_TRUE(units[3].tokens.empty());
  EXPECT_EQ(units[4].text, "|");

  // A block opened on line 30 of a 41-line text and never closed.
  QStringList open;
  for (int n = 0; n < 41; ++n) open << QString();
  open[29] = QStringLiteral("  ```");
  open[35] = QStringLiteral("inside");
  // The last entry needs text: if it were empty, the joined text would end in a break and have
  // only 40 lines.
  open[40] = QStringLiteral("last");
  const auto tail = markdown_compare_units(open.join(u'\n'));
  ASSERT_EQ(tail.size(), 1u);
  EXPECT_EQ(line_span(&tail[0]), "30-41");
  // The opening fence was indented by two spaces, which the unit's text no longer has.
  EXPECT_TRUE(tail[0].text.startsWith("```"));

  EXPECT_TRUE(markdown_compare_units(" \n\t\n\u2028").empty());
  // Lines split at every separator, numbered across them.
  const auto ff = markdown_compare_units("a\fb\u2028c");
  ASSERT_EQ(ff.size(), 3u);
  EXPECT_EQ(ff[2].line, 3);
}
