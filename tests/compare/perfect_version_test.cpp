/*
 * Checks the text that perfect_instruction_text builds from an instruction record, and the
 * cleaning of single lines by clean_instruction_text. The tests make a record in memory, render
 * it, split the result at LF and compare lines by position. They build on a fixed layout: 13 head
 * lines, then what the record's text yields, then the five lines of kClosing. A changed number of
 * head or closing lines therefore shifts the offsets used in several tests.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "common/text.h"
#include "compare/perfect_version.h"
#include "qstring_print.h"

using namespace tesmara;

namespace {

// Path and group are fixed, so the cases differ only in title, project and text. The path is mere
// text here; no such file is read.
Record make_record(const QString& title, const QString& project, const QString& text) {
  Record r;
  r.path = QStringLiteral("/w/Demo/AGENTS.md");
  r.title = title;
  r.project = project;
  r.group = QStringLiteral("Projekt-AGENTS");
  r.text = text;
  return r;
}

// Output lines numbered from 1, as split at LF only.
QStringList out_lines(const QString& text) {
  // A text ending in LF splits into one empty piece after the last LF: "a\nb\n" gives "a", "b" and
  // "". That piece is checked and dropped, so size() is the true line count. The check is an
  // EXPECT because ASSERT needs a function returning void.
  QStringList lines = text.split(u'\n');
  EXPECT_EQ(lines.last(), QString()) << "text must end with one LF";
  lines.removeLast();
  return lines;
}

// The empty first entry is the blank line ahead of the heading. It makes the section five lines
// long, which is the 5 in the offsets below.
const QStringList kClosing = {
    "",
    "## Umgang mit Unklarheiten",
    "- Bei Widerspruechen gegen zentrale Regeln die Widerspruchsansicht nutzen.",
    "- Empfehlungen nur nach ausdruecklicher Bestaetigung ausfuehren.",
    "- Aenderungen an echten Dateien nur mit Sicherung und Rueckgaengig-Moeglichkeit speichern.",
};

}  // namespace

TEST(PerfectVersion, WorkedExampleHeaderBodyAndClosing) {
  const Record r = make_record("AGENTS.md", "Demo",
                               "# Regeln\n\n- Nutze `--root` fuer den Ordner.\n1. Schritt eins\nKurz\n```\nformat\n```\n");
  const QString text = perfect_instruction_text(r);
  ASSERT_TRUE(text.endsWith(QStringLiteral("speichern.\n")));
  // With the check above this pins exactly one LF at the end.
  ASSERT_FALSE(text.endsWith(QStringLiteral("\n\n")));
  const QStringList lines = out_lines(text);
  const QStringList expected = {
      "PERFEKTE CODEX-FASSUNG FUER AGENTS.md",
      "",
      "Quelle: /w/Demo/AGENTS.md",
      "Geltung: projektlokale Anweisung fuer Demo",
      "Bereich: Projekt-AGENTS",
      "Status: Nur GUI-/Web-Vorschau. Die Originaldatei wird dadurch nicht geaendert.",
      "",
      "## So soll Codex diese Datei anwenden",
      "- Behandle diese Datei als projektlokale Anweisung fuer Demo.",
      "- Nutze diese umformulierte Fassung als klare Arbeitsanweisung, nicht als separate neue Quelldatei.",
      "- Wenn Originaltext und Vorschau voneinander abweichen, bleibt der Originaltext bis zu einer "
      "bestaetigten Aenderung massgeblich.",
      "",
      "## Ausfuehrbare Regeln aus der Datei",
      "",                                   // 14
      "### Regeln",                         // 15
      "- Nutze --root fuer den Ordner.",    // 16
      "- Schritt eins",
      "- Kurz",
      "",                                   // 19
      "```",                                // 20
      "format",
      "```",                                // 22
  };
  // 22 expected lines plus 5 closing lines make 27. The blank line in the source text yields no
  // output line; the one before "### Regeln" comes from the heading itself.
  EXPECT_EQ(lines, expected + kClosing);
  EXPECT_EQ(lines.size(), 27);
}

TEST(PerfectVersion, NoRulesLineAndScopes) {
  const QString no_rules = QStringLiteral("- Keine auswertbaren Regelzeilen gefunden; Originaldatei manuell pruefen.");
  // Three ways to have no rule: no text, only whitespace, and emphasis marks that leave nothing
  // once cleaned. The project "Tesmara" selects the root scope, other projects the local one.
  for (const QString& body : {QString(), QStringLiteral("\n  \n\t\n"), QStringLiteral("**\n__\n")}) {
    const QStringList lines = out_lines(perfect_instruction_text(make_record("a.md", "Tesmara", body)));
    ASSERT_EQ(lines.size(), 19) << body.toStdString();
    EXPECT_EQ(lines[3], "Geltung: zentrale Root-Anweisung");
    EXPECT_EQ(lines[8], "- Behandle diese Datei als zentrale Root-Anweisung.");
    // The notice follows the heading without a blank line, so the size is 13 + 1 + 5 = 19 and the
    // closing section starts at index 14.
    EXPECT_EQ(lines[13], no_rules);
    EXPECT_EQ(lines.mid(14), kClosing);
  }
  // A file holding only a code block counts as emitted.
  const QStringList code_only = out_lines(perfect_instruction_text(make_record("a.md", "X", "```\n```\n")));
  EXPECT_FALSE(code_only.contains(no_rules));
  EXPECT_EQ(code_only.mid(13, 3), (QStringList{"", "```", "```"}));
  // An empty project label leaves the scope ending in a blank.
  EXPECT_EQ(out_lines(perfect_instruction_text(make_record("a.md", "", "x")))[3],
            "Geltung: projektlokale Anweisung fuer ");
}

TEST(PerfectVersion, MissingFieldsTakeDefaultsEmptyOnesStayEmpty) {
  // A default-constructed source has no title and gets the fallback word, while an empty title is
  // used as it is. Absent and empty have to stay two different states.
  PerfectSource missing;
  EXPECT_TRUE(perfect_instruction_text(missing).startsWith("PERFEKTE CODEX-FASSUNG FUER Anweisungsdatei\n"));
  EXPECT_TRUE(perfect_instruction_text(make_record("", "Demo", "x")).startsWith("PERFEKTE CODEX-FASSUNG FUER \n"));
}

TEST(PerfectVersion, BodyLines) {
  struct Case {
    const char* body;
    QStringList from_line_14;  // output lines from 14 up to the closing section
  };
  // Headings of level one to six all come out as "###". "#Regeln" still counts as a heading but
  // keeps its mark, and "-Tu das" is no list item without a blank, so it gets a bullet of its own.
  const Case cases[] = {
      {"## Regeln", {"", "### Regeln"}},
      {"#Regeln", {"", "### #Regeln"}},
      {"#", {"", "### #"}},
      {"###### Sechs", {"", "### Sechs"}},
      {"3) Tu das\n* Tu das\n- **Tu** das\nTu `das`", {"- Tu das", "- Tu das", "- Tu das", "- Tu das"}},
      {"-Tu das", {"- -Tu das"}},
      {"   viel \t  Raum\u00a0 hier  ", {"- viel Raum hier"}},
      {"# - Text", {"", "### - Text"}},
      {"- 2. Schritt", {"- Schritt"}},
      // A fence right after an empty output line gets no extra empty line; indentation stays.
      {"# T\n  ```py  \n  x = 1  \n\n  ```\n- nach", {"", "### T", "", "  ```py", "  x = 1", "", "  ```", "- nach"}},
      {"- a\n```\nb", {"- a", "", "```", "b"}},
      {"````\nx\n````", {"", "````", "x", "````"}},
  };
  for (const Case& c : cases) {
    const QStringList lines = out_lines(perfect_instruction_text(make_record("a.md", "Demo", QString::fromUtf8(c.body))));
    // 13 head and 5 closing lines are the least possible output; with fewer, the length passed to
    // mid below would be negative.
    ASSERT_GE(lines.size(), 18) << c.body;
    EXPECT_EQ(lines.mid(13, lines.size() - 13 - 5), c.from_line_14) << c.body;
    EXPECT_EQ(lines.mid(lines.size() - 5), kClosing) << c.body;
  }
}

TEST(PerfectVersion, CleanInstructionText) {
  // A marker counts only with whitespace after it, and a heading has at most six "#". A bullet and
  // a number both go ("* 1. Tu das"), but a bullet behind a heading mark stays. Code marks go in
  // pairs around text: in "``a`b`" the pair around "a" goes and the outer two remain. Of three
  // asterisks two are removed.
  const std::pair<const char*, const char*> cases[] = {
      {"  - Tu das  ", "Tu das"},
      {"* 1. Tu das", "Tu das"},
      {"1.Tu", "1.Tu"},
      {"12)  Tu", "Tu"},
      {"####### sieben", "####### sieben"},
      {"# - Text", "- Text"},
      {"``a`b`", "`ab`"},
      {"`a` und `b`", "a und b"},
      {"***fett***", "*fett*"},
      {"__init__ **x**", "init x"},
      {"-\u2003x", "x"},
      {"\u0663. arabisch", "arabisch"},
      {"", ""},
  };
  for (const auto& [in, want] : cases)
    EXPECT_EQ(clean_instruction_text(QString::fromUtf8(in)), QString::fromUtf8(want)) << in;
}
