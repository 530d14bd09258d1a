// The editor's text setting: a big text goes in after the window has been drawn, and nothing
// that reads the editor (a save above all) ever sees the empty editor in its place.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include "corpus/editor_view.h"
#include "shell/gui_fixture.h"

namespace tesmara {
namespace {

QString big_text(int lines) {
  QString text;
  for (int i = 0; i < lines; ++i) text += QStringLiteral("- Regel %1 mit C:\\projekte\\fall%1 und --modus.\n").arg(i);
  return text;
}

// Lets the event loop run until the editor holds no waiting text (or a second has passed).
bool filled(QPlainTextEdit* editor) {
  return QTest::qWaitFor([&] { return !editor_fill_pending(editor); }, 1000);
}

TEST(EditorView, BigTextGoesInAfterTheEditorIsDrawn) {
  QWidget window;
  QPlainTextEdit* editor = make_editor(&window);
  window.resize(400, 300);
  // What the window listens to for its unsaved-changes flag.
  QSignalSpy modified(editor, &QPlainTextEdit::modificationChanged);
  const QString big = big_text(30'000);
  ASSERT_GT(big.size(), 1'000'000);

  // Small texts go in at once, as always.
  set_editor_text(editor, QStringLiteral("- klein\n"));
  EXPECT_EQ(editor->toPlainText(), "- klein\n");
  EXPECT_FALSE(editor_fill_pending(editor));

  modified.clear();
  set_editor_text(editor, big);
  EXPECT_TRUE(editor_fill_pending(editor));
  EXPECT_TRUE(editor->isReadOnly());  // no typing into the empty stand-in
  EXPECT_TRUE(editor->toPlainText().isEmpty());
  // Reading the text puts it in first.
  EXPECT_EQ(editor_text(editor), big);
  EXPECT_FALSE(editor_fill_pending(editor));
  EXPECT_FALSE(editor->isReadOnly());
  EXPECT_FALSE(editor->document()->isModified());
  EXPECT_FALSE(editor->document()->isUndoAvailable());

  // A hidden editor keeps waiting; once drawn, it fills. The fill reports no change.
  set_editor_text(editor, big);
  modified.clear();
  QCoreApplication::processEvents();
  EXPECT_TRUE(editor_fill_pending(editor));
  window.show();
  EXPECT_TRUE(filled(editor));
  EXPECT_EQ(editor->toPlainText(), big);
  EXPECT_TRUE(modified.isEmpty());
  // A newer text replaces one still waiting.
  set_editor_text(editor, big + QStringLiteral("- mehr\n"));
  set_editor_text(editor, QStringLiteral("- neu\n"));
  QCoreApplication::processEvents();
  EXPECT_EQ(editor->toPlainText(), "- neu\n");
  EXPECT_FALSE(editor->isReadOnly());
  // Finding searches the text still waiting to go in, not the empty stand-in.
  set_editor_text(editor, QStringLiteral("- neu\n") + big + QStringLiteral("- Suchziel\n"));
  EXPECT_TRUE(editor_fill_pending(editor));
  EXPECT_EQ(find_in_editor(editor, QStringLiteral("suchziel"), false), FindResult::Found);
  EXPECT_EQ(editor->textCursor().selectedText(), QStringLiteral("Suchziel"));
  // An editor that was read-only stays so.
  editor->setReadOnly(true);
  set_editor_text(editor, big);
  editor->viewport()->update();
  EXPECT_TRUE(filled(editor));
  EXPECT_TRUE(editor->isReadOnly());
}

// In the window: a save right after loading a big file writes the file's text, not the empty
// editor; once the editor is filled, typing and saving work as for any file.
TEST(EditorView, SaveOfABigFileBeforeAndAfterTheFill) {
  testing::GuiFixture f;
  const QString big = big_text(30'000);
  const QString path = f.put(QStringLiteral("AGENTS.md"), big.toUtf8());
  InstructionGui& gui = f.start_with_program_views();
  gui.window()->show();
  ASSERT_TRUE(editor_fill_pending(gui.editor()));
  QTest::keyClick(gui.editor(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(f.bytes(path), big.toUtf8());
  EXPECT_FALSE(gui.dirty());

  // Loaded again, the text goes in through the event loop and leaves the file unmodified.
  gui.reload_current();
  ASSERT_TRUE(editor_fill_pending(gui.editor()));
  const QString status = gui.status();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !editor_fill_pending(gui.editor()); }, 2000));
  EXPECT_EQ(gui.editor()->toPlainText(), big);
  EXPECT_FALSE(gui.dirty());
  EXPECT_EQ(gui.status(), status);
  gui.editor()->setFocus();
  gui.editor()->moveCursor(QTextCursor::End);
  QTest::keyClicks(gui.editor(), QStringLiteral("- Neue Regel."));
  QTest::keyClick(gui.editor(), Qt::Key_Return);
  EXPECT_TRUE(gui.dirty());
  QTest::keyClick(gui.editor(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(f.bytes(path), (big + QStringLiteral("- Neue Regel.\n")).toUtf8());
}

}  // namespace
}  // namespace tesmara
