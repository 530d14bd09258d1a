#pragma once
// The built codex-tesmara-audit run as a process in a sandbox: a private home, settings folder
// and working folder, so no real settings or candidate folders of the machine take part.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "app/constants.h"
#include "app/instruction_root.h"
#include "common/clock.h"
#include "common/dialogs.h"
#include "common/environment.h"
#include "common/json_io.h"
#include "common/path_text.h"
#include "common/text_io.h"
#include "compare/audit_report.h"
#include "corpus/headless_host.h"
#include "corrections/contradiction_rules.h"

namespace tesmara::audit_test {

inline const QString kExe = QStringLiteral(TESMARA_AUDIT_EXE);
inline const QString kFixtures = QStringLiteral(TESMARA_FIXTURES_DIR);
inline const QString kDemo = QStringLiteral(TESMARA_SOURCE_DIR "/examples/instructions");

struct ExeResult {
  int code = -1;
  QByteArray out;
  QByteArray err;
};

// A private home, settings folder and working folder, so no real settings or candidate
// folders of the machine take part.
class AuditExe : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sandbox_.isValid());
    home_ = sandbox_.filePath(QStringLiteral("home"));
    appdata_ = sandbox_.filePath(QStringLiteral("appdata"));
    cwd_ = sandbox_.filePath(QStringLiteral("cwd"));
    for (const QString& d : {home_, appdata_, cwd_}) ASSERT_TRUE(QDir().mkpath(d));
    env_ = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"CODEX_INSTRUCTIONS_ROOT", "CODEX_ROOT", "CODEX_WORKSPACE", "NO_COLOR", "XDG_CONFIG_HOME"})
      env_.remove(QString::fromLatin1(name));
    env_.insert(QStringLiteral("HOME"), home_);
    env_.insert(QStringLiteral("APPDATA"), appdata_);
    env_.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
  }

  // `stdin_file`: a file (or terminal device) opened as standard input; none: an empty pipe.
  // A run that takes longer than `timeout_ms` is killed and gives code -1.
  ExeResult run(const QStringList& args, const QString& stdin_file = QString(), int timeout_ms = 120000) const {
    QProcess p;
    p.setProcessEnvironment(env_);
    p.setWorkingDirectory(cwd_);
    if (!stdin_file.isEmpty()) p.setStandardInputFile(stdin_file);
    p.start(kExe, args);
    if (stdin_file.isEmpty()) p.closeWriteChannel();
    ExeResult r;
    if (!p.waitForFinished(timeout_ms)) {
      p.kill();
      p.waitForFinished();
      return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
  }

  // A copy of a fixture folder in the sandbox.
  QString copy_fixture(const QString& source, const QString& name) const {
    const QString target = sandbox_.filePath(name);
    QDirIterator it(source, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QDir().mkpath(target);
    while (it.hasNext()) {
      const QString from = it.next();
      const QString to = target + QLatin1Char('/') + QDir(source).relativeFilePath(from);
      if (it.fileInfo().isDir())
        QDir().mkpath(to);
      else
        QFile::copy(from, to);
    }
    return target;
  }

  void write_settings(const QString& root) const {
    const QString dir = appdata_ + QStringLiteral("/CodexTesmaraAnweisungen");
    QDir().mkpath(dir);
    ordered_json config = ordered_json::object();
    config["instruction_root"] = to_std(root);
    write_json_file(dir + QStringLiteral("/config.json"), config);
  }

  QTemporaryDir sandbox_;
  QString home_, appdata_, cwd_;
  QProcessEnvironment env_;
};

// What the window would compute for the same folder text and language.
struct InProcess {
  RootState state;
  ScriptedDialogs dialogs;
  FixedClock clock{QDateTime(QDate(2026, 6, 5), QTime(12, 0, 0))};
  FakeEnvironment env;
  std::unique_ptr<HeadlessHost> host;

  InProcess(const QString& root, const QString& lang) {
    set_instruction_root(state, env, clock, root, /*save=*/false);
    host = std::make_unique<HeadlessHost>(state, dialogs, clock, env, lang);
    host->refresh_all_data();
  }
};

// Every entry below a folder with its size, time and content hash.
inline QStringList listing(const QString& root) {
  QStringList out;
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QFileInfo info = it.fileInfo();
    QString line = QDir(root).relativeFilePath(path) + QLatin1Char('|') + QString::number(info.isDir()) +
                   QLatin1Char('|') + QString::number(info.size()) + QLatin1Char('|') +
                   QString::number(info.lastModified().toMSecsSinceEpoch());
    if (info.isFile()) {
      QFile f(path);
      if (f.open(QIODevice::ReadOnly))
        line += QLatin1Char('|') + QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex());
    }
    out << line;
  }
  out.sort();
  return out;
}

}  // namespace tesmara::audit_test
