/*
 * Runs the main window until the event loop ends or, when the environment asks for a start check,
 * builds and shows the same window, prints which of the program's own files were loaded and
 * returns without entering that loop.
 */
#include "shell/run_gui.h"

#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QTextStream>
#include <cstdio>

#include "app/ui_language.h"
#include "proposals/proposals_view.h"
#include "shell/instruction_gui.h"

namespace tesmara {

int start_check_report(InstructionGui& gui, const Environment& env, QTextStream& out) {
  const auto line = [&out](const char* label, const QString& path, bool found) {
    out << label << ": " << path << (found ? " gefunden" : " fehlt") << '\n';
  };
  // The file alone is not enough: if the view state still holds the fallback text, the report says
  // "fehlt" and the result is 1.
  const bool instruction = QFileInfo(proposal_instruction_path(env)).isFile() &&
                           gui.view_state().proposal_instruction_text != PROPOSAL_FALLBACK_INSTRUCTION;
  out << "Programmdateien: " << env.app_dir() << '\n';
  line("Logo", logo_path(env), gui.logo_loaded());
  line("Kopf-Logo", header_logo_path(env), gui.header_logo_loaded());
  line("Vorschlags-Anweisung", proposal_instruction_path(env), instruction);
  out.flush();
  return gui.logo_loaded() && gui.header_logo_loaded() && instruction ? 0 : 1;
}

int run_gui(int& argc, char** argv, RootState& state, const Environment& env, const Clock& clock) {
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(true);
  // Built after `app`, since widgets need a QApplication, and so destroyed before it.
  InstructionGui gui(state, env, clock, nullptr, detect_ui_language());
  gui.window()->show();
  if (env.var(QStringLiteral("CODEX_TESMARA_START_CHECK")).value_or(QString()) == u"1") {
    // Installation check: the whole start has run; report the program's own files and end.
    QCoreApplication::processEvents();
    QTextStream out(stdout);
    return start_check_report(gui, env, out);
  }
  // The loop's own exit code is dropped, so a normal run returns 0.
  app.exec();
  return 0;
}

}  // namespace tesmara
