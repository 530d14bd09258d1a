#pragma once
// The headless corrections: carrying out a contradiction's recommendation, accepting a memory
// proposal, undoing the newest correction and listing the history, through the same core
// operations the window uses, with the questions asked on the terminal.
#include <QString>
#include <optional>

#include "audit/audit_cli.h"
#include "audit/audit_options.h"
#include "common/dialogs.h"
#include "corpus/headless_host.h"

namespace tesmara {

// The dialogs of the core operations on a terminal: questions go to standard error and are
// answered from standard input ("j", "ja", "y", "yes" mean yes), or all answered yes with
// --yes; boxes are kept so the command can print them as one line.
class TerminalDialogs : public Dialogs {
 public:
  TerminalDialogs(const AuditConsole& console, const QString& lang, bool yes)
      : console_(console), lang_(lang), yes_(yes) {}

  void information(const QString& title, const QString& text) override;
  void error(const QString& title, const QString& text) override;
  bool ask_yes_no(const QString& title, const QString& text) override;
  std::optional<QString> choose_folder(const QString&, const QString&) override { return std::nullopt; }
  std::optional<QString> save_as(const QString&, const QString&, const QString&, const QString&,
                                 const QList<FileType>&) override {
    return std::nullopt;
  }

  struct Box {
    QString title;
    QString text;
  };
  const std::optional<Box>& last_error() const { return error_; }
  const std::optional<Box>& last_information() const { return information_; }
  bool declined() const { return declined_; }

 private:
  const AuditConsole& console_;
  QString lang_;
  bool yes_;
  std::optional<Box> error_, information_;
  bool declined_ = false;
};

// Runs apply, accept, undo or history on the loaded host, whose dialogs are `dialogs`.
int run_correction_command(const AuditOptions& options, HeadlessHost& host, TerminalDialogs& dialogs,
                           const AuditConsole& console);

}  // namespace tesmara
