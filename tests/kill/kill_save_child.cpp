// Started by the kill test: opens the window on an instruction folder and saves AGENTS.md from
// the editor again and again, switching the file's last line between "alt" and "neu", until it
// is killed. Every save goes the editor's way: backup copy first, then the file itself.
#include <QApplication>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <cstdio>

#include "app/root_state.h"
#include "common/clock.h"
#include "common/dialogs.h"
#include "common/environment.h"
#include "common/path_text.h"
#include "shell/gui_fixture.h"
#include "shell/instruction_gui.h"

using namespace tesmara;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  RootState state;
  state.root = path_text(QString::fromLocal8Bit(argv[1]));
  state.root_selected = true;
  state.root_from_cli = true;
  state.update_root_dependent_paths();
  FakeEnvironment env;
  env.home = env.current = env.app = env.config = state.root;
  SystemClock clock;
  ScriptedDialogs dialogs;
  // Tab views that only note their renders: the editor, its save and the differences table take part.
  QStringList renders;
  InstructionGui gui(state, env, clock, &dialogs, QStringLiteral("de"), testing::logging_factories(&renders));
  QPlainTextEdit* editor = gui.editor();
  if (!editor || !gui.current()) return 3;
  bool ready = false;
  for (long n = 0;; ++n) {
    // The last line is "alt" or "neu"; the editor adds the final line break when it saves.
    QTextCursor cursor(editor->document());
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::PreviousBlock);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    if (cursor.selectedText() != QStringLiteral("alt") && cursor.selectedText() != QStringLiteral("neu")) return 4;
    cursor.insertText(cursor.selectedText() == QStringLiteral("alt") ? QStringLiteral("neu") : QStringLiteral("alt"));
    gui.save_current();
    // What the event loop would do between two keystrokes (deferred deletes of redrawn widgets).
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    renders.clear();
    if (!dialogs.calls.empty()) {
      std::fprintf(stderr, "save failed: %s\n", dialogs.calls.front().text.toUtf8().constData());
      return 5;
    }
    if (!ready) {
      // The parent starts its random wait only once saving runs.
      std::fputs("ready\n", stdout);
      std::fflush(stdout);
      ready = true;
    }
  }
}
