// The side-by-side tab: cell texts, filter, search and count, metrics line, jumps through the
// rows, the jump into the editor and the review box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "common/text_io.h"
#include "qstring_print.h"
#include "view_test_host.h"

namespace tesmara {
namespace {

using test::ViewTestHost;

ContrastRow make_row(QString left, QString right, QString status, QString kind = QStringLiteral("rule"),
                     QString check = {}, QString left_line = {}, QString right_line = {}) {
  ContrastRow r;
  r.left = std::move(left);
  r.right = std::move(right);
  r.status = std::move(status);
  r.kind = std::move(kind);
  r.check = std::move(check);
  r.left_line = std::move(left_line);
  r.right_line = std::move(right_line);
  return r;
}

QString bg_of(const QLabel* label) { return label->palette().color(QPalette::Window).name(); }

// Clicks a cell of the grid with the first mouse button, as the user does.
void click_cell(SideBySideView& v, int row, int column) {
  const QRect cell = v.table()->cell_rect(row, column);
  ASSERT_FALSE(cell.isEmpty());
  QTest::mouseClick(v.table()->viewport(), Qt::LeftButton, {}, cell.center());
}

// Moves the mouse over a cell and returns the cursor the grid shows there.
Qt::CursorShape cursor_over(SideBySideView& v, int row, int column) {
  const QPoint at = v.table()->cell_rect(row, column).center();
  QMouseEvent move(QEvent::MouseMove, at, v.table()->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(v.table()->viewport(), &move);
  return v.table()->viewport()->cursor().shape();
}

// Picks a value in a drop-down as the user does.
void pick(QComboBox* box, const QString& text) {
  const int index = box->findText(text);
  ASSERT_GE(index, 0) << text.toStdString();
  box->setCurrentIndex(index);
  emit box->activated(index);
}

TEST(SideBySideLogic, CellText) {
  struct Case {
    ContrastRow row;
    const char* side;
    QString expected;
  };
  const std::vector<Case> cases{
      {make_row("- Nutze `--root` fuer den Ordner.", "- Nutze --root fuer den Ordner.", "equal", "rule",
                "gleichwertig", "3", "16"),
       "right", "Zeile 16 | gleichwertig\n- Nutze --root fuer den Ordner."},
      {make_row("Kurz", "- Kurz", "equal", "rule", "gleichwertig", "3", "16"), "left", "Zeile 3\nKurz"},
      {make_row("", "PERFEKTE CODEX-FASSUNG FUER AGENTS.md", "right-only", "rule", "Zusatzregel", "", "1"), "right",
       "Zeile 1 | Zusatzregel\nPERFEKTE CODEX-FASSUNG FUER AGENTS.md"},
      {make_row("", "x", "right-only", "rule", "Zusatzregel", "", "1"), "left", ""},
      // A left-only row's check is never shown: its right cell is empty.
      {make_row("weg", "", "left-only", "rule", QStringLiteral("möglicher Bedeutungsverlust"), "4"), "right", ""},
      {placeholder_contrast_row(QStringLiteral("Keine Datei ausgewaehlt.")), "left", "Keine Datei ausgewaehlt."},
      {make_row("", "rechts", "right-only", "rule", "Zusatzregel"), "right", "Zusatzregel\nrechts"},
  };
  for (const Case& c : cases) EXPECT_EQ(_cell_text(c.row, QString::fromLatin1(c.side)), c.expected) << c.expected.toStdString();
}

TEST(SideBySideLogic, FilterKeepsTheRowsOfItsValue) {
  const std::vector<ContrastRow> rows{
      make_row("a", "a", "equal", "rule", "gleichwertig"),
      make_row("b", "bb", "reworded", "rule", "gleichwertig prüfen"),
      make_row("c", "", "left-only", "rule", QStringLiteral("möglicher Bedeutungsverlust")),
      make_row("", "d", "right-only", "rule", "Zusatzregel"),
      make_row("```", "```", "equal", "code", "Format erhalten"),
      make_row("1. e", "- e", "equal", "rule", QStringLiteral("kritische Details prüfen")),
  };
  const std::vector<std::pair<QString, std::vector<int>>> expected{
      {"all", {0, 1, 2, 3, 4, 5}}, {"reworded", {1}}, {"left-only", {2}},
      {"right-only", {3}},         {"code", {4}},     {"gaps", {2, 5}},
  };
  for (const auto& [filter, kept] : expected) {
    std::vector<int> got;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
      if (_contrast_filter_match(rows[static_cast<size_t>(i)], filter)) got.push_back(i);
    EXPECT_EQ(got, kept) << filter.toStdString();
  }
}

TEST(SideBySideLogic, SearchAndCount) {
  const std::vector<ContrastRow> rows{
      make_row("Nutze Zeilen", "- Nutze Zeilen", "equal", "rule", "gleichwertig", "1", "15"),
      make_row("alter Teil", "", "left-only", "rule", QStringLiteral("möglicher Bedeutungsverlust"), "2"),
      make_row("", "Neu", "right-only", "rule", "Zusatzregel", "", "16"),
      make_row("ende abc", "xyz anfang", "reworded", "rule", QStringLiteral("gleichwertig prüfen"), "3", "17"),
  };
  struct Case {
    QString filter, search;
    std::vector<QString> lefts;  // left texts of the shown rows
    QString count;
  };
  const std::vector<Case> cases{
      {"all", "", {"Nutze Zeilen", "alter Teil", "", "ende abc"}, "4/4 Eintraege"},
      {"right-only", "", {""}, "1/4 Eintraege"},
      // Through the status, in any case, blanks around ignored.
      {"all", "  LEFT-ONLY ", {"alter Teil"}, "1/4 Treffer"},
      // "Zeile" of the cell prefix is not part of the row; "Zeilen" of the text is.
      {"all", "zeile", {"Nutze Zeilen"}, "1/4 Treffer"},
      // Across two joined fields (left and right).
      {"all", "abc xyz", {"ende abc"}, "1/4 Treffer"},
      // Through a line span and a check.
      {"all", "17", {"ende abc"}, "1/4 Treffer"},
      {"all", "zusatzregel", {""}, "1/4 Treffer"},
      {"all", "nichts davon", {"Keine passenden Eintraege gefunden."}, "0/4 Treffer"},
      {"right-only", "nutze", {"Keine passenden Eintraege gefunden."}, "0/1 Treffer"},
      {"code", "", {"Keine passenden Eintraege gefunden."}, "0/4 Eintraege"},
  };
  for (const Case& c : cases) {
    const ContrastSelection s = select_contrast_rows(rows, c.filter, c.search);
    std::vector<QString> lefts;
    for (const ContrastRow& r : s.rows) lefts.push_back(r.left);
    EXPECT_EQ(lefts, c.lefts) << c.filter.toStdString() << " / " << c.search.toStdString();
    EXPECT_EQ(s.count_text, c.count) << c.filter.toStdString() << " / " << c.search.toStdString();
  }
}

TEST(SideBySideLogic, WrapWidthJumpIndexAndEditorLine) {
  EXPECT_EQ(contrast_wrap_width(1), 180);
  EXPECT_EQ(contrast_wrap_width(408), 180);
  EXPECT_EQ(contrast_wrap_width(501), 226);
  EXPECT_EQ(contrast_wrap_width(1048), 500);

  // Five rows: Shift+F3 first shows the fourth row, then F3 the fifth and the first.
  int i = next_jump_index(-1, -1, 5);
  EXPECT_EQ(i, 3);
  i = next_jump_index(i, 1, 5);
  EXPECT_EQ(i, 4);
  EXPECT_EQ(next_jump_index(i, 1, 5), 0);
  EXPECT_EQ(next_jump_index(-1, 1, 5), 0);
  EXPECT_EQ(next_jump_index(-1, -1, 1), 0);
  EXPECT_EQ(next_jump_index(-1, -1, 2), 0);
  EXPECT_EQ(next_jump_index(-1, 1, 0), -1);

  const std::vector<std::pair<QString, std::optional<int>>> spans{
      {"12", 12}, {"6-8", 6}, {"", std::nullopt}, {"abc", std::nullopt}, {"-3", std::nullopt}, {"x-3", std::nullopt}};
  for (const auto& [span, line] : spans) EXPECT_EQ(editor_line_of_span(span), line) << span.toStdString();
}

TEST(SideBySideLogic, MetricsLineAndColours) {
  ContrastMetrics m;
  m.original = 5;
  m.covered = 5;
  m.coverage = 100;
  m.right_only = 14;
  m.code_rows = 1;
  m.critical = 1;
  m.ampel = QStringLiteral("rot");
  EXPECT_EQ(contrast_metrics_text(m, QStringLiteral("geprüft")),
            QStringLiteral("Ampel: rot | Review: geprüft | Original abgedeckt: 100% | Original-Eintraege: 5 | "
                           "kritisch: 1 | Zusaetze rechts: 14 | Code/Formate: 1 | Scroll: gemeinsame Zeilen"));
  EXPECT_EQ(ampel_colors("gruen").background, "#dff0d8");
  EXPECT_EQ(ampel_colors("gruen").foreground, "#1b5e20");
  EXPECT_EQ(ampel_colors("gelb").background, "#fff4c2");
  EXPECT_EQ(ampel_colors("rot").foreground, "#7a1f1f");
  EXPECT_EQ(ampel_colors("").background, "#ffffff");
  EXPECT_EQ(_contrast_bg("right-only"), "#e7eef8");
  EXPECT_EQ(_contrast_bg("note"), "#ffffff");
}

// A cell of megabytes shows its start and how much the editor holds beyond it; the row keeps
// its whole text for the search and the jump.
TEST(SideBySideLogic, HugeCellsAreShortenedForDisplayOnly) {
  QString code = QStringLiteral("```text\n");
  for (int i = 0; code.size() < 3 * MAX_CELL_CHARS; ++i) code += QStringLiteral("zeile %1 = wert(%1)\n").arg(i);
  code += QStringLiteral("ende-des-blocks\n```");
  ContrastTableModel model(QStringLiteral("… %1 weitere Zeichen"));
  model.set_rows({make_row(code, code, "equal", "code", "Format erhalten", "3-9000", "20-9017"),
                  make_row("kurz", QString(), "left-only", "rule", {}, "1")});
  const QString full = model.cell_text(0, 0);
  EXPECT_TRUE(full.endsWith(QStringLiteral("ende-des-blocks\n```")));
  const QString shown = model.display_text(0, 0);
  EXPECT_LT(shown.size(), MAX_CELL_CHARS + 100);
  EXPECT_TRUE(shown.startsWith(QStringLiteral("Zeile 3-9000") + QChar::LineSeparator + QStringLiteral("```text")));
  EXPECT_FALSE(shown.contains(QLatin1Char('\n')));
  // Cut at a line end, and the note names what was left out.
  const qsizetype note_at = shown.lastIndexOf(QChar::LineSeparator);
  QString kept = shown.left(note_at);
  kept.replace(QChar::LineSeparator, QLatin1Char('\n'));
  EXPECT_TRUE(full.startsWith(kept + QLatin1Char('\n')));
  EXPECT_EQ(shown.mid(note_at + 1), QStringLiteral("… %1 weitere Zeichen").arg(full.size() - kept.size()));
  // Short cells stay whole.
  EXPECT_EQ(model.display_text(1, 0), QStringLiteral("Zeile 1") + QChar::LineSeparator + QStringLiteral("kurz"));
  EXPECT_EQ(model.background(1, 1).name(), "#f8f8f8");
  // The search looks through the whole text, also past the cut.
  EXPECT_EQ(select_contrast_rows(model.rows(), "all", "ende-des-blocks").count_text, "1/2 Treffer");

  // A cut never splits a surrogate pair.
  QString emoji;
  while (emoji.size() < MAX_CELL_CHARS + 10) emoji += QString::fromUtf8("\xF0\x9F\x98\x80");
  model.set_rows({make_row(emoji, emoji, "equal")});
  const QString cut = model.display_text(0, 0);
  const qsizetype end = cut.indexOf(QChar::LineSeparator);
  ASSERT_GT(end, 0);
  EXPECT_FALSE(cut.at(end - 1).isHighSurrogate());

  // A word longer than the line (a long path) breaks inside the word; every line fits.
  QTextLayout layout(QStringLiteral("E:\\codex\\csv\\ausgabe\\tabellen\\monatsberichte\\zusammenfassung\\endgueltig.csv"),
                     QApplication::font());
  ContrastCellDelegate::lay_out(layout, 80);
  EXPECT_GT(layout.lineCount(), 2);
  for (int l = 0; l < layout.lineCount(); ++l) EXPECT_LE(layout.lineAt(l).naturalTextWidth(), 80.5);
}

// ---- The tab ----

TEST(SideBySideView, WithoutRecordShowsThePlaceholderRow) {
  ViewTestHost host;
  SideBySideView& v = host.side;
  // Nothing renders before the user types or filters.
  EXPECT_TRUE(v.shown_rows().empty());
  EXPECT_EQ(v.count_text(), "");
  ASSERT_EQ(host.tab_titles.back(), QStringLiteral("Gegenüberstellen"));

  v.search_entry()->setText(QStringLiteral("xyz"));  // renders: the placeholder row does not contain it
  EXPECT_EQ(v.count_text(), "0/1 Treffer");
  ASSERT_EQ(v.shown_rows().size(), 1u);
  EXPECT_EQ(v.cell_text(0, 0), "Keine passenden Eintraege gefunden.");

  v._clear_contrast_search();
  EXPECT_EQ(v.search_entry()->text(), "");
  EXPECT_EQ(v.count_text(), "1/1 Eintraege");
  ASSERT_EQ(v.shown_rows().size(), 1u);
  EXPECT_EQ(v.cell_text(0, 0), "Keine Datei ausgewaehlt.");
  EXPECT_EQ(v.cell_background(0, 0).name(), "#f2efe4");
  EXPECT_EQ(v.cell_text(0, 1), "");
  EXPECT_EQ(v.cell_background(0, 1).name(), "#f8f8f8");
  EXPECT_EQ(v.metrics_text(),
            QStringLiteral("Ampel: gruen | Review: ungeprüft | Original abgedeckt: 0% | Original-Eintraege: 1 | "
                           "kritisch: 0 | Zusaetze rechts: 0 | Code/Formate: 0 | Scroll: gemeinsame Zeilen"));
  EXPECT_EQ(v.metrics_label()->text(), v.metrics_text());
  EXPECT_EQ(bg_of(v.metrics_label()), "#dff0d8");
  EXPECT_EQ(v.metrics_label()->palette().color(QPalette::WindowText).name(), "#1b5e20");
  EXPECT_EQ(v.count_label()->text(), "1/1 Eintraege");

  pick(v.filter_box(), QStringLiteral("code"));
  EXPECT_EQ(host.view_state().contrast_filter, "code");
  EXPECT_EQ(v.count_text(), "0/1 Eintraege");
  EXPECT_EQ(v.cell_text(0, 0), "Keine passenden Eintraege gefunden.");

  // Without a record the review box stores nothing.
  emit v.review_box()->activated(1);
  EXPECT_FALSE(QFile::exists(host.root_state().review_status_file));
}

TEST(SideBySideView, RowsOfARecordAndTheSearch) {
  ViewTestHost host;
  host.records().reserve(4);
  Record& r = host.add_file(QStringLiteral("AGENTS.md"), QStringLiteral("# Regeln\n- Eins\n"));
  host.window()->show();
  host.select_visible_tab(host.side.page());
  host.load_record(r);
  SideBySideView& v = host.side;

  const std::vector<ContrastRow> rows = semantic_contrast_rows(r);
  ASSERT_EQ(v.shown_rows().size(), rows.size());
  ASSERT_EQ(v.table()->model()->rowCount(), static_cast<int>(rows.size()));
  EXPECT_EQ(v.count_text(), QStringLiteral("%1/%1 Eintraege").arg(rows.size()));
  const QString metrics = contrast_metrics_text(contrast_metrics(rows), QStringLiteral("ungeprüft"));
  EXPECT_EQ(v.metrics_text(), metrics);

  // The first row is the right-only title line of the perfect version.
  EXPECT_EQ(v.cell_text(0, 0), "");
  EXPECT_EQ(v.cell_background(0, 0).name(), "#f8f8f8");
  EXPECT_EQ(v.cell_text(0, 1), "Zeile 1 | Zusatzregel\nPERFEKTE CODEX-FASSUNG FUER AGENTS.md");
  EXPECT_EQ(v.cell_background(0, 1).name(), "#e7eef8");
  // The empty left cell is still a jump target, but not clickable.
  QCoreApplication::processEvents();
  EXPECT_NE(cursor_over(v, 0, 0), Qt::PointingHandCursor);
  QWidget* shown_tab = host.notebook()->currentWidget();
  click_cell(v, 0, 0);
  EXPECT_EQ(host.notebook()->currentWidget(), shown_tab);

  v.search_entry()->setText(QStringLiteral("  EINS "));
  EXPECT_EQ(v.count_text(), QStringLiteral("1/%1 Treffer").arg(rows.size()));
  v.search_entry()->setText(QStringLiteral("kein treffer"));
  EXPECT_EQ(v.count_text(), QStringLiteral("0/%1 Treffer").arg(rows.size()));
  EXPECT_EQ(v.cell_text(0, 0), "Keine passenden Eintraege gefunden.");
  EXPECT_EQ(v.metrics_text(), metrics);  // still all rows of the file
}

TEST(SideBySideView, JumpsStepThroughTheDisplayedRows) {
  ViewTestHost host;
  host.records().reserve(4);
  Record& r = host.add_file(QStringLiteral("AGENTS.md"),
                            QStringLiteral("- alpha eins\n- alpha zwei\n- alpha drei\n- alpha vier\n- alpha fuenf\n"));
  host.window()->resize(900, 260);
  host.window()->show();
  host.select_visible_tab(host.side.page());
  host.load_record(r);
  SideBySideView& v = host.side;

  host.side.jump_contrast_match(1);
  EXPECT_EQ(v.contrast_jump_index(), 0);
  v.search_entry()->setText(QStringLiteral("alpha"));  // a render resets the jump position
  ASSERT_EQ(v.shown_rows().size(), 5u);
  EXPECT_EQ(v.contrast_jump_index(), -1);
  EXPECT_EQ(v.table()->marked_row(), -1);

  QScrollBar* bar = v.table()->verticalScrollBar();
  QCoreApplication::processEvents();
  ASSERT_GT(bar->maximum(), 0);  // the rows do not fit, so a jump scrolls
  const auto expected_scroll = [&](int index) { return std::min(v.table()->row_top(index), bar->maximum()); };
  ASSERT_GT(v.table()->row_top(3), 0);
  v.jump_contrast_match(-1);
  EXPECT_EQ(v.contrast_jump_index(), 3);
  EXPECT_EQ(bar->value(), expected_scroll(3));
  EXPECT_EQ(v.table()->marked_row(), 3);
  v.jump_contrast_match(1);
  EXPECT_EQ(v.contrast_jump_index(), 4);
  EXPECT_EQ(bar->value(), expected_scroll(4));
  EXPECT_EQ(v.table()->marked_row(), 4);
  v.jump_contrast_match(1);
  EXPECT_EQ(v.contrast_jump_index(), 0);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(v.table()->marked_row(), 0);
  // A render removes the mark.
  QTest::keyClick(v.search_entry(), Qt::Key_Space);  // "alpha " as the user types it
  EXPECT_EQ(v.table()->marked_row(), -1);
}

TEST(SideBySideView, ClickOnACodeRowJumpsIntoTheEditor) {
  ViewTestHost host;
  host.records().reserve(4);
  Record& r = host.add_file(QStringLiteral("AGENTS.md"),
                            QStringLiteral("# Regeln\n- Eins\n1. Schritt\nKurz\n\n```bash\necho hi\n```\n"));
  host.window()->show();
  host.select_visible_tab(host.side.page());
  host.load_record(r);
  SideBySideView& v = host.side;

  pick(v.filter_box(), QStringLiteral("code"));
  ASSERT_EQ(v.shown_rows().size(), 1u);
  EXPECT_TRUE(v.cell_text(0, 0).startsWith(QStringLiteral("Zeile 6-8\n```bash")));
  QCoreApplication::processEvents();
  EXPECT_EQ(cursor_over(v, 0, 0), Qt::PointingHandCursor);
  EXPECT_NE(cursor_over(v, 0, 1), Qt::PointingHandCursor);
  // The right cell does not jump; the left one does.
  click_cell(v, 0, 1);
  EXPECT_NE(host.notebook()->currentWidget(), host.editor());

  click_cell(v, 0, 0);
  EXPECT_EQ(host.notebook()->currentWidget(), host.editor());
  EXPECT_EQ(host.status(), QStringLiteral("Zu Originalzeile 6-8 gesprungen."));
  const auto selections = host.editor()->extraSelections();
  ASSERT_EQ(selections.size(), 1);
  EXPECT_EQ(selections[0].cursor.selectedText(), "```bash");
  EXPECT_EQ(selections[0].format.background().color().name(), "#fff08a");
  EXPECT_EQ(host.editor()->textCursor().blockNumber(), 5);

  // A second jump moves the one highlight.
  v.jump_to_editor_line(QStringLiteral("2"));
  ASSERT_EQ(host.editor()->extraSelections().size(), 1);
  EXPECT_EQ(host.editor()->extraSelections()[0].cursor.selectedText(), "- Eins");
  // A span that does not start with a number is ignored.
  host.set_status(QStringLiteral("vorher"));
  v.jump_to_editor_line(QStringLiteral("x"));
  EXPECT_EQ(host.status(), "vorher");
}

TEST(SideBySideView, WrapWidthFollowsTheCanvas) {
  ViewTestHost host;
  host.records().reserve(4);
  Record& r = host.add_file(QStringLiteral("AGENTS.md"), QStringLiteral("- Eins\n"));
  host.load_record(r);  // not shown yet: the canvas has no size
  EXPECT_EQ(host.side.wrap_width(), 180);

  host.window()->resize(1100, 600);
  host.window()->show();
  host.select_visible_tab(host.side.page());
  QCoreApplication::processEvents();
  const int width = host.side.table()->viewport()->width();
  ASSERT_GT(width, 500);
  EXPECT_EQ(host.side.wrap_width(), (width - 48) / 2);
  // The two columns share the width equally.
  EXPECT_EQ(host.side.table()->columnWidth(0), width / 2);
  EXPECT_EQ(host.side.table()->columnWidth(0) + host.side.table()->columnWidth(1), width);
  // Narrower than two wrap widths of 180, each column keeps its minimum and the rest is cut off.
  host.window()->resize(420, 600);
  QCoreApplication::processEvents();
  ASSERT_LT(host.side.table()->viewport()->width(), 2 * (180 + 16));
  EXPECT_EQ(host.side.wrap_width(), 180);
  EXPECT_EQ(host.side.table()->columnWidth(0), 180 + 16);
}

TEST(SideBySideView, ReviewBoxStoresTheStatus) {
  ViewTestHost host;
  host.records().reserve(4);
  Record& r = host.add_file(QStringLiteral("AGENTS.md"), QStringLiteral("- Eins\n"));
  host.load_record(r);
  SideBySideView& v = host.side;
  EXPECT_EQ(v.review_box()->currentText(), QStringLiteral("ungeprüft"));

  emit v.review_box()->activated(1);
  EXPECT_EQ(host.status(), QStringLiteral("Review-Status gespeichert: geprüft"));
  EXPECT_TRUE(v.metrics_text().contains(QStringLiteral("Review: geprüft |")));
  EXPECT_EQ(v.review_box()->currentText(), QStringLiteral("geprüft"));
  const QString stored = read_text(host.root_state().review_status_file);
  EXPECT_TRUE(stored.contains(QStringLiteral("\"reviewed\""))) << stored.toStdString();

  // After a switch to English the box shows the English text of the stored status.
  host.set_lang(QStringLiteral("en"));
  host.load_record(host.records()[0]);
  EXPECT_EQ(host.side.review_box()->currentText(), QStringLiteral("reviewed"));
  EXPECT_EQ(host.side.review_box()->itemText(3), QStringLiteral("rejected"));
}

TEST(SideBySideView, FailedReviewSaveKeepsBoxAndFile) {
  ViewTestHost host;
  host.records().reserve(4);
  Record& r = host.add_file(QStringLiteral("AGENTS.md"), QStringLiteral("- Eins\n"));
  // A regular file where the correction folder must be created.
  QDir().mkpath(QFileInfo(host.root_state().correction_dir).path());
  QFile blocker(host.root_state().correction_dir);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  host.load_record(r);
  SideBySideView& v = host.side;
  host.set_status(QStringLiteral("vorher"));

  emit v.review_box()->activated(2);
  const auto errors = host.dialogs_.of_kind(QStringLiteral("error"));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].title, QStringLiteral("Review-Status"));
  EXPECT_FALSE(errors[0].text.isEmpty());
  EXPECT_EQ(v.review_box()->currentText(), QStringLiteral("ungeprüft"));
  EXPECT_EQ(host.status(), "vorher");
  EXPECT_TRUE(v.metrics_text().contains(QStringLiteral("Review: ungeprüft |")));
}

}  // namespace
}  // namespace tesmara
