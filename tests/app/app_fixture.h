/*
 * Gives a test its own folder tree, environment and fixed time, so neither the real home nor the
 * real settings are read through `env`. Tests plant files below base(), adjust `env` where needed,
 * and hand `env` and clock() to the code they check. The tree is removed together with the
 * fixture.
 */
#pragma once
// A temporary home with its own settings folder and a fake environment pointing into it.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "common/clock.h"
#include "common/environment.h"
#include "common/path_text.h"

namespace tesmara::testing {

class AppFixture {
 public:
  // The canonical path has links in the temporary folder's path resolved, so expected paths also
  // match results whose links were resolved.
  AppFixture() : base_(path_text(QFileInfo(dir_.path()).canonicalFilePath())), clock_(QDateTime(QDate(2026, 6, 5), QTime(14, 30, 9))) {
    env.home = path_join(base_, QStringLiteral("home"));
    env.current = path_join(base_, QStringLiteral("cwd"));
    env.app = path_join(base_, QStringLiteral("app"));
    env.config = path_join(base_, QStringLiteral("config"));
    env.vars.insert(QStringLiteral("APPDATA"), path_join(base_, QStringLiteral("appdata")));
    // The config and appdata folders are not created here: tests can check that nothing was saved,
    // or put a regular file in the place of appdata.
    for (const QString& d : {env.home, env.current, env.app}) QDir().mkpath(d);
  }

  const QString& base() const { return base_; }
  QString path(const QString& rel) const { return path_join(base_, rel); }
  QString settings_path() const { return path(QStringLiteral("appdata/CodexTesmaraAnweisungen/config.json")); }

  // Creates missing parent folders and replaces existing content; returns the full path.
  QString put(const QString& rel, const QByteArray& bytes = QByteArray("x\n")) const {
    const QString p = path(rel);
    QDir().mkpath(QFileInfo(p).path());
    QFile f(p);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
    return p;
  }
  QString mkdir(const QString& rel) const {
    QDir().mkpath(path(rel));
    return path(rel);
  }
  // A file that cannot be opened reads as empty, just like an empty one.
  QByteArray read(const QString& p) const {
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void write_settings(const QByteArray& bytes) const { put(QStringLiteral("appdata/CodexTesmaraAnweisungen/config.json"), bytes); }

  FakeEnvironment env;
  const FixedClock& clock() const { return clock_; }

 private:
  // Must stay above `base_`: members are initialised in the order of declaration, and `base_` is
  // computed from this folder.
  QTemporaryDir dir_;
  QString base_;
  FixedClock clock_;
};

}  // namespace tesmara::testing
