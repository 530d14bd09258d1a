#pragma once
// Dialogs shown as message boxes and file dialogs, each with the main window as parent.
#include <QPointer>
#include <QWidget>
#include <functional>

#include "common/dialogs.h"

namespace tesmara {

// Installs Qt's own German texts (file dialogs, standard buttons, context menus) for "de" and
// removes them for any other language. Without the translation files the texts stay English.
void use_qt_translations(const QString& lang);
// True while Qt's German texts are installed.
bool qt_translations_installed();

// Qt's file dialogs remember their folder, view and sidebar in a "QtProject" settings file in
// the user's configuration folder. Points that file into a folder of this process in the
// temporary folder, made when the first file dialog opens and removed when the process ends,
// so the program writes nothing into the user's home it does not own.
void keep_dialog_state_private();

class QtDialogs : public Dialogs {
 public:
  // `lang` gives the current interface language ("de" or "en"); the Yes/No buttons and Qt's own
  // texts in the file dialogs follow it.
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
  // Qt's own texts in the current language, before a dialog opens.
  void follow_language() const;
  // The same before a file dialog opens, which also keeps the dialog's state private.
  void prepare_file_dialog() const;
  QPointer<QWidget> parent_;
  std::function<QString()> lang_;
};

}  // namespace tesmara
