/*
 * Implements GuiHost with plain members, so the two compare views can run without the real main
 * window. Both views hold the host they were given and can reach records, language and view state
 * through its overrides. Files enter through add_file, and load_record makes one of them current
 * and renders both views. A language change replaces the widgets, while the records and the
 * current index stay.
 */
#pragma once
// A small window for the compare view tests: a notebook with an editor as first page, the two
// views built into it, scripted dialogs, a fixed clock and an instruction folder in a temporary
// directory. load_record does what the real window does for these views.
#include <QDateTime>
#include <QDir>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <vector>

#include "common/clock.h"
#include "common/dialogs.h"
#include "common/environment.h"
#include "compare/perfect_view.h"
#include "compare/side_by_side_view.h"
#include "corpus/gui_host.h"

namespace tesmara::test {

class ViewTestHost : public GuiHost {
 public:
  explicit ViewTestHost(QString lang = QStringLiteral("de"))
      : clock_(QDateTime(QDate(2026, 6, 5), QTime(14, 3, 9))), lang_(std::move(lang)) {
    // The root must be set before update_root_dependent_paths, and window_ must exist before
    // build, which parents the notebook to it.
    state_.root = QDir(dir_.path()).filePath(QStringLiteral("Demo"));
    QDir().mkpath(state_.root);
    state_.root_selected = true;
    state_.update_root_dependent_paths();
    window_ = std::make_unique<QWidget>();
    window_->resize(1100, 700);
    build();
  }

  // Deletes every widget and builds the views again (as a language switch does).
  void build() {
    // Deleting the notebook also deletes its child pages, and the QPointer members then turn null
    // by themselves. On the first call the pointer is null and the delete does nothing.
    delete notebook_.data();
    view_state_.contrast_search.clear();
    view_state_.contrast_filter = QStringLiteral("all");
    view_state_.contrast_jump_index = -1;
    // The window outlives each rebuild and a widget can hold only one layout, so the layout is
    // created once and reused.
    if (!window_->layout()) new QVBoxLayout(window_.get());
    notebook_ = new QStackedWidget(window_.get());
    window_->layout()->addWidget(notebook_);
    editor_ = new QPlainTextEdit(notebook_);
    add_visible_tab(editor_, QStringLiteral("Bearbeiten"), QStringLiteral("Edit"));
    perfect.build(notebook_);
    side.build(notebook_);
  }

  void set_lang(const QString& lang) {
    // Set before build, so that lang() already gives the new language while the tabs are created.
    // The new editor stays empty until load_record runs again.
    lang_ = lang;
    build();
  }

  // Adds a record for a file written into the instruction folder.
  Record& add_file(const QString& name, const QString& text) {
    const QString path = QDir(state_.root).filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text.toUtf8());
    f.close();
    Record r;
    r.path = QDir::toNativeSeparators(path);
    r.title = name;
    r.project = QStringLiteral("Tesmara");
    r.group = QStringLiteral("Zentral");
    r.text = text;
    // The returned reference points into the vector, so a later add_file may reallocate and leave
    // it dangling.
    records_.push_back(r);
    return records_.back();
  }

  // AppHost
  RootState& root_state() override { return state_; }
  Dialogs& dialogs() override { return dialogs_; }
  const Clock& clock() const override { return clock_; }
  const Environment& environment() const override { return env_; }
  QString lang() const override { return lang_; }
  std::vector<Record>& records() override { return records_; }
  CentralIndex& central_index() override { return index_; }
  Record* current() override {
    // An index survives growth of records_, where a stored pointer would not; the initial -1 gives
    // null.
    return current_ >= 0 && current_ < static_cast<int>(records_.size()) ? &records_[static_cast<size_t>(current_)]
                                                                          : nullptr;
  }
  bool dirty() const override { return false; }
  void set_status(const QString& text) override { status_ = text; }
  QString status() const override { return status_; }
  void refresh_all_data() override {}
  void render_contradictions() override { ++contradiction_renders; }

  // GuiHost
  QWidget* main_window() override { return window_.get(); }
  void add_visible_tab(QWidget* page, const QString& de, const QString& en) override {
    notebook_->addWidget(page);
    tab_titles.push_back(tr(de, en));
  }
  void select_visible_tab(QWidget* page) override { notebook_->setCurrentWidget(page); }
  void sync_visible_tabs() override {}
  void load_record(Record& record) override {
    // The record must be an element of records_, not a copy, because its index comes from pointer
    // distance: the second added file gives 1. It is set first, so current() already returns the
    // new record during the renders below.
    current_ = static_cast<int>(&record - records_.data());
    side.record_loading(record);
    editor_->setPlainText(record.text);
    perfect.render();
    side.render();
  }
  void render_compare() override {}
  void render_proposals() override {}
  void render_perfect() override { perfect.render(); }
  void render_side_by_side() override { side.render(); }
  QPlainTextEdit* editor() override { return editor_; }
  void set_review_text(const QString& text) override { review_text_ = text; }
  QString review_text() const override { return review_text_; }
  QString path_line() const override { return {}; }
  ViewState& view_state() override { return view_state_; }

  QStackedWidget* notebook() const { return notebook_; }
  QWidget* window() const { return window_.get(); }

  ScriptedDialogs dialogs_;
  FixedClock clock_;
  std::vector<QString> tab_titles;
  int contradiction_renders = 0;
  // Both views are constructed before the private members below, so their constructors must not
  // use host state yet. In return they are destroyed after window_ and its widgets.
  PerfectView perfect{*this};
  SideBySideView side{*this};

 private:
  QTemporaryDir dir_;
  RootState state_;
  FakeEnvironment env_;
  QString lang_;
  std::vector<Record> records_;
  CentralIndex index_;
  int current_ = -1;
  QString status_;
  QString review_text_;
  ViewState view_state_;
  std::unique_ptr<QWidget> window_;
  QPointer<QStackedWidget> notebook_;
  QPointer<QPlainTextEdit> editor_;
};

}  // namespace tesmara::test
