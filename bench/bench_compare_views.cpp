// The side-by-side tab on large files: a full render (alignment, cells, layout and paint of
// the shown window), a render caused by one keystroke in the search entry, and a jump.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLineEdit>

// GCC 12 takes the optional answers of the scripted dialogs for uninitialised here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "compare/view_test_host.h"
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

using tesmara::test::ViewTestHost;

// An instruction file of about `bytes` bytes: headings every 20 lines, rules with paths and
// options, a code block every 100 lines.
QString generated_file(int bytes, int first = 0) {
  QString text;
  for (int i = first; text.size() < bytes; ++i) {
    if (i % 20 == 0) text += QStringLiteral("## Abschnitt %1\n").arg(i / 20);
    if (i % 100 == 50) text += QStringLiteral("```bash\npython tools\\run.py --fall %1\n```\n").arg(i);
    text += QStringLiteral("- Regel %1: Nutze den Ordner C:\\projekte\\fall%1 mit --modus %2 fuer Aufgabe %1.\n")
                .arg(i)
                .arg(i % 7);
  }
  return text;
}

struct Fixture {
  explicit Fixture(int bytes) {
    host.records().reserve(1);
    tesmara::Record& r = host.add_file(QStringLiteral("AGENTS.md"), generated_file(bytes));
    host.window()->resize(1180, 760);
    host.window()->show();
    host.select_visible_tab(host.side.page());
    host.load_record(r);
    QCoreApplication::processEvents();
  }
  ViewTestHost host;
};

void BM_RenderContrast(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    f.host.side.render_contrast();
    QCoreApplication::processEvents();
  }
  state.counters["rows"] = static_cast<double>(f.host.side.shown_rows().size());
}
BENCHMARK(BM_RenderContrast)->Arg(50'000)->Arg(250'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Loading a file whose cells were never measured: every cell text is laid out once.
void BM_LoadNewFile(benchmark::State& state) {
  Fixture f(1'000);
  tesmara::Record& r = f.host.records().front();
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    r.text = generated_file(static_cast<int>(state.range(0)), ++round * 1'000'000);
    state.ResumeTiming();
    f.host.load_record(r);
    QCoreApplication::processEvents();
  }
  state.counters["rows"] = static_cast<double>(f.host.side.shown_rows().size());
}
BENCHMARK(BM_LoadNewFile)->Arg(120'000)->Arg(250'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The alignment alone, for comparison with the renders.
void BM_AlignmentOnly(benchmark::State& state) {
  tesmara::Record r;
  r.title = QStringLiteral("AGENTS.md");
  r.project = QStringLiteral("Tesmara");
  r.text = generated_file(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(tesmara::semantic_contrast_rows(r));
}
BENCHMARK(BM_AlignmentOnly)->Arg(250'000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SearchKeystroke(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  QLineEdit* search = f.host.side.search_entry();
  int i = 0;
  for (auto _ : state) {
    search->setText(i++ % 2 ? QStringLiteral("regel 1") : QStringLiteral("regel 12"));
    QCoreApplication::processEvents();
  }
  search->clear();
  state.counters["rows"] = static_cast<double>(f.host.side.shown_rows().size());
}
// About 1,500 rows, and the 250,000-byte file (about 3,100 rows).
BENCHMARK(BM_SearchKeystroke)->Arg(120'000)->Arg(250'000)->Unit(benchmark::kMillisecond)->Iterations(10);

// One keystroke that keeps every row (a blank added to an empty search): all rows are shown.
void BM_SearchKeystrokeAllRows(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  QLineEdit* search = f.host.side.search_entry();
  int i = 0;
  for (auto _ : state) {
    search->setText(i++ % 2 ? QStringLiteral(" ") : QString());
    QCoreApplication::processEvents();
  }
  state.counters["rows"] = static_cast<double>(f.host.side.shown_rows().size());
}
BENCHMARK(BM_SearchKeystrokeAllRows)->Arg(120'000)->Arg(250'000)->Unit(benchmark::kMillisecond)->Iterations(10);

// A window resize: every cell gets the new wrap width and the grid is laid out again.
void BM_ResizeWindow(benchmark::State& state) {
  Fixture f(250'000);
  int i = 0;
  for (auto _ : state) {
    f.host.window()->resize(i++ % 2 ? 1180 : 1000, 760);
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_ResizeWindow)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_JumpContrastMatch(benchmark::State& state) {
  Fixture f(250'000);
  for (auto _ : state) {
    f.host.side.jump_contrast_match(-1);
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_JumpContrastMatch)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
