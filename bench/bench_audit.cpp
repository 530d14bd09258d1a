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

}  // namespace
