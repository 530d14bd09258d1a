// Contradiction rules over a large workspace held in memory, the retention cleanup over a
// long correction history on disk, and the backup copy and the checks of an undo.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "app/root_state.h"
#include "common/clock.h"
#include "common/fs_util.h"
#include "common/path_text.h"
#include "corrections/contradiction_rules.h"
#include "corrections/correction_store.h"

using namespace tesmara;

namespace {

Record make_record(const QString& root, const QString& project, const QString& title, const QString& text) {
  Record r;
  r.project = project;
  r.title = title;
  r.path = project == CENTRAL_PROJECT ? path_join(root, title) : path_join(root, QStringList{project, title});
  r.text = text;
  return r;
}

// The instruction folder state of a fresh temporary folder.
RootState root_in(const QTemporaryDir& dir) {
  RootState root;
  root.root = dir.path();
  root.root_selected = true;
  root.update_root_dependent_paths();
  return root;
}

// Seven central files that trigger every central rule, then `projects` project files of about
// 60 lines each, every third one triggering all three project rules.
std::vector<Record> workspace(int projects) {
  const QString root = QStringLiteral("/w");
  QString filler;
  for (int i = 0; i < 50; ++i) filler += QStringLiteral("- Eine gewoehnliche Regel Nummer %1 mit etwas Text.\n").arg(i);
  std::vector<Record> out = {
      make_record(root, CENTRAL_PROJECT, "AGENTS.md", filler + "- Nie %LOCALAPPDATA% fuer CSV-Dateien.\n"),
      make_record(root, CENTRAL_PROJECT, "APP-BAUEN.md", filler + "- Runtime in %LOCALAPPDATA%; Keine PowerShell.\n"),
      make_record(root, CENTRAL_PROJECT, "WEBSEITE-BAUEN.md", filler + "- Echte deutsche Umlaute.\n"),
      make_record(root, CENTRAL_PROJECT, "FUERALLE.MD", filler + "- HTML-Tabellen; Rueckfragen nur bei Risiko.\n"),
      make_record(root, CENTRAL_PROJECT, "feldrin_drift_setup_anweisung.txt", "Feldrin Drift Scan\n"),
  };
  for (int p = 0; p < projects; ++p) {
    QString text = filler;
    if (p % 3 == 0) text += QStringLiteral("- %APPDATA% nutzen, keine Nachfragen, PowerShell ok.\n");
    out.push_back(make_record(root, QStringLiteral("Projekt%1").arg(p), "AGENTS.md", text));
  }
  return out;
}

void BM_BuildContradictionIssues(benchmark::State& state) {
  const auto records = workspace(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(build_contradiction_issues(records, QStringLiteral("/w")));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildContradictionIssues)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// A cleanup that keeps every record: read, parse and check the whole history.
void BM_CleanupKeepsAll(benchmark::State& state) {
  QTemporaryDir dir;
  const RootState root = root_in(dir);
  const FixedClock clock(QDateTime(QDate(2026, 6, 5), QTime(14, 3, 9)));
  std::vector<ordered_json> history;
  for (int i = 0; i < state.range(0); ++i) {
    ordered_json r = ordered_json::object();
    r["id"] = "20260605-140309-eintrag-" + std::to_string(i);
    r["created_at"] = "2026-06-05T14:03:09";
    r["status"] = "applied";
    r["title"] = "Zentral: Exportpflichten GUI vs. HTML";
    r["backup_dir"] = to_std(path_join(root.correction_backups, QString::number(i)));
    r["operations"] = ordered_json::array({ordered_json({{"type", "append_section"}, {"target", "/w/AGENTS.md"},
                                                         {"backup", "/w/b/AGENTS.md"}, {"changed", true}})});
    r["created_files"] = ordered_json::array();
    history.push_back(std::move(r));
  }
  save_history(root, history);
  for (auto _ : state) benchmark::DoNotOptimize(cleanup_old_corrections(root, clock));
}
BENCHMARK(BM_CleanupKeepsAll)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// One correction backup of an instruction file of the given size: read, written to a temporary
// file with its times and bits, through to the disk, renamed over the previous copy.
void BM_CorrectionBackup(benchmark::State& state) {
  QTemporaryDir dir;
  const RootState root = root_in(dir);
  const QString file = path_join(root.root, QStringLiteral("AGENTS.md"));
  QFile f(file);
  if (!f.open(QIODevice::WriteOnly)) state.SkipWithError("cannot write the file");
  f.write(QByteArray(state.range(0), 'x'));
  f.close();
  for (auto _ : state) benchmark::DoNotOptimize(make_correction_backup(root, QStringLiteral("id"), file));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CorrectionBackup)->Arg(4000)->Arg(250000)->Unit(benchmark::kMillisecond);

// The checks undo makes for one restore step: target place, backup place, links on the way.
void BM_UndoStepChecks(benchmark::State& state) {
  QTemporaryDir dir;
  const RootState root = root_in(dir);
  const QString target = path_join(root.root, QStringLiteral("Projekt/docs/a/anweisung.md"));
  const QString backup = path_join(root.correction_backups, QStringLiteral("id/Projekt/docs/a/anweisung.md"));
  make_folders(path_parent(target));
  make_folders(path_parent(backup));
  for (auto _ : state) {
    QString place;
    benchmark::DoNotOptimize(check_change_target(root, target, &place));
    benchmark::DoNotOptimize(checked_backup_source(root, backup));
  }
}
BENCHMARK(BM_UndoStepChecks)->Unit(benchmark::kMicrosecond);

}  // namespace
