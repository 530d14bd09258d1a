// Writes pictures of the main window on the demo folder, in German and English, at the
// initial size and at the minimum size (toolbar wrapped): bench_shell_shots OUTPUT_FOLDER.
// Without an argument it does nothing, so running every bench program leaves no files.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <cstdio>

#include "common/clock.h"
#include "common/dialogs.h"
#include "common/environment.h"
#include "common/path_text.h"
#include "shell/instruction_gui.h"

using namespace tesmara;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::puts("bench_shell_shots OUTPUT_FOLDER: writes shot-{de,en}-{1180x760,920x560}.png and shot-en-differences.png");
    return 0;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(out);
  QTemporaryDir tmp;
  FakeEnvironment env;
  env.home = env.current = env.config = tmp.path();
  env.app = QStringLiteral(TESMARA_SOURCE_DIR "/data");
  env.vars.insert(QStringLiteral("APPDATA"), tmp.path());
  SystemClock clock;
  SilentDialogs dialogs;
  RootState state;
  state.root = path_text(QStringLiteral(TESMARA_SOURCE_DIR "/examples/instructions"));
  state.root_selected = state.root_from_cli = true;
  state.update_root_dependent_paths();
  InstructionGui gui(state, env, clock, &dialogs, QStringLiteral("de"));
  gui.window()->show();
  int written = 0;
  for (const QString& lang : {QStringLiteral("de"), QStringLiteral("en")}) {
    gui.set_language(lang);
    for (const QSize& size : {QSize(1180, 760), QSize(920, 560)}) {
      gui.window()->resize(size);
      for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      }
      const QString file = QDir(out).filePath(
          QStringLiteral("shot-%1-%2x%3.png").arg(lang).arg(size.width()).arg(size.height()));
      if (gui.window()->grab().save(file)) ++written;
      std::printf("%s (toolbar rows: %d)\n", qPrintable(file), gui.toolbar()->row_count());
    }
  }
  // The differences tab of the first project file that has compare lines.
  gui.window()->resize(1180, 760);
  for (auto& r : gui.records())
    if (!r.compare.empty()) {
      gui.load_record(r);
      break;
    }
  gui.select_visible_tab(gui.compare_table());
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  const QString file = QDir(out).filePath(QStringLiteral("shot-en-differences.png"));
  if (gui.window()->grab().save(file)) ++written;
  std::printf("%s\n", qPrintable(file));
  return written == 5 ? 0 : 1;
}
