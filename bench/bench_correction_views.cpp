// The contradictions tab with many issues: a full rendering (cleanup, rules, the rows of the
// issue table, details and history, then layout and paint of the shown window) and a click
// that selects another row; the proposals table for comparison.
#include <benchmark/benchmark.h>


// GCC 12 takes the optional answers of the scripted dialogs for uninitialised here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "corrections/views_test_host.h"
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

using tesmara::test::ViewsTestHost;

// A folder whose every project file triggers the three project rules.
struct Fixture {
  explicit Fixture(int projects) {
    host.put(QStringLiteral("APP-BAUEN.md"),
             "# App\n\nRuntime unter %LOCALAPPDATA%.\nRueckfragen nur bei Risiko.\nKeine PowerShell im Installer.\n");
    for (int i = 0; i < projects; ++i)
      host.put(QStringLiteral("Projekt%1/AGENTS.md").arg(i, 4, 10, QLatin1Char('0')),
               "# Projekt\n\nDaten nach %APPDATA%.\nKeine Nachfragen.\nBuild mit PowerShell.\n");
    host.window()->resize(1180, 760);
    host.start();
    host.select_visible_tab(host.contradictions->page());
  }
  ViewsTestHost host;
};

void BM_RenderContradictions(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    f.host.contradictions->render_contradictions();
    ViewsTestHost::settle();
  }
  state.counters["rows"] = static_cast<double>(f.host.contradictions->issue_row_frames().size());
}
BENCHMARK(BM_RenderContradictions)->Arg(10)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SelectIssueRow(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  const auto& rows = f.host.contradictions->issue_row_frames();
  size_t i = 0;
  for (auto _ : state) {
    f.host.contradictions->select_issue_row(rows[i++ % rows.size()].first);
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_SelectIssueRow)->Arg(10)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_RenderProposals(benchmark::State& state) {
  Fixture f(0);
  f.host.select_visible_tab(f.host.proposals->page());
  for (auto _ : state) {
    f.host.proposals->render_proposals();
    ViewsTestHost::settle();
  }
}
BENCHMARK(BM_RenderProposals)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
