// The comforts of the editor, driven by keys and clicks: Ctrl+S, the find bar, Ctrl+Tab, the
// unsaved marks, and a file tree that keeps its selection and open groups across reloads.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include "common/path_text.h"
#include "corpus/file_tree_view.h"
#include "gui_fixture.h"

using namespace tesmara;
using namespace tesmara::testing;

namespace {

QTreeWidgetItem* group_for(InstructionGui& gui, const QString& label) {
  for (int i = 0; i < gui.tree()->topLevelItemCount(); ++i)
    if (gui.tree()->topLevelItem(i)->text(0) == label) return gui.tree()->topLevelItem(i);
  return nullptr;
}

// A real click on a tree entry (its group must be open).
void click_entry(InstructionGui& gui, QTreeWidgetItem* item) {
  // ASSERT leaves just this helper and not the calling test, so a failed click is reported here
  // and the test runs on.
  ASSERT_NE(item, nullptr);
  // Scrolling brings the row into view first. A row inside a closed group has an empty rectangle,
  // which the check below catches. The rectangle is in viewport coordinates, so the click goes to
  // the viewport and not to the tree.
  gui.tree()->scrollToItem(item);
  const QRect rect = gui.tree()->visualItemRect(item);
  ASSERT_FALSE(rect.isEmpty());
  QTest::mouseClick(gui.tree()->viewport(), Qt::LeftButton, {}, rect.center());
}

QWidget* focused(InstructionGui& gui) {
  // A tab change can leave no widget with the focus. Keys then go to the window, so its shortcuts
  // still get them.
  QWidget* w = QApplication::focusWidget();
  return w ? w : gui.window();
}

QString active_tab(const InstructionGui& gui) {
  for (const auto& [page, b] : gui.visible_tabs())
    if (b->property("active").toBool()) return b->text();
  return {};
}

void show_active(InstructionGui& gui) {
  // Shortcuts and focus checks need an active window, which the window system may grant with a
  // delay, so the helper waits for it.
  gui.window()->show();
  gui.window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(gui.window()));
}

}  // namespace

TEST(EditorKeys, CtrlSSavesAndTheUnsavedMarksFollow) {
  GuiFixture f;
  f.put_corpus();
  InstructionGui& gui = f.start("de");
  show_active(gui);
  const QString agents = path_join(f.root, QStringLiteral("AGENTS.md"));
  // This pointer is used until the language switch, so typing, saving and loading another file
  // have to change the entry in place and not rebuild the tree. After the switch the entries are
  // looked up again.
  QTreeWidgetItem* entry = item_for(gui, agents);
  EXPECT_EQ(gui.window()->windowTitle(), QStringLiteral("Codex-Tesmara Anweisungen - Editor"));
  EXPECT_EQ(entry->text(0), QStringLiteral("AGENTS.md  (Globale Arbeitsregeln)"));

  gui.editor()->setFocus();
  gui.editor()->moveCursor(QTextCursor::End);
  QTest::keyClicks(gui.editor(), QStringLiteral("- neu getippt"));
  EXPECT_TRUE(gui.dirty());
  EXPECT_EQ(gui.window()->windowTitle(), QStringLiteral("Codex-Tesmara Anweisungen - Editor *"));
  EXPECT_EQ(entry->text(0), QStringLiteral("AGENTS.md  (Globale Arbeitsregeln) *"));

  QTest::keyClick(gui.editor(), Qt::Key_S, Qt::ControlModifier);
  // The editor text ends with the typed words, yet the file ends with a line break: saving adds
  // it.
  EXPECT_TRUE(f.bytes(agents).endsWith("- neu getippt\n"));
  EXPECT_TRUE(gui.status().startsWith(QStringLiteral("Gespeichert. Backup: ")));
  EXPECT_FALSE(gui.dirty());
  EXPECT_EQ(gui.window()->windowTitle(), QStringLiteral("Codex-Tesmara Anweisungen - Editor"));
  EXPECT_EQ(entry->text(0), QStringLiteral("AGENTS.md  (Globale Arbeitsregeln)"));
  EXPECT_TRUE(gui.editor()->toPlainText().endsWith(QStringLiteral("- neu getippt")));  // Ctrl+S typed nothing

  // The marks move with the file: dirty again, then another file is loaded after Yes.
  QTest::keyClicks(gui.editor(), QStringLiteral("x"));
  EXPECT_EQ(entry->text(0), QStringLiteral("AGENTS.md  (Globale Arbeitsregeln) *"));
  // Yes discards the typed x. The star leaves AGENTS.md together with the text it stood for, and
  // the newly loaded file starts without one.
  f.dialogs.yes_no_answers = {true};
  click_entry(gui, item_for(gui, path_join(f.root, QStringLiteral("FUERALLE.MD"))));
  EXPECT_EQ(gui.current()->title, QStringLiteral("FUERALLE.MD"));
  EXPECT_EQ(entry->text(0), QStringLiteral("AGENTS.md  (Globale Arbeitsregeln)"));
  EXPECT_EQ(gui.window()->windowTitle(), QStringLiteral("Codex-Tesmara Anweisungen - Editor"));

  // A language switch with unsaved text keeps both marks, in the new language's title.
  QTest::keyClicks(gui.editor(), QStringLiteral("y"));
  f.switch_language(QStringLiteral("en"));
  EXPECT_EQ(gui.window()->windowTitle(), QStringLiteral("Codex Tesmara Instructions - Editor *"));
  EXPECT_EQ(item_for(gui, path_join(f.root, QStringLiteral("FUERALLE.MD")))->text(0),
            QStringLiteral("FUERALLE.MD  (Allgemeine Restfaelle) *"));
}

TEST(EditorKeys, CtrlFFindsCaseBlindBothWaysAndGoesRound) {
  GuiFixture f;
  f.put(QStringLiteral("AGENTS.md"), "- Erste REGEL\n- nichts\n- zweite regel\n- dritte Regel\n");
  InstructionGui& gui = f.start("en");
  show_active(gui);
  gui.select_visible_tab(gui.visible_tabs()[2].first);  // Ctrl+F also brings the Edit tab back
  QTest::keyClick(focused(gui), Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(gui.notebook()->currentWidget(), gui.edit_page());
  ASSERT_TRUE(gui.find_bar()->isVisible());
  ASSERT_TRUE(gui.find_field()->hasFocus());

  QTest::keyClicks(gui.find_field(), QStringLiteral("regel"));
  // blockNumber counts from 0 and the status line from 1, so one is added. The selected text keeps
  // the spelling of the file, which shows that a real hit is marked and not the search word.
  auto hit = [&] {
    const QTextCursor c = gui.editor()->textCursor();
    return QStringLiteral("%1:%2").arg(c.blockNumber() + 1).arg(c.selectedText());
  };
  QTest::keyClick(gui.find_field(), Qt::Key_Return);
  EXPECT_EQ(hit(), QStringLiteral("1:REGEL"));
  EXPECT_EQ(gui.status(), QStringLiteral("Hit in line 1."));
  QTest::keyClick(gui.find_field(), Qt::Key_Return);
  EXPECT_EQ(hit(), QStringLiteral("3:regel"));
  QTest::keyClick(gui.find_field(), Qt::Key_Return);
  EXPECT_EQ(hit(), QStringLiteral("4:Regel"));
  QTest::keyClick(gui.find_field(), Qt::Key_Return);
  EXPECT_EQ(hit(), QStringLiteral("1:REGEL"));
  EXPECT_EQ(gui.status(), QStringLiteral("Search continued at the beginning: hit in line 1."));
  QTest::keyClick(gui.find_field(), Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(hit(), QStringLiteral("4:Regel"));
  EXPECT_EQ(gui.status(), QStringLiteral("Search continued at the end: hit in line 4."));
  QPushButton* previous = nullptr;
  for (auto* b : gui.find_bar()->findChildren<QPushButton*>())
    if (b->text() == QStringLiteral("Previous")) previous = b;
  ASSERT_NE(previous, nullptr);
  QTest::mouseClick(previous, Qt::LeftButton);
  EXPECT_EQ(hit(), QStringLiteral("3:regel"));

  gui.find_field()->setFocus();
  // Ctrl+A marks the old word so that typing replaces it; without it the search would be for
  // "regelfehlt".
  QTest::keyClick(gui.find_field(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(gui.find_field(), QStringLiteral("fehlt"));
  QTest::keyClick(gui.find_field(), Qt::Key_Return);
  EXPECT_EQ(gui.status(), QStringLiteral("Not found: fehlt"));
  EXPECT_EQ(hit(), QStringLiteral("3:regel"));  // the cursor stays

  QTest::keyClick(gui.find_field(), Qt::Key_Escape);
  EXPECT_FALSE(gui.find_bar()->isVisible());
  EXPECT_TRUE(gui.editor()->hasFocus());
  EXPECT_FALSE(gui.dirty());  // searching changed nothing
}

TEST(EditorKeys, CtrlTabMovesThroughTheTabsBothWays) {
  GuiFixture f;
  f.put_corpus();
  InstructionGui& gui = f.start("en");
  show_active(gui);
  gui.editor()->setFocus();
  QTest::keyClick(gui.editor(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(active_tab(gui), QStringLiteral("Differences"));
  // The receiver is looked up anew for the following keys, because the tab change has hidden the
  // editor that had the focus.
  QTest::keyClick(focused(gui), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(active_tab(gui), QStringLiteral("Contradictions"));
  // Qt reports Shift+Tab as Key_Backtab, so the way back needs its own key code.
  QTest::keyClick(focused(gui), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::keyClick(focused(gui), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(active_tab(gui), QStringLiteral("Edit"));
  QTest::keyClick(focused(gui), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(active_tab(gui), QStringLiteral("Side by side"));  // round to the last tab
  QTest::keyClick(focused(gui), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(active_tab(gui), QStringLiteral("Edit"));
  EXPECT_FALSE(gui.dirty());  // no tab character reached the editor
}

namespace {

// Open groups and the selected entry, as the user sees them.
QString tree_state(InstructionGui& gui) {
  // Builds one line such as "-Tesmara -alpha +beta " and a path: plus for an open group, minus for
  // a closed one, then the tooltip of the selected entry, which holds its full path. With no
  // selection or several, their number stands there, so a lost selection shows in the failure
  // message.
  QStringList out;
  for (int i = 0; i < gui.tree()->topLevelItemCount(); ++i) {
    QTreeWidgetItem* g = gui.tree()->topLevelItem(i);
    out << (g->isExpanded() ? QStringLiteral("+") : QStringLiteral("-")) + g->text(0);
  }
  const QList<QTreeWidgetItem*> selected = gui.tree()->selectedItems();
  out << (selected.size() == 1 ? selected.first()->toolTip(0) : QStringLiteral("<%1 selected>").arg(selected.size()));
  return out.join(QLatin1Char(' '));
}

}  // namespace

TEST(EditorTree, KeepsTheSelectedFileAndTheOpenGroupsAcrossEveryReload) {
  GuiFixture f;
  // This text and the next one disagree about %LOCALAPPDATA%, which gives "Run recommendation"
  // something to carry out further down. The files in alpha and beta supply the two other groups.
  f.put(QStringLiteral("AGENTS.md"), "# Regeln\n\nDaten nie unter %LOCALAPPDATA% ablegen.\n");
  f.put(QStringLiteral("APP-BAUEN.md"), "# App\n\nRuntime unter %LOCALAPPDATA%\\<AppName>.\n");
  f.put(QStringLiteral("alpha/arbeitsregeln.md"), "- Alpha arbeitet nach eigenen Regeln.\n");
  const QString beta = f.put(QStringLiteral("beta/AGENTS.md"), "- Beta hat eine eigene lokale Regel.\n");
  InstructionGui& gui = f.start_with_program_views("en");
  show_active(gui);

  // The user closes the central group, opens beta and clicks its file.
  click_entry(gui, group_for(gui, QStringLiteral("Tesmara")));
  // The click has made the group the current item. In a tree view, Left closes an open group and
  // Right opens a closed one.
  QTest::keyClick(gui.tree(), Qt::Key_Left);
  click_entry(gui, group_for(gui, QStringLiteral("beta")));
  QTest::keyClick(gui.tree(), Qt::Key_Right);
  click_entry(gui, item_for(gui, beta));
  ASSERT_EQ(gui.current()->path, beta);
  // The same string is expected after the steps below, so a group that springs open or shut and a
  // selection that moves would both fail.
  const QString state = QStringLiteral("-Tesmara -alpha +beta ") + beta;
  ASSERT_EQ(tree_state(gui), state);

  gui.refresh_all_data();
  EXPECT_EQ(tree_state(gui), state) << "reload everything";
  f.switch_language(QStringLiteral("de"));
  EXPECT_EQ(tree_state(gui), state) << "language switch";
  // Back to English, because the buttons below are looked up by their English labels.
  f.switch_language(QStringLiteral("en"));

  f.dialogs.yes_no_answers = {true};
  button_named(gui, QStringLiteral("Run recommendation"))->click();
  // Runs the deferred deletes now, so that widgets replaced during the redraw are really gone and
  // the next lookup by label cannot find an old button.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(f.dialogs.of_kind("information").size(), 1u);
  EXPECT_EQ(tree_state(gui), state) << "carrying out";
  f.dialogs.yes_no_answers = {true};
  button_named(gui, QStringLiteral("Undo last correction"))->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(tree_state(gui), state) << "undo";
  EXPECT_EQ(gui.current()->path, beta);
}

TEST(EditorTree, NoToDiscardingSelectsTheFileInTheEditorAgain) {
  GuiFixture f;
  f.put_corpus();
  InstructionGui& gui = f.start("de");
  show_active(gui);
  const QString agents = path_join(f.root, QStringLiteral("AGENTS.md"));
  gui.editor()->setFocus();
  QTest::keyClicks(gui.editor(), QStringLiteral("ungespeichert "));
  f.dialogs.yes_no_answers = {false};
  click_entry(gui, item_for(gui, path_join(f.root, QStringLiteral("FUERALLE.MD"))));
  ASSERT_EQ(f.dialogs.of_kind("yes_no").size(), 1u);
  EXPECT_EQ(f.dialogs.calls.back().text, QStringLiteral("Aenderungen verwerfen?"));
  EXPECT_EQ(gui.current()->path, agents);
  // The click has already moved the highlight to FUERALLE.MD, so No has to move it back. Qt keeps
  // the selection and the current item separately; if the current item stayed behind, arrow keys
  // would start from the wrong row.
  ASSERT_EQ(gui.tree()->selectedItems().size(), 1);
  EXPECT_EQ(gui.tree()->selectedItems().first(), item_for(gui, agents));
  EXPECT_EQ(gui.tree()->currentItem(), item_for(gui, agents));
  EXPECT_TRUE(gui.editor()->toPlainText().startsWith(QStringLiteral("ungespeichert ")));
}

TEST(EditorTree, HoveringAnEntryShowsItsFullPath) {
  GuiFixture f;
  f.put_corpus();
  InstructionGui& gui = f.start("de");
  show_active(gui);
  for (const QString& rel : {QStringLiteral("AGENTS.md"), QStringLiteral("versionen.txt")}) {
    const QString path = path_join(f.root, rel);
    QTreeWidgetItem* item = item_for(gui, path);
    const QPoint at = gui.tree()->visualItemRect(item).center();
    // The event is built by hand, so the test need not wait for the hover delay. It takes the
    // point twice: in the viewport for finding the entry, and on the screen for placing the
    // tooltip.
    QHelpEvent hover(QEvent::ToolTip, at, gui.tree()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(gui.tree()->viewport(), &hover);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), path);
  }
  // The tooltip belongs to the application and not to the fixture, so it could otherwise stay
  // visible into the next test.
  QToolTip::hideText();
}
