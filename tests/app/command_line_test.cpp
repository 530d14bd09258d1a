/*
 * Calls run_command_line inside the test process, with strings in place of the output channels and
 * a callback in place of the window. The tests check the exit code, both texts, whether the window
 * would have started and what was stored in RootState. The environment comes from AppFixture, so
 * the home folder and settings are scratch ones.
 */
#include <gtest/gtest.h>

#include "app/command_line.h"
#include "app/constants.h"
#include "app_fixture.h"

using namespace tesmara;
using tesmara::testing::AppFixture;

namespace {

// `gui` turns true only when the start callback is called; `code` begins at -1 so that a result
// nobody set does not look like success.
struct CliRun {
  int code = -1;
  QString out;
  QString err;
  bool gui = false;
};

// The caller passes the state in, because the tests look at it after the run.
CliRun run(const QStringList& args, RootState& state, const AppFixture& f) {
  CliRun r;
  QTextStream out(&r.out);
  QTextStream err(&r.err);
  r.code = run_command_line(args, state, f.env, f.clock(), out, err, [&r] {
    r.gui = true;
    return 0;
  });
  return r;
}

}  // namespace

TEST(CommandLine, HelpAndVersion) {
  AppFixture f;
  const QString help = QStringLiteral(
      "Codex-Tesmara Anweisungen\n"
      "Version: 2026.06.05.1\n"
      "\n"
      "Aufruf ohne Parameter startet die Windows-GUI.\n"
      "Parameter:\n"
      "  --help, -h, /?     Diese Hilfe anzeigen.\n"
      "  --version          Versionsnummer anzeigen.\n"
      "  --root <Ordner>    Anweisungsordner fuer diesen Start setzen.\n");
  EXPECT_EQ(help_text(), help);
  // The first argument decides: neither the stray x nor the --root without its folder turns the
  // help into an error.
  for (const QStringList& args : {QStringList{"--help"}, QStringList{"-h", "x"}, QStringList{"/?", "--root"}}) {
    RootState s;
    const CliRun r = run(args, s, f);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, help);
    EXPECT_TRUE(r.err.isEmpty());
    EXPECT_FALSE(r.gui);
  }
  RootState s;
  const CliRun r = run({"--version", "--root", f.base()}, s, f);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, QStringLiteral("2026.06.05.1\n"));
  // The valid folder after --version is not taken over, since the run ends with the version.
  EXPECT_FALSE(s.root_from_cli);
  EXPECT_EQ(APP_VERSION, QStringLiteral("2026.06.05.1"));
  EXPECT_EQ(DEFAULT_RETENTION_DAYS, 7);
}

TEST(CommandLine, WrongArguments) {
  AppFixture f;
  const QString file = f.put("datei.txt");
  const QString unknown = QStringLiteral("Unbekannter Parameter. Mit --help die Hilfe anzeigen.\n");
  struct Case {
    QStringList args;
    QString err;
  };
  // The third case shows that the message names the cleaned path: the double slash, the dot and
  // the trailing slash are gone. The others show that options are case-sensitive, that --root= is
  // not a form of --root, and that nothing may follow the folder.
  const std::vector<Case> cases = {
      {{"--root"}, QStringLiteral("--root benoetigt einen Ordnerpfad.\n")},
      {{"--root", file}, "Anweisungsordner nicht gefunden: " + file + "\n"},
      {{"--root", f.base() + "//fehlt/./"}, "Anweisungsordner nicht gefunden: " + path_join(f.base(), "fehlt") + "\n"},
      {{"--HELP"}, unknown},
      {{"-H"}, unknown},
      {{"/h"}, unknown},
      {{"--root=" + f.base()}, unknown},
      {{"--root", f.base(), "--help"}, unknown},
      {{"--version2"}, unknown},
  };
  for (const auto& c : cases) {
    // A fresh state for each case keeps one run from influencing the next.
    RootState s;
    const CliRun r = run(c.args, s, f);
    EXPECT_EQ(r.code, 2) << c.args.join(' ').toStdString();
    EXPECT_EQ(r.err, c.err) << c.args.join(' ').toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_FALSE(r.gui);
  }
}

TEST(CommandLine, RootForThisRunOnly) {
  AppFixture f;
  const QString dir = f.mkdir("leer");
  RootState s;
  const CliRun r = run({"--root", dir + "/"}, s, f);
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(r.gui);
  // The trailing slash given on the command line is dropped.
  EXPECT_EQ(s.root, dir);
  EXPECT_TRUE(s.root_selected);
  EXPECT_TRUE(s.root_from_cli);
  EXPECT_FALSE(QFileInfo::exists(f.settings_path()));  // not saved

  // A leading tilde means the home folder, for the test as for the folder in use.
  const QString in_home = f.mkdir("home/Anweisungen");
  RootState tilde;
  // The tilde stands for `env.home` of the fixture, so this finds home/Anweisungen in the scratch
  // tree and not in the home of the user running the test.
  EXPECT_EQ(run({"--root", "~/Anweisungen"}, tilde, f).code, 0);
  EXPECT_EQ(tilde.root, in_home);

  // Without arguments the window starts too, but the root does not count as given on the command
  // line.
  RootState plain;
  const CliRun g = run({}, plain, f);
  EXPECT_TRUE(g.gui);
  EXPECT_FALSE(plain.root_from_cli);
}
