// The editor never loses or alters what the user typed or what another program wrote: unsaved
// text across a language switch and before an undo.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

#include "common/path_text.h"
#include "corpus/file_tree_view.h"
#include "gui_fixture.h"

using namespace tesmara;
using namespace tesmara::testing;

namespace {

QTreeWidgetItem* item_for(InstructionGui& gui, const QString& path) {
  for (auto& r : gui.records())
    if (r.path == path) return file_tree_item(gui.tree(), r.node);
  return nullptr;
}

void click_item(InstructionGui& gui, QTreeWidgetItem* item) {
  gui.tree()->clearSelection();
  item->setSelected(true);
}

QPushButton* button_named(InstructionGui& gui, const QString& text) {
  for (auto* b : gui.window()->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

// A central contradiction that carrying out fixes by appending a section to AGENTS.md.
const char* const AGENTS = "# Regeln\n\nDaten nie unter %LOCALAPPDATA% ablegen.\n";
const char* const APP = "# App\n\nRuntime unter %LOCALAPPDATA%\\<AppName>.\n";

}  // namespace

TEST(EditorUnsaved, LanguageSwitchKeepsTheUnsavedText) {
  GuiFixture f;
  f.put_corpus();
  InstructionGui& gui = f.start("de");
  const QString beta = path_join(f.root, QStringLiteral("beta/AGENTS.md"));
  click_item(gui, item_for(gui, beta));
  const QString stored = gui.current()->text;
  f.type(QStringLiteral("- bleibt erhalten"));
  const QString edited = gui.editor()->toPlainText();
  const int cursor = gui.editor()->textCursor().position();

  f.switch_language(QStringLiteral("en"));
  EXPECT_EQ(gui.current()->path, beta);
  EXPECT_EQ(gui.editor()->toPlainText(), edited);
  EXPECT_EQ(gui.editor()->textCursor().position(), cursor);
  EXPECT_TRUE(gui.dirty());
  EXPECT_TRUE(gui.editor()->document()->isModified());
  EXPECT_EQ(gui.current()->text, stored);  // nothing was saved
  EXPECT_EQ(f.bytes(beta), stored.toUtf8());
  EXPECT_EQ(gui.status(), QStringLiteral("Language switched."));

  // Still unsaved: selecting another file asks, and saving writes the kept text.
  f.dialogs.yes_no_answers.push_back(false);
  click_item(gui, item_for(gui, path_join(f.root, QStringLiteral("AGENTS.md"))));
  EXPECT_EQ(f.dialogs.of_kind("yes_no").size(), 1u);
  EXPECT_EQ(gui.current()->path, beta);
  gui.save_current();
  EXPECT_EQ(f.bytes(beta), (edited + QStringLiteral("\n")).toUtf8());
  EXPECT_FALSE(gui.dirty());

  // A clean editor after a switch shows the stored text and stays clean.
  f.switch_language(QStringLiteral("de"));
  EXPECT_FALSE(gui.dirty());
  EXPECT_EQ(gui.editor()->toPlainText(), gui.current()->text);
}

TEST(EditorUnsaved, UndoOfTheLastCorrectionAsksBeforeDroppingEdits) {
  GuiFixture f;
  f.put(QStringLiteral("AGENTS.md"), AGENTS);
  f.put(QStringLiteral("APP-BAUEN.md"), APP);
  InstructionGui& gui = f.start_with_program_views("en");
  const QString agents = path_join(f.root, QStringLiteral("AGENTS.md"));
  f.dialogs.yes_no_answers = {true};
  button_named(gui, QStringLiteral("Run recommendation"))->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  const QByteArray carried_out = f.bytes(agents);
  ASSERT_NE(carried_out, QByteArray(AGENTS));
  ASSERT_EQ(gui.current()->path, agents);

  f.type(QStringLiteral("- ungespeichert"));
  const QString edited = gui.editor()->toPlainText();
  f.dialogs.calls.clear();
  f.dialogs.yes_no_answers = {false};
  button_named(gui, QStringLiteral("Undo last correction"))->click();
  ASSERT_EQ(f.dialogs.calls.size(), 1u);
  EXPECT_EQ(f.dialogs.calls[0].title, QStringLiteral("Unsaved"));
  EXPECT_EQ(f.dialogs.calls[0].text, QStringLiteral("Discard unsaved editor changes and undo the last correction?"));
  EXPECT_EQ(f.bytes(agents), carried_out);
  EXPECT_EQ(gui.editor()->toPlainText(), edited);
  EXPECT_TRUE(gui.dirty());

  f.dialogs.yes_no_answers = {true, true};
  button_named(gui, QStringLiteral("Undo last correction"))->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(f.dialogs.of_kind("yes_no").back().title, QStringLiteral("Korrektur rueckgaengig?"));
  EXPECT_EQ(f.bytes(agents), QByteArray(AGENTS));
  EXPECT_FALSE(gui.dirty());
}
