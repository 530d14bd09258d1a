#pragma once
// What the shared operations need from the application: the folder state, the records, the
// dialogs, the clock, the status bar and the reload operations. The main window implements
// it; HeadlessHost implements it without any window, for tests and the command-line auditor.
#include <QString>
#include <vector>

#include "app/root_state.h"
#include "common/clock.h"
#include "common/dialogs.h"
#include "common/environment.h"
#include "corpus/record.h"

namespace tesmara {

class AppHost {
 public:
  virtual ~AppHost() = default;

  virtual RootState& root_state() = 0;
  virtual Dialogs& dialogs() = 0;
  virtual const Clock& clock() const = 0;
  virtual const Environment& environment() const = 0;

  // "de" or "en".
  virtual QString lang() const = 0;
  QString tr(const QString& de, const QString& en) const {
    return lang() == QStringLiteral("de") ? de : en;
  }

  virtual std::vector<Record>& records() = 0;
  virtual CentralIndex& central_index() = 0;
  // The record shown in the editor and the views, or none.
  virtual Record* current() = 0;
  // The editor holds changes that are not saved.
  virtual bool dirty() const = 0;

  virtual void set_status(const QString& text) = 0;
  virtual QString status() const = 0;

  // Rebuilds records and central index from disk and shows the current file again.
  virtual void refresh_all_data() = 0;
  // Redraws the contradictions view (nothing to do without a window).
  virtual void render_contradictions() = 0;
};

}  // namespace tesmara
