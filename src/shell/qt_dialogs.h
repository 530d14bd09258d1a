#pragma once
// Dialogs shown as message boxes and file dialogs, each with the main window as parent.
#include <QPointer>
#include <QWidget>
#include <functional>

#include "common/dialogs.h"

namespace tesmara {

class QtDialogs : public Dialogs {
 public:
  // `lang` gives the current interface language ("de" or "en"); the Yes/No buttons follow it.
  explicit QtDialogs(QWidget* parent, std::function<QString()> lang = {})
      : parent_(parent), lang_(std::move(lang)) {}
  void set_parent(QWidget* parent) { parent_ = parent; }

  void information(const QString& title, const QString& text) override;
  void error(const QString& title, const QString& text) override;
  bool ask_yes_no(const QString& title, const QString& text) override;
  std::optional<QString> choose_folder(const QString& title, const QString& start_dir) override;
  std::optional<QString> save_as(const QString& title, const QString& initial_dir, const QString& initial_file,
                                 const QString& default_ext, const QList<FileType>& types) override;

 private:
  bool german() const;
  QPointer<QWidget> parent_;
  std::function<QString()> lang_;
};

}  // namespace tesmara
