// The window with one big instruction file: the time from creating the window until it has
// been shown and painted, and the memory that start-up added, for a long single line, many
// short lines, a big ordinary file and a save of a file with a big code block. The memory
// counter is the growth of the peak resident set during the run, as a multiple of the file.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTreeWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "common/clock.h"
#include "common/dialogs.h"
#include "common/environment.h"
#include "common/path_text.h"
#include "shell/instruction_gui.h"

using namespace tesmara;

namespace {

// Peak resident set of this process in bytes (VmHWM), after resetting it when `reset`.
qint64 peak_rss(bool reset = false) {
  if (reset) {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
  }
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
  return 0;
}

enum Kind { SingleLine, ShortLines, Ordinary, CodeBlock };

// An AGENTS.md of about `bytes` bytes of the given shape.
QByteArray big_file(Kind kind, qint64 bytes) {
  QByteArray text = "# Regeln\n\n";
  if (kind == CodeBlock) text += "- Nutze den Ordner.\n\n```text\n";
  for (int i = 0; text.size() < bytes; ++i) {
    switch (kind) {
      case SingleLine:
        text += "Regel " + QByteArray::number(i) + " mit C:\\projekte\\fall" + QByteArray::number(i) + " und --modus. ";
        break;
      case ShortLines:
        text += "- R" + QByteArray::number(i) + "\n";
        break;
      case Ordinary:
        if (i % 20 == 0) text += "## Abschnitt " + QByteArray::number(i / 20) + "\n";
        text += "- Regel " + QByteArray::number(i) + ": Nutze C:\\projekte\\fall" + QByteArray::number(i) +
                " mit --modus " + QByteArray::number(i % 7) + ".\n";
        break;
      case CodeBlock:
        text += "zeile " + QByteArray::number(i) + " = wert(" + QByteArray::number(i) + ")\n";
        break;
    }
  }
  text += kind == CodeBlock ? "```\n" : "\n";
  return text;
}

struct Folder {
  QTemporaryDir tmp;
  FakeEnvironment env;
  SystemClock clock;
  SilentDialogs dialogs;
  RootState state;

  // With `project`, the big file is the AGENTS.md of a project folder, whose lines the
  // differences table lists.
  Folder(Kind kind, qint64 bytes, bool project = false) {
    env.home = env.current = env.config = tmp.path();
    env.app = QStringLiteral(TESMARA_SOURCE_DIR);
    env.vars.insert(QStringLiteral("APPDATA"), tmp.path());
    const QString root = QDir(tmp.path()).filePath(QStringLiteral("codex"));
    QDir().mkpath(root);
    const QString big = project ? QStringLiteral("projekt/AGENTS.md") : QStringLiteral("AGENTS.md");
    QDir(root).mkpath(QFileInfo(QDir(root).filePath(big)).path());
    QFile f(QDir(root).filePath(big));
    f.open(QIODevice::WriteOnly);
    f.write(big_file(kind, bytes));
    f.close();
    QFile small(QDir(root).filePath(QStringLiteral("APP-BAUEN.md")));
    small.open(QIODevice::WriteOnly);
    small.write("# App\n\n- Baue klein.\n");
    state.root = path_text(root);
    state.root_selected = true;
    state.root_from_cli = true;
    state.update_root_dependent_paths();
  }
};

void drain() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Window creation up to the first painted window (the measured time), and on until the event
// loop has done what was left for after that first paint, such as filling the editor with a
// big text ("ready_ms").
void BM_WindowShowsBigFile(benchmark::State& st) {
  const Kind kind = static_cast<Kind>(st.range(0));
  const qint64 bytes = st.range(1);
  Folder folder(kind, bytes);
  qint64 growth = 0;
  qint64 shown_growth = 0;
  double ready_ms = 0;
  for (auto _ : st) {
    drain();
    const qint64 before = peak_rss(true);
    QElapsedTimer clock;
    clock.start();
    auto gui = std::make_unique<InstructionGui>(folder.state, folder.env, folder.clock, &folder.dialogs,
                                                QStringLiteral("de"));
    gui->window()->show();
    gui->window()->grab();  // the first paint of the whole window
    st.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    shown_growth = std::max(shown_growth, peak_rss() - before);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    gui->window()->grab();
    ready_ms = std::max(ready_ms, static_cast<double>(clock.nsecsElapsed()) / 1e6);
    growth = std::max(growth, peak_rss() - before);
    gui.reset();
    drain();
  }
  st.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
  st.counters["ready_ms"] = ready_ms;
  st.counters["peak_growth_x_file"] = static_cast<double>(growth) / static_cast<double>(bytes);
  st.counters["shown_growth_x_file"] = static_cast<double>(shown_growth) / static_cast<double>(bytes);
  st.counters["peak_growth_MB"] = static_cast<double>(growth) / 1e6;
}
BENCHMARK(BM_WindowShowsBigFile)
    ->ArgNames({"kind", "bytes"})
    ->Args({Ordinary, 20'000})  // what the window costs with small files only
    ->Args({SingleLine, 1'000'000})
    ->Args({SingleLine, 5'000'000})
    ->Args({ShortLines, 600'000})  // about 100,000 lines
    ->Args({Ordinary, 5'000'000})
    ->Args({Ordinary, 50'000'000})
    ->Args({CodeBlock, 20'000'000})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A click on the perfect version tab with a big file open: the perfect version, put off while
// the tab was hidden, is made and goes into the tab's text area before the window is painted.
// The memory counter is the growth of the peak resident set from the click on.
void BM_PerfectTabShowsBigFile(benchmark::State& st) {
  const qint64 bytes = st.range(0);
  Folder folder(Ordinary, bytes);
  qint64 growth = 0;
  for (auto _ : st) {
    auto gui = std::make_unique<InstructionGui>(folder.state, folder.env, folder.clock, &folder.dialogs,
                                                QStringLiteral("de"));
    gui->window()->show();
    for (int i = 0; i < 3; ++i) drain();  // the editor is drawn and filled
    QWidget* perfect = gui->visible_tabs()[4].first;
    const qint64 before = peak_rss(true);
    QElapsedTimer clock;
    clock.start();
    gui->select_visible_tab(perfect);
    gui->window()->grab();
    st.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    growth = std::max(growth, peak_rss() - before);
    gui.reset();
    drain();
  }
  st.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
  st.counters["peak_growth_x_file"] = static_cast<double>(growth) / static_cast<double>(bytes);
}
BENCHMARK(BM_PerfectTabShowsBigFile)
    ->Arg(5'000'000)
    ->Arg(50'000'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A save of the open file (backup, write, every render) with a big code block in it, while
// the side-by-side tab is shown (its grid is drawn again with the saved text).
void BM_SaveBigCodeBlock(benchmark::State& st) {
  Folder folder(CodeBlock, st.range(0));
  InstructionGui gui(folder.state, folder.env, folder.clock, &folder.dialogs, QStringLiteral("de"));
  gui.window()->show();
  for (int i = 0; i < 3; ++i) drain();  // the editor is drawn and filled
  gui.select_visible_tab(gui.visible_tabs().back().first);
  drain();
  for (auto _ : st) {
    gui.editor()->appendPlainText(QStringLiteral("- Neue Regel."));
    gui.save_current();
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_SaveBigCodeBlock)->Arg(20'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The side-by-side render alone (alignment, rows and the heights of the cells) for the code
// block of that save and for 100,000 short lines, with the tab shown.
void BM_SideBySideBigFile(benchmark::State& st) {
  Folder folder(static_cast<Kind>(st.range(0)), st.range(1));
  InstructionGui gui(folder.state, folder.env, folder.clock, &folder.dialogs, QStringLiteral("de"));
  gui.window()->show();
  gui.select_visible_tab(gui.visible_tabs().back().first);
  drain();
  for (auto _ : st) {
    gui.render_side_by_side();
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_SideBySideBigFile)
    ->ArgNames({"kind", "bytes"})
    ->Args({CodeBlock, 20'000'000})
    ->Args({ShortLines, 600'000})
    ->Args({Ordinary, 5'000'000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The differences table of the biggest project file the folder walk takes (250,000 bytes): loading the file with the table shown, painting
// it, and scrolling to its last line and painting again. Its entries wrap inside their column.
void BM_DifferencesBigProjectFile(benchmark::State& st) {
  Folder folder(static_cast<Kind>(st.range(0)), st.range(1), true);
  InstructionGui gui(folder.state, folder.env, folder.clock, &folder.dialogs, QStringLiteral("de"));
  gui.window()->show();
  QTreeWidget* table = gui.compare_table();
  gui.select_visible_tab(table);
  drain();
  Record* big = nullptr;
  for (Record& r : gui.records())
    if (r.path.endsWith(QStringLiteral("projekt/AGENTS.md"))) big = &r;
  if (!big) {
    st.SkipWithError("no project file");
    return;
  }
  for (auto _ : st) {
    gui.load_record(*big);
    gui.window()->grab();
    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
    gui.window()->grab();
  }
  st.counters["rows"] = table->topLevelItemCount();
}
BENCHMARK(BM_DifferencesBigProjectFile)
    ->ArgNames({"kind", "bytes"})
    ->Args({SingleLine, 249'000})
    ->Args({Ordinary, 249'000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
