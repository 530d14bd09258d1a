#include "common/environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include "common/path_text.h"

namespace tesmara {

std::optional<QString> SystemEnvironment::var(const QString& name) const {
  const QByteArray key = name.toLocal8Bit();
  if (!qEnvironmentVariableIsSet(key.constData())) return std::nullopt;
  return qEnvironmentVariable(key.constData());
}

QString SystemEnvironment::home_dir() const { return path_text(QDir::homePath()); }

QString SystemEnvironment::current_dir() const { return path_text(QDir::currentPath()); }

QString SystemEnvironment::app_dir() const {
  if (!app_dir_.isEmpty()) return app_dir_;
  if (QCoreApplication::instance()) return path_text(QCoreApplication::applicationDirPath());
  return current_dir();
}

QString SystemEnvironment::config_dir() const {
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return dir.isEmpty() ? path_join(home_dir(), QStringLiteral(".config")) : path_text(dir);
}

}  // namespace tesmara
