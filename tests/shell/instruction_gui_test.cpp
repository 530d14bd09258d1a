// The main window over a temporary instruction folder: start-up, tree, selecting, saving,
// reloading, the language switch, tooltips and the window-wide shortcuts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

#include "common/path_text.h"
#include "common/text_io.h"
#include "corpus/file_tree_view.h"
#include "file_size_limit.h"
#include "gui_fixture.h"
#include "widgets/tooltip.h"

using namespace tesmara;
using namespace tesmara::testing;

namespace {

// Flattens the tree to one string per row so a whole tree can be compared at once. A group gets
// "+" when expanded or "-" when collapsed, and its files follow with two spaces of indent, e.g.
// "+Tesmara" then "  AGENTS.md  (Globale Arbeitsregeln)". It reads two levels; anything nested
// deeper would not show up in the result.
QStringList tree_lines(QTreeWidget* tree) {
  QStringList out;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* g = tree->topLevelItem(i);
    out << (g->isExpanded() ? QStringLiteral("+") : QStringLiteral("-")) + g->text(0);
    for (int j = 0; j < g->childCount(); ++j) out << QStringLiteral("  ") + g->child(j)->text(0);
  }
  return out;
}

// Reads the captions from the tab buttons, not from the notebook pages, in the order
// visible_tabs() gives them. Tests index into the same order, so a reordered tab breaks them too.
QStringList tab_titles(const InstructionGui& gui) {
  QStringList out;
  for (const auto& [page, b] : gui.visible_tabs()) out << b->text();
  return out;
}

// Returns a list instead of a single title, so a comparison with one expected title also fails
// when no tab or two tabs are marked active.
QStringList active_tabs(const InstructionGui& gui) {
  QStringList out;
  // "active" is a dynamic property. On a button where it was not set, property() yields an invalid
  // QVariant, which toBool() reads as false.
  for (const auto& [page, b] : gui.visible_tabs())
    if (b->property("active").toBool()) out << b->text();
  return out;
}

// Lists each top-level menu flush left and its entries indented by two spaces, leaving separators
// out. Each action in the menu bar must own a menu, because top->menu() is used without a check.
QStringList menu_texts(QMainWindow* w) {
  QStringList out;
  for (QAction* top : w->menuBar()->actions()) {
    out << top->text();
    for (QAction* a : top->menu()->actions())
      if (!a->isSeparator()) out << QStringLiteral("  ") + a->text();
  }
  return out;
}

// Shows the widget's tooltip, copies its text and hides it again. The text is taken while the tip
// is up. "<no tooltip>" means that no Tooltip is attached, while an empty string means that one is
// attached but opened no tip window.
QString tooltip_text(QWidget* w) {
  // Direct children only: a search through the whole subtree could return the tooltip of a nested
  // widget instead of the one that belongs to w.
  auto* t = w->findChild<Tooltip*>(QString(), Qt::FindDirectChildrenOnly);
  if (!t) return QStringLiteral("<no tooltip>");
  t->show();
  const QString text = t->tip_window() ? t->tip_window()->text() : QString();
  t->hide();
  return text;
}

// Finds a button by its visible caption, so the caller must pass the text of the current interface
// language: "Speichern" before a switch to English, "Save" after it. Returns nullptr when no
// caption matches.
QPushButton* toolbar_button(InstructionGui& gui, const QString& text) {
  for (auto* b : gui.toolbar()->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

}  // namespace

TEST(InstructionGuiStart, ChosenFolderIsSavedLoadedAndShown) {
  GuiFixture f;
  f.put_corpus();
  // The answer has to be queued before the start, because the folder dialog is opened and answered
  // while start_with_state() runs.
  f.dialogs.folder_answers.push_back(f.root);
  InstructionGui& gui = f.start_with_state();

  ASSERT_EQ(f.dialogs.of_kind("choose_folder").size(), 1u);
  EXPECT_EQ(f.dialogs.calls.front().title, QStringLiteral("Anweisungsordner wählen"));
  EXPECT_TRUE(f.state.root_selected);
  // The settings file is looked for below the fixture's own base folder, so the check concerns
  // what this start wrote.
  EXPECT_TRUE(QFileInfo::exists(path_join(f.base, QStringLiteral("appdata/CodexTesmaraAnweisungen/config.json"))));

  QMainWindow* w = gui.window();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Codex-Tesmara Anweisungen - Editor"));
  EXPECT_EQ(w->size(), QSize(1180, 760));
  EXPECT_EQ(w->minimumSize(), QSize(920, 560));
  EXPECT_EQ(gui.root_path_var(), QStringLiteral("Anweisungsordner: ") + f.root);

  // The first record is selected, shown and reported; the Edit tab is the active one.
  EXPECT_EQ(gui.current()->title, QStringLiteral("AGENTS.md"));
  // The title alone would not identify the record, since beta also holds an AGENTS.md; the full
  // path does.
  EXPECT_EQ(gui.path_line(), path_join(f.root, QStringLiteral("AGENTS.md")));
  EXPECT_EQ(gui.editor()->toPlainText(), QStringLiteral("# Globale Arbeitsregeln\n\n- Immer UTF-8 ohne BOM schreiben.\n"));
  EXPECT_EQ(gui.status(), QStringLiteral("AGENTS.md geladen."));
  ASSERT_EQ(gui.tree()->selectedItems().size(), 1);
  // A file's label is its name, two spaces and a heading in brackets.
  EXPECT_EQ(gui.tree()->selectedItems().first()->text(0), QStringLiteral("AGENTS.md  (Globale Arbeitsregeln)"));
  EXPECT_FALSE(gui.dirty());
  // The order matters as well as the texts: other tests reach a tab by its index in this list, for
  // example 1 for the differences and 7 for the help.
  EXPECT_EQ(tab_titles(gui),
            QStringList({"Bearbeiten", "Unterschiede", "Widersprüche", "Rückfragen", "Perfekte Anweisungen",
                         "Erinnerungs-Vorschläge", "Vorschlags-Anweisung", "Hilfe", "Gegenüberstellen"}));
  EXPECT_EQ(active_tabs(gui), QStringList{"Bearbeiten"});
  EXPECT_EQ(gui.notebook()->currentWidget(), gui.edit_page());
  EXPECT_EQ(menu_texts(w), QStringList({"Datei", "  Speichern", "  Neu laden", "  Anweisungsordner wählen",
                                        "  Beenden", "Hilfe", "  Ausführliche Hilfe", "  Info"}));
  // Build renders proposals and contradictions, then the first load the three record views.
  EXPECT_EQ(f.log, QStringList({"contradictions:render", "perfect:render", "contrast:render"}));
  EXPECT_EQ(gui.review_text(), QStringLiteral("review of AGENTS.md"));
}

// No folder answer is queued, which counts as cancelling the dialog. The corpus is on disk all the
// same, so the empty record list shows that the folder is not picked up without a choice.
TEST(InstructionGuiStart, CancelledFolderDialogLeavesAnEmptyWindow) {
  GuiFixture f;
  f.put_corpus();
  InstructionGui& gui = f.start_with_state("en");

  // Asserted rather than expected, because the following lines index both entries. The order is
  // part of the check: first the folder dialog, then the notice that nothing was chosen.
  ASSERT_EQ(f.dialogs.calls.size(), 2u);
  EXPECT_EQ(f.dialogs.calls[0].kind, QStringLiteral("choose_folder"));
  EXPECT_EQ(f.dialogs.calls[0].title, QStringLiteral("Choose instruction folder"));
  EXPECT_EQ(f.dialogs.calls[1].kind, QStringLiteral("information"));
  EXPECT_EQ(f.dialogs.calls[1].title, QStringLiteral("No instruction folder selected"));
  EXPECT_EQ(f.dialogs.calls[1].text,
            QStringLiteral("No instruction folder was selected. The file list stays empty. Use File > Choose "
                           "instruction folder to set it at any time."));
  EXPECT_FALSE(f.state.root_selected);
  EXPECT_TRUE(gui.records().empty());
  EXPECT_EQ(gui.tree()->topLevelItemCount(), 0);
  EXPECT_EQ(gui.root_path_var(), QStringLiteral("Instruction folder: not selected"));
  EXPECT_EQ(gui.status(), QStringLiteral("No instruction folder selected."));
  EXPECT_EQ(gui.current(), nullptr);
  // Save and reload without a record do nothing.
  gui.save_current();
  gui.reload_current();
  // Still the two dialogs from the start: neither call asked a question or reported an error.
  EXPECT_EQ(f.dialogs.calls.size(), 2u);
}

TEST(InstructionGuiStart, UnwritableSettingsKeepTheFolderAndSaySo) {
  GuiFixture f;
  f.put_corpus();
  // A regular file where the settings folder must be created.
  QFile blocker(path_join(f.base, QStringLiteral("appdata")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  f.dialogs.folder_answers.push_back(f.root);
  InstructionGui& gui = f.start_with_state();

  // The choice holds for the running session even though it could not be stored, so the records
  // are loaded as usual.
  EXPECT_TRUE(f.state.root_selected);
  // Three central files, two in alpha and one in beta, the same six that the tree test lists.
  EXPECT_EQ(gui.records().size(), 6u);
  // Only the fixed beginning is compared; what follows the colon gives the details of the failure
  // and is left open.
  EXPECT_TRUE(gui.status().startsWith(
      QStringLiteral("Anweisungsordner für diesen Start gesetzt, Einstellungen nicht gespeichert: ")))
      << gui.status().toStdString();
}

TEST(InstructionGuiTree, GroupsInLoadOrderWithOnlyTheCentralGroupOpen) {
  GuiFixture f;
  f.put_corpus();
  InstructionGui& gui = f.start();
  // Files sit directly under their project however deep they lie on disk: anweisung.md of alpha is
  // stored in internal/a/b, yet it appears at the same level as arbeitsregeln.md.
  const QStringList expected{"+Tesmara",
                             "  AGENTS.md  (Globale Arbeitsregeln)",
                             "  FUERALLE.MD  (Allgemeine Restfaelle)",
                             "  versionen.txt  (Versionen)",
                             "-alpha",
                             "  arbeitsregeln.md  (Arbeitsregeln)",
                             "  anweisung.md  (Anweisung)",
                             "-beta",
                             "  AGENTS.md  (Projekt-AGENTS)"};
  EXPECT_EQ(tree_lines(gui.tree()), expected);
  EXPECT_TRUE(f.dialogs.calls.empty());

  // A group item changes nothing.
  gui.tree()->clearSelection();
  // Item 1 is the alpha group. Selecting it emits a selection change without a file behind it, and
  // the current record has to survive that.
  gui.tree()->topLevelItem(1)->setSelected(true);
  EXPECT_EQ(gui.current()->title, QStringLiteral("AGENTS.md"));
  // Checked besides the title because beta has an AGENTS.md of its own; the title alone could not
  // tell the two apart.
  EXPECT_TRUE(gui.current()->project == QStringLiteral("Tesmara"));

  // Reload everything keeps the current file by path, selected in the tree, and the groups
  // open or closed as they were.
  QTreeWidgetItem* beta = item_for(gui, path_join(f.root, QStringLiteral("beta/AGENTS.md")));
  // Alpha is opened by hand so that its state differs from the one after a fresh start. If the
  // refresh merely applied the defaults, alpha would be closed again and the comparison below
  // would fail.
  gui.tree()->topLevelItem(1)->setExpanded(true);
  click_item(gui, beta);
  // The file changes behind the window's back while it is the current one, so the editor can show
  // this text only if the refresh reads from disk again.
  f.put(QStringLiteral("beta/AGENTS.md"), "- Neu von der Platte gelesen, lang genug.\n");
  gui.refresh_all_data();
  EXPECT_EQ(gui.current()->path, path_join(f.root, QStringLiteral("beta/AGENTS.md")));
  EXPECT_EQ(gui.editor()->toPlainText(), QStringLiteral("- Neu von der Platte gelesen, lang genug.\n"));
  ASSERT_EQ(gui.tree()->selectedItems().size(), 1);
  // The item is looked up anew instead of comparing with the pointer taken before the refresh,
  // which need not refer to a row of the present tree.
  EXPECT_EQ(gui.tree()->selectedItems().first(), item_for(gui, path_join(f.root, QStringLiteral("beta/AGENTS.md"))));
  QStringList opened = expected;
  // Index 4 is the alpha group, after the Tesmara group at 0 and its files at 1 to 3. Everything
  // else stays as before, including the label "(Projekt-AGENTS)", although the new text of that
  // file no longer contains those words.
  opened[4] = QStringLiteral("+alpha");
  EXPECT_EQ(tree_lines(gui.tree()), opened);

  // When the current file is gone, the first file is selected and shown.
  QFile::remove(path_join(f.root, QStringLiteral("beta/AGENTS.md")));
  gui.refresh_all_data();
  EXPECT_EQ(gui.current()->title, QStringLiteral("AGENTS.md"));
  EXPECT_TRUE(gui.current()->project == QStringLiteral("Tesmara"));
  ASSERT_EQ(gui.tree()->selectedItems().size(), 1);
  EXPECT_EQ(gui.tree()->selectedItems().first()->text(0), QStringLiteral("AGENTS.md  (Globale Arbeitsregeln)"));
}

TEST(InstructionGuiEditor, SelectingWhileDirtyAsksAndNoKeepsTheEdits) {
  GuiFixture f;
  f.put_corpus();
  InstructionGui& gui = f.start("en");
  f.type(QStringLiteral("- meine Aenderung\n"));
  EXPECT_TRUE(gui.dirty());
  EXPECT_EQ(gui.status(), QStringLiteral("Changed, not saved yet."));
  // Kept for the comparison after the refused switch: the editor must then hold exactly this text,
  // not the stored one.
  const QString edited = gui.editor()->toPlainText();

  QTreeWidgetItem* fueralle = item_for(gui, path_join(f.root, QStringLiteral("FUERALLE.MD")));
  // Queued before the click, because the question is asked and answered inside the selection
  // change.
  f.dialogs.yes_no_answers.push_back(false);
  click_item(gui, fueralle);
  ASSERT_EQ(f.dialogs.of_kind("yes_no").size(), 1u);
  // This question is expected in German although the window runs in English, and so is the
  // "geladen" status below. The question on reload, further down, follows the interface language.
  EXPECT_EQ(f.dialogs.calls.back().title, QStringLiteral("Ungespeichert"));
  EXPECT_EQ(f.dialogs.calls.back().text, QStringLiteral("Aenderungen verwerfen?"));
  EXPECT_EQ(gui.current()->title, QStringLiteral("AGENTS.md"));
  EXPECT_EQ(gui.editor()->toPlainText(), edited);
  EXPECT_TRUE(gui.dirty());

  QTreeWidgetItem* beta = item_for(gui, path_join(f.root, QStringLiteral("beta/AGENTS.md")));
  f.dialogs.yes_no_answers.push_back(true);
  click_item(gui, beta);
  EXPECT_EQ(gui.current()->path, path_join(f.root, QStringLiteral("beta/AGENTS.md")));
  EXPECT_EQ(gui.editor()->toPlainText(), gui.current()->text);
  // Filling the editor with a file's text changes the document too, but loading must not count as
  // an edit; otherwise the next selection would ask again.
  EXPECT_FALSE(gui.dirty());
  EXPECT_EQ(gui.status(), QStringLiteral("AGENTS.md geladen."));
  // Undo cannot bring back the previous file's text.
  EXPECT_FALSE(gui.editor()->document()->isUndoAvailable());

  // The differences tab shows the compare lines with their row colours.
  QTreeWidget* table = gui.compare_table();
  // Asserted because the rows are dereferenced next. Beta yields one line that also exists
  // elsewhere ("gleich", grey text) and one of its own ("lokal", white background). The column
  // header is translated, the kinds in the rows are not.
  ASSERT_EQ(table->topLevelItemCount(), 2);
  EXPECT_EQ(table->headerItem()->text(0), QStringLiteral("Type"));
  EXPECT_EQ(table->topLevelItem(0)->text(0), QStringLiteral("gleich"));
  EXPECT_EQ(table->topLevelItem(0)->text(1), QStringLiteral("1"));
  EXPECT_EQ(table->topLevelItem(0)->foreground(2).color(), QColor(0x77, 0x77, 0x77));
  EXPECT_EQ(table->topLevelItem(1)->text(0), QStringLiteral("lokal"));
  EXPECT_EQ(table->topLevelItem(1)->background(0).color(), QColor(0xff, 0xff, 0xff));

  // Reload of a clean file asks nothing; of a dirty one it asks in the UI language.
  gui.reload_current();
  // Two questions are the ones from the two clicks above, so reloading the clean file added none.
  EXPECT_EQ(f.dialogs.of_kind("yes_no").size(), 2u);
  f.type(QStringLiteral("x"));
  f.dialogs.yes_no_answers.push_back(false);
  gui.reload_current();
  EXPECT_EQ(f.dialogs.calls.back().title, QStringLiteral("Unsaved"));
  EXPECT_EQ(f.dialogs.calls.back().text, QStringLiteral("Discard changes?"));
  EXPECT_TRUE(gui.dirty());
}

// Each case puts a text into the editor, saves, and compares the backup with the old bytes and the
// file with the normalised new ones.
TEST(InstructionGuiEditor, SaveWritesBackupThenFileWithOneFinalLineFeed) {
  struct Case {
    // Path of the file to save, relative to the instruction folder.
    QString rel;
    QString editor;
    // Also relative to the instruction folder. The time stamp is the same in each case, so the
    // names can be written out in full.
    QString backup_rel;
    // Exact bytes on disk. In the last case the literal is split after \xa0 because a hex escape
    // takes in all hex digits that follow, and "b" would be read as part of it.
    QByteArray saved;
  };
  // Three final line feeds shrink to one, a missing one is added, and an empty editor gives a
  // single "\n". A nested file is backed up in its project's folder, not beside itself, and the
  // extension keeps its case. The last case holds a no-break space and a line separator: Qt's
  // toPlainText() turns them into a space and a line feed, so a save built on it would fail here.
  const std::vector<Case> cases{
      {"AGENTS.md", "# Neu\n\n\n", "versionierung/AGENTS-20260605-140309.md.bak", "# Neu\n"},
      {"alpha/internal/a/b/anweisung.md", "- tief", "alpha/versionierung/anweisung-20260605-140309.md.bak",
       "- tief\n"},
      {"FUERALLE.MD", "", "versionierung/FUERALLE-20260605-140309.MD.bak", "\n"},
      {"beta/AGENTS.md", "a\u00a0b\u2028c\n\n", "beta/versionierung/AGENTS-20260605-140309.md.bak",
       "a\xc2\xa0" "b\xe2\x80\xa8" "c\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rel.toStdString());
    GuiFixture f;
    f.put_corpus();
    InstructionGui& gui = f.start();
    const QString path = path_join(f.root, c.rel);
    // Read before the save, since the backup has to equal what was on disk until then.
    const QByteArray before = f.bytes(path);
    click_item(gui, item_for(gui, path));
    ASSERT_EQ(gui.current()->path, path);
    gui.editor()->setPlainText(c.editor);
    // Drops the entries from start-up and from the click, so the check below sees just the views
    // rendered by the save.
    f.log.clear();
    gui.save_current();

    const QString backup = path_join(f.root, c.backup_rel);
    EXPECT_EQ(f.bytes(backup), before);
    EXPECT_EQ(f.bytes(path), c.saved);
    // The record takes over the normalised text that was written, not the raw editor content: for
    // "# Neu\n\n\n" it holds "# Neu\n".
    EXPECT_EQ(gui.current()->text, QString::fromUtf8(c.saved));
    EXPECT_EQ(gui.status(), QStringLiteral("Gespeichert. Backup: ") + backup);
    EXPECT_FALSE(gui.dirty());
    EXPECT_FALSE(gui.editor()->document()->isModified());
    EXPECT_EQ(f.log, QStringList({"perfect:render", "contrast:render", "contradictions:render"}));
  }
}

TEST(InstructionGuiEditor, BackupNamesAndFailedSaves) {
  GuiFixture f;
  f.put_corpus();
  InstructionGui& gui = f.start("en");
  // A file without extension, and one outside the instruction folder.
  EXPECT_EQ(gui.backup_path(path_join(f.root, QStringLiteral("x"))),
            path_join(f.root, QStringLiteral("versionierung/x-20260605-140309.bak")));
  // A file outside the folder belongs to no project, so its backup folder lies right beside it.
  // The stamp goes between the base name and the extension: notes.txt becomes
  // notes-<stamp>.txt.bak.
  EXPECT_EQ(gui.backup_path(path_join(f.base, QStringLiteral("elsewhere/notes.txt"))),
            path_join(f.base, QStringLiteral("elsewhere/versionierung/notes-20260605-140309.txt.bak")));

  // Two saves within one second keep both backups.
  const QString agents = path_join(f.root, QStringLiteral("AGENTS.md"));
  // The content before both saves; the first backup must still hold it after the second one.
  const QByteArray original = f.bytes(agents);
  const QString first_text = QStringLiteral("# Globale Arbeitsregeln\n- Eine ganz neue zentrale Regel.\n");
  gui.editor()->setPlainText(first_text);
  gui.save_current();
  // Saving a central file gives it compare lines against the index as it was loaded.
  ASSERT_EQ(gui.current()->compare.size(), 2u);
  EXPECT_TRUE(gui.current()->compare[0].same);
  EXPECT_FALSE(gui.current()->compare[1].same);
  EXPECT_EQ(gui.compare_table()->topLevelItemCount(), 2);
  gui.editor()->setPlainText(QStringLiteral("zweite Fassung"));
  gui.save_current();
  EXPECT_EQ(f.bytes(path_join(f.root, QStringLiteral("versionierung/AGENTS-20260605-140309.md.bak"))), original);
  // With an identical stamp the plain name is already taken, so "-2" is added after the stamp.
  // This backup holds first_text, which was the file's content when the second save began.
  const QString second = path_join(f.root, QStringLiteral("versionierung/AGENTS-20260605-140309-2.md.bak"));
  EXPECT_EQ(f.bytes(second), first_text.toUtf8());
  EXPECT_EQ(gui.status(), QStringLiteral("Saved. Backup: ") + second);

  // A regular file where the project's backup folder must be: nothing changes.
  f.put(QStringLiteral("beta/versionierung"), "kein Ordner");
  const QString beta = path_join(f.root, QStringLiteral("beta/AGENTS.md"));
  click_item(gui, item_for(gui, beta));
  // The record's text before the failed save. Afterwards the record and the file must both still
  // equal it, while the editor keeps the unsaved line and the window stays dirty, so nothing typed
  // is lost.
  const QString stored = gui.current()->text;
  f.type(QStringLiteral("- ungespeichert"));
  gui.save_current();
  ASSERT_EQ(f.dialogs.of_kind("error").size(), 1u);
  EXPECT_EQ(f.dialogs.calls.back().title, QStringLiteral("Save failed"));
  EXPECT_FALSE(f.dialogs.calls.back().text.isEmpty());
  EXPECT_TRUE(gui.dirty());
  EXPECT_EQ(gui.current()->text, stored);
  EXPECT_EQ(f.bytes(beta), stored.toUtf8());
  EXPECT_TRUE(gui.editor()->toPlainText().endsWith(QStringLiteral("- ungespeichert")));
}

TEST(InstructionGuiEditor, BackupFolderThatIsALinkIsRefused) {
  GuiFixture f;
  f.put_corpus();
  // A cloned folder may carry a "versionierung" that points somewhere else on the disk.
  const QString outside = path_join(f.base, QStringLiteral("anderswo"));
  ASSERT_TRUE(QDir().mkpath(outside));
  // QFile::link takes the target first and the name of the link second: beta/versionierung points
  // to the folder outside.
  ASSERT_TRUE(QFile::link(outside, path_join(f.root, QStringLiteral("beta/versionierung"))));
  InstructionGui& gui = f.start();
  const QString beta = path_join(f.root, QStringLiteral("beta/AGENTS.md"));
  const QByteArray before = f.bytes(beta);
  click_item(gui, item_for(gui, beta));
  f.type(QStringLiteral("- neu"));
  gui.save_current();

  ASSERT_EQ(f.dialogs.of_kind("error").size(), 1u);
  EXPECT_EQ(f.dialogs.calls.back().title, QStringLiteral("Speichern fehlgeschlagen"));
  // The message says why, in the interface language.
  const QString link = path_join(f.root, QStringLiteral("beta/versionierung"));
  EXPECT_EQ(f.dialogs.calls.back().text,
            QStringLiteral("Der Sicherungsordner %1 ist ein Verweis (symbolischer Link) und wird nicht benutzt: die "
                           "Sicherung könnte sonst an einer ganz anderen Stelle landen.")
                .arg(link));
  // The same refusal is provoked again in English, to show that the message is put together in the
  // language in use at the time of the save.
  f.switch_language(QStringLiteral("en"));
  click_item(gui, item_for(gui, beta));
  f.type(QStringLiteral("- neu"));
  gui.save_current();
  EXPECT_EQ(f.dialogs.calls.back().title, QStringLiteral("Save failed"));
  EXPECT_EQ(f.dialogs.calls.back().text,
            QStringLiteral("The backup folder %1 is a link (symbolic link) and is not used: the backup could "
                           "otherwise end up somewhere else entirely.")
                .arg(link));
  // Hidden entries are listed too, so even a temporary dot file written through the link would be
  // noticed.
  EXPECT_TRUE(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
  EXPECT_EQ(f.bytes(beta), before);
  EXPECT_TRUE(gui.dirty());
}

TEST(InstructionGuiLanguage, SwitchRebuildsAndKeepsTheStateTable) {
  GuiFixture f;
  f.put_corpus();
  InstructionGui& gui = f.start("de");
  const QString beta = path_join(f.root, QStringLiteral("beta/AGENTS.md"));
  click_item(gui, item_for(gui, beta));
  const QString stored = gui.current()->text;
  f.type(QStringLiteral("- bleibt ungespeichert"));
  const QString edited = gui.editor()->toPlainText();
  // Index 7 is the help tab. The switch is expected to return to the edit tab, so the selected tab
  // is not part of what is kept.
  gui.select_visible_tab(gui.visible_tabs()[7].first);
  // All five values are moved away from what a reset would leave, so the checks below can tell
  // them apart: search text, filter and selected proposal are reset, while the issue id and the
  // sort key survive.
  gui.view_state().contrast_search = QStringLiteral("suche");
  gui.view_state().contrast_filter = QStringLiteral("gaps");
  gui.view_state().selected_issue_id = QStringLiteral("issue-1");
  gui.view_state().proposal_sort_key = QStringLiteral("target");
  gui.view_state().selected_proposal = 3;
  // A QPointer turns null when its object is destroyed, which lets the test prove that the editor
  // was really rebuilt and not just relabelled.
  QPointer<QPlainTextEdit> old_editor = gui.editor();

  // The same language does nothing.
  gui.set_status(QStringLiteral("unverändert"));
  // "Deutsch" names the language already in use. A real switch would replace the marker text in
  // the status line, so its survival shows that nothing was rebuilt.
  f.switch_language(QStringLiteral("Deutsch"));
  EXPECT_EQ(gui.status(), QStringLiteral("unverändert"));
  EXPECT_TRUE(gui.dirty());

  // Widgets fetched before this call are gone afterwards. The checks therefore ask gui again for
  // the window, tree and editor instead of holding on to old pointers.
  f.switch_language(QStringLiteral("en"));
  EXPECT_TRUE(old_editor.isNull());
  EXPECT_EQ(gui.lang(), QStringLiteral("en"));
  EXPECT_EQ(gui.window()->windowTitle(), QStringLiteral("Codex Tesmara Instructions - Editor *"));  // unsaved
  EXPECT_EQ(gui.root_path_var(), QStringLiteral("Instruction folder: ") + f.root);
  EXPECT_EQ(menu_texts(gui.window()), QStringList({"File", "  Save", "  Reload", "  Choose instruction folder",
                                                   "  Exit", "Help", "  Detailed help", "  About"}));
  EXPECT_EQ(tab_titles(gui), QStringList({"Edit", "Differences", "Contradictions", "Questions", "Perfect instructions",
                                          "Memory proposals", "Proposal instruction", "Help", "Side by side"}));
  EXPECT_EQ(active_tabs(gui), QStringList{"Edit"});
  EXPECT_EQ(gui.language_box()->currentText(), QStringLiteral("en"));
  EXPECT_EQ(gui.current()->path, beta);
  // The record keeps the text as stored, while the unsaved edit lives on in the new editor alone.
  // Mixing the two would make the edit look saved.
  EXPECT_EQ(gui.current()->text, stored);
  EXPECT_EQ(gui.editor()->toPlainText(), edited);
  EXPECT_TRUE(gui.dirty());
  ASSERT_EQ(gui.tree()->selectedItems().size(), 1);
  EXPECT_EQ(gui.tree()->selectedItems().first(), item_for(gui, beta));
  EXPECT_EQ(gui.tree()->topLevelItemCount(), 3);
  EXPECT_TRUE(gui.tree()->topLevelItem(0)->isExpanded());
  // Beta's group stays closed although its file is selected; restoring the selection must not open
  // the group.
  EXPECT_FALSE(gui.tree()->topLevelItem(2)->isExpanded());
  EXPECT_EQ(gui.path_line(), beta);
  EXPECT_EQ(gui.view_state().contrast_search, QString());
  EXPECT_EQ(gui.view_state().contrast_filter, QStringLiteral("all"));
  EXPECT_EQ(gui.view_state().selected_proposal, 0);
  EXPECT_EQ(gui.view_state().selected_issue_id, QStringLiteral("issue-1"));
  EXPECT_EQ(gui.view_state().proposal_sort_key, QStringLiteral("target"));
  EXPECT_EQ(gui.status(), QStringLiteral("Language switched."));

  // "German" goes back.
  f.switch_language(QStringLiteral("German"));
  EXPECT_EQ(gui.lang(), QStringLiteral("de"));
  EXPECT_EQ(gui.current()->path, beta);
  EXPECT_EQ(tab_titles(gui).front(), QStringLiteral("Bearbeiten"));
  EXPECT_EQ(gui.status(), QStringLiteral("Sprache umgeschaltet."));
}

// There is no corpus here, so the rebuilt window has nothing to load. The report about the switch
// must still win over the "no folder" status that an empty start shows.
TEST(InstructionGuiLanguage, SwitchWithoutRecordsReportsTheSwitch) {
  GuiFixture f;
  InstructionGui& gui = f.start("de");
  EXPECT_EQ(gui.status(), QStringLiteral("Kein Anweisungsordner gewählt."));
  f.switch_language(QStringLiteral("en"));
  EXPECT_EQ(gui.status(), QStringLiteral("Language switched."));
  EXPECT_EQ(gui.tree()->topLevelItemCount(), 0);
}

TEST(InstructionGuiLanguage, TooltipsFollowTheLanguage) {
  GuiFixture f;
  f.put_corpus();
  InstructionGui& gui = f.start("de");
  EXPECT_EQ(tooltip_text(toolbar_button(gui, QStringLiteral("Speichern"))),
            QStringLiteral("Speichert die aktuell geöffnete Anweisungsdatei. Vor dem Schreiben wird eine Sicherung im "
                           "passenden Versionierungsordner angelegt."));
  EXPECT_EQ(tooltip_text(gui.visible_tabs()[7].second),
            QStringLiteral("Wechselt zum Bereich \"Hilfe\". Die Tab-Schaltflächen brechen automatisch in weitere "
                           "Zeilen um und bleiben vollständig sichtbar."));
  // Compares the opening of a longer text; the expected string is exactly 40 characters long,
  // which left(40) has to match.
  EXPECT_EQ(tooltip_text(gui.language_box()).left(40), QStringLiteral("Schaltet die GUI-Beschriftungen zwischen"));
  f.switch_language(QStringLiteral("en"));
  // The button is looked up by its new caption. The one found under "Speichern" belonged to the
  // window before the switch.
  EXPECT_EQ(tooltip_text(toolbar_button(gui, QStringLiteral("Save"))),
            QStringLiteral("Saves the currently opened instruction file. A backup is created in the appropriate "
                           "versioning folder before writing."));
  EXPECT_EQ(tooltip_text(gui.visible_tabs()[7].second),
            QStringLiteral("Switches to \"Help\". Tab buttons wrap into additional rows and remain fully visible."));
}

TEST(InstructionGuiKeys, ShortcutsActWhileTheEditorHasFocus) {
  GuiFixture f;
  f.put_corpus();
  InstructionGui& gui = f.start("de");
  gui.window()->show();
  gui.window()->activateWindow();
  // Qt matches window shortcuts against the active window, so the key presses must wait until the
  // window system has activated it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(gui.window()));
  gui.editor()->setFocus();
  f.log.clear();
  const QString before = gui.editor()->toPlainText();

  QTest::keyClick(gui.editor(), Qt::Key_F3);
  QTest::keyClick(gui.editor(), Qt::Key_F3, Qt::ShiftModifier);
  QTest::keyClick(gui.editor(), Qt::Key_E, Qt::ControlModifier);
  QTest::keyClick(gui.editor(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
  // Caps Lock on: the letter is an upper-case E (lock bit of the platform's native modifiers).
#ifdef _WIN32
  const quint32 caps_lock = 0x100;
#else
  const quint32 caps_lock = 0x2;
#endif
  // QTest::keyClick has no way to set native modifiers, so the event is built by hand. Its text is
  // the control character that Ctrl+E produces, which must not end up in the document either.
  QKeyEvent caps(QEvent::KeyPress, Qt::Key_E, Qt::ControlModifier, 0, 0, caps_lock, QStringLiteral("\x05"));
  QApplication::sendEvent(gui.editor(), &caps);
  // Five key presses, three entries: F3 jumps forward, Shift+F3 back and Ctrl+E exports.
  // Ctrl+Shift+E and Ctrl+E with Caps Lock on trigger nothing.
  EXPECT_EQ(f.log, QStringList({"contrast:jump:1", "contrast:jump:-1", "perfect:export:.md"}));
  EXPECT_EQ(gui.editor()->toPlainText(), before);
  EXPECT_EQ(gui.notebook()->currentWidget(), gui.edit_page());
}

// Takes three routes to another tab: a click on its button, a call of show_help() and a direct
// change of the notebook. After each one, exactly one button may be marked active.
TEST(InstructionGuiTabs, ButtonsAndProgramCallsKeepOneActiveTab) {
  GuiFixture f;
  InstructionGui& gui = f.start("en");
  QTest::mouseClick(gui.visible_tabs()[1].second, Qt::LeftButton);
  EXPECT_EQ(gui.notebook()->currentWidget(), gui.compare_table());
  EXPECT_EQ(active_tabs(gui), QStringList{"Differences"});
  gui.show_help();
  EXPECT_EQ(active_tabs(gui), QStringList{"Help"});
  // This bypasses the buttons, so the mark is right only if it follows the notebook's current page
  // and not the click.
  gui.notebook()->setCurrentIndex(0);
  EXPECT_EQ(active_tabs(gui), QStringList{"Edit"});
}

TEST(InstructionGuiFolder, MenuChoiceAsksAboutEditsAndUnknownFolders) {
  GuiFixture f;
  f.put_corpus();
  InstructionGui& gui = f.start("de");
  f.type(QStringLiteral("- offen"));
  // No to discarding: nothing happens.
  gui.choose_instruction_root();
  // One dialog in total: the question about the edits. With no answer queued it counts as No, and
  // the folder dialog is not opened at all.
  ASSERT_EQ(f.dialogs.calls.size(), 1u);
  EXPECT_EQ(f.dialogs.calls[0].text, QStringLiteral("Änderungen verwerfen und den Anweisungsordner wechseln?"));
  EXPECT_TRUE(gui.dirty());

  // Yes, an empty folder, Yes to using it: the tree empties and the folder line follows.
  const QString empty = path_join(f.base, QStringLiteral("leer"));
  QDir().mkpath(empty);
  // Answers are used in order: the first discards the edits, the second accepts a folder in which
  // no instructions were recognised. The folder choice comes between the two questions.
  f.dialogs.yes_no_answers = {true, true};
  f.dialogs.folder_answers.push_back(empty);
  gui.choose_instruction_root();
  EXPECT_EQ(f.dialogs.calls.back().title, QStringLiteral("Keine Anweisungen erkannt"));
  EXPECT_EQ(f.state.root, empty);
  EXPECT_EQ(gui.tree()->topLevelItemCount(), 0);
  EXPECT_EQ(gui.root_path_var(), QStringLiteral("Anweisungsordner: ") + empty);
  EXPECT_EQ(gui.status(), QStringLiteral("Anweisungsordner gesetzt: ") + empty);
  // Without new records the previous file stays current and on screen ...
  const QString agents = path_join(f.root, QStringLiteral("AGENTS.md"));
  ASSERT_NE(gui.current(), nullptr);
  EXPECT_EQ(gui.current()->path, agents);
  EXPECT_EQ(gui.path_line(), agents);
  // ... also after a language switch, so Save never writes an empty editor over it.
  f.switch_language(QStringLiteral("en"));
  EXPECT_EQ(gui.current()->path, agents);
  EXPECT_EQ(gui.editor()->toPlainText(), gui.current()->text);
  // Needed beside the comparison above, which would also hold if the editor and the record were
  // both empty.
  EXPECT_FALSE(gui.current()->text.isEmpty());
}

// Covers a readable image, a file that exists but is no picture, and a file that is missing. The
// window must start in each case and leave out just the image concerned.
TEST(InstructionGuiStart, LogoImagesAreUsedWhenReadableAndSkippedOtherwise) {
  struct Case {
    const char* name;
    bool icon_ok;
    bool header_ok;
  };
  for (const Case& c : {Case{"both", true, true}, Case{"broken icon", false, true}, Case{"no header", true, false}}) {
    SCOPED_TRACE(c.name);
    // The application's icon outlives a fixture, and windowIcon() falls back to it when a window
    // has none. Without this reset the icon of the first case could hide a failure in the second.
    QApplication::setWindowIcon(QIcon());
    GuiFixture f;
    const QString assets = path_join(f.env.app, QStringLiteral("assets"));
    QDir().mkpath(assets);
    QPixmap png(16, 16);
    png.fill(Qt::blue);
    const QString icon = path_join(assets, QStringLiteral("codex-tesmara-logo.png"));
    if (c.icon_ok) {
      ASSERT_TRUE(png.save(icon, "PNG"));
    } else {
      // The file object ends with this block and is thereby closed, so the bytes are on disk
      // before the window starts and tries to read them.
      QFile broken(icon);
      ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
      broken.write("not a picture");
    }
    if (c.header_ok) {
      ASSERT_TRUE(png.save(path_join(assets, QStringLiteral("codex-tesmara-logo-64.png")), "PNG"));
    }
    InstructionGui& gui = f.start();
    EXPECT_EQ(!gui.window()->windowIcon().isNull(), c.icon_ok);
    // Any label carrying a picture counts as the header logo. This works as long as no other label
    // in the window shows one.
    bool header_logo = false;
    for (QLabel* l : gui.window()->findChildren<QLabel*>())
      if (!l->pixmap().isNull()) header_logo = true;
    EXPECT_EQ(header_logo, c.header_ok);
  }
}

TEST(InstructionGuiStart, ExitClosesTheWindowWithoutAsking) {
  GuiFixture f;
  f.put_corpus();
  InstructionGui& gui = f.start("en");
  // Without showing the window first, the final isVisible() check would pass even if Exit did
  // nothing.
  gui.window()->show();
  f.type(QStringLiteral("- ungespeichert"));
  QAction* exit = nullptr;
  // Searches the first menu, File, by the English caption, which matches the language the window
  // was started with.
  for (QAction* a : gui.window()->menuBar()->actions().front()->menu()->actions())
    if (a->text() == QStringLiteral("Exit")) exit = a;
  ASSERT_NE(exit, nullptr);
  exit->trigger();
  EXPECT_FALSE(gui.window()->isVisible());
  // The edit typed above is still unsaved, so an empty dialog list proves that closing asked no
  // question about it.
  EXPECT_TRUE(f.dialogs.calls.empty());
}

// One run through load, edit, save, switch, shortcut and refresh with the program views in place.
// It compares no render log; it checks that the current file survives each step and that no error
// dialog appears.
TEST(InstructionGuiViews, ProgramViewsFollowLoadsSavesAndSwitches) {
  GuiFixture f;
  f.put_corpus();
  InstructionGui& gui = f.start_with_program_views("de");
  EXPECT_EQ(tab_titles(gui).size(), 9u);
  const QString beta = path_join(f.root, QStringLiteral("beta/AGENTS.md"));
  click_item(gui, item_for(gui, beta));
  gui.editor()->setPlainText(QStringLiteral("- Eine neue lokale Regel fuer Beta.\n"));
  gui.save_current();
  EXPECT_TRUE(gui.status().startsWith(QStringLiteral("Gespeichert. Backup: ")));
  f.switch_language(QStringLiteral("en"));
  EXPECT_EQ(gui.current()->path, beta);
  EXPECT_EQ(tab_titles(gui).back(), QStringLiteral("Side by side"));
  EXPECT_EQ(gui.status(), QStringLiteral("Language switched."));
  gui.window()->show();
  gui.editor()->setFocus();
  QTest::keyClick(gui.editor(), Qt::Key_F3);
  gui.refresh_all_data();
  EXPECT_EQ(gui.current()->path, beta);
  EXPECT_TRUE(f.dialogs.of_kind("error").empty());
}

// A backup copy cut off half way (a full disk, a killed program) never stands under the backup's
// name: the save fails, and the backup is absent rather than partial; the file stays whole.
TEST(InstructionGuiEditor, BackupIsWholeOrAbsent) {
  GuiFixture f;
  f.put_corpus();
  // 24 bytes of heading, 65536 of filler and a final line feed make 65561 bytes, about four times
  // the limit set below, so the copy cannot be completed.
  const QByteArray big = QByteArray("# Globale Arbeitsregeln\n") + QByteArray(64 * 1024, 'x') + "\n";
  // Replaces the corpus file before the start, so the window loads the large text as its record.
  const QString agents = f.put(QStringLiteral("AGENTS.md"), big);
  InstructionGui& gui = f.start();
  click_item(gui, item_for(gui, agents));
  f.type(QStringLiteral("- neu"));
  {
    // The limit is tied to this block and surrounds the save alone; the reads and checks that
    // follow run without it.
    FileSizeLimit limit(16 * 1024);
    gui.save_current();
  }
  ASSERT_EQ(f.dialogs.of_kind("error").size(), 1u);
  EXPECT_EQ(f.dialogs.of_kind("error").back().title, QStringLiteral("Speichern fehlgeschlagen"));
  // Hidden files are included, so a leftover partial copy under a temporary dot name would fail
  // the test as well. A folder that was not created also gives an empty list.
  EXPECT_EQ(QDir(path_join(f.root, QStringLiteral("versionierung"))).entryList(QDir::Files | QDir::Hidden),
            QStringList());
  EXPECT_EQ(f.bytes(agents), big);
  EXPECT_TRUE(gui.dirty());
}
