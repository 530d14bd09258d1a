// Reading the review status file of a big workspace: the file is one JSON object with a member
// per reviewed file, and the window asks for a status on every record load.
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include "common/json_io.h"
#include "common/path_text.h"
#include "compare/review_status.h"
#include "corpus/record.h"

using namespace tesmara;

namespace {

const char* const kStatuses[] = {"reviewed", "accepted", "rejected", "unreviewed"};

// A review status file with `keys` members, three files per project, as the window writes it.
struct StatusFile {
  QTemporaryDir dir;
  QString path;
  QByteArray bytes;
  QString last_key;

  explicit StatusFile(int keys) {
    path = path_join(dir.path(), QStringLiteral("review_status.json"));
    const char* const names[] = {"AGENTS.md", "docs/anweisung.md", "Prüfung/ANWEISUNG.md"};
    ReviewStatuses statuses;
    for (int i = 0; i < keys; ++i) {
      last_key = QStringLiteral("E:\\codex\\Projekt-%1\\%2").arg(i / 3, 5, 10, QLatin1Char('0')).arg(QString::fromUtf8(names[i % 3]));
      statuses.set(last_key, QString::fromLatin1(kStatuses[i % 4]));
    }
    save_review_statuses(path, statuses);
    QFile f(path);
    f.open(QIODevice::ReadWrite);
    bytes = f.readAll();
    // Written long ago, as a real store file is.
    f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
  }
};

// Read, parse and convert the whole file, as a status change and every export do.
void BM_LoadReviewStatuses(benchmark::State& state) {
  const StatusFile file(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(load_review_statuses(file.path).entries.size());
  state.SetBytesProcessed(state.iterations() * file.bytes.size());
}
BENCHMARK(BM_LoadReviewStatuses)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The JSON parse alone, and for comparison the library's own reading into an ordered object,
// which scans the object for every key it inserts.
void BM_ParseStatusObject(benchmark::State& state) {
  const StatusFile file(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(parse_json_bytes(file.bytes)->size());
  state.SetBytesProcessed(state.iterations() * file.bytes.size());
}
BENCHMARK(BM_ParseStatusObject)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LibraryParseStatusObject(benchmark::State& state) {
  const StatusFile file(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ordered_json::parse(file.bytes.constData()).size());
}
BENCHMARK(BM_LibraryParseStatusObject)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// A record load in the window: the status of one file from an unchanged status file.
void BM_RecordLoadStatus(benchmark::State& state) {
  const StatusFile file(static_cast<int>(state.range(0)));
  Record record;
  record.path = file.last_key;
  for (auto _ : state) benchmark::DoNotOptimize(review_status_for(&record, file.path, QStringLiteral("de")));
}
BENCHMARK(BM_RecordLoadStatus)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
