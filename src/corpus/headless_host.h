#pragma once
// The application without a window: for tests and the command-line auditor. Dialogs go to the
// given implementation (a ScriptedDialogs in tests); refresh_all_data reloads from disk and
// finds the current record again by path.
#include <QStringList>
#include <optional>

#include "corpus/app_host.h"

namespace tesmara {

class HeadlessHost : public AppHost {
 public:
  HeadlessHost(RootState& state, Dialogs& dialogs, const Clock& clock, const Environment& env,
               QString lang = QStringLiteral("de"));

  RootState& root_state() override { return state_; }
  Dialogs& dialogs() override { return dialogs_; }
  const Clock& clock() const override { return clock_; }
  const Environment& environment() const override { return env_; }
  QString lang() const override { return lang_; }
  void set_lang(const QString& lang) { lang_ = lang; }

  std::vector<Record>& records() override { return records_; }
  CentralIndex& central_index() override { return index_; }
  Record* current() override;
  bool dirty() const override { return dirty_; }
  void set_dirty(bool d) { dirty_ = d; }
  // Makes the record at `index` current (none for a negative index).
  void set_current(int index);

  void set_status(const QString& text) override { status_ = text; }
  QString status() const override { return status_; }

  // Loads everything from disk (the first load too).
  void refresh_all_data() override;
  // The files of the last load that were found but not loaded because no path text can spell
  // their names (U+FFFD for the bad bytes).
  const QStringList& unnamed_files() const { return unnamed_files_; }
  void render_contradictions() override { ++contradiction_renders_; }
  int contradiction_renders() const { return contradiction_renders_; }
  int refresh_count() const { return refresh_count_; }

 private:
  RootState& state_;
  Dialogs& dialogs_;
  const Clock& clock_;
  const Environment& env_;
  QString lang_;
  std::vector<Record> records_;
  CentralIndex index_;
  QStringList unnamed_files_;
  int current_ = -1;
  bool dirty_ = false;
  QString status_;
  int contradiction_renders_ = 0;
  int refresh_count_ = 0;
};

}  // namespace tesmara
