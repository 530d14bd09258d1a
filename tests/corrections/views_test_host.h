/*
 * Implements the GuiHost interface with plain members, so the two views can be driven and
 * inspected without the full program. A test creates the host, puts files into the folder and
 * calls start(), which creates the views, loads the records and builds the widgets. From then on
 * the views call back into the host, for instance to reload or to add a tab, and tests read the
 * outcome from the public members. State, records and index are shared by reference, so a reload
 * is seen by both views at their next rendering.
 */
#pragma once
// A small window for the contradictions and proposals view tests: a notebook with both views
// built into it, scripted dialogs, a clock standing at 2026-06-05 14:03:09 and an instruction
// folder in a temporary directory. Reloading everything reads the folder again and renders the
// contradictions view, as the real window does.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <vector>

#include "test_files.h"
#include "common/clock.h"
#include "common/dialogs.h"
#include "common/environment.h"
#include "common/json_io.h"
#include "common/path_text.h"
#include "corpus/gui_host.h"
#include "corpus/loader.h"
#include "corrections/contradictions_view.h"
#include "proposals/proposals_view.h"

namespace tesmara::test {

using test_files::file_bytes;
using test_files::put_file;

// Sends a mouse event with the global position that belongs to `local`.
inline void send_mouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button = Qt::LeftButton,
                       Qt::MouseButtons held = Qt::LeftButton) {
  const QPointF global = w->mapToGlobal(QPointF(local));
  // Qt reports no single button for a move; the buttons held during a drag travel in `held`
  // instead.
  QMouseEvent event(type, QPointF(local), global, type == QEvent::MouseMove ? Qt::NoButton : button, held,
                    Qt::NoModifier);
  // Delivered directly and not queued, so the handlers have finished on return and the event may
  // live on the stack.
  QApplication::sendEvent(w, &event);
}

// The background colour a widget shows.
inline QString background(const QWidget* w) { return w->palette().color(QPalette::Window).name(); }

class ViewsTestHost : public GuiHost {
 public:
  // Prepares folder, state and an empty window, but no views yet, so files can still be added
  // before start(). The app folder lies beside Demo, not inside it, and so stays out of the
  // instruction folder.
  explicit ViewsTestHost(QString lang = QStringLiteral("de"))
      : clock_(QDateTime(QDate(2026, 6, 5), QTime(14, 3, 9))), lang_(std::move(lang)) {
    state_.root = path_join(path_text(dir_.path()), QStringLiteral("Demo"));
    QDir().mkpath(state_.root);
    state_.root_selected = true;
    // Must follow the assignment of the root, since paths such as that of the correction history
    // are derived from it.
    state_.update_root_dependent_paths();
    env_.app = path_join(path_text(dir_.path()), QStringLiteral("app"));
    window_ = std::make_unique<QWidget>();
    window_->resize(1100, 760);
    new QVBoxLayout(window_.get());
  }

  // Creates the views (the proposal instruction is read here) and builds the window.
  void start() {
    contradictions = std::make_unique<ContradictionsView>(*this);
    proposals = std::make_unique<ProposalsView>(*this);
    // build() ends by rendering both views, so the records have to be loaded before it.
    refresh_records();
    build();
    window_->show();
    settle();
  }

  // Deletes every widget and builds the views again, as a language switch does.
  void build() {
    // On the first call the pointer is null and the delete does nothing. Later it removes the old
    // notebook with all its child pages, and the QPointer clears itself.
    delete notebook_.data();
    view_state_.selected_proposal = 0;
    // add_visible_tab() only appends, so titles in the previous language would otherwise stay in
    // front of the new ones.
    tab_titles.clear();
    // The new notebook must be in place before the views are built, because add_visible_tab() puts
    // their pages into it.
    notebook_ = new QStackedWidget(window_.get());
    window_->layout()->addWidget(notebook_);
    contradictions->build(notebook_);
    proposals->build(notebook_);
    proposals->render();
    contradictions->render();
  }

  void set_lang(const QString& lang) {
    // Stored before the rebuild, so that views asking for lang() while they are being built get
    // the new language.
    lang_ = lang;
    build();
    settle();
  }

  // Lets pending layouts and deferred deletions run.
  static void settle() {
    // Handling one event may post others, hence several rounds. processEvents() alone does not
    // delete objects released with deleteLater() here, so those events are sent separately.
    for (int i = 0; i < 3; ++i) {
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  QString root() const { return state_.root; }
  QString path(const QString& rel) const { return path_join(state_.root, rel); }
  QString put(const QString& rel, const QByteArray& bytes) const {
    put_file(path(rel), bytes);
    return path(rel);
  }
  QByteArray read(const QString& rel) const { return file_bytes(path(rel)); }
  ordered_json history() const {
    const auto doc = read_json_file(state_.correction_history);
    // Without a readable document the result is an empty array, so a test can ask for the size
    // before any correction has been made.
    return doc ? *doc : ordered_json::array();
  }

  // Refills the records in place. Pointers and references to earlier records are invalid after
  // this call.
  void refresh_records() {
    records_.clear();
    index_.clear();
    _build_data(state_, records_, index_);
  }

  // AppHost
  RootState& root_state() override { return state_; }
  Dialogs& dialogs() override { return dialogs_; }
  const Clock& clock() const override { return clock_; }
  const Environment& environment() const override { return env_; }
  QString lang() const override { return lang_; }
  std::vector<Record>& records() override { return records_; }
  CentralIndex& central_index() override { return index_; }
  // No record is ever open in this host, and editor() returns null to match.
  Record* current() override { return nullptr; }
  bool dirty() const override { return dirty_; }
  void set_status(const QString& text) override { status_ = text; }
  QString status() const override { return status_; }
  // Counts the reload and drops the unsaved mark before reading the folder, then renders both
  // views from the new records.
  void refresh_all_data() override {
    ++refreshes;
    dirty_ = false;
    refresh_records();
    render_contradictions();
    render_proposals();  // as the window does
  }
  void render_contradictions() override {
    // The views do not exist before start(), and a rendering request until then is ignored.
    if (contradictions) contradictions->render();
  }

  // GuiHost
  QWidget* main_window() override { return window_.get(); }
  void add_visible_tab(QWidget* page, const QString& de, const QString& en) override {
    notebook_->addWidget(page);
    tab_titles.push_back(tr(de, en));
  }
  void select_visible_tab(QWidget* page) override {
    notebook_->setCurrentWidget(page);
    // Gives the newly shown page its layout before a test sends mouse events to it.
    settle();
  }
  void sync_visible_tabs() override {}
  void load_record(Record&) override {}
  void render_compare() override {}
  void render_proposals() override {
    if (proposals) proposals->render();
  }
  void render_perfect() override {}
  void render_side_by_side() override {}
  QPlainTextEdit* editor() override { return nullptr; }
  void set_review_text(const QString&) override {}
  QString review_text() const override { return {}; }
  QString path_line() const override { return {}; }
  ViewState& view_state() override { return view_state_; }

  QWidget* window() const { return window_.get(); }
  void set_dirty(bool d) { dirty_ = d; }

  ScriptedDialogs dialogs_;
  FixedClock clock_;
  FakeEnvironment env_;
  std::vector<QString> tab_titles;
  int refreshes = 0;
  std::unique_ptr<ContradictionsView> contradictions;
  std::unique_ptr<ProposalsView> proposals;

 private:
  // Deleted with its contents when the host goes, so nothing a test writes below it remains.
  QTemporaryDir dir_;
  RootState state_;
  QString lang_;
  std::vector<Record> records_;
  CentralIndex index_;
  bool dirty_ = false;
  QString status_;
  ViewState view_state_;
  // Owns the notebook and its pages. Members are destroyed in reverse order, so the widgets go
  // before the views, which are declared further up.
  std::unique_ptr<QWidget> window_;
  // A QPointer because the window owns the notebook: it becomes null by itself when the notebook
  // is deleted.
  QPointer<QStackedWidget> notebook_;
};

}  // namespace tesmara::test
