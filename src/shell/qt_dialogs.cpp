#include "shell/qt_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>

namespace tesmara {

namespace {

// Message texts quote paths, file content and operating system messages: they are shown as
// they are, never read as rich text (a folder named "<b>x" must not turn the box bold).
QMessageBox::StandardButton run_box(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                    const QString& text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton default_button, bool german) {
  QMessageBox box(icon, title, text, buttons, parent);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(default_button);
  // Qt's own button labels are English unless a translation is installed; the questions are
  // asked in the interface language, so their answers are too.
  if (german) {
    if (auto* yes = box.button(QMessageBox::Yes)) yes->setText(QStringLiteral("Ja"));
    if (auto* no = box.button(QMessageBox::No)) no->setText(QStringLiteral("Nein"));
  }
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

QPointer<QTranslator>& qt_translator() {
  static QPointer<QTranslator> translator;
  return translator;
}

}  // namespace

void use_qt_translations(const QString& lang) {
  if (!qApp) return;
  QPointer<QTranslator>& installed = qt_translator();
  const bool german = lang == QStringLiteral("de");
  if (german == !installed.isNull()) return;
  if (!german) {
    QCoreApplication::removeTranslator(installed);
    delete installed.data();
    return;
  }
  auto* translator = new QTranslator(qApp);
  const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // qtbase holds the texts of the widgets and dialogs; qt_de is the older catalogue that
  // includes it.
  if (!translator->load(QStringLiteral("qtbase_de"), dir) && !translator->load(QStringLiteral("qt_de"), dir)) {
    delete translator;
    return;
  }
  QCoreApplication::installTranslator(translator);
  installed = translator;
}

bool qt_translations_installed() { return !qt_translator().isNull(); }

void keep_dialog_state_private() {
  // Created once, removed with everything in it when the process ends.
  static QTemporaryDir state_dir(QDir(QDir::tempPath()).filePath(QStringLiteral("codex-tesmara-dialogs-XXXXXX")));
  static bool done = false;
  if (done) return;
  done = true;
  const QString dir = state_dir.isValid() ? state_dir.path() : QDir::tempPath();
  // The file dialogs open their settings in the native format (an INI file outside Windows).
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir);
}

bool QtDialogs::german() const { return lang_ && lang_() == QStringLiteral("de"); }

void QtDialogs::follow_language() const { use_qt_translations(german() ? QStringLiteral("de") : QStringLiteral("en")); }

void QtDialogs::prepare_file_dialog() const {
  keep_dialog_state_private();
  follow_language();
}

void QtDialogs::information(const QString& title, const QString& text) {
  follow_language();
  run_box(parent_, QMessageBox::Information, title, text, QMessageBox::Ok, QMessageBox::Ok, german());
}

void QtDialogs::error(const QString& title, const QString& text) {
  follow_language();
  run_box(parent_, QMessageBox::Critical, title, text, QMessageBox::Ok, QMessageBox::Ok, german());
}

bool QtDialogs::ask_yes_no(const QString& title, const QString& text) {
  follow_language();
  return run_box(parent_, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                 QMessageBox::No, german()) == QMessageBox::Yes;
}

std::optional<QString> QtDialogs::choose_folder(const QString& title, const QString& start_dir) {
  prepare_file_dialog();
  const QString dir = QFileDialog::getExistingDirectory(parent_, title, start_dir, QFileDialog::ShowDirsOnly);
  if (dir.isEmpty()) return std::nullopt;
  return QDir::toNativeSeparators(dir);
}

std::optional<QString> QtDialogs::save_as(const QString& title, const QString& initial_dir,
                                          const QString& initial_file, const QString& default_ext,
                                          const QList<FileType>& types) {
  prepare_file_dialog();
  QStringList filters;
  for (const auto& t : types) {
    QString pattern = t.pattern;
    pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
    filters << QStringLiteral("%1 (%2)").arg(t.name, pattern);
  }
  QFileDialog dialog(parent_, title, initial_dir);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  QString ext = default_ext;
  if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
  if (!ext.isEmpty()) dialog.setDefaultSuffix(ext);
  if (!initial_file.isEmpty()) dialog.selectFile(initial_file);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty() || files.first().isEmpty()) return std::nullopt;
  return QDir::toNativeSeparators(files.first());
}

}  // namespace tesmara
