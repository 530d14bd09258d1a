// A save from the editor killed at a random moment (SIGKILL, 200 times) leaves the instruction
// file either with its old or with its new text, never a mix or a truncated file, and every
// backup copy either whole or not there at all.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include "test_files.h"

namespace {

using tesmara::test_files::file_bytes;
using tesmara::test_files::put_file;

const QString kChild = QStringLiteral(TESMARA_KILL_CHILD);

// About 370 KB in 4,000 lines: a copy or a write takes long enough to be hit now and then.
QByteArray body() {
  QByteArray line = "- Regel: Dateien immer als UTF-8 ohne BOM schreiben, Backups vorher anlegen und pruefen. ";
  QByteArray text = "# Globale Arbeitsregeln\n\n";
  for (int i = 0; i < 4000; ++i) text += line + QByteArray::number(i) + '\n';
  return text;
}

TEST(KillDuringSave, FileAndBackupsAreOldOrNewOrAbsent) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString root = dir.filePath(QStringLiteral("anweisungen"));
  const QString file = root + QStringLiteral("/AGENTS.md");
  const QString backups = root + QStringLiteral("/versionierung");
  const QByteArray old_text = body() + "alt\n";
  const QByteArray new_text = body() + "neu\n";
  put_file(file, old_text);

  QRandomGenerator random(20260605);
  int saves_seen = 0;
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.start(kChild, {root});
    ASSERT_TRUE(child.waitForStarted(10000));
    // Wait until the child saves, then let it run for a random time of up to 100 ms.
    QElapsedTimer waited;
    waited.start();
    while (!child.canReadLine() && child.state() == QProcess::Running && waited.elapsed() < 60000)
      child.waitForReadyRead(100);
    ASSERT_EQ(child.readLine(), QByteArray("ready\n")) << child.readAllStandardError().toStdString();
    QThread::usleep(random.bounded(100000));
    child.kill();  // SIGKILL
    ASSERT_TRUE(child.waitForFinished(10000));
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardError().toStdString();

    const QByteArray now = file_bytes(file);
    ASSERT_TRUE(now == old_text || now == new_text) << "the file has " << now.size() << " bytes";
    QDirIterator it(backups, {QStringLiteral("*.bak")}, QDir::Files);
    while (it.hasNext()) {
      const QString backup = it.next();
      const QByteArray copy = file_bytes(backup);
      EXPECT_TRUE(copy == old_text || copy == new_text)
          << it.fileName().toStdString() << " is a partial backup of " << copy.size() << " bytes";
      ++saves_seen;
    }
    // The next round starts without the checked backups (they would only slow it down).
    QDir(backups).removeRecursively();
  }
  // The child really saved, many times over.
  EXPECT_GT(saves_seen, 200);
}

}  // namespace
