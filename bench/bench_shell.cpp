// Start-up to the first shown window (demo folder and a generated 1,000-project workspace)
// and one language switch on the demo folder.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "common/clock.h"
#include "common/dialogs.h"
#include "common/environment.h"
#include "common/path_text.h"
#include "gen_corpus.h"
#include "shell/instruction_gui.h"

using namespace tesmara;

namespace {

// The home, current and config folders and APPDATA all point into one temporary folder that goes
// away with the Setup, so these lookups lead away from the user's own profile; the app folder
// alone is the data folder of the source tree.
struct Setup {
  QTemporaryDir tmp;
  FakeEnvironment env;
  SystemClock clock;
  SilentDialogs dialogs;

  Setup() {
    env.home = tmp.path();
    env.current = tmp.path();
    env.app = QStringLiteral(TESMARA_SOURCE_DIR "/data");
    env.config = tmp.path();
    env.vars.insert(QStringLiteral("APPDATA"), tmp.path());
  }
  // With root_from_cli set, ensure_instruction_root_selected returns before it opens a dialog and
  // leaves this root in place.
  RootState state_for(const QString& root) const {
    RootState s;
    s.root = path_text(root);
    s.root_selected = true;
    s.root_from_cli = true;
    s.update_root_dependent_paths();
    return s;
  }
};

// No event loop runs here, so processEvents alone leaves objects marked with deleteLater alive;
// the second call destroys them.
void drain() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void start_up(benchmark::State& st, const QString& root) {
  Setup setup;
  size_t records = 0;
  for (auto _ : st) {
    RootState state = setup.state_for(root);
    auto gui = std::make_unique<InstructionGui>(state, setup.env, setup.clock, &setup.dialogs, QStringLiteral("de"));
    gui->window()->show();
    QCoreApplication::processEvents();
    records = gui->records().size();
    // Tearing the window down is not part of a start-up. It happens with the clock stopped, and
    // completely, so that leftovers do not burden the next pass.
    st.PauseTiming();
    gui.reset();
    drain();
    st.ResumeTiming();
  }
  st.counters["records"] = static_cast<double>(records);
}

void BM_StartupDemoFolder(benchmark::State& st) {
  start_up(st, QStringLiteral(TESMARA_SOURCE_DIR "/examples/instructions"));
}
BENCHMARK(BM_StartupDemoFolder)->Unit(benchmark::kMillisecond);

void BM_StartupWorkspace1000(benchmark::State& st) {
  // Static because the library may call this function again, for example for repetitions; the
  // folder is then filled once and kept until the program ends.
  static QTemporaryDir workspace;
  static bool generated = false;
  if (!generated) {
    bench::generate_workspace(workspace.path(), bench::WorkspaceSize{1000, 60});
    generated = true;
  }
  start_up(st, workspace.path());
}
BENCHMARK(BM_StartupWorkspace1000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LanguageSwitchDemoFolder(benchmark::State& st) {
  Setup setup;
  RootState state = setup.state_for(QStringLiteral(TESMARA_SOURCE_DIR "/examples/instructions"));
  InstructionGui gui(state, setup.env, setup.clock, &setup.dialogs, QStringLiteral("de"));
  gui.window()->show();
  drain();
  bool english = false;
  for (auto _ : st) {
    // Flipping first makes each pass a real change: the window starts in German, so pass one goes
    // to English.
    english = !english;
    gui.set_language(english ? QStringLiteral("en") : QStringLiteral("de"));
    QCoreApplication::processEvents();
    st.PauseTiming();
    drain();
    st.ResumeTiming();
  }
}
BENCHMARK(BM_LanguageSwitchDemoFolder)->Unit(benchmark::kMillisecond);

}  // namespace
