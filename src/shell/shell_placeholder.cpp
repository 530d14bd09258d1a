// Temporary window start until the main window lands.
#include <QApplication>
#include <QMainWindow>

#include "shell/run_gui.h"

namespace tesmara {

int run_gui(int& argc, char** argv, RootState&, const Environment&, const Clock&) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.show();
  return app.exec();
}

}  // namespace tesmara
