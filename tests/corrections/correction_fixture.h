#pragma once
// A temporary instruction folder with a headless application around it: scripted dialogs,
// a clock standing at 2026-06-05 14:03:09 and helpers to write and read files.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <vector>

#include "test_files.h"
#include "app/root_state.h"
#include "common/clock.h"
#include "common/dialogs.h"
#include "common/environment.h"
#include "common/json_io.h"
#include "common/path_text.h"
#include "corpus/headless_host.h"

namespace tesmara::testing {

using test_files::file_bytes;
using test_files::put_file;

inline QDateTime fixed_start() { return QDateTime(QDate(2026, 6, 5), QTime(14, 3, 9)); }

class CorrectionFixture {
 public:
  CorrectionFixture() : root_(path_text(dir_.path())), clock(fixed_start()) {
    state.root = root_;
    state.root_selected = true;
    state.update_root_dependent_paths();
  }

  const QString& root() const { return root_; }
  QString path(const QString& rel) const { return path_join(root_, rel); }
  QString put(const QString& rel, const QByteArray& bytes) const {
    const QString p = path(rel);
    put_file(p, bytes);
    return p;
  }
  QByteArray read(const QString& rel) const { return file_bytes(path(rel)); }
  // Loads the folder into the host's records.
  void load() { host.refresh_all_data(); }
  // The history as it is on disk now. The fixture keeps what it read until the next call, so
  // that a loop over a member of the result (`for (op : f.history()[0]["operations"])`) walks
  // an object that is still alive; copy it to keep it across calls.
  const ordered_json& history() const {
    const auto doc = read_json_file(state.correction_history);
    last_history_ = doc ? *doc : ordered_json::array();
    return last_history_;
  }

 private:
  QTemporaryDir dir_;
  QString root_;
  mutable ordered_json last_history_;

 public:
  RootState state;
  ScriptedDialogs dialogs;
  FixedClock clock;
  FakeEnvironment env;
  HeadlessHost host{state, dialogs, clock, env};
};

}  // namespace tesmara::testing
