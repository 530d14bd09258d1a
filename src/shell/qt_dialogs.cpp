#include "shell/qt_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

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

}  // namespace

bool QtDialogs::german() const { return lang_ && lang_() == QStringLiteral("de"); }

void QtDialogs::information(const QString& title, const QString& text) {
  run_box(parent_, QMessageBox::Information, title, text, QMessageBox::Ok, QMessageBox::Ok, german());
}

void QtDialogs::error(const QString& title, const QString& text) {
  run_box(parent_, QMessageBox::Critical, title, text, QMessageBox::Ok, QMessageBox::Ok, german());
}

bool QtDialogs::ask_yes_no(const QString& title, const QString& text) {
  return run_box(parent_, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                 QMessageBox::No, german()) == QMessageBox::Yes;
}

std::optional<QString> QtDialogs::choose_folder(const QString& title, const QString& start_dir) {
  const QString dir = QFileDialog::getExistingDirectory(parent_, title, start_dir, QFileDialog::ShowDirsOnly);
  if (dir.isEmpty()) return std::nullopt;
  return QDir::toNativeSeparators(dir);
}

std::optional<QString> QtDialogs::save_as(const QString& title, const QString& initial_dir,
                                          const QString& initial_file, const QString& default_ext,
                                          const QList<FileType>& types) {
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
