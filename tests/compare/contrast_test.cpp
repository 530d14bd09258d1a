/*
 * Checks how the units of an original text are aligned with those of its generated version, and
 * how the resulting rows are judged and counted. A record goes through semantic_contrast_rows,
 * each row gets a status, kind and check, and contrast_metrics sums the rows up into counts and a
 * traffic light. Later tests feed hand-made rows or units straight into these steps, and the last
 * one compares align_units with a plain reference on random texts.
 */
#include <gtest/gtest.h>

#include <random>

#include "compare/contrast.h"
#include "qstring_print.h"

using namespace tesmara;

namespace {

// Title, path, project and group appear in the header lines of the generated version, so changing
// one here changes expected rows below, even for an empty text.
Record demo_record(const QString& text) {
  Record r;
  r.path = QStringLiteral("/w/Demo/AGENTS.md");
  r.title = QStringLiteral("AGENTS.md");
  r.project = QStringLiteral("Demo");
  r.group = QStringLiteral("Projekt-AGENTS");
  r.text = text;
  return r;
}

// Line numbers are strings because a unit may span a range such as "6-8"; they are empty on the
// side that has no unit.
struct RowWant {
  const char* left;
  const char* right;
  const char* status;
  const char* kind;
  const char* check;
  const char* left_line;
  const char* right_line;
};

// The checks are not fatal, so one call reports each field that differs.
void expect_metrics(const ContrastMetrics& m, int original, int covered, int coverage, int left_only,
                    int right_only, int code_rows, int critical, const char* ampel) {
  EXPECT_EQ(m.original, original);
  EXPECT_EQ(m.covered, covered);
  EXPECT_EQ(m.coverage, coverage);
  EXPECT_EQ(m.left_only, left_only);
  EXPECT_EQ(m.right_only, right_only);
  EXPECT_EQ(m.code_rows, code_rows);
  EXPECT_EQ(m.critical, critical);
  EXPECT_EQ(m.ampel, ampel);
}

}  // namespace

TEST(Contrast, WorkedExampleNineteenRows) {
  const auto rows = semantic_contrast_rows(
      demo_record("# Regeln\n\n- Nutze `--root` fuer den Ordner.\n1. Schritt eins\nKurz\n```\nformat\n```\n"));
  const char* Z = "Zusatzregel";
  // Gaps in the right line numbers are blank lines, which are counted but form no unit. "1.
  // Schritt eins" has an equal key, but its "1" is a critical token missing on the right, hence
  // the stricter check. The backticks around --root are not part of the token, so that row passes.
  const RowWant want[] = {
      {"", "PERFEKTE CODEX-FASSUNG FUER AGENTS.md", "right-only", "rule", Z, "", "1"},
      {"", "Quelle: /w/Demo/AGENTS.md", "right-only", "rule", Z, "", "3"},
      {"", "Geltung: projektlokale Anweisung fuer Demo", "right-only", "rule", Z, "", "4"},
      {"", "Bereich: Projekt-AGENTS", "right-only", "rule", Z, "", "5"},
      {"", "Status: Nur GUI-/Web-Vorschau. Die Originaldatei wird dadurch nicht geaendert.", "right-only", "rule", Z, "", "6"},
      {"", "## So soll Codex diese Datei anwenden", "right-only", "heading", Z, "", "8"},
      {"", "- Behandle diese Datei als projektlokale Anweisung fuer Demo.", "right-only", "rule", Z, "", "9"},
      {"", "- Nutze diese umformulierte Fassung als klare Arbeitsanweisung, nicht als separate neue Quelldatei.",
       "right-only", "rule", Z, "", "10"},
      {"", "- Wenn Originaltext und Vorschau voneinander abweichen, bleibt der Originaltext bis zu einer bestaetigten "
           "Aenderung massgeblich.", "right-only", "rule", Z, "", "11"},
      {"", "## Ausfuehrbare Regeln aus der Datei", "right-only", "heading", Z, "", "13"},
      {"# Regeln", "### Regeln", "equal", "heading", "gleichwertig", "1", "15"},
      {"- Nutze `--root` fuer den Ordner.", "- Nutze --root fuer den Ordner.", "equal", "rule", "gleichwertig", "3", "16"},
      {"1. Schritt eins", "- Schritt eins", "equal", "rule", "kritische Details prüfen", "4", "17"},
      {"Kurz", "- Kurz", "equal", "rule", "gleichwertig", "5", "18"},
      {"```\nformat\n```", "```\nformat\n```", "equal", "code", "Format erhalten", "6-8", "20-22"},
      {"", "## Umgang mit Unklarheiten", "right-only", "heading", Z, "", "24"},
      {"", "- Bei Widerspruechen gegen zentrale Regeln die Widerspruchsansicht nutzen.", "right-only", "rule", Z, "", "25"},
      {"", "- Empfehlungen nur nach ausdruecklicher Bestaetigung ausfuehren.", "right-only", "rule", Z, "", "26"},
      {"", "- Aenderungen an echten Dateien nur mit Sicherung und Rueckgaengig-Moeglichkeit speichern.", "right-only",
       "rule", Z, "", "27"},
  };
  // Must be fatal, because the loop below indexes want with the row number.
  ASSERT_EQ(rows.size(), std::size(want));
  for (size_t k = 0; k < rows.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(rows[k].left, QString::fromUtf8(want[k].left));
    EXPECT_EQ(rows[k].right, QString::fromUtf8(want[k].right));
    EXPECT_EQ(rows[k].status, want[k].status);
    EXPECT_EQ(rows[k].kind, want[k].kind);
    EXPECT_EQ(rows[k].check, QString::fromUtf8(want[k].check));
    EXPECT_EQ(rows[k].left_line, want[k].left_line);
    EXPECT_EQ(rows[k].right_line, want[k].right_line);
  }
  // All five originals are covered, yet the single row with a lost critical detail is enough for
  // "rot".
  expect_metrics(contrast_metrics(rows), 5, 5, 100, 0, 14, 1, 1, "rot");
}

TEST(Contrast, EmptyFileAndPlaceholderMetrics) {
  const auto rows = semantic_contrast_rows(demo_record(QString()));
  // The fourteen fixed lines of the generated version plus one bullet saying that no rules were
  // found. That bullet takes index 10, right after the ten opening rows.
  ASSERT_EQ(rows.size(), 15u);
  for (const auto& row : rows) EXPECT_EQ(row.status, "right-only");
  EXPECT_EQ(rows[10].right, "- Keine auswertbaren Regelzeilen gefunden; Originaldatei manuell pruefen.");
  // Without original lines the coverage is set to 100, which avoids dividing by zero, but the
  // light is "gelb".
  expect_metrics(contrast_metrics(rows), 0, 0, 100, 0, 15, 0, 0, "gelb");

  ContrastRow placeholder;
  placeholder.left = QStringLiteral("Keine Datei ausgewaehlt.");
  placeholder.status = QStringLiteral("left-only");
  // The row is counted as lost with coverage 0, and the light is still "gruen": the light does not
  // follow from left_only or coverage alone.
  expect_metrics(contrast_metrics({placeholder}), 1, 0, 0, 1, 0, 0, 0, "gruen");

  // Two empty lists give a single note row instead of no rows, so callers always have something to
  // show.
  const auto none = align_units({}, {});
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].right, "Keine Gegenueberstellung erzeugt.");
  EXPECT_EQ(none[0].kind, "note");
  EXPECT_EQ(none[0].check, "Zusatzregel");
  EXPECT_EQ(none[0].left_line, "");
}

TEST(Contrast, CoverageRoundsHalfToEven) {
  // Exact halves go to the even neighbour: 12.5 becomes 12, 37.5 becomes 38, 62.5 becomes 62 and
  // 0.5 becomes 0. Rounding halves up would give 13, 63 and 1 for the first, third and last of
  // these.
  const std::tuple<int, int, int> cases[] = {{1, 8, 12}, {7, 8, 88}, {3, 8, 38}, {5, 8, 62}, {1, 3, 33},
                                             {2, 3, 67}, {1, 200, 0}, {3, 200, 2}, {0, 4, 0}, {4, 4, 100}};
  for (const auto& [covered, original, want] : cases) {
    std::vector<ContrastRow> rows(static_cast<size_t>(original));
    for (int k = 0; k < original; ++k) {
      // Text on the left makes a row count as original; text on the right as well makes it
      // covered.
      rows[static_cast<size_t>(k)].left = QStringLiteral("x");
      if (k < covered) rows[static_cast<size_t>(k)].right = QStringLiteral("y");
    }
    EXPECT_EQ(contrast_metrics(rows).coverage, want) << covered << "/" << original;
  }
}

TEST(Contrast, RowChecksAndUnmatchedLines) {
  // The order of the tests matters: a missing side outranks the code kind, and the code kind
  // outranks a lost detail, so "1" against "" is still "Format erhalten". Only then do critical
  // tokens count, as with the missing 8080, and last the difference between equal and reworded.
  EXPECT_EQ(row_check("left-only", "code"), "möglicher Bedeutungsverlust");
  EXPECT_EQ(row_check("right-only", "code"), "Zusatzregel");
  EXPECT_EQ(row_check("reworded", "code", "1", ""), "Format erhalten");
  EXPECT_EQ(row_check("equal", "rule", "Port 8080", "Port"), "kritische Details prüfen");
  EXPECT_EQ(row_check("reworded", "rule", "Port 8080", "Der Port 8080!"), "gleichwertig prüfen");
  EXPECT_EQ(row_check("equal", "rule", "a", "b"), "gleichwertig");

  // Lines with empty keys are never matched; their rewrites stand alone as additions.
  const auto rows = semantic_contrast_rows(demo_record("***\n#\n"));
  int left_only = 0;
  for (const auto& row : rows) {
    if (row.status == "left-only") {
      ++left_only;
      EXPECT_TRUE(row.right.isEmpty());
    }
  }
  EXPECT_EQ(left_only, 2);
  bool star = false, hash = false;
  for (const auto& row : rows) {
    // "***" loses one "**" pair when it is rewritten, so a single star remains behind the bullet.
    // The results are collected over all rows because the position does not matter here.
    star |= row.right == "- *" && row.left.isEmpty();
    hash |= row.right == "### #" && row.left.isEmpty();
  }
  EXPECT_TRUE(star);
  EXPECT_TRUE(hash);
  EXPECT_EQ(contrast_metrics(rows).ampel, "rot");

  // A line carrying the code-format key makes its row a code row.
  CompareUnit line;
  line.text = QStringLiteral("Code laut Formatvorlage wie im Original");
  line.key = CODE_FORMAT_KEY;
  line.kind = QStringLiteral("rule");
  line.line = 2;
  // The key overrides the unit's own kind "rule". A missing side is passed as nullptr, and the
  // next check shows that both may be missing.
  EXPECT_EQ(contrast_row(&line, nullptr).kind, "code");
  EXPECT_EQ(contrast_row(nullptr, nullptr).kind, "rule");
}

// The greedy pass: right units passed over become additions just before the match; the scan
// stops at the first score of 0.98 or more; below 0.72 nothing matches.
TEST(Contrast, GreedyAlignment) {
  auto units = [](std::initializer_list<const char*> keys) {
    std::vector<CompareUnit> out;
    int n = 0;
    for (const char* k : keys) {
      CompareUnit u;
      u.text = QString::fromUtf8(k);
      u.key = semantic_key(u.text);
      u.tokens = key_tokens(u.key);
      u.kind = QStringLiteral("rule");
      u.line = u.line_end = ++n;
      out.push_back(u);
    }
    return out;
  };
  const auto left = units({"alpha beta gamma", "delta", "zzzz qqqq", "gamma beta alpha delta"});
  const auto right = units({"intro", "alpha beta gamma delta", "alpha beta gamma", "delta", "gamma beta alpha delta"});
  const auto rows = align_units(left, right);
  // "alpha beta gamma" vs "alpha beta gamma delta": overlap 0.75, ratio 32/38 = 0.842 -> best, no stop;
  // the equal key after it scores 1.0 and wins.
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0].right, "intro");
  // Matching index 2 moves the scan position behind it, so this skipped unit is not offered to
  // later left units, although it shares all their words with "gamma beta alpha delta".
  EXPECT_EQ(rows[1].right, "alpha beta gamma delta");
  EXPECT_EQ(rows[1].left, "");
  EXPECT_EQ(rows[2].left, "alpha beta gamma");
  EXPECT_EQ(rows[2].right, "alpha beta gamma");
  EXPECT_EQ(rows[3].left, "delta");
  EXPECT_EQ(rows[3].right, "delta");
  // A left unit without a match leaves the scan position where it was, so the next left unit can
  // still reach the last right unit.
  EXPECT_EQ(rows[4].left, "zzzz qqqq");
  EXPECT_EQ(rows[4].status, "left-only");
  EXPECT_EQ(rows[5].left, "gamma beta alpha delta");
  EXPECT_EQ(rows[5].right, "gamma beta alpha delta");

  // Among equal scores the earliest right unit wins; a unit at or above 0.98 stops the scan.
  const auto tie = align_units(units({"nutze den ordner"}), units({"den ordner nutze", "nutze den ordner"}));
  ASSERT_EQ(tie.size(), 2u);
  // The token sets are the same, so this unit already scores 1.0 and ends the scan before the
  // identical line is seen. Its key differs, hence "reworded", and the identical line becomes an
  // addition.
  EXPECT_EQ(tie[0].right, "den ordner nutze");
  EXPECT_EQ(tie[0].status, "reworded");
  EXPECT_EQ(tie[1].left, "");
}

// The pruned alignment must give exactly the rows of the plain greedy pass over
// semantic_similarity, whatever the units.
TEST(Contrast, AlignmentEqualsPlainGreedyPass) {
  // The reference computes each score in full and has no shortcuts. Keep it that plain: it defines
  // which results the pruning in align_units must preserve.
  auto plain = [](const std::vector<CompareUnit>& left, const std::vector<CompareUnit>& right) {
    std::vector<ContrastRow> rows;
    size_t next = 0;
    for (const auto& lu : left) {
      long best_index = -1;
      double best = 0.0;
      for (size_t r = next; r < right.size(); ++r) {
        const double s = semantic_similarity(lu, right[r]);
        // The strict comparison keeps the earliest of equal scores, and starting at 0.0 means that
        // a unit scoring 0 is never taken.
        if (s > best) {
          best = s;
          best_index = static_cast<long>(r);
        }
        // Must come after the update of best, so that the unit ending the scan is itself the
        // match.
        if (s >= 0.98) break;
      }
      if (best_index >= 0 && best >= 0.72) {
        // Skipped units are emitted before the match, which keeps the right side in its original
        // order.
        for (size_t r = next; r < static_cast<size_t>(best_index); ++r) rows.push_back(contrast_row(nullptr, &right[r]));
        rows.push_back(contrast_row(&lu, &right[static_cast<size_t>(best_index)]));
        next = static_cast<size_t>(best_index) + 1;
      } else {
        rows.push_back(contrast_row(&lu, nullptr));
      }
    }
    for (size_t r = next; r < right.size(); ++r) rows.push_back(contrast_row(nullptr, &right[r]));
    return rows;
  };
  // The fixed seed makes a failing round repeatable; the round number is printed with the failure.
  std::mt19937 rng(7);
  const char* words[] = {"nutze", "den", "ordner", "immer", "utf-8", "ab", "abc", "abd", "x", "datei", "regel", "***"};
  auto text = [&] {
    QString t;
    // Zero lines and zero words are possible, so empty texts and blank lines occur as well.
    const int lines = static_cast<int>(rng() % 12);
    for (int l = 0; l < lines; ++l) {
      const int n = static_cast<int>(rng() % 5);
      for (int w = 0; w < n; ++w) t += QString::fromUtf8(words[rng() % std::size(words)]) + (rng() % 3 ? " " : "");
      t += "\n";
    }
    return t;
  };
  for (int round = 0; round < 400; ++round) {
    const QString left_text = text();
    QString right_text = text();
    // Rounds with remainder 1 modulo 4 double each "e", those with remainder 3 turn it into "a".
    // The extra line may land inside another line and split it.
    if (round % 2) {  // an edited copy: many near matches, so the full ratio decides often
      right_text = left_text;
      right_text.replace(QStringLiteral("e"), round % 4 == 1 ? QStringLiteral("ee") : QStringLiteral("a"));
      right_text.insert(static_cast<qsizetype>(rng() % static_cast<unsigned>(right_text.size() + 1)), "den ordner\n");
    }
    const auto left = markdown_compare_units(left_text);
    const auto right = markdown_compare_units(right_text);
    const auto got = align_units(left, right);
    auto want = plain(left, right);
    // For two empty lists the reference has no rows, while align_units returns its note row, so
    // that row is taken as the expected result.
    if (want.empty()) want = align_units({}, {});
    ASSERT_EQ(got.size(), want.size()) << round;
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].left, want[k].left) << round;
      EXPECT_EQ(got[k].right, want[k].right) << round;
    }
  }
}
