/*
 * Answers questions about the process environment from Qt and finds the folder with the program's
 * data files. That search starts from a folder set beforehand or from the application object, and
 * the current folder stands in when neither is there.
 */
#include "common/environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "common/path_text.h"

namespace tesmara {

// A variable that is set but empty gives an empty text, not none.
std::optional<QString> SystemEnvironment::var(const QString& name) const {
  const QByteArray key = name.toLocal8Bit();
  if (!qEnvironmentVariableIsSet(key.constData())) return std::nullopt;
  return qEnvironmentVariable(key.constData());
}

QString SystemEnvironment::home_dir() const { return path_text(QDir::homePath()); }

QString SystemEnvironment::current_dir() const { return path_text(QDir::currentPath()); }

#ifndef TESMARA_INSTALLED_DATA_DIR
#define TESMARA_INSTALLED_DATA_DIR ""
#endif

// Either subfolder is enough to choose the program folder. Otherwise cleanPath resolves the `..`
// parts, so /opt/bin with ../share/app gives /opt/share/app.
QString data_folder_for(const QString& program_dir, const QString& installed_data) {
  const auto is_dir = [](const QString& path) { return QFileInfo(path).isDir(); };
  if (is_dir(path_join(program_dir, QStringLiteral("assets"))) ||
      is_dir(path_join(program_dir, QStringLiteral("internal"))))
    return program_dir;
  if (!installed_data.isEmpty()) {
    const QString installed = path_text(QDir::cleanPath(path_join(program_dir, installed_data)));
    if (is_dir(installed)) return installed;
  }
  return program_dir;
}

QString SystemEnvironment::app_dir() const {
  QString program_dir = app_dir_;
  // A folder set beforehand wins; without one, Qt can tell the program's folder only once the
  // application object exists.
  if (program_dir.isEmpty() && QCoreApplication::instance())
    program_dir = path_text(QCoreApplication::applicationDirPath());
  if (program_dir.isEmpty()) return current_dir();
  // Where the install rules put the data files, relative to the installed program.
  return data_folder_for(program_dir, QStringLiteral(TESMARA_INSTALLED_DATA_DIR));
}

QString SystemEnvironment::config_dir() const {
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return dir.isEmpty() ? path_join(home_dir(), QStringLiteral(".config")) : path_text(dir);
}

}  // namespace tesmara
