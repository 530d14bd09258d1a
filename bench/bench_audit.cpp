// The headless auditor on the generated workspace of 1,000 projects: `report --format json` and
// `report --format sarif` (every critical row a result), once in this process and once as the
// real executable (start-up included). SARIF should stay within 1.2 times the JSON report.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "audit/audit_cli.h"
#include "audit/audit_parallel.h"
#include "corpus/loader.h"
#include "common/environment.h"
#include "gen_corpus.h"

namespace {

// The generated workspace of the corpus benchmarks: the seven central files and 1,000 project
// folders with about 4,800 instruction files of 60 lines, plus folders the search skips.
const QString& workspace() {
  static QTemporaryDir dir;
  static const QString root = [] {
    const tesmara::bench::WorkspaceStats stats = tesmara::bench::generate_workspace(dir.path());
    std::fprintf(stderr, "workspace: %d instruction files, %d skipped files\n", stats.instruction_files,
                 stats.noise_files);
    return dir.path();
  }();
  return root;
}

void report_in_process(benchmark::State& state, const QString& format) {
  const QString root = workspace();
  tesmara::FakeEnvironment env;
  env.home = env.current = env.app = env.config = QDir::tempPath();
  qint64 bytes = 0;
  tesmara::AuditConsole console;
  console.write_out = [&](const QByteArray& b) { bytes += b.size(); };
  console.write_err = [](const QByteArray&) {};
  for (auto _ : state) {
    bytes = 0;
    const int code = tesmara::run_audit({QStringLiteral("report"), QStringLiteral("--root"), root,
                                         QStringLiteral("--format"), format, QStringLiteral("--lang"),
                                         QStringLiteral("de")},
                                        env, console);
    if (code != 0) state.SkipWithError("audit failed");
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["report_bytes"] = static_cast<double>(bytes);
}

// The report written to a file with --output, as a CI step keeps it (reading megabytes through
// a pipe into this process would measure the pipe).
void report_executable(benchmark::State& state, const QString& format) {
  const QString root = workspace();
  QTemporaryDir out;
  const QString file = out.filePath(QStringLiteral("report.") + format);
  for (auto _ : state) {
    QProcess p;
    p.start(QStringLiteral(TESMARA_AUDIT_EXE), {QStringLiteral("report"), QStringLiteral("--root"), root,
                                                QStringLiteral("--format"), format, QStringLiteral("--output"), file});
    if (!p.waitForFinished(600000) || p.exitCode() != 0) state.SkipWithError("audit failed");
  }
  state.counters["report_bytes"] = static_cast<double>(QFileInfo(file).size());
}

void BM_AuditReportJsonInProcess(benchmark::State& state) { report_in_process(state, QStringLiteral("json")); }
BENCHMARK(BM_AuditReportJsonInProcess)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AuditReportSarifInProcess(benchmark::State& state) { report_in_process(state, QStringLiteral("sarif")); }
BENCHMARK(BM_AuditReportSarifInProcess)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AuditReportJsonExecutable(benchmark::State& state) { report_executable(state, QStringLiteral("json")); }
BENCHMARK(BM_AuditReportJsonExecutable)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AuditReportSarifExecutable(benchmark::State& state) { report_executable(state, QStringLiteral("sarif")); }
BENCHMARK(BM_AuditReportSarifExecutable)->Unit(benchmark::kMillisecond)->Iterations(5);

// A folder of 39 files, two of them 250,000 bytes: wall time against the process's CPU time.
// With slices cut by text size the two big files run on two threads, so the wall time comes
// close to the time of one big file.
QString big_text() {
  QString big;
  for (int i = 0; big.size() < 250'000; ++i)
    big += QStringLiteral("- Regel %1: Nutze C:\\projekte\\fall%1 mit --modus %2.\n").arg(i).arg(i % 7);
  return big;
}

void BM_AuditRowsTwoBigFiles(benchmark::State& state) {
  const QString big = big_text();
  std::vector<tesmara::Record> records;
  for (int i = 0; i < 39; ++i) {
    QString text = QStringLiteral("# Projekt %1\n\n- Regel fuer Projekt %1.\n1. Schritt %1.\n").arg(i);
    if (i == 5 || i == 6) text = big;
    records.push_back(tesmara::_record(QStringLiteral("/p/P%1/AGENTS.md").arg(i), QStringLiteral("P%1").arg(i),
                                       QStringLiteral("Projekt-AGENTS"), text));
  }
  QTemporaryDir dir;
  const QString status_file = dir.filePath(QStringLiteral("review_status.json"));
  const unsigned threads = static_cast<unsigned>(state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(tesmara::parallel_audit_rows(records, status_file, QStringLiteral("de"), threads));
}
BENCHMARK(BM_AuditRowsTwoBigFiles)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->MeasureProcessCPUTime()->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The largest file of that folder alone: the time the whole folder should come close to.
void BM_AuditRowsOneBigFile(benchmark::State& state) {
  const std::vector<tesmara::Record> records{tesmara::_record(
      QStringLiteral("/p/P5/AGENTS.md"), QStringLiteral("P5"), QStringLiteral("Projekt-AGENTS"), big_text())};
  QTemporaryDir dir;
  const QString status_file = dir.filePath(QStringLiteral("review_status.json"));
  for (auto _ : state)
    benchmark::DoNotOptimize(tesmara::parallel_audit_rows(records, status_file, QStringLiteral("de"), 1));
}
BENCHMARK(BM_AuditRowsOneBigFile)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
