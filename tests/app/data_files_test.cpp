// Where the program finds its own files (logos, proposal instruction): in the build folder next
// to the program, installed in the data folder of the install tree. The process tests start the
// real window program offscreen with CODEX_TESMARA_START_CHECK=1, once from the build folder,
// once installed by `cmake --install` into a scratch prefix, once copied alone into a bare folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "common/environment.h"
#include "common/path_text.h"
#include "test_files.h"

namespace tesmara {
namespace {

using test_files::put_file;

TEST(DataFolder, NextToTheProgramFirstThenTheInstalledDataFolder) {
  struct Case {
    const char* name;
    QStringList plant;   // relative to the scratch folder; a trailing "/" makes a folder
    QString installed;   // the relative data folder the build was configured with
    QString expected;    // relative to the scratch folder
  };
  const QString share = QStringLiteral("../share/codex-tesmara");
  const std::vector<Case> cases = {
      {"assets next to the program", {"bin/assets/"}, share, "bin"},
      {"internal next to the program", {"bin/internal/"}, share, "bin"},
      {"installed data folder", {"bin/", "share/codex-tesmara/assets/"}, share, "share/codex-tesmara"},
      {"next to the program wins", {"bin/assets/", "share/codex-tesmara/assets/"}, share, "bin"},
      {"a file named assets is no folder", {"bin/assets", "share/codex-tesmara/"}, share, "share/codex-tesmara"},
      {"nothing anywhere", {"bin/"}, share, "bin"},
      {"no installed folder configured", {"bin/", "share/codex-tesmara/assets/"}, QString(), "bin"},
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    for (const QString& p : c.plant) {
      if (p.endsWith(u'/')) {
        ASSERT_TRUE(QDir().mkpath(dir.filePath(p)));
      } else {
        put_file(dir.filePath(p), "x");
      }
    }
    const QString program_dir = path_text(dir.filePath(QStringLiteral("bin")));
    EXPECT_EQ(data_folder_for(program_dir, c.installed), path_text(dir.filePath(c.expected))) << c.name;
  }
}

struct StartResult {
  int code = -1;
  QString out;
  QString err;
};

// Starts `exe` like a user would from a shell, with a private settings folder and home.
StartResult start_check(const QString& exe, const QString& root, const QString& sandbox) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("APPDATA"), sandbox);
  env.insert(QStringLiteral("HOME"), sandbox);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("CODEX_TESMARA_START_CHECK"), QStringLiteral("1"));
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(sandbox);
  p.start(exe, {QStringLiteral("--root"), root});
  if (!p.waitForFinished(120000)) {
    p.kill();
    p.waitForFinished();
    return {};
  }
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

QString report(const QString& data_dir, const char* state) {
  const QString d = path_text(data_dir);
  const QString s = QString::fromLatin1(state);
  return QStringLiteral("Programmdateien: %1\n"
                        "Logo: %2 %5\n"
                        "Kopf-Logo: %3 %5\n"
                        "Vorschlags-Anweisung: %4 %5\n")
      .arg(d, path_join(d, QStringLiteral("assets/codex-tesmara-logo.png")),
           path_join(d, QStringLiteral("assets/codex-tesmara-logo-64.png")),
           path_join(d, QStringLiteral("internal/vorschlags-anweisung.md")), s);
}

const QString kDemo = QStringLiteral(TESMARA_SOURCE_DIR "/examples/instructions");

TEST(DataFilesProgram, BuildFolderFindsTheCopiedFiles) {
  QTemporaryDir sandbox;
  const QString exe = QStringLiteral(TESMARA_EXE);
  const StartResult r = start_check(exe, kDemo, sandbox.path());
  EXPECT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, report(QFileInfo(exe).absolutePath(), "gefunden"));
}

TEST(DataFilesProgram, InstalledTreeFindsTheDataFolderAndABareCopyFindsNothing) {
  // cmake --install writes its manifest into the build folder, which a run as another user (the
  // suite's unprivileged pass) may only read.
  if (!QFileInfo(QStringLiteral(TESMARA_BINARY_DIR)).isWritable())
    GTEST_SKIP() << "the build folder is read-only for this user, so cmake --install cannot run";
  QTemporaryDir sandbox;
  const QString prefix = sandbox.filePath(QStringLiteral("prefix"));
  QProcess install;
  install.start(QStringLiteral(TESMARA_CMAKE),
                {QStringLiteral("--install"), QStringLiteral(TESMARA_BINARY_DIR), QStringLiteral("--config"),
                 QStringLiteral(TESMARA_CONFIG), QStringLiteral("--prefix"), prefix, QStringLiteral("--component"),
                 QStringLiteral("gui")});
  ASSERT_TRUE(install.waitForFinished(300000));
  ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

  const QString installed = QDir(prefix).filePath(QStringLiteral(TESMARA_INSTALL_BINDIR "/codex-tesmara" TESMARA_EXE_SUFFIX));
  const StartResult r = start_check(installed, kDemo, sandbox.path());
  EXPECT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, report(QDir(prefix).filePath(QStringLiteral(TESMARA_INSTALL_DATADIR)), "gefunden"));

#ifndef _WIN32
  // The program alone, without its files: the window still starts, the check says what is missing.
  // (On Windows the copy would lack the Qt DLLs that lie beside the installed one.)
  const QString bare = sandbox.filePath(QStringLiteral("bare"));
  ASSERT_TRUE(QDir().mkpath(bare));
  const QString copy = QDir(bare).filePath(QFileInfo(installed).fileName());
  ASSERT_TRUE(QFile::copy(installed, copy));
  const StartResult b = start_check(copy, kDemo, sandbox.path());
  EXPECT_EQ(b.code, 1) << b.err.toStdString();
  EXPECT_EQ(b.out, report(bare, "fehlt"));
#endif
}

}  // namespace
}  // namespace tesmara
