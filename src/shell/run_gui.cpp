#include "shell/run_gui.h"

#include <QApplication>
#include <QMainWindow>

#include "app/ui_language.h"
#include "shell/instruction_gui.h"

namespace tesmara {

int run_gui(int& argc, char** argv, RootState& state, const Environment& env, const Clock& clock) {
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(true);
  InstructionGui gui(state, env, clock, nullptr, detect_ui_language());
  gui.window()->show();
  app.exec();
  return 0;
}

}  // namespace tesmara
