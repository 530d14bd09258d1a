// The memory proposals tab: display orders, header clicks and drags, wrap widths, selection,
// detail text, acceptance through the button, language switch; the proposal instruction tab.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include "corrections/views_test_host.h"
#include "proposals/proposal_catalogue.h"

namespace tesmara::test {
namespace {

QString s(const char* utf8) { return QString::fromUtf8(utf8); }

// The frames are listed from top to bottom and the first half of a pair is the catalogue index, so
// the result reads as the entries in display order.
std::vector<int> shown_order(const ProposalsView& view) {
  std::vector<int> out;
  for (const auto& [index, frame] : view.proposal_row_frames()) out.push_back(index);
  return out;
}

TEST(ProposalsViewLogic, DisplayOrders) {
  struct Case {
    const char* lang;
    const char* key;
    std::vector<int> ascending;
    std::vector<int> descending;
  };
  // Sorting goes by the text shown, so German and English differ. The German titles run
  // Arbeitsweise, Exportpflichten, Logo, Sitzungsabschluss, Webseiten, Windows, which is 0, 3, 4,
  // 5, 2, 1. Entries 0 and 5 both target AGENTS.md and stand as 0, 5 in both directions: a
  // descending sort must keep ties in catalogue order, while plainly reversing the ascending list
  // would give 5, 0. An unknown key sorts like title.
  const std::vector<Case> cases{
      {"de", "title", {0, 3, 4, 5, 2, 1}, {1, 2, 5, 4, 3, 0}},
      {"de", "area", {0, 1, 5, 3, 4, 2}, {2, 4, 3, 5, 1, 0}},
      {"en", "title", {3, 5, 4, 2, 1, 0}, {0, 1, 2, 4, 5, 3}},
      {"en", "area", {1, 5, 3, 0, 4, 2}, {2, 4, 0, 3, 5, 1}},
      {"de", "target", {0, 5, 4, 1, 3, 2}, {2, 3, 1, 4, 0, 5}},
      {"en", "target", {0, 5, 4, 1, 3, 2}, {2, 3, 1, 4, 0, 5}},
      {"en", "unknown", {3, 5, 4, 2, 1, 0}, {0, 1, 2, 4, 5, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + " " + c.key);
    EXPECT_EQ(proposal_sorted_indices(QString::fromLatin1(c.lang), QString::fromLatin1(c.key), false), c.ascending);
    EXPECT_EQ(proposal_sorted_indices(QString::fromLatin1(c.lang), QString::fromLatin1(c.key), true), c.descending);
  }
  EXPECT_EQ(proposal_next_sort(QStringLiteral("title"), false, QStringLiteral("title")),
            std::make_pair(QStringLiteral("title"), true));
  EXPECT_EQ(proposal_next_sort(QStringLiteral("title"), true, QStringLiteral("area")),
            std::make_pair(QStringLiteral("area"), false));
}

TEST(ProposalsViewLogic, DragWeightsGridWeightsAndWrapWidths) {
  const ProposalWeights start{2.0, 1.0, 1.0};
  struct Case {
    int column;
    int delta;
    ProposalWeights weights;
    std::array<int, 3> grid;
  };
  // A drag moves weight between a column and its right neighbour and keeps the sum of the pair.
  // The values fit 140 pixels per unit of weight: 70 pixels turn 2.0 and 1.0 into 2.5 and 0.5.
  // They also fit a floor of 0.45 applied before the pair is scaled back to its sum: 140 pixels
  // give 3.0 and 0.45, and scaling by 3.0 / 3.45 gives 2.6087 and 0.3913.
  const std::vector<Case> cases{
      {0, 70, {2.5, 0.5, 1.0}, {250, 50, 100}},
      {0, 140, {2.6087, 0.3913, 1.0}, {260, 39, 100}},
      {0, -280, {0.3913, 2.6087, 1.0}, {39, 260, 100}},
      {1, -70, {2.0, 0.5, 1.5}, {200, 50, 150}},
      {1, 1000, {2.0, 1.8953, 0.1047}, {200, 189, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.column << " " << c.delta);
    const auto w = proposal_drag_weights(start, c.column, c.delta);
    ASSERT_TRUE(w.has_value());
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR((*w)[i], c.weights[i], 1e-4);
    // Grid stretches are whole numbers. Weights are multiplied by 100 and cut off, not rounded:
    // 2.6087 becomes 260, where rounding would give 261.
    EXPECT_EQ(proposal_grid_weights(*w), c.grid);
  }
  // The last header cannot be dragged; movements under 3 pixels are no drag.
  EXPECT_FALSE(proposal_drag_weights(start, 2, 200));
  EXPECT_FALSE(proposal_drag_weights(start, 0, 2));
  EXPECT_FALSE(proposal_drag_weights(start, 0, -2));
  EXPECT_TRUE(proposal_drag_weights(start, 0, 3));
  // A column with stretch 0 gets no share of the spare width beside stretched columns, so tiny and
  // zero weights are raised to 1.
  EXPECT_EQ(proposal_grid_weights({0.001, 0.0, 1.0}), (std::array<int, 3>{1, 1, 100}));

  // The numbers fit 32 pixels taken off the table, the rest split by weight, 18 taken off each
  // column and a floor of 70. At 500 that is 468 split into 234, 117 and 117, less 18 each: 216,
  // 99, 99. At 300 the narrow columns would get 67 - 18 = 49 and are raised to 70.
  EXPECT_EQ(proposal_wrap_widths(start, 500), (std::array<int, 3>{216, 99, 99}));
  EXPECT_EQ(proposal_wrap_widths(start, 300), (std::array<int, 3>{116, 70, 70}));
  EXPECT_EQ(proposal_wrap_widths({0.0, 0.0, 0.0}, 500), (std::array<int, 3>{70, 70, 70}));
}

class ProposalsViewTest : public ::testing::Test {
 protected:
  // The files have to be there before a test calls host.start(). Their fixed content lets the undo
  // test compare exact bytes at the end.
  void SetUp() override {
    for (const char* name : {"AGENTS.md", "APP-BAUEN.md", "WEBSEITE-BAUEN.md"})
      host.put(QString::fromLatin1(name), QByteArray("# ") + name + "\n\nText.\n");
  }
  ProposalsView& view() { return *host.proposals; }
  QLabel* header(int c) { return view().header_labels()[static_cast<size_t>(c)]; }
  // Presses the header of `column`, moves the pointer by `dx` with the button held, releases.
  void drag_header(int column, int dx) {
    QLabel* h = header(column);
    const QPoint at(10, 5);
    // Press, move and release are sent as separate events, because the view tells a drag from a
    // click by the distance between them. The release names the left button as the one that
    // changed and reports no button as still held.
    send_mouse(h, QEvent::MouseButtonPress, at);
    send_mouse(h, QEvent::MouseMove, at + QPoint(dx, 0));
    send_mouse(h, QEvent::MouseButtonRelease, at + QPoint(dx, 0), Qt::LeftButton, Qt::NoButton);
  }
  // The cell label of the row that shows catalogue entry `index`.
  QLabel* cell_of(int index, int column) {
    // Cells are found by the catalogue index stored on the label, not by row number, so a lookup
    // works in whatever order the table is sorted. Look a cell up again after a redraw instead of
    // keeping the pointer, as the labels may have been replaced.
    for (const auto& [label, c] : view().proposal_cell_labels())
      if (c == column && label->property("tesmara_proposal_index").toInt() == index) return label;
    return nullptr;
  }

  ViewsTestHost host;
};

TEST_F(ProposalsViewTest, StartShowsTheRowsAndSelectsTheFirstEntry) {
  host.start();
  EXPECT_EQ(shown_order(view()), (std::vector<int>{0, 3, 4, 5, 2, 1}));
  ASSERT_EQ(view().proposal_cell_labels().size(), 18u);
  EXPECT_EQ(cell_of(3, 0)->text(), s("Exportpflichten abgestuft anwenden"));
  EXPECT_EQ(cell_of(3, 1)->text(), s("Datenexport"));
  EXPECT_EQ(cell_of(3, 2)->text(), s("APP-BAUEN.md / WEBSEITE-BAUEN.md"));
  EXPECT_EQ(view().proposal_status_var(), s("Ausgewählt: Arbeitsweise für E:\\codex-Projekte"));
  EXPECT_EQ(background(cell_of(0, 1)), QStringLiteral("#d6d3ce"));
  EXPECT_EQ(background(cell_of(1, 1)), QStringLiteral("#ffffff"));
  EXPECT_TRUE(view().accept_button()->isEnabled());
  EXPECT_TRUE(view().detail_text()->isReadOnly());
}

TEST_F(ProposalsViewTest, HeaderClicksSortAndFlip) {
  host.start();
  // The clicks run from the right column to the left. The table opens with title ascending, so a
  // click on header 0 at this point would flip it to descending; coming from another column, as
  // further down, the same click gives ascending.
  QTest::mouseClick(header(2), Qt::LeftButton);
  EXPECT_EQ(shown_order(view()), (std::vector<int>{0, 5, 4, 1, 3, 2}));
  QTest::mouseClick(header(2), Qt::LeftButton);
  EXPECT_EQ(shown_order(view()), (std::vector<int>{2, 3, 1, 4, 0, 5}));
  QTest::mouseClick(header(1), Qt::LeftButton);
  EXPECT_EQ(shown_order(view()), (std::vector<int>{0, 1, 5, 3, 4, 2}));
  QTest::mouseClick(header(1), Qt::LeftButton);
  EXPECT_EQ(shown_order(view()), (std::vector<int>{2, 4, 3, 5, 1, 0}));
  QTest::mouseClick(header(0), Qt::LeftButton);
  EXPECT_EQ(shown_order(view()), (std::vector<int>{0, 3, 4, 5, 2, 1}));
  QTest::mouseClick(header(0), Qt::LeftButton);
  EXPECT_EQ(shown_order(view()), (std::vector<int>{1, 2, 5, 4, 3, 0}));
  // Sorting keeps the selected entry.
  EXPECT_EQ(host.view_state().selected_proposal, 0);
  EXPECT_EQ(background(cell_of(0, 0)), QStringLiteral("#d6d3ce"));
}

TEST_F(ProposalsViewTest, DraggingAHeaderResizesInsteadOfSorting) {
  host.start();
  drag_header(0, 70);
  const ProposalWeights w = host.view_state().proposal_column_weights;
  EXPECT_NEAR(w[0], 2.5, 1e-9);
  EXPECT_NEAR(w[1], 0.5, 1e-9);
  EXPECT_NEAR(w[2], 1.0, 1e-9);
  EXPECT_EQ(shown_order(view()), (std::vector<int>{0, 3, 4, 5, 2, 1}));  // not sorted
  EXPECT_FALSE(view().drag_in_progress());
  // Every row and the header take the new weights.
  for (const auto& [index, frame] : view().proposal_row_frames()) {
    // Each row has a grid of its own, so the columns line up across rows only while the rows get
    // the same stretches.
    auto* grid = qobject_cast<QGridLayout*>(frame->layout());
    EXPECT_EQ(grid->columnStretch(0), 250);
    EXPECT_EQ(grid->columnStretch(1), 50);
  }
  // The page has to be the visible tab before widths are read, since a hidden page may not have
  // been laid out yet.
  host.select_visible_tab(view().page());
  const int left = cell_of(0, 0)->width();
  const int middle = cell_of(0, 1)->width();
  // The stretches stand at 250 to 50. The check asks for more than three times the width, not
  // exactly five, because margins and text widths also shape the result.
  EXPECT_GT(left, 3 * middle);

  // A 2-pixel movement is a click: it sorts and changes no width.
  drag_header(1, 2);
  EXPECT_EQ(shown_order(view()), (std::vector<int>{0, 1, 5, 3, 4, 2}));
  EXPECT_NEAR(host.view_state().proposal_column_weights[1], 0.5, 1e-9);
  // The last header cannot be dragged and always sorts.
  drag_header(2, 120);
  EXPECT_EQ(shown_order(view()), (std::vector<int>{0, 5, 4, 1, 3, 2}));
  EXPECT_NEAR(host.view_state().proposal_column_weights[2], 1.0, 1e-9);
}

TEST_F(ProposalsViewTest, WrapWidthsFollowTheTableWidth) {
  host.start();
  // The width is passed in directly, so the result does not depend on the size the window happens
  // to get. The figures are those of proposal_wrap_widths for the starting weights 2, 1, 1.
  view()._resize_proposal_table(500);
  EXPECT_EQ(view().wrap_widths(), (std::array<int, 3>{216, 99, 99}));
  EXPECT_EQ(cell_of(2, 0)->property("tesmara_wrap_width").toInt(), 216);
  view()._resize_proposal_table(300);
  EXPECT_EQ(view().wrap_widths(), (std::array<int, 3>{116, 70, 70}));
  // Without a width the canvas's own width counts, at least 240.
  view()._resize_proposal_table();
  EXPECT_EQ(view().wrap_widths(),
            proposal_wrap_widths({2.0, 1.0, 1.0}, std::max(240, view().canvas()->viewport()->width())));
}

TEST_F(ProposalsViewTest, SelectingAnEntryShowsItsDetail) {
  host.start();
  QTest::mouseClick(cell_of(2, 1), Qt::LeftButton);
  EXPECT_EQ(host.view_state().selected_proposal, 2);
  EXPECT_EQ(background(cell_of(2, 0)), QStringLiteral("#d6d3ce"));
  EXPECT_EQ(background(cell_of(0, 0)), QStringLiteral("#ffffff"));
  EXPECT_EQ(view().proposal_status_var(), s("Ausgewählt: Webseiten, Berichte und Tabellen"));
  const MemoryProposal& e = MEMORY_PROPOSAL_SETS[2];
  const QString expected = e.title_de + s("\nStatus: Entwurf aus Erinnerungen. Nicht verbindlich, bis ausdrücklich "
                                          "angenommen.\nBereich: ") +
                           e.area_de + s("\nEmpfohlene Ziel-Datei: WEBSEITE-BAUEN.md\nQuelle/Herkunft: ") + e.source_de +
                           s("\n\nWarum\n") + e.why_de + s("\n\nVorgeschlagene Anweisung\n") + e.rule_de +
                           s("\n\nRisiko, falls falsch übernommen\n") + e.risk_de + s("\n");
  EXPECT_EQ(view().detail_text()->toPlainText(), expected);

  // Styles: the title line, a meta line, the warning heading.
  QTextDocument* doc = view().detail_text()->document();
  const QTextBlock title = doc->firstBlock();
  QTextCursor c(title);
  // charFormat describes the character before the cursor, so the cursor steps over the first
  // letter before the format is read.
  c.movePosition(QTextCursor::NextCharacter);
  EXPECT_EQ(c.charFormat().font().pointSize(), 15);
  EXPECT_TRUE(c.charFormat().font().bold());
  EXPECT_EQ(c.charFormat().foreground().color().name(), QStringLiteral("#003c74"));
  EXPECT_EQ(title.blockFormat().topMargin(), 4);
  EXPECT_EQ(title.blockFormat().bottomMargin(), 8);
  QTextCursor meta(title.next());
  meta.movePosition(QTextCursor::NextCharacter);
  EXPECT_EQ(meta.charFormat().background().color().name(), QStringLiteral("#f4f1dd"));
  // The heading is searched for by its text, because its block number depends on the lines before
  // it. The plain text comparison above already requires the heading, so a loop that finds nothing
  // cannot go unnoticed.
  for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next()) {
    if (b.text() != s("Risiko, falls falsch übernommen")) continue;
    QTextCursor w(b);
    w.movePosition(QTextCursor::NextCharacter);
    EXPECT_EQ(w.charFormat().foreground().color().name(), QStringLiteral("#7a3e00"));
    EXPECT_EQ(w.charFormat().background().color().name(), QStringLiteral("#fff4c2"));
    EXPECT_EQ(b.blockFormat().topMargin(), 8);
  }
}

TEST_F(ProposalsViewTest, AcceptButtonAddsTheSelectedProposalAfterYes) {
  host.start();
  QTest::mouseClick(cell_of(3, 0), Qt::LeftButton);  // APP-BAUEN.md / WEBSEITE-BAUEN.md
  const QByteArray app_before = host.read(QStringLiteral("APP-BAUEN.md"));

  QTest::mouseClick(view().accept_button(), Qt::LeftButton);  // the answer is No
  ASSERT_EQ(host.dialogs_.calls.size(), 1u);
  EXPECT_EQ(host.dialogs_.calls[0].title, s("Vorschlag übernehmen?"));
  EXPECT_EQ(host.read(QStringLiteral("APP-BAUEN.md")), app_before);
  EXPECT_FALSE(QFileInfo::exists(host.root_state().correction_dir));

  host.dialogs_.yes_no_answers = {true};
  QTest::mouseClick(view().accept_button(), Qt::LeftButton);
  host.settle();
  for (const char* name : {"APP-BAUEN.md", "WEBSEITE-BAUEN.md"})
    EXPECT_TRUE(host.read(QString::fromLatin1(name)).contains("## Vorschlag aus Erinnerungen: Exportpflichten abgestuft anwenden"))
        << name;
  EXPECT_FALSE(host.read(QStringLiteral("AGENTS.md")).contains("Vorschlag"));
  EXPECT_EQ(host.dialogs_.calls.back().title, s("Übernommen"));
  // The same entry stays selected in the redrawn table; the history lists the record.
  EXPECT_EQ(host.view_state().selected_proposal, 3);
  EXPECT_EQ(background(cell_of(3, 2)), QStringLiteral("#d6d3ce"));
  EXPECT_EQ(host.history().size(), 1u);
  // Proposals and corrections share one history, so the record shows up in the table of the
  // contradictions tab, with its title in column 2.
  ASSERT_EQ(host.contradictions->history_table()->topLevelItemCount(), 1);
  EXPECT_EQ(host.contradictions->history_table()->topLevelItem(0)->text(2),
            s("Erinnerungsvorschlag: Exportpflichten abgestuft anwenden"));
}

TEST_F(ProposalsViewTest, LanguageSwitchKeepsSortAndWidthsAndSelectsTheFirstEntry) {
  host.start();
  QTest::mouseClick(header(1), Qt::LeftButton);  // area, ascending
  drag_header(0, 70);
  QTest::mouseClick(cell_of(4, 0), Qt::LeftButton);
  host.set_lang(QStringLiteral("en"));
  EXPECT_EQ(host.view_state().proposal_sort_key, QStringLiteral("area"));
  EXPECT_FALSE(host.view_state().proposal_sort_reverse);
  EXPECT_NEAR(host.view_state().proposal_column_weights[0], 2.5, 1e-9);
  // The rows are sorted anew by the English area names. Entry 0 moves from first to fourth place,
  // as its area now reads "General Codex work".
  EXPECT_EQ(shown_order(view()), (std::vector<int>{1, 5, 3, 0, 4, 2}));
  // Entry 4 was selected before the switch, and entry 1 now stands in the top row. The selection
  // goes to entry 0, the first of the catalogue and not the first row shown.
  EXPECT_EQ(host.view_state().selected_proposal, 0);
  EXPECT_EQ(view().proposal_status_var(), s("Selected: Working style for E:\\codex projects"));
  EXPECT_EQ(cell_of(0, 1)->text(), s("General Codex work"));
  QStringList headers;
  for (const auto& h : view().header_labels()) headers << h->text();
  EXPECT_EQ(headers, (QStringList{s("Proposal"), s("Area"), s("Target")}));
  EXPECT_EQ(view().accept_button()->text(), s("Add to target file"));
  EXPECT_TRUE(view().detail_text()->toPlainText().contains(
      s("\nStatus: Draft from memories. Not binding until explicitly accepted.\nArea: General Codex work\n"
        "Suggested target file: AGENTS.md\n")));
  EXPECT_TRUE(view().detail_text()->toPlainText().contains(s("\n\nRisk if accepted incorrectly\n")));
}

TEST(ProposalInstruction, FileNextToTheProgramOrTheFallback) {
  QTemporaryDir dir;
  FakeEnvironment env;
  env.app = path_text(dir.path());
  EXPECT_EQ(read_proposal_instruction(env), PROPOSAL_FALLBACK_INSTRUCTION);
  EXPECT_TRUE(PROPOSAL_FALLBACK_INSTRUCTION.startsWith(s("# Instruction: Create proposals from memories\n\nStatus: ")));
  EXPECT_EQ(PROPOSAL_FALLBACK_INSTRUCTION.count(QLatin1Char('\n')), 5);

  // A folder in the file's place counts as missing.
  QDir().mkpath(path_join(env.app, QStringLiteral("internal/vorschlags-anweisung.md")));
  EXPECT_EQ(read_proposal_instruction(env), PROPOSAL_FALLBACK_INSTRUCTION);

  // A fresh folder is needed, because the first one now has a directory where the file has to go.
  QTemporaryDir other;
  env.app = path_text(other.path());
  // CRLF on disk has to come back as plain line breaks, and the umlaut shows that the bytes are
  // read as UTF-8.
  put_file(proposal_instruction_path(env), "# Eigene Anweisung\r\nÄnderungen nur als Entwurf.\r\n");
  EXPECT_EQ(read_proposal_instruction(env), s("# Eigene Anweisung\nÄnderungen nur als Entwurf.\n"));
}

TEST(ProposalInstruction, TabShowsTheTextReadAtStartInBothLanguages) {
  ViewsTestHost host;
  // Written before start(), because the tab keeps the text it read then.
  put_file(proposal_instruction_path(host.env_), "# Anweisung\n\nNur Entwürfe.\n");
  host.start();
  auto* tab = qobject_cast<QPlainTextEdit*>(host.proposals->instruction_page());
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->toPlainText(), s("# Anweisung\n\nNur Entwürfe.\n"));
  EXPECT_TRUE(tab->isReadOnly());
  // Not read again on a language switch.
  put_file(proposal_instruction_path(host.env_), "changed");
  host.set_lang(QStringLiteral("en"));
  tab = qobject_cast<QPlainTextEdit*>(host.proposals->instruction_page());
  EXPECT_EQ(tab->toPlainText(), s("# Anweisung\n\nNur Entwürfe.\n"));
  EXPECT_EQ(host.tab_titles[2], s("Memory proposals"));
  EXPECT_EQ(host.tab_titles[3], s("Proposal instruction"));
}

TEST(ProposalInstruction, ShippedFileIsReadable) {
  FakeEnvironment env;
  // The build has to define TESMARA_SOURCE_DIR as a string literal, since the compiler joins it to
  // "/data". The test thus reads the copy in the source tree.
  env.app = QStringLiteral(TESMARA_SOURCE_DIR "/data");
  const QString text = read_proposal_instruction(env);
  // A missing file leads to the fallback text and not to an error, so this comparison is what
  // notices it. U+FFFD, checked below, is what decoding puts in place of invalid UTF-8.
  EXPECT_NE(text, PROPOSAL_FALLBACK_INSTRUCTION);
  EXPECT_TRUE(text.startsWith(s("# Anweisung: Vorschläge aus Erinnerungen erstellen\n")));
  EXPECT_FALSE(text.contains(QChar(0xFFFD)));
}

}  // namespace
}  // namespace tesmara::test

namespace tesmara::test {

TEST_F(ProposalsViewTest, AcceptedProposalIsMarkedAndCanBeUndoneHere) {
  host.start();
  EXPECT_TRUE(view().carried_out_marks().empty());
  QTest::mouseClick(cell_of(3, 0), Qt::LeftButton);
  host.dialogs_.yes_no_answers = {true};
  QTest::mouseClick(view().accept_button(), Qt::LeftButton);
  host.settle();
  ASSERT_EQ(view().carried_out_marks().size(), 1u);
  EXPECT_EQ(view().carried_out_marks()[0].first, 3);
  // The mark shows the time of the acceptance, with a space where the stored section has a T
  // between date and time.
  EXPECT_EQ(view().carried_out_marks()[0].second->text(), s("ausgeführt 2026-06-05 14:03:09"));
  // The mark stands in entry 3's row and takes the row's selection colour.
  const auto row = std::find_if(view().proposal_row_frames().begin(), view().proposal_row_frames().end(),
                                [](const auto& r) { return r.first == 3; });
  EXPECT_EQ(view().carried_out_marks()[0].second->parentWidget(), row->second.data());
  EXPECT_EQ(background(view().carried_out_marks()[0].second), QStringLiteral("#d6d3ce"));

  // The undo button of this tab: the same label, tooltip, question and action as in the
  // contradictions tab.
  QPushButton* undo = view().undo_button();
  ASSERT_NE(undo, nullptr);
  EXPECT_EQ(undo->text(), s("Letzte Korrektur rückgängig"));
  const QByteArray app_after = host.read(QStringLiteral("APP-BAUEN.md"));
  QTest::mouseClick(undo, Qt::LeftButton);  // the answer is No
  EXPECT_EQ(host.dialogs_.calls.back().title, QStringLiteral("Korrektur rueckgaengig?"));
  EXPECT_EQ(host.read(QStringLiteral("APP-BAUEN.md")), app_after);
  EXPECT_EQ(view().carried_out_marks().size(), 1u);

  host.dialogs_.yes_no_answers = {true};
  QTest::mouseClick(view().undo_button(), Qt::LeftButton);
  host.settle();
  EXPECT_EQ(host.read(QStringLiteral("APP-BAUEN.md")), QByteArray("# APP-BAUEN.md\n\nText.\n"));
  EXPECT_TRUE(view().carried_out_marks().empty());
  // Undo changes the status of the record and keeps it in the history, so the row is still there
  // although the mark in the proposals tab is gone.
  EXPECT_EQ(host.contradictions->history_table()->topLevelItem(0)->text(1), QStringLiteral("undone"));

  host.set_lang(QStringLiteral("en"));
  EXPECT_EQ(view().undo_button()->text(), s("Undo last correction"));
}

}  // namespace tesmara::test
