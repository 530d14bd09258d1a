// Discovery and loading of a large workspace: 1,000 project folders with about 5,000
// instruction files and noise folders, generated in a temporary folder at start.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "common/path_text.h"
#include "corpus/central_index.h"
#include "corpus/discovery.h"
#include "corpus/loader.h"
#include "gen_corpus.h"

namespace {

// Owns the generated folder and the state that points into it; the QTemporaryDir deletes the tree
// when the object is destroyed.
struct Workspace {
  QTemporaryDir dir;
  tesmara::RootState state;
  tesmara::bench::WorkspaceStats stats;

  Workspace() {
    stats = tesmara::bench::generate_workspace(dir.path());
    state.root = tesmara::path_text(dir.path());
    state.root_selected = true;
    // Called last, once the root it works from is set.
    state.update_root_dependent_paths();
  }
};

// Built on the first call and shared by the benchmarks, which therefore must not change the files
// or the state.
Workspace& workspace() {
  static Workspace w;
  return w;
}

void BM_DiscoverProjectPaths(benchmark::State& st) {
  Workspace& w = workspace();
  qsizetype n = 0;
  for (auto _ : st) {
    const QStringList paths = tesmara::discover_project_paths(w.state);
    n = paths.size();
    benchmark::DoNotOptimize(paths);
  }
  st.counters["files"] = static_cast<double>(n);
  // A search that misses or adds files fails here instead of reporting a time for different work.
  if (n != w.stats.instruction_files) st.SkipWithError("discovery listed an unexpected number of files");
}
BENCHMARK(BM_DiscoverProjectPaths)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_DiscoverAndLoad(benchmark::State& st) {
  Workspace& w = workspace();
  size_t records = 0;
  for (auto _ : st) {
    // Fresh containers in each round keep results from piling up; freeing them is part of the
    // measured time.
    std::vector<tesmara::Record> r;
    tesmara::CentralIndex index;
    tesmara::_build_data(w.state, r, index);
    records = r.size();
    benchmark::DoNotOptimize(r);
  }
  st.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_DiscoverAndLoad)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The same work without the file system: compare lines of every project text, read once.
void BM_CompareLinesInMemory(benchmark::State& st) {
  Workspace& w = workspace();
  std::vector<tesmara::Record> r;
  tesmara::CentralIndex index;
  // Loading happens before the loop, so disk access is not timed.
  tesmara::_build_data(w.state, r, index);
  for (auto _ : st) {
    // The sum gives the optimiser a result it must keep.
    size_t lines = 0;
    for (const auto& rec : r) {
      if (tesmara::is_central(rec)) continue;
      lines += tesmara::_compare_lines(rec.text, index).size();
    }
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(BM_CompareLinesInMemory)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // This first call generates the workspace before the benchmarks run, so no measurement includes
  // it. The static object outlives main's locals, and its folder is removed at program exit.
  const auto& w = workspace();
  std::printf("workspace: %d instruction files, %d noise files\n", w.stats.instruction_files, w.stats.noise_files);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
