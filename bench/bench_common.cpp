// Speed of the helpers that run on every file and every line: decoding, line splitting,
// HTML character references, JSON form.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "common/html_entities.h"
#include "common/json_io.h"
#include "common/text.h"
#include "common/text_io.h"

using namespace tesmara;

namespace {

// About 250 000 bytes of German instruction text, the size limit of a project file.
QString instruction_text(bool with_references) {
  const QString line = with_references
      ? QStringLiteral("- Immer &#228;nderungen pr&uuml;fen &amp; UTF-8 ohne BOM schreiben &lt;b&gt;fett&lt;/b&gt;\n")
      : QStringLiteral("- Immer Änderungen prüfen und UTF-8 ohne BOM schreiben, Größe beachten.\n");
  // Size is measured in UTF-8 because QString::size() counts UTF-16 units. Whole blocks of 200
  // lines overshoot the limit: a plain line has 76 bytes, a block 15,200, so the loop stops after
  // 17 blocks with 258,400 bytes and 3,400 lines.
  QString text;
  while (text.toUtf8().size() < 250000) text += line.repeated(200);
  return text;
}

void BM_DecodeUtf8(benchmark::State& state) {
  const QByteArray bytes = instruction_text(false).replace(u'\n', QStringLiteral("\r\n")).toUtf8();
  for (auto _ : state) benchmark::DoNotOptimize(decode_text(bytes));
  state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_DecodeUtf8);

void BM_DecodeWindows1252(benchmark::State& state) {
  // Latin-1 and Windows-1252 agree on the umlauts and ß. Each becomes one byte, and the 0xC4 of Ä
  // followed by an n is not valid UTF-8, so the input breaks UTF-8 in its first line.
  const QByteArray bytes = instruction_text(false).toLatin1();
  for (auto _ : state) benchmark::DoNotOptimize(decode_text(bytes));
  state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_DecodeWindows1252);

void BM_DecodeReplacing(benchmark::State& state) {
  // A lone 0x81 is invalid in UTF-8, and Windows-1252 assigns it no character. As the last byte,
  // it is met after the whole valid text.
  const QByteArray bytes = instruction_text(false).toUtf8() + "\x81";
  for (auto _ : state) benchmark::DoNotOptimize(decode_text(bytes));
  state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_DecodeReplacing);

void BM_SplitLines(benchmark::State& state) {
  const QString text = instruction_text(false);
  for (auto _ : state) benchmark::DoNotOptimize(split_lines(text));
  // Two bytes per UTF-16 unit: the rate is for the text in memory, not for its UTF-8 form.
  state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_SplitLines);

// Every line of a file through the decoder, as line normalisation does it.
void BM_HtmlReferencesPerLine(benchmark::State& state) {
  // Argument 0 gives lines without an ampersand, so there is nothing to decode; 1 gives lines with
  // numeric and named references. Splitting stays outside the timing.
  const QStringList lines = split_lines(instruction_text(state.range(0) != 0));
  for (auto _ : state)
    for (const QString& l : lines) benchmark::DoNotOptimize(decode_html_references(l));
  state.SetItemsProcessed(state.iterations() * lines.size());
}
BENCHMARK(BM_HtmlReferencesPerLine)->Arg(0)->Arg(1);

// The entries differ in their id alone. Their backslashes need escaping in JSON, and the title
// adds characters outside ASCII.
ordered_json history(int n) {
  ordered_json list = ordered_json::array();
  for (int i = 0; i < n; ++i) {
    ordered_json r = ordered_json::object();
    r["id"] = "20260605-070809-widerspruch-" + std::to_string(i);
    r["zeit"] = "2026-06-05T07:08:09";
    r["titel"] = "Widerspruch zwischen AGENTS.md und APP-BAUEN.md – Änderung";
    r["dateien"] = ordered_json::array({"E:\\codex\\AGENTS.md", "E:\\codex\\APP-BAUEN.md"});
    r["rueckgaengig"] = false;
    list.push_back(r);
  }
  return list;
}

void BM_DumpJson(benchmark::State& state) {
  const ordered_json v = history(1000);
  for (auto _ : state) benchmark::DoNotOptimize(dump_json(v, state.range(0) != 0));
}
BENCHMARK(BM_DumpJson)->Arg(0)->Arg(1);

void BM_ParseJson(benchmark::State& state) {
  const QString text = dump_json(history(1000));
  for (auto _ : state) benchmark::DoNotOptimize(parse_json(text));
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ParseJson);

}  // namespace

// Defines main, so this file cannot share an executable with bench_corpus.cpp, which has its own.
BENCHMARK_MAIN();
