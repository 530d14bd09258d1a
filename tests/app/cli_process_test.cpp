// Runs the real program: the command-line answers need no display and no window.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

namespace {

// A code of -1 means that the program did not start, ran out of time or crashed, so it can't be
// mistaken for one of the expected codes 0 and 2.
struct Result {
  int code = -1;
  QByteArray out;
  QByteArray err;
};

// Runs the program to its end and collects both output channels separately. The scratch settings
// folder lives until the function returns, and so outlasts the child process.
Result run_program(const QStringList& args) {
  QTemporaryDir settings;
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("APPDATA"), settings.path());  // keep the real settings out of it
  // With no display and no platform choice from the caller's environment, a run that tried to open
  // a window on Linux would fail instead of answering.
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(TESMARA_EXE), args);
  if (!p.waitForFinished(30000)) {
    p.kill();
    // Waits for the killed process to be gone before the QProcess object is destroyed.
    p.waitForFinished();
    return {};
  }
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
          p.readAllStandardError()};
}

}  // namespace

// The extra word after /? shows that the first argument decides. The text is spelled out here, not
// taken from the program's help function, so a change to either shows up.
TEST(Program, HelpAndVersionByteForByte) {
  const QByteArray help =
      "Codex-Tesmara Anweisungen\n"
      "Version: 2026.06.05.1\n"
      "\n"
      "Aufruf ohne Parameter startet die Windows-GUI.\n"
      "Parameter:\n"
      "  --help, -h, /?     Diese Hilfe anzeigen.\n"
      "  --version          Versionsnummer anzeigen.\n"
      "  --root <Ordner>    Anweisungsordner fuer diesen Start setzen.\n";
  for (const QStringList& args : {QStringList{"--help"}, QStringList{"-h"}, QStringList{"/?", "egal"}}) {
    const Result r = run_program(args);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, help);
    EXPECT_TRUE(r.err.isEmpty());
  }
  // --version also wins over what follows it: the --root without a folder is not reported.
  const Result v = run_program({"--version", "--root"});
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.out, QByteArray("2026.06.05.1\n"));
}

// Errors go to the error channel alone, and the exit code is 2 for each of them.
TEST(Program, WrongArgumentsExitWithTwo) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("datei.txt"));
  {
    // The inner block closes the file before the program looks at it. It has to exist, so that the
    // case covers a path that is there but is no folder.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  const QByteArray unknown = "Unbekannter Parameter. Mit --help die Hilfe anzeigen.\n";
  struct Case {
    QStringList args;
    QByteArray err;
  };
  const std::vector<Case> cases = {
      {{"--root"}, "--root benoetigt einen Ordnerpfad.\n"},
      {{"--root", file}, "Anweisungsordner nicht gefunden: " + file.toUtf8() + "\n"},
      {{"--HELP"}, unknown},
      {{"--root=" + dir.path()}, unknown},
      {{"--root", dir.path(), "--help"}, unknown},
  };
  for (const auto& c : cases) {
    const Result r = run_program(c.args);
    EXPECT_EQ(r.code, 2) << c.args.join(' ').toStdString();
    EXPECT_EQ(r.err, c.err) << c.args.join(' ').toStdString();
    EXPECT_TRUE(r.out.isEmpty());
  }
}
