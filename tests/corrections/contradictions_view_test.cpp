// The contradictions tab: issue table, selection, details with the clickable recommendation,
// carrying out and undoing through the view, retention control, history rows; the questions tab.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include "corrections/views_test_host.h"
#include "widgets/tooltip.h"

namespace tesmara::test {
namespace {

// The sources hold umlauts as UTF-8 bytes, which must be decoded as such before they are compared
// with widget texts.
QString s(const char* utf8) { return QString::fromUtf8(utf8); }

const char* const AGENTS = "# Regeln\n\nDaten nie unter %LOCALAPPDATA% ablegen.\n";
// Serves two rules: the runtime line is C1's other side, and "Rueckfragen nur" is the central half
// of P2.
const char* const APP = "# App\n\nRuntime unter %LOCALAPPDATA%\\<AppName>.\nRueckfragen nur bei Risiko.\n";

class ContradictionsViewTest : public ::testing::Test {
 protected:
  // C1, C3 and P2 of the project "Projekt", in that order.
  void SetUp() override {
    // The files are written here, but start() is left to each test, so that a test can first add
    // settings, history or files of its own.
    host.put(QStringLiteral("AGENTS.md"), AGENTS);
    host.put(QStringLiteral("APP-BAUEN.md"), APP);
    host.put(QStringLiteral("feldrin_drift_setup_anweisung.txt"), "Feldrin Drift Scan vor jedem Start.\n");
    host.put(QStringLiteral("Projekt/AGENTS.md"), "# Projekt\n\nKeine Nachfragen stellen.\n");
  }
  ContradictionsView& view() { return *host.contradictions; }
  // The cell labels form one flat list with three per row: scope, title and recommendation. Row r
  // therefore begins at index 3 * r.
  QStringList row_texts(size_t row) {
    QStringList out;
    for (size_t c = 0; c < 3; ++c) out << view().issue_cell_labels()[row * 3 + c]->text();
    return out;
  }
  // Buttons by index: 0 sets the retention, 1 refreshes, 2 carries out the recommendation, 3
  // undoes the last correction.
  QPushButton* button(int i) { return view().buttons()[static_cast<size_t>(i)]; }
  // Clicks the recommendation link of the details text.
  void click_link() {
    QTextEdit* details = view().details();
    QTextCursor c(details->document());
    // One position past the start of the link, so that the point clicked lies inside the link text
    // and not on the boundary before it.
    c.setPosition(view().link_range().first + 1);
    const QPoint at = details->cursorRect(c).center();
    // The viewport is the target because cursorRect gives viewport coordinates, and a scroll
    // area's content gets its mouse events there.
    QTest::mouseClick(details->viewport(), Qt::LeftButton, {}, at);
  }

  // GoogleTest builds a new fixture object per test, so folder, dialogs and window state do not
  // carry over.
  ViewsTestHost host;
};

TEST_F(ContradictionsViewTest, TableRendersTheIssuesAndSelectsTheFirst) {
  host.start();
  // These asserts guard the indexing below; three issues with three cells give the nine labels.
  ASSERT_EQ(view().issue_index().size(), 3u);
  ASSERT_EQ(view().issue_row_frames().size(), 3u);
  ASSERT_EQ(view().issue_cell_labels().size(), 9u);
  EXPECT_EQ(row_texts(0), (QStringList{QStringLiteral("Tesmara"),
                                       QStringLiteral("Zentral: Codex-Artefakte auf E: vs. App-Runtime in %LOCALAPPDATA%"),
                                       view().issue_index()[0].recommendation}));
  EXPECT_EQ(row_texts(1)[1], QStringLiteral("Zentral: Projektregel im Root"));
  EXPECT_EQ(row_texts(2)[0], QStringLiteral("Projekt"));
  EXPECT_EQ(row_texts(2)[1], QStringLiteral("Projekt: keine Nachfragen vs. Rueckfragen bei Risiko"));

  // Nothing was clicked yet: the first rendering picks the first issue by itself.
  EXPECT_EQ(view().selected_issue_id(), view().issue_index()[0].id);
  // The highlight has to be set on the row frame and on its cells, since a cell with its own
  // background would cover the frame's.
  EXPECT_EQ(background(view().issue_row_frames()[0].second), QStringLiteral("#d9edf7"));
  EXPECT_EQ(background(view().issue_cell_labels()[1]), QStringLiteral("#d9edf7"));
  EXPECT_EQ(background(view().issue_row_frames()[1].second), QStringLiteral("#ffffff"));

  const QStringList lines = view().details()->toPlainText().split(QLatin1Char('\n'));
  EXPECT_EQ(lines[0], view().issue_index()[0].title);
  // The underline is as long as the title above it.
  EXPECT_EQ(lines[1], QString(lines[0].size(), QLatin1Char('=')));
  EXPECT_EQ(lines[3], QStringLiteral("Art: Tesmara / central"));
  EXPECT_TRUE(lines.contains(QStringLiteral("  - Zeile 3: Daten nie unter %LOCALAPPDATA% ablegen.")));
  EXPECT_EQ(lines.back(), QStringLiteral("Ziel: Abschnitt 'Abgrenzung zu App-Laufzeitdaten' in ") +
                              path_join(host.root(), QStringLiteral("AGENTS.md")));
  // The recommendation is the underlined link.
  QTextCursor c(view().details()->document());
  c.setPosition(view().link_range().first);
  // Keeping the anchor turns the two ends of link_range into a selection, which shows that the
  // range covers exactly the recommendation.
  c.setPosition(view().link_range().second, QTextCursor::KeepAnchor);
  EXPECT_EQ(c.selectedText(), view().issue_index()[0].recommendation);
  // charFormat describes the character before the cursor, so the position must be one past the
  // start to read the link's own format.
  c.setPosition(view().link_range().first + 1);
  EXPECT_TRUE(c.charFormat().fontUnderline());
  EXPECT_EQ(c.charFormat().foreground().color().name(), QStringLiteral("#003c74"));

  EXPECT_EQ(static_cast<QPlainTextEdit*>(view().questions_page())->toPlainText(), QUESTIONS.join(QStringLiteral("\n\n")));
  EXPECT_TRUE(static_cast<QPlainTextEdit*>(view().questions_page())->isReadOnly());
}

TEST_F(ContradictionsViewTest, ClickSelectsARowAndShowsItsDetails) {
  host.start();
  QTest::mouseClick(view().issue_cell_labels()[7], Qt::LeftButton);  // row 2, title cell
  const Issue& p2 = view().issue_index()[2];
  EXPECT_EQ(view().selected_issue_id(), p2.id);
  EXPECT_EQ(background(view().issue_row_frames()[2].second), QStringLiteral("#d9edf7"));
  EXPECT_EQ(background(view().issue_cell_labels()[6]), QStringLiteral("#d9edf7"));
  // The row selected before must turn white again in both its frame and its cells; otherwise two
  // rows would look selected.
  EXPECT_EQ(background(view().issue_row_frames()[0].second), QStringLiteral("#ffffff"));
  EXPECT_EQ(background(view().issue_cell_labels()[0]), QStringLiteral("#ffffff"));
  const QString text = view().details()->toPlainText();
  EXPECT_TRUE(text.startsWith(p2.title + QStringLiteral("\n") + QString(p2.title.size(), QLatin1Char('='))));
  EXPECT_TRUE(text.contains(QStringLiteral("Art: Projekt / project\nSeite A: ") + path_join(host.root(), QStringLiteral("Projekt/AGENTS.md"))));
  EXPECT_TRUE(text.contains(QStringLiteral("Fundstellen:\n  - Zeile 3: Keine Nachfragen stellen.\n")));
  // P2 is answered with a review note, so the target line names the notes folder and not a file to
  // change.
  EXPECT_TRUE(text.endsWith(QStringLiteral("\n\nZiel: Pruefnotiz in versionierung/tesmara-korrekturen")));
  // Nothing was asked or written by selecting.
  EXPECT_TRUE(host.dialogs_.calls.empty());
}

TEST_F(ContradictionsViewTest, ClickingTheRecommendationCarriesItOutOnlyAfterYes) {
  host.start();
  const QString c1 = view().issue_index()[0].id;

  click_link();  // the scripted answer is No
  ASSERT_EQ(host.dialogs_.calls.size(), 1u);
  EXPECT_EQ(host.dialogs_.calls[0].title, QStringLiteral("Empfehlung ausfuehren?"));
  EXPECT_EQ(host.read(QStringLiteral("AGENTS.md")), QByteArray(AGENTS));
  // A No must leave no trace: the file keeps its bytes, the store folder is not even created, and
  // no refresh is started.
  EXPECT_FALSE(QFileInfo::exists(host.root_state().correction_dir));
  EXPECT_EQ(host.refreshes, 0);

  // The host answers No unless an answer is queued, so each confirmed action in these tests queues
  // its own Yes first.
  host.dialogs_.yes_no_answers = {true};
  click_link();
  // The results are read after settle(), once the refresh that follows the correction has been
  // handled.
  host.settle();
  EXPECT_TRUE(host.read(QStringLiteral("AGENTS.md")).contains("## Abgrenzung zu App-Laufzeitdaten"));
  EXPECT_EQ(host.dialogs_.of_kind(QStringLiteral("information")).back().title, QStringLiteral("Korrektur gespeichert"));
  EXPECT_EQ(host.refreshes, 1);
  // The issue is produced again and stays selected; the history shows the new record.
  EXPECT_EQ(view().selected_issue_id(), c1);
  ASSERT_EQ(view().history_table()->topLevelItemCount(), 1);
  EXPECT_EQ(view().history_table()->topLevelItem(0)->text(1), QStringLiteral("applied"));
  // The expected time is a constant, so the host has to supply a fixed clock rather than the real
  // one.
  EXPECT_EQ(view().history_table()->topLevelItem(0)->text(0), QStringLiteral("2026-06-05T14:03:09"));
}

TEST_F(ContradictionsViewTest, DoubleClickOnAnotherRowSelectsItAndAsks) {
  host.start();
  host.dialogs_.yes_no_answers = {true};
  QTest::mouseDClick(view().issue_cell_labels()[5], Qt::LeftButton);  // row 1 (C3), recommendation cell
  host.settle();
  // The double click landed on a row that was not selected, so the selection must move before the
  // question is asked. Otherwise the recommendation of row 0 would be carried out.
  EXPECT_EQ(view().selected_issue_id(), QStringLiteral("central-tesmara-zentral-projektregel-im-root"));
  const auto asked = host.dialogs_.of_kind(QStringLiteral("yes_no"));
  // One question, although a double click also contains ordinary presses that select the row.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].text.contains(view().issue_index()[1].recommendation));
  // C3 writes a review note into the notes folder.
  const QStringList notes = QDir(host.root_state().correction_notes).entryList(QDir::Files);
  ASSERT_EQ(notes.size(), 1);
  // The file name ends with the slug of the title alone, without the kind and scope that open the
  // identifier.
  EXPECT_TRUE(notes[0].endsWith(QStringLiteral("-zentral-projektregel-im-root.md")));
}

TEST_F(ContradictionsViewTest, UnsavedEditorChangesAreAskedAboutFirst) {
  host.start();
  host.set_dirty(true);
  button(2)->click();  // "Empfehlung ausführen", the answer is No
  // One dialog in all: the No to unsaved changes ends the action before the recommendation's own
  // question appears.
  ASSERT_EQ(host.dialogs_.calls.size(), 1u);
  EXPECT_EQ(host.dialogs_.calls[0].title, QStringLiteral("Ungespeichert"));
  EXPECT_EQ(host.read(QStringLiteral("AGENTS.md")), QByteArray(AGENTS));
}

TEST_F(ContradictionsViewTest, UndoButtonRestoresTheNewestCorrection) {
  host.start();
  host.dialogs_.yes_no_answers = {true};
  button(2)->click();
  host.settle();
  // Without this check the test could pass with nothing carried out, as the file would equal
  // AGENTS from the start.
  ASSERT_NE(host.read(QStringLiteral("AGENTS.md")), QByteArray(AGENTS));

  host.dialogs_.yes_no_answers = {true};
  button(3)->click();
  host.settle();
  EXPECT_EQ(host.dialogs_.of_kind(QStringLiteral("yes_no")).back().title, QStringLiteral("Korrektur rueckgaengig?"));
  EXPECT_EQ(host.read(QStringLiteral("AGENTS.md")), QByteArray(AGENTS));
  // Undoing keeps the record and changes its status, so the history still has one row.
  ASSERT_EQ(view().history_table()->topLevelItemCount(), 1);
  EXPECT_EQ(view().history_table()->topLevelItem(0)->text(1), QStringLiteral("undone"));
  // The record's identifier starts with its creation time: 2026-06-05 14:03:09 gives
  // 20260605-140309.
  EXPECT_TRUE(host.status().startsWith(QStringLiteral("Korrektur rueckgaengig: 20260605-140309-")));

  // The one record is now "undone", so there is no candidate left and a message appears in place
  // of the question.
  button(3)->click();  // nothing applied is left
  EXPECT_EQ(host.dialogs_.calls.back().text, QStringLiteral("Keine gespeicherte Korrektur zum Rueckgaengigmachen gefunden."));
}

TEST_F(ContradictionsViewTest, RetentionSpinBoxSavesTheSettingOrReportsTheError) {
  // The setting has to be on disk before start(), because the box shows it as soon as the view is
  // built.
  host.put(QStringLiteral("versionierung/tesmara-korrekturen/config.json"), "{\n  \"retention_days\": 30\n}");
  host.start();
  EXPECT_EQ(view().retention_box()->value(), 30);
  // The spin box keeps its text in an inner line edit. Writing there lets the test leave text that
  // is not a number.
  auto* entry = view().retention_box()->findChild<QLineEdit*>();
  ASSERT_NE(entry, nullptr);

  // setText skips the key handling, so this covers the reading of the text alone; blanks around
  // the number are ignored.
  entry->setText(QStringLiteral(" 12 "));
  button(0)->click();
  // The bytes are compared exactly: two spaces of indent and no line feed at the end.
  EXPECT_EQ(host.read(QStringLiteral("versionierung/tesmara-korrekturen/config.json")),
            QByteArray("{\n  \"retention_days\": 12\n}"));
  EXPECT_EQ(view().retention_box()->value(), 12);
  EXPECT_EQ(host.status(), QStringLiteral("Speicherzeit fuer Korrekturen: 12 Tage."));

  entry->setText(QStringLiteral("abc"));
  button(0)->click();
  ASSERT_EQ(host.dialogs_.of_kind(QStringLiteral("error")).size(), 1u);
  EXPECT_EQ(host.dialogs_.calls.back().title, QStringLiteral("Speicherzeit"));
  EXPECT_EQ(host.dialogs_.calls.back().text, QStringLiteral("Bitte eine ganze Zahl zwischen 1 und 365 eingeben."));
  // The rejected text must not touch the file, which still holds the 12 saved before.
  EXPECT_EQ(host.read(QStringLiteral("versionierung/tesmara-korrekturen/config.json")),
            QByteArray("{\n  \"retention_days\": 12\n}"));
}

TEST_F(ContradictionsViewTest, TypedRetentionReachesTheSaveAsTyped) {
  // A correction made two days ago: saving 1 day would purge it with its backups.
  host.put(QStringLiteral("versionierung/tesmara-korrekturen/korrekturen.json"),
           R"([{"id": "alt", "created_at": "2026-06-03T14:03:09", "status": "applied", "title": "Alt",
  "backup_dir": ""}])");
  host.put(QStringLiteral("versionierung/tesmara-korrekturen/config.json"), "{\n  \"retention_days\": 30\n}");
  host.start();
  // The box must be visible and its window active, or the focus checks and key clicks below would
  // not reach it.
  host.select_visible_tab(view().page());
  host.window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(host.window()));
  auto* entry = view().retention_box()->findChild<QLineEdit*>();
  ASSERT_NE(entry, nullptr);
  const QString config = QStringLiteral("versionierung/tesmara-korrekturen/config.json");
  struct Case {
    const char* keys;
    int saved;  // 0: the error box, nothing changes
  };
  // The value last saved. It carries over failing cases: after "+20" it stays 20 through the four
  // rejected inputs.
  int expected = 30;
  // The dialog list is not cleared between cases, so the number of error boxes seen so far is
  // counted along.
  size_t errors = 0;
  // Numbers above the range are saved as 365 and 0 as 1, while blanks and a plus sign are
  // accepted. Fractions, exponents, letters and an empty box are errors. The 0 has to come last:
  // it saves 1 day, which purges the correction that the earlier cases expect to find.
  for (const Case& c : std::vector<Case>{{"400", 365}, {"366", 365}, {"1000", 365}, {" 12 ", 12}, {"+20", 20},
                                          {"12.5", 0}, {"1e3", 0}, {"abc", 0}, {"", 0}, {"0", 1}}) {
    SCOPED_TRACE(c.keys);
    // The user clicks into the box, replaces its text by typing and clicks the button, which
    // takes the focus away from the box.
    QTest::mouseClick(entry, Qt::LeftButton);
    ASSERT_TRUE(entry->hasFocus());
    // Select all and delete, so that the case with no keys really leaves an empty box behind.
    QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(entry, Qt::Key_Delete);
    QTest::keyClicks(entry, QString::fromLatin1(c.keys));
    EXPECT_EQ(entry->text(), QString::fromLatin1(c.keys));  // every key reaches the box
    // A real mouse click, unlike click(), takes the focus from the box. Any rewriting of the typed
    // text on loss of focus would therefore happen before the button reads it.
    QTest::mouseClick(button(0), Qt::LeftButton);
    EXPECT_FALSE(entry->hasFocus());
    if (c.saved == 0) {
      ++errors;
      ASSERT_EQ(host.dialogs_.of_kind(QStringLiteral("error")).size(), errors);
      EXPECT_EQ(host.dialogs_.calls.back().title, QStringLiteral("Speicherzeit"));
      EXPECT_EQ(host.dialogs_.calls.back().text, QStringLiteral("Bitte eine ganze Zahl zwischen 1 und 365 eingeben."));
      EXPECT_EQ(entry->text(), QString::fromLatin1(c.keys));  // what was typed stays
    } else {
      expected = c.saved;
      // After a save the box shows the value that was stored, so "400" turns into "365" and " 12 "
      // into "12".
      EXPECT_EQ(entry->text(), QString::number(c.saved));
      EXPECT_EQ(view().retention_box()->value(), c.saved);
      EXPECT_EQ(host.status(), QStringLiteral("Speicherzeit fuer Korrekturen: %1 Tage.").arg(c.saved));
    }
    EXPECT_EQ(host.read(config), QByteArray("{\n  \"retention_days\": ") + QByteArray::number(expected) + "\n}");
    // Only the real 1 day purges the two days old correction.
    EXPECT_EQ(host.history().size(), expected >= 2 ? 1u : 0u);
  }
  EXPECT_EQ(errors, 4u);
  // Leaving the tab hides the box; what was typed is still there when the user comes back.
  QTest::mouseClick(entry, Qt::LeftButton);
  QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(entry, QStringLiteral("400"));
  // Hiding the box also takes its focus away, a second moment at which the typed 400 could be
  // replaced by a value within the range.
  host.select_visible_tab(view().questions_page());
  host.select_visible_tab(view().page());
  EXPECT_EQ(entry->text(), QStringLiteral("400"));
  // The arrow keys step from the typed number, kept inside 1 to 365.
  QTest::mouseClick(entry, Qt::LeftButton);
  QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(entry, QStringLiteral("400"));
  QTest::keyClick(entry, Qt::Key_Down);
  // 400 is first brought down to 365 and then stepped by one, which gives 364 and not 399.
  EXPECT_EQ(entry->text(), QStringLiteral("364"));
  QTest::keyClick(entry, Qt::Key_Up);
  QTest::keyClick(entry, Qt::Key_Up);
  // The first Up leads back to 365; the second has no effect at the upper end.
  EXPECT_EQ(entry->text(), QStringLiteral("365"));
}

TEST_F(ContradictionsViewTest, RetentionWriteFailureShowsTheSystemMessage) {
  // A plain file occupies the name of the store's parent folder, so creating the folder fails on
  // any platform, without changing permissions.
  host.put(QStringLiteral("versionierung"), "a file where the store folder must be created");
  host.start();
  auto* entry = view().retention_box()->findChild<QLineEdit*>();
  entry->setText(QStringLiteral("20"));
  button(0)->click();
  const auto errors = host.dialogs_.of_kind(QStringLiteral("error"));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].title, QStringLiteral("Speicherzeit"));
  // The wording comes from the system and differs between platforms. The test therefore asks just
  // for some text that is not the range message.
  EXPECT_FALSE(errors[0].text.isEmpty());
  EXPECT_NE(errors[0].text, QStringLiteral("Bitte eine ganze Zahl zwischen 1 und 365 eingeben."));
  EXPECT_EQ(entry->text(), QStringLiteral("20"));  // what was typed stays
}

TEST_F(ContradictionsViewTest, HistoryRowsNewestFirstAlsoForOddRecords) {
  // The odd records are a repeated identifier, one with neither identifier nor title, and an entry
  // that is no object at all.
  host.put(QStringLiteral("versionierung/tesmara-korrekturen/korrekturen.json"), R"([
  {"id": "a", "created_at": "2026-06-05T10:00:00", "status": "undone", "title": "Erste"},
  {"created_at": "2026-06-05T11:00:00.123456", "status": "applied"},
  "not a record",
  {"id": "a", "created_at": "2026-06-05T12:00:00", "status": "applied", "title": "Dritte"}
])");
  host.start();
  QTreeWidget* table = view().history_table();
  // The string entry is skipped, while both records with the identifier "a" get a row: rows are
  // not keyed by identifier.
  ASSERT_EQ(table->topLevelItemCount(), 3);
  const auto row = [&](int i) {
    QTreeWidgetItem* it = table->topLevelItem(i);
    return QStringList{it->text(0), it->text(1), it->text(2)};
  };
  EXPECT_EQ(row(0), (QStringList{QStringLiteral("2026-06-05T12:00:00"), QStringLiteral("applied"), QStringLiteral("Dritte")}));
  // Fractions of a second are cut from the time shown, and a missing title gives an empty cell.
  EXPECT_EQ(row(1), (QStringList{QStringLiteral("2026-06-05T11:00:00"), QStringLiteral("applied"), QString()}));
  EXPECT_EQ(row(2), (QStringList{QStringLiteral("2026-06-05T10:00:00"), QStringLiteral("undone"), QStringLiteral("Erste")}));
  EXPECT_EQ(table->columnWidth(0), 150);
  EXPECT_EQ(table->columnWidth(1), 90);
  EXPECT_EQ(table->columnWidth(2), 760);
}

TEST_F(ContradictionsViewTest, SelectionSurvivesRenderingsAndFallsBackToTheFirstRow) {
  host.start();
  const QString p2 = view().issue_index()[2].id;
  // The last row is chosen because falling back to row 0 by mistake would then be noticed.
  view().select_issue_row(p2);
  button(1)->click();  // "Aktualisieren"
  host.settle();
  EXPECT_EQ(view().selected_issue_id(), p2);
  host.set_lang(QStringLiteral("en"));
  // The change of language renders the table again. The selection is kept by identifier, which
  // does not depend on the language of the interface.
  EXPECT_EQ(view().selected_issue_id(), p2);
  EXPECT_EQ(background(view().issue_row_frames()[2].second), QStringLiteral("#d9edf7"));

  // The project file no longer triggers P2.
  host.put(QStringLiteral("Projekt/AGENTS.md"), "# Projekt\n\nNachfragen erlaubt.\n");
  host.refresh_all_data();
  host.settle();
  ASSERT_EQ(view().issue_index().size(), 2u);
  // The selected issue no longer exists, so the selection moves to the first row and does not
  // point to a missing identifier.
  EXPECT_EQ(view().selected_issue_id(), view().issue_index()[0].id);
}

TEST(ContradictionsViewEmpty, NoIssuesShowsTheMessageAndAsksForASelection) {
  ViewsTestHost host;
  // The text holds none of the trigger phrases, and no other central file is there to pair with
  // it.
  host.put(QStringLiteral("AGENTS.md"), "# Regeln\n\nNichts Widerspruechliches.\n");
  host.start();
  ContradictionsView& view = *host.contradictions;
  EXPECT_TRUE(view.issue_index().empty());
  EXPECT_TRUE(view.issue_cell_labels().empty());
  EXPECT_TRUE(view.selected_issue_id().isEmpty());
  EXPECT_EQ(view.details()->toPlainText(), QStringLiteral("Keine Widersprueche gefunden."));
  view.buttons()[2]->click();
  ASSERT_EQ(host.dialogs_.calls.size(), 1u);
  // With nothing selected the button gives a hint and asks no question, so there is nothing the
  // user could confirm.
  EXPECT_EQ(host.dialogs_.calls[0].kind, QStringLiteral("information"));
  EXPECT_EQ(host.dialogs_.calls[0].text, QStringLiteral("Bitte zuerst einen Widerspruch auswaehlen."));
  // An unknown identifier shows the "nothing selected" text.
  view.render_issue_details(QStringLiteral("gone"));
  EXPECT_EQ(view.details()->toPlainText(), QStringLiteral("Kein Widerspruch ausgewaehlt."));
}

TEST(ContradictionsViewRepeatedIds, EveryIssueKeepsARowAndTheFirstOneIsCarriedOut) {
  ViewsTestHost host;
  host.put(QStringLiteral("APP-BAUEN.md"), "Runtime unter %LOCALAPPDATA%.\n");
  // A long project label fills the 80 slug characters before the paths differ.
  host.put(QStringLiteral("Sehr-Langer-Projektordner-Name/AGENTS.md"), "Daten nach %APPDATA%.\n");
  host.put(QStringLiteral("Sehr-Langer-Projektordner-Name/docs/anweisung.md"), "Auch %APPDATA% hier.\n");
  host.start();
  ContradictionsView& view = *host.contradictions;
  ASSERT_EQ(view.issue_index().size(), 2u);
  // "project-" takes 8 characters, the folder name with its hyphen 31, and the title repeats it
  // for another 31. That makes 70, and "appdata-vs" fills the remaining 10. The cut at 80 falls
  // before any path text, so both identifiers are equal.
  ASSERT_EQ(view.issue_index()[0].id, view.issue_index()[1].id);
  ASSERT_NE(view.issue_index()[0].side_a, view.issue_index()[1].side_a);
  // Two rows, one above the other.
  ASSERT_EQ(view.issue_row_frames().size(), 2u);
  // The tab has to be shown first, since the layout gives the rows their geometry when the page is
  // visible.
  host.select_visible_tab(view.page());
  EXPECT_LT(view.issue_row_frames()[0].second->geometry().bottom(), view.issue_row_frames()[1].second->geometry().top());
  EXPECT_EQ(view.issue_cell_labels()[4]->text(), view.issue_index()[1].title);

  // Clicking the second row selects the shared identifier; details and carrying out take the first issue.
  QTest::mouseClick(view.issue_cell_labels()[4], Qt::LeftButton);
  EXPECT_TRUE(view.details()->toPlainText().contains(QStringLiteral("Seite A: ") + view.issue_index()[0].side_a));
  // Highlighting goes by identifier, so the clicked row is lit although the details belong to the
  // first issue.
  EXPECT_EQ(background(view.issue_row_frames()[1].second), QStringLiteral("#d9edf7"));
  host.dialogs_.yes_no_answers = {true};
  view.buttons()[2]->click();
  host.settle();
  // The note for a project issue goes below that project's own folder, not into the notes folder
  // of the root.
  const QString notes = host.path(QStringLiteral("Sehr-Langer-Projektordner-Name/versionierung/tesmara-korrekturen"));
  const QStringList written = QDir(notes).entryList(QDir::Files);
  ASSERT_EQ(written.size(), 1);
  // Both issues have the same title, so the path inside the note is what tells which one was
  // carried out.
  EXPECT_TRUE(file_bytes(QDir(notes).filePath(written[0])).contains(view.issue_index()[0].side_a.toUtf8()));
}

TEST(ContradictionsViewNoFolder, StoreActionsLeaveTheStartFolderAlone) {
  ViewsTestHost host;
  host.put(QStringLiteral("AGENTS.md"), AGENTS);
  // The record is years old, beyond the longest retention of 365 days. Any cleanup that ran would
  // remove it, so unchanged bytes show that none did.
  const QByteArray history = R"([{"id": "alt", "created_at": "2020-01-01T00:00:00", "status": "applied",
    "title": "Alt", "backup_dir": "", "operations": [], "created_files": []}])";
  host.put(QStringLiteral("versionierung/tesmara-korrekturen/korrekturen.json"), history);
  // Set before start(), so that the first rendering already runs without a chosen folder.
  host.root_state().root_selected = false;
  host.start();
  ContradictionsView& view = *host.contradictions;
  EXPECT_TRUE(view.issue_index().empty());
  EXPECT_EQ(view.history_table()->topLevelItemCount(), 0);
  // The three actions that would write to the store or to a target file: set retention, undo, and
  // accept a proposal.
  for (QPushButton* b : {view.buttons()[0].data(), view.buttons()[3].data(), host.proposals->accept_button()}) {
    // Cleared before each click; otherwise the message left by the previous button would satisfy
    // the check.
    host.set_status(QString());
    b->click();
    EXPECT_EQ(host.status(), QStringLiteral("Kein Anweisungsordner gewählt.")) << b->text().toStdString();
  }
  EXPECT_TRUE(host.dialogs_.calls.empty());
  // No cleanup, no setting, no appended proposal in the folder that was not chosen.
  EXPECT_EQ(host.read(QStringLiteral("versionierung/tesmara-korrekturen/korrekturen.json")), history);
  // The retention button would have created this file, which the test did not write.
  EXPECT_FALSE(QFileInfo::exists(host.root_state().correction_config));
  EXPECT_EQ(host.read(QStringLiteral("AGENTS.md")), QByteArray(AGENTS));
}

TEST(ContradictionsViewTexts, BothLanguages) {
  struct Case {
    const char* lang;
    QStringList buttons;
    const char* retention;
    const char* history;
    std::vector<QString> tabs;
    const char* spin_tip;
    const char* accept_tip;
  };
  const std::vector<Case> cases{
      {"de",
       {s("Speicherzeit setzen"), s("Aktualisieren"), s("Empfehlung ausführen"), s("Letzte Korrektur rückgängig")},
       "Speicherzeit (Tage):",
       "Gespeicherte Korrekturen für Rückgängig",
       {s("Widersprüche"), s("Rückfragen"), s("Erinnerungs-Vorschläge"), s("Vorschlags-Anweisung")},
       "Legt fest, wie viele Tage gespeicherte Korrekturvorschläge und Sicherungen für Rückgängig erhalten bleiben.",
       "Übernimmt den ausgewählten Erinnerungsvorschlag nach Rückfrage in die empfohlene Ziel-Datei. Vor jeder "
       "Änderung wird ein Backup gespeichert, das nach 7 Tagen automatisch entfernt werden kann."},
      {"en",
       {s("Set retention"), s("Refresh"), s("Run recommendation"), s("Undo last correction")},
       "Retention (days):",
       "Stored corrections for undo",
       {s("Contradictions"), s("Questions"), s("Memory proposals"), s("Proposal instruction")},
       "Defines how many days stored correction suggestions and undo backups are retained.",
       "After confirmation, adds the selected memory proposal to the suggested target file. A backup is stored "
       "before each change and can be removed automatically after 7 days."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    // A new host per language, so the texts tested are those of the first build and not of a later
    // switch.
    ViewsTestHost host(QString::fromLatin1(c.lang));
    host.start();
    ContradictionsView& view = *host.contradictions;
    QStringList labels;
    for (const auto& b : view.buttons()) labels << b->text();
    EXPECT_EQ(labels, c.buttons);
    QStringList texts;
    // The captions are found by searching all labels of the page, which keeps the test independent
    // of the layout.
    for (QLabel* l : view.page()->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains(s(c.retention)));
    EXPECT_TRUE(texts.contains(s(c.history)));
    EXPECT_EQ(host.tab_titles, c.tabs);
    const QString lang = QString::fromLatin1(c.lang);
    EXPECT_EQ(view.history_table()->headerItem()->text(0), lang == QStringLiteral("de") ? s("Zeit") : s("Time"));
    EXPECT_EQ(view.history_table()->headerItem()->text(2), lang == QStringLiteral("de") ? s("Korrektur") : s("Correction"));
    // Shows the tooltip directly instead of waiting for the mouse to hover, reads its window and
    // hides it again. Just direct children are searched, so a tooltip of some inner widget is not
    // taken for the widget's own. Without a tooltip the result is empty and the comparison fails.
    const auto tip_text = [](QWidget* w) {
      Tooltip* t = w->findChild<Tooltip*>(QString(), Qt::FindDirectChildrenOnly);
      if (!t) return QString();
      t->show();
      const QString text = t->tip_window() ? t->tip_window()->text() : QString();
      t->hide();
      return text;
    };
    EXPECT_EQ(tip_text(view.retention_box()), s(c.spin_tip));
    EXPECT_EQ(tip_text(host.proposals->accept_button()), s(c.accept_tip));
  }
}

TEST(ContradictionsViewLogic, WrapWidthsAndDetails) {
  struct Case {
    int width;
    std::array<int, 3> wraps;
  };
  // From 936 to 1836 the width grows by 900 and the columns by 100, 300 and 500, so extra room is
  // shared 1:3:5. At 356 and at 0 the lower limits 70, 220 and 300 hold, which keeps narrow
  // columns readable.
  for (const Case& c : std::vector<Case>{{936, {100, 300, 500}}, {356, {70, 220, 300}}, {0, {70, 220, 300}},
                                         {1836, {200, 600, 1000}}}) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(issue_wrap_widths(c.width), c.wraps);
  }

  Issue issue;
  issue.kind = QStringLiteral("central");
  issue.scope = QStringLiteral("Tesmara");
  issue.title = QStringLiteral("Zentral: Exportpflichten GUI vs. HTML");
  issue.recommendation = QStringLiteral("Empfehlung");
  // An action that is neither append_section nor create_note leads to the "manuelle Pruefung"
  // target. With the evidence left empty as well, the placeholder line is covered too.
  issue.action = QStringLiteral("other");
  const IssueDetails d = issue_details(issue);
  const QStringList lines = d.text().split(QLatin1Char('\n'));
  // The title has 37 characters.
  EXPECT_EQ(lines[1], QString(37, QLatin1Char('=')));
  EXPECT_TRUE(d.before.endsWith(QStringLiteral("Fundstellen:\n  - Keine konkrete Zeile erkannt.\n\n"
                                               "Empfehlung anklicken, um sie nach Rueckfrage auszufuehren:\n")));
  // The text comes in three parts, before, link and after, so that the view knows which stretch to
  // make clickable.
  EXPECT_EQ(d.link, QStringLiteral("Empfehlung"));
  EXPECT_EQ(d.after, QStringLiteral("\n\nZiel: manuelle Pruefung"));
  // The "=" line counts characters, not UTF-16 units.
  issue.title = s("Zentral: \xF0\x9F\x98\x80");
  // "Zentral: " has nine characters and the emoji is one more, which gives 10; QString::size()
  // would count its surrogate pair as two and give 11.
  EXPECT_EQ(issue_details(issue).text().split(QLatin1Char('\n'))[1], QString(10, QLatin1Char('=')));
}

TEST_F(ContradictionsViewTest, CanvasWidthGivesTheWrapWidths) {
  host.start();
  host.select_visible_tab(view().page());
  host.window()->resize(1500, 760);
  host.settle();
  // Makes sure the canvas is wide enough for the widths to lie above their lower limits, where the
  // same values would come out for any small width.
  ASSERT_GT(view().canvas()->viewport()->width(), 900);
  // The viewport is measured, not the window, because it is the room left for the columns beside a
  // scroll bar.
  EXPECT_EQ(view().wrap_widths(), issue_wrap_widths(view().canvas()->viewport()->width()));
  // Label 4 is the title cell of row 1, so it takes the second of the three widths.
  EXPECT_EQ(view().issue_cell_labels()[4]->property("tesmara_wrap_width").toInt(), view().wrap_widths()[1]);
}

}  // namespace
}  // namespace tesmara::test

namespace tesmara::test {
namespace {

// Pairs each mark with the identifier of its issue, so one comparison checks both the row and the
// text.
QStringList mark_texts(const ContradictionsView& view) {
  QStringList out;
  for (const auto& [id, mark] : view.carried_out_marks()) out << id + QStringLiteral(": ") + mark->text();
  return out;
}

}  // namespace

TEST_F(ContradictionsViewTest, CarriedOutRowIsMarkedUntilItsCorrectionIsUndone) {
  host.start();
  EXPECT_TRUE(view().carried_out_marks().empty());
  const QString c1 = view().issue_index()[0].id;
  // Kept to show later that the mark is an addition and leaves the three cell texts as they were.
  const QStringList before = row_texts(0);

  host.dialogs_.yes_no_answers = {true};
  button(2)->click();  // carries out C1, the selected issue
  host.settle();
  // The mark shows the stored time with a blank in place of the "T".
  EXPECT_EQ(mark_texts(view()), QStringList{c1 + s(": ausgeführt 2026-06-05 14:03:09")});
  // The mark stands in C1's own row; the rule results are unchanged.
  EXPECT_EQ(view().carried_out_marks()[0].second->parentWidget(), view().issue_row_frames()[0].second.data());
  EXPECT_EQ(view().issue_index().size(), 3u);
  EXPECT_EQ(row_texts(0), before);
  // Clicking the mark selects its row like any cell; its colour survives the row's highlight.
  QTest::mouseClick(view().issue_cell_labels()[3], Qt::LeftButton);
  // The click before this one moved the selection to row 1, so C1 being selected afterwards is the
  // effect of clicking the mark.
  QTest::mouseClick(view().carried_out_marks()[0].second, Qt::LeftButton);
  EXPECT_EQ(view().selected_issue_id(), c1);
  QLabel* mark = view().carried_out_marks()[0].second;
  EXPECT_EQ(mark->palette().color(mark->foregroundRole()).name(), QStringLiteral("#2e6b1f"));

  host.set_lang(QStringLiteral("en"));
  // The mark is rendered again in the new language, while the identifier and the time stay the
  // same.
  EXPECT_EQ(mark_texts(view()), QStringList{c1 + QStringLiteral(": carried out 2026-06-05 14:03:09")});

  host.dialogs_.yes_no_answers = {true};
  button(3)->click();  // undo
  host.settle();
  EXPECT_TRUE(view().carried_out_marks().empty());
  // Undo takes away the mark but not the issue: the restored file contains the same trigger line
  // again.
  EXPECT_EQ(view().issue_index().size(), 3u);
}

TEST(ContradictionsViewLogic, AppliedTimesComeFromTheNewestAppliedRecord) {
  ViewsTestHost host;
  host.put(QStringLiteral("versionierung/tesmara-korrekturen/korrekturen.json"), R"([
  {"id": "a", "issue_id": "x", "created_at": "2026-06-01T08:00:00", "status": "applied"},
  {"id": "b", "issue_id": "x", "created_at": "2026-06-02T09:30:00", "status": "undone"},
  {"id": "c", "issue_id": "y", "created_at": "2026-06-03T10:00:00", "status": "applied"},
  {"id": "d", "issue_id": "y", "created_at": "2026-06-04T11:15:42.123", "status": "applied"},
  {"id": "e", "issue_id": 7, "created_at": "2026-06-04T12:00:00", "status": "applied"},
  {"id": "f", "created_at": "2026-06-04T12:00:00", "status": "applied"},
  "not a record",
  {"id": "g", "issue_id": "z", "created_at": "2026-06-04T13:00:00", "status": "undone"}
])");
  const std::map<QString, QString> times = applied_correction_times(host.root_state());
  // For x the newer record is undone, so the older applied one counts. For y the later of two
  // applied records wins, with its fraction cut. The numeric issue_id, the missing one and the
  // string entry are skipped, and z has no applied record, so it gets no entry.
  EXPECT_EQ(times, (std::map<QString, QString>{{QStringLiteral("x"), QStringLiteral("2026-06-01 08:00:00")},
                                               {QStringLiteral("y"), QStringLiteral("2026-06-04 11:15:42")}}));
  // No chosen folder: the start folder's store is not read.
  host.root_state().root_selected = false;
  EXPECT_TRUE(applied_correction_times(host.root_state()).empty());
}

}  // namespace tesmara::test
