// The comparison engine: the contrast alignment of one instruction file (1,000 lines, and the
// 250,000 bytes a project file may have at most), the sequence ratio of two long keys, and
// the audit rows over a workspace of 200 files. Inputs are generated at run time.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <random>

#include "common/path_text.h"
#include "common/text.h"
#include "compare/audit_report.h"
#include "compare/contrast.h"
#include "compare/review_status.h"
#include "compare/sequence_ratio.h"

namespace {

using namespace tesmara;

// A plausible instruction file: headings, bullets with paths, options and numbers, numbered
// steps, prose, links, table rows, a few markup-only lines and fenced code blocks.
QString instruction_text(int seed, qsizetype min_lines, qsizetype min_bytes) {
  std::mt19937 rng(static_cast<unsigned>(seed));
  const char* words[] = {"Codex", "Projekt", "Ordner", "Datei", "immer", "pruefen", "speichern", "Backup",
                         "Version", "Bericht", "Release", "Tests", "vor", "nach", "jeder", "Aenderung",
                         "Größe", "Übersicht", "schreiben", "lesen", "Installer", "Runtime"};
  auto sentence = [&](int n) {
    QString s;
    for (int k = 0; k < n; ++k) s += QString::fromUtf8(words[rng() % std::size(words)]) + (k + 1 < n ? " " : "");
    return s;
  };
  QString text;
  qsizetype lines = 0;
  int n = 0;
  while (lines < min_lines || text.toUtf8().size() < min_bytes) {
    ++n;
    switch (rng() % 12) {
      case 0: text += QStringLiteral("## %1 %2\n\n").arg(sentence(3)).arg(n); lines += 2; break;
      case 1: text += QStringLiteral("- Nutze `--root` fuer E:\\codex\\projekt-%1 und %2.\n").arg(n).arg(sentence(6)); ++lines; break;
      case 2: text += QStringLiteral("%1. %2 mit Version 3.%3\n").arg(n % 9 + 1).arg(sentence(7)).arg(n % 40); ++lines; break;
      case 3: text += QStringLiteral("Siehe [Doku](docs/start-%1.md) &amp; %APPDATA%: %2.\n").arg(n).arg(sentence(9)); ++lines; break;
      case 4: text += QStringLiteral("| %1 | %2 |\n").arg(sentence(2), sentence(3)); ++lines; break;
      case 5: text += QStringLiteral("***\n"); ++lines; break;
      case 6:
        text += QStringLiteral("```bat\nbuild.bat --release %1\ncopy dist\\app.exe release\\\n```\n").arg(n);
        lines += 4;
        break;
      case 7: text += QStringLiteral("* **Wichtig:** %1, https://example.org/%2).\n").arg(sentence(10)).arg(n); ++lines; break;
      default: text += QStringLiteral("- %1.\n").arg(sentence(8 + static_cast<int>(rng() % 8))); ++lines; break;
    }
  }
  return text;
}

Record record_with(const QString& text, int n) {
  Record r;
  r.path = QStringLiteral("/w/projekt-%1/AGENTS.md").arg(n);
  r.title = QStringLiteral("AGENTS.md");
  r.project = QStringLiteral("projekt-%1").arg(n);
  r.group = QStringLiteral("Projekt-AGENTS");
  r.text = text;
  return r;
}

void BM_ContrastRows1000Lines(benchmark::State& state) {
  const Record r = record_with(instruction_text(1, 1000, 0), 1);
  size_t rows = 0;
  for (auto _ : state) {
    const auto result = semantic_contrast_rows(r);
    rows = result.size();
    benchmark::DoNotOptimize(result.data());
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["bytes"] = static_cast<double>(r.text.toUtf8().size());
}
BENCHMARK(BM_ContrastRows1000Lines)->Unit(benchmark::kMillisecond);

// 250,000 bytes is the largest project file that is loaded; the other sizes show the growth.
void BM_ContrastRowsBytes(benchmark::State& state) {
  const Record r = record_with(instruction_text(2, 0, state.range(0)), 2);
  size_t rows = 0;
  for (auto _ : state) {
    const auto result = semantic_contrast_rows(r);
    rows = result.size();
    benchmark::DoNotOptimize(result.data());
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["bytes"] = static_cast<double>(r.text.toUtf8().size());
}
BENCHMARK(BM_ContrastRowsBytes)->Arg(62500)->Arg(125000)->Arg(250000)->Arg(500000)->Unit(benchmark::kMillisecond);

// A file whose lines all differ a little from their rewrites' keys is the costly case: every
// pair needs the full ratio. Here the right side is an edited copy of the left.
void BM_AlignEditedCopy(benchmark::State& state) {
  const QString text = instruction_text(3, static_cast<qsizetype>(state.range(0)), 0);
  QString edited = text;
  edited.replace(QStringLiteral("e"), QStringLiteral("ee"));
  const auto left = markdown_compare_units(text);
  const auto right = markdown_compare_units(edited);
  for (auto _ : state) benchmark::DoNotOptimize(align_units(left, right).data());
}
BENCHMARK(BM_AlignEditedCopy)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_SequenceRatio400(benchmark::State& state) {
  const QString b = QStringLiteral("nutze den ordner e:\\codex und pruefe jede datei ").repeated(8);
  QString a = b;
  a.replace(QStringLiteral("datei"), QStringLiteral("dateien"));
  const std::u32string ua = to_u32(a), ub = to_u32(b);
  for (auto _ : state) benchmark::DoNotOptimize(sequence_ratio(ua, ub));
}
BENCHMARK(BM_SequenceRatio400)->Unit(benchmark::kMicrosecond);

void BM_AuditRows200Files(benchmark::State& state) {
  QTemporaryDir dir;
  const QString file = path_join(dir.path(), QStringLiteral("review_status.json"));
  std::vector<Record> records;
  ReviewStatuses statuses;
  for (int n = 0; n < 200; ++n) {
    records.push_back(record_with(instruction_text(100 + n, 60 + n % 120, 0), n));
    if (n % 3 == 0) statuses.set(records.back().path, QStringLiteral("reviewed"));
  }
  save_review_statuses(file, statuses);
  for (auto _ : state) {
    const auto rows = audit_rows(records, file, QStringLiteral("de"));
    benchmark::DoNotOptimize(audit_report_bytes(rows, QStringLiteral("html"), QStringLiteral("de")).size());
  }
}
BENCHMARK(BM_AuditRows200Files)->Unit(benchmark::kMillisecond);

}  // namespace
