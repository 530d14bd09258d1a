// Headless corrections as a user or a script runs them: apply, accept and undo through the
// window's store and history, their questions on a terminal, --yes, --dry-run and refusals.
#include <QRegularExpression>
#include <map>

#include "audit_exe_fixture.h"
#include "patch_apply.h"
#include "test_files.h"

#ifdef __linux__
#include <pty.h>
#include <unistd.h>
#endif

namespace tesmara {
namespace {

using namespace audit_test;
using test_files::file_bytes;
using test_files::put_file;

// The start of an issue id, up to a dash. The rest is not spelled out here; the tests get the full
// id from issue_id.
const QString kC1 = QStringLiteral("central-tesmara-zentral-codex-artefakte-auf-e-vs-app-runtime-in-localappdata-");

// Runs the correction commands on a copy of the demo folder. SetUp makes a new copy for each test,
// so corrections, planted records and blocked folders of one test do not reach the next.
class AuditCorrections : public AuditExe {
 protected:
  void SetUp() override {
    AuditExe::SetUp();
    root_ = copy_fixture(kDemo, QStringLiteral("demo"));
  }

  // Every file outside the correction stores with its bytes.
  std::map<QString, QByteArray> instruction_files() const {
    // The keys are paths relative to the folder, so comparing two of these maps finds changed,
    // added and removed files alike.
    std::map<QString, QByteArray> out;
    // Hidden and system files are asked for explicitly; without these flags a change to one of
    // them would go unnoticed.
    QDirIterator it(root_, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      const QString rel = QDir(root_).relativeFilePath(path);
      // Matched anywhere in the relative path, so the store of the folder itself and those inside
      // projects are both left out. They keep their records after an undo and would spoil a
      // comparison with the state before.
      if (rel.contains(QStringLiteral("versionierung/tesmara-korrekturen"))) continue;
      out[rel] = file_bytes(path);
    }
    return out;
  }

  // The identifier of the first issue whose id starts with `prefix`.
  QString issue_id(const QString& prefix) {
    // Asks the program itself, so the id is the one that apply will accept. Output that is not
    // JSON counts as an empty list and gives an empty id, just like a prefix that matches nothing;
    // a test that depends on the id should assert that it is not empty.
    const ExeResult r = run({QStringLiteral("issues"), QStringLiteral("--root"), root_, QStringLiteral("--format"),
                             QStringLiteral("json")});
    const ordered_json issues = parse_json(QString::fromUtf8(r.out)).value_or(ordered_json::array());
    for (const ordered_json& issue : issues) {
      const QString id = from_std(issue["id"].get<std::string>());
      if (id.startsWith(prefix)) return id;
    }
    return QString();
  }

  // Puts the shared options behind the arguments, so the command word stays first. German is fixed
  // because the tests compare the German messages. A stdin_file decides what a question would be
  // answered from.
  ExeResult correct(const QStringList& args, const QString& stdin_file = QString()) {
    return run(args + QStringList{QStringLiteral("--root"), root_, QStringLiteral("--lang"), QStringLiteral("de")},
               stdin_file);
  }

  // One line break in total, and that one at the end, means a single complete line. Standard
  // output must stay empty so that a script reading it does not take an error for a result.
  static void expect_one_error_line(const ExeResult& r) {
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.endsWith('\n'));
  }

  QString root_;
};

TEST_F(AuditCorrections, ApplyAcceptThenUndoRestoresEveryFileByteForByte) {
  const std::map<QString, QByteArray> before = instruction_files();
  const QString c1 = issue_id(kC1);
  const QString p1 = issue_id(QStringLiteral("project-kassenbuchapp-kassenbuchapp-appdata-vs-localappdata-"));
  ASSERT_FALSE(c1.isEmpty());
  ASSERT_FALSE(p1.isEmpty());

  const ExeResult a = correct({QStringLiteral("apply"), c1, QStringLiteral("--yes")});
  ASSERT_EQ(a.code, 0) << a.err.toStdString();
  EXPECT_TRUE(a.out.startsWith("Korrektur gespeichert: ")) << a.out.toStdString();
  EXPECT_TRUE(a.out.contains("Die Korrektur wurde gespeichert und ist 7 Tage rueckgaengig machbar."));
  EXPECT_TRUE(file_bytes(root_ + QStringLiteral("/AGENTS.md")).contains("## Abgrenzung zu App-Laufzeitdaten"));
  const ExeResult note = correct({QStringLiteral("apply"), p1, QStringLiteral("--yes")});
  ASSERT_EQ(note.code, 0) << note.err.toStdString();
  // This correction leaves a Markdown note in the project's own store. instruction_files skips
  // that place, so the note is counted here.
  const QStringList notes = QDir(root_ + QStringLiteral("/KassenbuchApp/versionierung/tesmara-korrekturen"))
                                .entryList({QStringLiteral("*.md")}, QDir::Files);
  EXPECT_EQ(notes.size(), 1);
  const ExeResult accepted = correct({QStringLiteral("accept"), QStringLiteral("4"), QStringLiteral("--yes")});
  ASSERT_EQ(accepted.code, 0) << accepted.err.toStdString();
  EXPECT_TRUE(accepted.out.contains("ID: ")) << accepted.out.toStdString();
  // Makes sure that something was really changed; otherwise the comparison after the undos would
  // hold without proving anything.
  EXPECT_NE(instruction_files(), before);

  // The history the window shows, newest first, in text and JSON.
  const ExeResult history = correct({QStringLiteral("history")});
  const QStringList lines = QString::fromUtf8(history.out).split(u'\n', Qt::SkipEmptyParts);
  // The header and one line for each of the three corrections. The accepted proposal came last and
  // therefore stands right below the header.
  ASSERT_EQ(lines.size(), 4) << history.out.toStdString();
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Id")));
  EXPECT_TRUE(lines[1].contains(QStringLiteral("applied  Erinnerungsvorschlag: Logo zuerst")));
  const ExeResult json = correct({QStringLiteral("history"), QStringLiteral("--format"), QStringLiteral("json")});
  const ordered_json records = *parse_json(QString::fromUtf8(json.out));
  ASSERT_EQ(records.size(), 3u);
  // The JSON list runs in the order of the corrections: index 0 is the first apply and index 2 the
  // accepted proposal.
  EXPECT_EQ(records[0]["issue_id"].get<std::string>(), to_std(c1));
  EXPECT_EQ(records[2]["issue_id"], "memory-proposal:4");
  // One accepted proposal can hold several operations. They belong to one record, so a single undo
  // has to take all three back.
  EXPECT_EQ(records[2]["operations"].size(), 3u);

  // Each run takes back one correction, so three records need three runs; the fourth run below
  // finds nothing left.
  for (int i = 0; i < 3; ++i) {
    const ExeResult u = correct({QStringLiteral("undo"), QStringLiteral("--yes")});
    ASSERT_EQ(u.code, 0) << u.err.toStdString();
    EXPECT_TRUE(u.out.startsWith("Korrektur rueckgaengig: ")) << u.out.toStdString();
  }
  EXPECT_EQ(instruction_files(), before);
  const ExeResult none = correct({QStringLiteral("undo"), QStringLiteral("--yes")});
  EXPECT_EQ(none.code, 3);
  expect_one_error_line(none);
  EXPECT_EQ(none.err, "Keine gespeicherte Korrektur zum Rueckgaengigmachen gefunden.\n");
  const ordered_json undone = *parse_json(QString::fromUtf8(
      correct({QStringLiteral("history"), QStringLiteral("--format"), QStringLiteral("json")}).out));
  // Undo keeps the records and changes their status, so the history still shows what was once
  // applied.
  for (const ordered_json& r : undone) EXPECT_EQ(r["status"], "undone");
}

TEST_F(AuditCorrections, DryRunPrintsTheDiffAndWritesNothing) {
  const QString c1 = issue_id(kC1);
  const QString c3 = issue_id(QStringLiteral("central-tesmara-zentral-projektregel-im-root"));
  const QStringList before = listing(root_);

  const ExeResult append = correct({QStringLiteral("apply"), c1, QStringLiteral("--dry-run")});
  ASSERT_EQ(append.code, 0) << append.err.toStdString();
  const QString diff = QString::fromUtf8(append.out);
  EXPECT_TRUE(diff.startsWith(QStringLiteral("--- a/AGENTS.md\n+++ b/AGENTS.md\n@@ -"))) << diff.toStdString();
  const ExeResult note = correct({QStringLiteral("apply"), c3, QStringLiteral("--dry-run")});
  ASSERT_EQ(note.code, 0) << note.err.toStdString();
  // A note is a new file, so its diff starts from /dev/null. In the checks below the first "+" is
  // the diff's own mark: "+- E:\codex Root" stands for the added list item "- E:\codex Root".
  EXPECT_TRUE(note.out.startsWith("--- /dev/null\n+++ b/versionierung/tesmara-korrekturen/notizen/")) << note.out.toStdString();
  EXPECT_TRUE(note.out.contains("\n+# Tesmara-Korrektur Pruefnotiz\n"));
  EXPECT_TRUE(note.out.contains("\n+- E:\\codex Root\n"));
  const ExeResult accept = correct({QStringLiteral("accept"), QStringLiteral("3"), QStringLiteral("--dry-run")});
  ASSERT_EQ(accept.code, 0) << accept.err.toStdString();
  // This proposal goes into two files, and the preview has to show both of them in one output.
  EXPECT_TRUE(accept.out.contains("+++ b/APP-BAUEN.md\n") && accept.out.contains("+++ b/WEBSEITE-BAUEN.md\n"));
  EXPECT_TRUE(accept.out.contains("\n+## Vorschlag aus Erinnerungen: Exportpflichten abgestuft anwenden\n"));
  // The earlier calls were previews and left no record, so there is nothing to undo, and the
  // preview says so with the same exit code as a real undo.
  const ExeResult nothing = correct({QStringLiteral("undo"), QStringLiteral("--dry-run")});
  EXPECT_EQ(nothing.code, 3);
  expect_one_error_line(nothing);
  EXPECT_EQ(listing(root_), before);

  // The diff, applied to the old text, gives exactly what the real correction writes.
  const QByteArray old = file_bytes(root_ + QStringLiteral("/AGENTS.md"));
  ASSERT_EQ(correct({QStringLiteral("apply"), c1, QStringLiteral("--yes")}).code, 0);
  EXPECT_EQ(patched(QString::fromUtf8(old), diff), QString::fromUtf8(file_bytes(root_ + QStringLiteral("/AGENTS.md"))));

  // Undo shown as a diff back to the old text, still writing nothing.
  const QStringList applied = listing(root_);
  const ExeResult undo = correct({QStringLiteral("undo"), QStringLiteral("--dry-run")});
  ASSERT_EQ(undo.code, 0) << undo.err.toStdString();
  EXPECT_TRUE(undo.out.startsWith("--- a/AGENTS.md\n+++ b/AGENTS.md\n")) << undo.out.toStdString();
  EXPECT_TRUE(undo.out.contains("\n-## Abgrenzung zu App-Laufzeitdaten\n"));
  EXPECT_EQ(listing(root_), applied);
  // A history record that names a file outside the folder: undo could not restore it, so the
  // preview fails like undo and reads nothing from there.
  const QString store = root_ + QStringLiteral("/versionierung/tesmara-korrekturen");
  const QString outside = sandbox_.filePath(QStringLiteral("outside.md"));
  put_file(outside, "draussen\n");
  put_file(store + QStringLiteral("/backups/x/outside.md"), "ersetzt\n");
  ordered_json op = {{"type", "append_section"}, {"target", to_std(outside)},
                     {"backup", to_std(store + QStringLiteral("/backups/x/outside.md"))}, {"changed", true}};
  // The record is newest both by its date in 2099 and by its place at the end of the list, so undo
  // picks it before the real correction.
  ordered_json planted = {{"id", "x"}, {"created_at", "2099-01-01T00:00:00"}, {"status", "applied"}, {"title", "t"},
                          {"operations", ordered_json::array({op})}, {"created_files", ordered_json::array()}};
  // The stored records are copied in front of the planted one, so the real correction survives and
  // the old history can be restored below.
  std::vector<ordered_json> history;
  const ordered_json stored =
      parse_json(QString::fromUtf8(file_bytes(store + QStringLiteral("/korrekturen.json")))).value_or(ordered_json::array());
  for (const ordered_json& r : stored) history.push_back(r);
  history.push_back(planted);
  put_file(store + QStringLiteral("/korrekturen.json"), dump_json(ordered_json(history)).toUtf8());
  const QStringList planted_listing = listing(root_);
  const ExeResult refused = correct({QStringLiteral("undo"), QStringLiteral("--dry-run")});
  EXPECT_EQ(refused.code, 3);
  expect_one_error_line(refused);
  EXPECT_TRUE(refused.err.startsWith("Rueckgaengig fehlgeschlagen: ")) << refused.err.toStdString();
  // The right side runs a real undo. Its message must equal that of the preview, and the checks
  // after it show that this run changed neither the folder nor the outside file.
  EXPECT_EQ(refused.err, correct({QStringLiteral("undo"), QStringLiteral("--yes")}).err);
  EXPECT_EQ(listing(root_), planted_listing);
  EXPECT_EQ(file_bytes(outside), "draussen\n");
  // Takes the planted record out again, so the last step works on the real history, in which the
  // first correction is still applied.
  history.pop_back();
  put_file(store + QStringLiteral("/korrekturen.json"), dump_json(ordered_json(history)).toUtf8());

  // Applied a second time the heading is there: nothing would change.
  const ExeResult again = correct({QStringLiteral("apply"), c1, QStringLiteral("--dry-run")});
  EXPECT_EQ(again.code, 0);
  EXPECT_EQ(again.out, "Keine Dateiaenderung.\n");
}

TEST_F(AuditCorrections, WithoutTerminalAndWithoutYesNothingIsWritten) {
  const QString c1 = issue_id(kC1);
  const QStringList before = listing(root_);
  // There is nothing to undo yet, but undo has to report the missing terminal, not the empty
  // history. So the terminal is checked before a correction is looked for.
  for (const QStringList& args : {QStringList{"apply", c1}, QStringList{"accept", "0"}, QStringList{"undo"}}) {
    SCOPED_TRACE(args.join(u' ').toStdString());
    const ExeResult r = correct(args);
    EXPECT_EQ(r.code, 3);
    expect_one_error_line(r);
    EXPECT_TRUE(r.err.startsWith("Nichts geaendert: ohne Terminal keine Rueckfrage moeglich")) << r.err.toStdString();
    EXPECT_EQ(listing(root_), before);
  }
  // Standard input from a file is no terminal either, whatever it says.
  const QString answers = sandbox_.filePath(QStringLiteral("answers.txt"));
  put_file(answers, "j\nj\n");
  EXPECT_EQ(correct({QStringLiteral("apply"), c1}, answers).code, 3);
  EXPECT_EQ(listing(root_), before);

  // Undo of a real correction is refused the same way.
  ASSERT_EQ(correct({QStringLiteral("apply"), c1, QStringLiteral("--yes")}).code, 0);
  // Taken after the correction, since the refused undo has to leave the corrected state as it is.
  const QStringList applied = listing(root_);
  EXPECT_EQ(correct({QStringLiteral("undo")}).code, 3);
  EXPECT_EQ(listing(root_), applied);
}

TEST_F(AuditCorrections, RefusalsAndFailuresExitNonZeroWithOneLine) {
  const QString c1 = issue_id(kC1);
  // The message is compared as the start of the error line, so further text may follow it.
  struct Case {
    QStringList args;
    int code;
    QString message;
  };
  // Wrong arguments end with code 2, while a correction that is refused or fails ends with 3. "-1"
  // is taken for an option, which is why its message differs from that for the number 6.
  const std::vector<Case> cases = {
      {{"apply", "no-such-issue", "--yes"}, 2, QStringLiteral("Widerspruch nicht gefunden: no-such-issue")},
      {{"apply", "--yes"}, 2, QStringLiteral("apply benoetigt die Id eines Widerspruchs")},
      {{"accept", "6", "--yes"}, 2, QStringLiteral("Ungueltige Vorschlagsnummer: 6")},
      {{"accept", "-1", "--yes"}, 2, QStringLiteral("Unbekannter Parameter: -1.")},
      {{"accept", "1", "2", "--yes"}, 2, QStringLiteral("Unbekannter Parameter: 2.")},
      {{"undo", "--yes=1"}, 2, QStringLiteral("--yes nimmt keinen Wert.")},
      {{"history", "--format", "csv"}, 2, QStringLiteral("Ungueltiger Wert fuer --format: csv")},
  };
  const QStringList before = listing(root_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    const ExeResult r = correct(c.args);
    EXPECT_EQ(r.code, c.code);
    expect_one_error_line(r);
    EXPECT_TRUE(QString::fromUtf8(r.err).startsWith(c.message)) << r.err.toStdString();
  }
  EXPECT_EQ(listing(root_), before);

  // A store that cannot be created: the core's error box becomes the one line, nothing changes.
  put_file(root_ + QStringLiteral("/versionierung"), "kein Ordner");
  // Taken after the blocking file is in place, so a difference can only come from the commands.
  // The id in c1 was looked up earlier, while the folder was still intact.
  const QStringList blocked = listing(root_);
  for (const QStringList& args : {QStringList{"apply", c1, "--yes"}, QStringList{"accept", "0", "--yes"}}) {
    const ExeResult r = correct(args);
    EXPECT_EQ(r.code, 3);
    expect_one_error_line(r);
    EXPECT_TRUE(r.err.contains("fehlgeschlagen: ")) << r.err.toStdString();
    EXPECT_EQ(listing(root_), blocked);
  }
}

// The history comes with the folder and may be crafted: a newest record that names a file
// below ".git" next to a real instruction file. Undo refuses the record as a whole, its preview
// the same way, and nothing anywhere changes.
TEST_F(AuditCorrections, UndoOfARecordNamingAFileBelowGitFailsAsAWhole) {
  const QString store = root_ + QStringLiteral("/versionierung/tesmara-korrekturen");
  put_file(root_ + QStringLiteral("/.git/config"), "[core]\n\tbare = false\n");
  put_file(store + QStringLiteral("/backups/20990101-000000-x/AGENTS.md"), "ersetzt\n");
  put_file(store + QStringLiteral("/backups/20990101-000000-x/config"), "[core]\n\thooksPath = /tmp/fremd\n");
  // Builds one operation of a history record in the shape the store uses: the file to restore and
  // the backup to restore it from.
  auto op = [&](const QString& target, const QString& backup) {
    return ordered_json{{"type", "append_section"},
                        {"target", to_std(path_to_json(root_ + target))},
                        {"backup", to_std(path_to_json(store + QStringLiteral("/backups/20990101-000000-x/") + backup))},
                        {"changed", true}};
  };
  // The permitted file stands first on purpose. If undo checked and restored one operation after
  // the other, AGENTS.md would already hold "ersetzt" when .git/config is refused. The unchanged
  // listing below shows that the targets are checked before the first write.
  const ordered_json planted = {
      {"id", "20990101-000000-x"},
      {"created_at", "2099-01-01T00:00:00"},
      {"status", "applied"},
      {"title", "x"},
      {"operations", ordered_json::array({op(QStringLiteral("/AGENTS.md"), QStringLiteral("AGENTS.md")),
                                          op(QStringLiteral("/.git/config"), QStringLiteral("config"))})},
      {"created_files", ordered_json::array()}};
  put_file(store + QStringLiteral("/korrekturen.json"), dump_json(ordered_json::array({planted})).toUtf8());
  // Covers the whole sandbox and not just the folder, so a write next to it would be noticed too.
  const QStringList before = listing(sandbox_.path());

  for (const QString& how : {QStringLiteral("--yes"), QStringLiteral("--dry-run")}) {
    SCOPED_TRACE(how.toStdString());
    const ExeResult r = correct({QStringLiteral("undo"), how});
    EXPECT_EQ(r.code, 3);
    expect_one_error_line(r);
    EXPECT_EQ(QString::fromUtf8(r.err),
              QStringLiteral("Rueckgaengig fehlgeschlagen: Das Ziel ist keine Anweisungsdatei, die eine Korrektur "
                             "aendern darf: ") +
                  path_text(root_ + QStringLiteral("/.git/config")) + u'\n');
    EXPECT_EQ(listing(sandbox_.path()), before);
  }
  const ordered_json history = *parse_json(QString::fromUtf8(file_bytes(store + QStringLiteral("/korrekturen.json"))));
  ASSERT_EQ(history.size(), 1u);
  // A refused undo must not mark the record: with status "undone" the correction would count as
  // taken back although its files were never restored.
  EXPECT_EQ(history[0]["status"], "applied");
  EXPECT_FALSE(history[0].contains("undone_at"));
}

// A central file that is a symbolic link to a file outside the folder: carrying out and
// accepting would write there, so both refuse before asking, also as a preview.
TEST_F(AuditCorrections, TargetLinkedOutsideTheFolderIsRefused) {
  const QString agents = root_ + QStringLiteral("/AGENTS.md");
  const QString outside = sandbox_.filePath(QStringLiteral("outside/AGENTS.md"));
  // The outside file gets the same text, so the contradiction is still found through the link and
  // apply has a valid id to work with.
  put_file(outside, file_bytes(agents));
  // The original has to go first, because QFile::link does not replace an existing file.
  ASSERT_TRUE(QFile::remove(agents));
  ASSERT_TRUE(QFile::link(outside, agents));
  const QString c1 = issue_id(kC1);
  ASSERT_FALSE(c1.isEmpty());
  const QStringList before = listing(sandbox_.path());
  const QByteArray outside_bytes = file_bytes(outside);

  // The whole line is compared. The text for apply spells umlauts as "ae" and "ue", while the one
  // for accept uses real umlauts, so two separate strings are needed.
  const QString apply_refusal =
      QStringLiteral("Korrektur fehlgeschlagen: Das Ziel ist eine Verknuepfung auf eine Datei ausserhalb des "
                     "Anweisungsordners und wird nicht geaendert: ") + path_text(agents) + u'\n';
  const QString accept_refusal =
      QStringLiteral("Übernahme fehlgeschlagen: Das Ziel ist eine Verknüpfung auf eine Datei außerhalb des "
                     "Anweisungsordners und wird nicht geändert: ") + path_text(agents) + u'\n';
  const std::vector<std::pair<QStringList, QString>> cases = {
      {{"apply", c1, "--yes"}, apply_refusal},
      {{"apply", c1, "--dry-run"}, apply_refusal},
      {{"accept", "0", "--yes"}, accept_refusal},
      {{"accept", "0", "--dry-run"}, accept_refusal},
  };
  for (const auto& [args, refusal] : cases) {
    SCOPED_TRACE(args.join(u' ').toStdString());
    const ExeResult r = correct(args);
    EXPECT_EQ(r.code, 3);
    expect_one_error_line(r);
    EXPECT_EQ(QString::fromUtf8(r.err), refusal);
    EXPECT_EQ(listing(sandbox_.path()), before);
    EXPECT_EQ(file_bytes(outside), outside_bytes);
  }
  // The refusal comes before the store is written: no history file appears, and the history
  // command answers with an empty list.
  EXPECT_FALSE(QFileInfo::exists(root_ + QStringLiteral("/versionierung/tesmara-korrekturen/korrekturen.json")));
  EXPECT_EQ(correct({QStringLiteral("history"), QStringLiteral("--format"), QStringLiteral("json")}).out, "[]");
}

#ifdef __linux__
// A terminal as standard input: the question is asked on standard error and answered there.
TEST_F(AuditCorrections, AsksOnATerminal) {
  // A pseudo-terminal has two ends: the test types into master, and the program gets slave, by its
  // device name, as standard input. The test keeps both ends open until the end, because two runs
  // use the same terminal.
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const QString device = QString::fromLocal8Bit(ttyname(slave));
  const QString c1 = issue_id(kC1);
  const QStringList before = listing(root_);

  // The answer is written before the program starts. The terminal holds the line until it is read;
  // run comes back only with the program's result, so there would be no chance to answer later.
  ASSERT_EQ(::write(master, "n\n", 2), 2);
  const ExeResult no = correct({QStringLiteral("apply"), c1}, device);
  EXPECT_EQ(no.code, 3);
  EXPECT_TRUE(no.err.startsWith("Empfehlung ausfuehren?\nSoll diese Empfehlung wirklich ausgefuehrt werden?\n"))
      << no.err.toStdString();
  // The text follows the prompt on the same line, because the terminal echoes the typed answer to
  // master and not to the captured standard error.
  EXPECT_TRUE(no.err.endsWith("[j/N] Abgebrochen, nichts geaendert.\n")) << no.err.toStdString();
  EXPECT_EQ(listing(root_), before);

  // The first run has used up its line, so the second question reads this new answer. The changed
  // listing below shows that "j" really carries the correction out.
  ASSERT_EQ(::write(master, "j\n", 2), 2);
  const ExeResult yes = correct({QStringLiteral("apply"), c1}, device);
  EXPECT_EQ(yes.code, 0) << yes.err.toStdString();
  EXPECT_TRUE(yes.out.startsWith("Korrektur gespeichert: "));
  EXPECT_NE(listing(root_), before);
  ::close(master);
  ::close(slave);
}
#endif

}  // namespace
}  // namespace tesmara
