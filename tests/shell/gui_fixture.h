#pragma once
// A main window over a small instruction folder in a temporary folder, with scripted dialogs,
// a fixed clock and a fake environment, and tab views that log what the window asks of them.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

#include "common/clock.h"
#include "common/dialogs.h"
#include "common/environment.h"
#include "common/path_text.h"
#include "corpus/file_tree_view.h"
#include "shell/instruction_gui.h"

namespace tesmara::testing {

// Logs renders and actions as "perfect:render", "contrast:jump:+1", "perfect:export:.md", ...
template <class Base>
class LoggingView : public Base {
 public:
  LoggingView(GuiHost& host, QString name, std::vector<std::pair<QString, QString>> titles, QStringList* log)
      : host_(host), name_(std::move(name)), titles_(std::move(titles)), log_(log) {}
  void build(QWidget* parent) override {
    for (const auto& [de, en] : titles_) host_.add_visible_tab(new QWidget(parent), de, en);
  }
  void render() override { log_->push_back(name_ + QStringLiteral(":render")); }
  void record_loading(Record& r) override {
    if (name_ == QStringLiteral("contrast")) host_.set_review_text(QStringLiteral("review of ") + r.title);
  }
  void jump_contrast_match(int step) { log_->push_back(name_ + QStringLiteral(":jump:%1").arg(step)); }
  void export_perfect_text(const QString& ext) { log_->push_back(name_ + QStringLiteral(":export:") + ext); }

 private:
  GuiHost& host_;
  QString name_;
  std::vector<std::pair<QString, QString>> titles_;
  QStringList* log_;
};

class LoggingContrast : public LoggingView<ContrastTabView> {
 public:
  using LoggingView::LoggingView;
  void jump_contrast_match(int step) override { LoggingView::jump_contrast_match(step); }
};
class LoggingPerfect : public LoggingView<PerfectTabView> {
 public:
  using LoggingView::LoggingView;
  void export_perfect_text(const QString& ext) override { LoggingView::export_perfect_text(ext); }
};

inline TabViewFactories logging_factories(QStringList* log) {
  TabViewFactories f;
  f.contradictions = [log](GuiHost& h) {
    return std::make_unique<LoggingView<TabView>>(
        h, QStringLiteral("contradictions"),
        std::vector<std::pair<QString, QString>>{{QStringLiteral("Widersprüche"), QStringLiteral("Contradictions")},
                                                 {QStringLiteral("Rückfragen"), QStringLiteral("Questions")}},
        log);
  };
  f.perfect = [log](GuiHost& h) {
    return std::make_unique<LoggingPerfect>(
        h, QStringLiteral("perfect"),
        std::vector<std::pair<QString, QString>>{{QStringLiteral("Perfekte Anweisungen"),
                                                  QStringLiteral("Perfect instructions")}},
        log);
  };
  f.side_by_side = [log](GuiHost& h) {
    return std::make_unique<LoggingContrast>(
        h, QStringLiteral("contrast"),
        std::vector<std::pair<QString, QString>>{{QStringLiteral("Gegenüberstellen"), QStringLiteral("Side by side")}},
        log);
  };
  return f;
}

class GuiFixture {
 public:
  GuiFixture() : clock(QDateTime(QDate(2026, 6, 5), QTime(14, 3, 9))) {
    base = path_text(tmp.path());
    root = path_join(base, QStringLiteral("anweisungen"));
    QDir().mkpath(root);
    env.home = path_join(base, QStringLiteral("home"));
    env.current = base;
    env.app = path_join(base, QStringLiteral("app"));
    env.config = path_join(base, QStringLiteral("config"));
    env.vars.insert(QStringLiteral("APPDATA"), path_join(base, QStringLiteral("appdata")));
  }
  ~GuiFixture() {
    gui.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Writes a file below the instruction folder ("a/b.md" with "/").
  QString put(const QString& rel, const QByteArray& bytes) const {
    const QString p = path_join(root, rel);
    QDir().mkpath(QFileInfo(p).path());
    QFile f(p);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
    return p;
  }
  QByteArray bytes(const QString& path) const {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }

  // The demo folder: two central files, versionen.txt and two projects.
  void put_corpus() {
    put(QStringLiteral("AGENTS.md"), "# Globale Arbeitsregeln\n\n- Immer UTF-8 ohne BOM schreiben.\n");
    put(QStringLiteral("FUERALLE.MD"), "- Allgemeine Restfaelle gelten ueberall.\n");
    put(QStringLiteral("versionen.txt"), "- Version 1 ist die erste Fassung.\n");
    put(QStringLiteral("beta/AGENTS.md"), "## Globale Arbeitsregeln\n- Beta hat eine eigene lokale Regel.\n");
    put(QStringLiteral("alpha/internal/a/b/anweisung.md"), "- Tiefe Anweisung im internen Ordner.\n");
    put(QStringLiteral("alpha/arbeitsregeln.md"), "- Alpha arbeitet nach eigenen Regeln.\n");
  }

  // Starts the window on the instruction folder as if --root had named it.
  InstructionGui& start(const QString& lang = QStringLiteral("de")) {
    state.root = root;
    state.root_selected = true;
    state.root_from_cli = true;
    state.update_root_dependent_paths();
    return start_with_state(lang);
  }
  InstructionGui& start_with_state(const QString& lang = QStringLiteral("de")) {
    gui = std::make_unique<InstructionGui>(state, env, clock, &dialogs, lang, logging_factories(&log));
    return *gui;
  }
  // The same with the program's own tab views.
  InstructionGui& start_with_program_views(const QString& lang = QStringLiteral("de")) {
    state.root = root;
    state.root_selected = true;
    state.root_from_cli = true;
    state.update_root_dependent_paths();
    gui = std::make_unique<InstructionGui>(state, env, clock, &dialogs, lang);
    return *gui;
  }
  // Language switch and rebuild, with the old widgets really gone afterwards.
  void switch_language(const QString& value) {
    gui->set_language(value);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void type(const QString& text) {
    QPlainTextEdit* e = gui->editor();
    QTextCursor c = e->textCursor();
    c.movePosition(QTextCursor::End);
    e->setTextCursor(c);
    e->insertPlainText(text);
  }

  QTemporaryDir tmp;
  QString base, root;
  FakeEnvironment env;
  FixedClock clock;
  RootState state;
  ScriptedDialogs dialogs;
  QStringList log;
  std::unique_ptr<InstructionGui> gui;
};

// The tree entry of the record with that path, or null.
inline QTreeWidgetItem* item_for(InstructionGui& gui, const QString& path) {
  for (auto& r : gui.records())
    if (r.path == path) return file_tree_item(gui.tree(), r.node);
  return nullptr;
}

// Selects one tree entry, as a click does (the window loads it through the selection signal).
inline void click_item(InstructionGui& gui, QTreeWidgetItem* item) {
  gui.tree()->clearSelection();
  item->setSelected(true);
}

// The window's push button with exactly that text, or null.
inline QPushButton* button_named(InstructionGui& gui, const QString& text) {
  for (auto* b : gui.window()->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

}  // namespace tesmara::testing
