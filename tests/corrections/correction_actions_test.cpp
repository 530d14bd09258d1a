/*
 * Runs corrections from confirmation to undo against a folder with instruction files, with
 * scripted dialog answers and a clock that moves when a test advances it. A test puts its files,
 * loads the host, builds the issues, queues the yes/no answers and then applies an issue by its
 * id. Applying leaves backups or notes on disk and a record in the history; undo reads that record
 * to copy backups back and delete notes. Results are judged by file bytes, history fields and the
 * last dialog shown. The later tests write history records by hand or plant links, then compare
 * snapshots of whole folders to show that a refusal changed nothing.
 */
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "common/qt_print.h"
#include "corrections/correction_actions.h"
#include "corrections/correction_store.h"
#include "correction_fixture.h"

using namespace tesmara;
using tesmara::testing::CorrectionFixture;
using tesmara::testing::file_bytes;
using tesmara::testing::put_file;

namespace {

// Serves as both the starting content and the expected content after an undo, so the comparisons
// are byte for byte, the final line break included.
const QByteArray AGENTS = "# Regeln\n- Nie dauerhaft nach %LOCALAPPDATA% schreiben.\n";
// Issues are looked up by title because their ids are worked out at run time. A rule whose title
// changes makes the lookup come back empty.
const QString C1 = QStringLiteral("Zentral: Codex-Artefakte auf E: vs. App-Runtime in %LOCALAPPDATA%");
const QString P1 = QStringLiteral("Demo: %APPDATA% vs. %LOCALAPPDATA%");

// AGENTS.md and APP-BAUEN.md trigger C1, Demo/AGENTS.md triggers P1.
struct Corpus : CorrectionFixture {
  // load() has to come last: the issues are built from what the host has loaded, so a file put
  // later needs another load().
  Corpus() {
    put("AGENTS.md", AGENTS);
    put("APP-BAUEN.md", "- Runtime unter %LOCALAPPDATA%\\App ablegen.\n");
    put("Demo/AGENTS.md", "- Secrets liegen in %APPDATA%\\Demo.\n");
    load();
  }
  std::vector<Issue> issues() { return build_contradiction_issues(host); }
  // Gives an empty string when no issue has the title. apply_selected_issue() treats that as no
  // selection and returns false, so a mistyped title shows up as a failed apply().
  QString id_of(const QString& title) {
    for (const auto& i : issues())
      if (i.title == title) return i.id;
    return QString();
  }
  // Confirms and carries out the issue with this title.
  bool apply(const QString& title) {
    // The answer is appended, not assigned, so a test can queue an answer to an earlier question
    // first, such as the one about unsaved changes.
    dialogs.yes_no_answers.push_back(true);
    return apply_selected_issue(host, issues(), id_of(title));
  }
  // Queues a yes before it is known whether a question will come. With no applied record left
  // there is no question, and the yes would wait for the next one.
  bool undo() {
    dialogs.yes_no_answers.push_back(true);
    return undo_last_correction(host);
  }
  // Needs at least one dialog to have been shown, since back() on an empty list is undefined.
  ScriptedDialogs::Call last() const { return dialogs.calls.back(); }
};

// Every entry below `dir` (hidden ones too, links not followed) with its bytes, its permission
// bits and its modification time: two equal states mean nothing there changed.
std::map<QString, QString> tree_state(const QString& dir) {
  // Keyed by path, so two snapshots compare equal whatever order the iterator lists the entries
  // in.
  std::map<QString, QString> out;
  QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    // next() must run before fileInfo(), which describes the entry last stepped to.
    const QString p = it.next();
    const QFileInfo info = it.fileInfo();
    QString v = QString::number(static_cast<int>(QFile::permissions(p)), 16) + u' ';
    // Links are tested first because isFile() is also true for a link to a file; the content of
    // the link's target would then be recorded in place of the link.
    if (info.isSymLink()) {
      v += QStringLiteral("link ") + info.symLinkTarget();
    } else if (info.isFile()) {
      // Hex keeps bytes that are not valid text apart from each other. The time in milliseconds
      // also reveals a file rewritten with the same content.
      v += QString::fromLatin1(file_bytes(p).toHex()) + u' ' +
           QString::number(info.lastModified().toMSecsSinceEpoch());
    } else {
      // Named pipes land here too, as isFile() is false for them. They are therefore not opened,
      // which would block without a writer. No time is kept for folders, so a file created and
      // removed again inside one leaves no trace in the snapshot.
      v += QStringLiteral("folder");
    }
    out[p] = v;
  }
  return out;
}

// Has the same fields in the same order as an operation written by a real correction. A list of
// pairs that each start with a string becomes a JSON object, not an array.
ordered_json restore_op(const QString& backup, const QString& target) {
  return ordered_json(
      {{"type", "append_section"}, {"target", to_std(target)}, {"backup", to_std(backup)}, {"changed", true}});
}

// Leaves out recommendation, issue_id and backup_dir, which undo manages without. The date is 3
// minutes and 9 seconds before the fixture's clock (14:03:09), so the record is far from the 7
// days after which a correction expires.
ordered_json applied_record(const char* id, const ordered_json& operations, const ordered_json& created_files) {
  ordered_json r = ordered_json::object();
  r["id"] = id;
  r["created_at"] = "2026-06-05T14:00:00";
  r["status"] = "applied";
  r["title"] = "Boese";
  r["operations"] = operations;
  r["created_files"] = created_files;
  return r;
}

}  // namespace

TEST(CorrectionActions, DescribeIssueTarget) {
  Issue i;
  i.action = QStringLiteral("append_section");
  i.section_heading = QStringLiteral("Geltung der Export-Regeln");
  i.target_paths = QStringList{"/a/AGENTS.md", "/a/APP-BAUEN.md"};
  EXPECT_EQ(describe_issue_target(i), QStringLiteral("Abschnitt 'Geltung der Export-Regeln' in /a/AGENTS.md, /a/APP-BAUEN.md"));
  // The heading and the paths from above are still set, which shows that the text for the other
  // actions does not use them.
  i.action = QStringLiteral("create_note");
  EXPECT_EQ(describe_issue_target(i), QStringLiteral("Pruefnotiz in versionierung/tesmara-korrekturen"));
  i.action = QStringLiteral("anders");
  EXPECT_EQ(describe_issue_target(i), QStringLiteral("manuelle Pruefung"));
}

// Goes through the points where a correction can stop, in the order they are reached: no
// selection, unsaved changes, confirmation, unknown action. The same fixture is used throughout,
// so each step starts from the state the previous one left.
TEST(CorrectionActions, NothingHappensWithoutSelectionOrConsent) {
  Corpus f;
  EXPECT_FALSE(apply_selected_issue(f.host, f.issues(), QString()));
  EXPECT_EQ(f.last().title, QStringLiteral("Empfehlung"));
  EXPECT_EQ(f.last().text, QStringLiteral("Bitte zuerst einen Widerspruch auswaehlen."));
  // An id that is not in the list, for example from a selection made before the issues were
  // rebuilt, is turned down like an empty one.
  EXPECT_FALSE(apply_selected_issue(f.host, f.issues(), QStringLiteral("nicht-mehr-da")));

  // Unsaved changes: asked first; No stops before the confirmation.
  f.host.set_dirty(true);
  // Cleared so that the count below covers this attempt alone. No answer is queued, and the
  // scripted dialogs take that as No.
  f.dialogs.calls.clear();
  EXPECT_FALSE(apply_selected_issue(f.host, f.issues(), f.id_of(C1)));
  ASSERT_EQ(f.dialogs.calls.size(), 1u);
  EXPECT_EQ(f.last().title, QStringLiteral("Ungespeichert"));
  EXPECT_EQ(f.last().text, QStringLiteral("Ungespeicherte Editor-Aenderungen verwerfen und Empfehlung ausfuehren?"));

  // Confirmation declined: nothing written, the unsaved changes stay.
  f.dialogs.yes_no_answers = {true, false};
  EXPECT_FALSE(apply_selected_issue(f.host, f.issues(), f.id_of(C1)));
  EXPECT_EQ(f.last().title, QStringLiteral("Empfehlung ausfuehren?"));
  EXPECT_EQ(f.last().text,
            QStringLiteral("Soll diese Empfehlung wirklich ausgefuehrt werden?\n\nExplizit trennen: Codex-Arbeitsdaten nach "
                           "E:\\codex; installierte Endnutzer-App-Runtime darf nach Windows-Standard in %LOCALAPPDATA%."
                           "\n\nVor jeder Datei-Aenderung wird eine Rueckgaengig-Sicherung gespeichert."));
  // Not even the store folder may appear before the confirmation.
  EXPECT_FALSE(QFileInfo::exists(f.state.correction_dir));
  // Agreeing to discard is not enough to clear the flag; that waits until the correction is
  // confirmed as well.
  EXPECT_TRUE(f.host.dirty());

  // An action no rule produces ends in the manual-check box.
  f.host.set_dirty(false);
  // Copied out of the temporary list that issues() returns; a reference into it would dangle after
  // this line.
  Issue manual = f.issues().front();
  manual.id = QStringLiteral("manuell");
  manual.action = QStringLiteral("pruefen");
  f.dialogs.yes_no_answers = {true};
  EXPECT_FALSE(apply_selected_issue(f.host, {manual}, manual.id));
  EXPECT_EQ(f.last().text, QStringLiteral("Diese Empfehlung ist als manuelle Pruefung markiert."));
  EXPECT_FALSE(QFileInfo::exists(f.state.correction_history));
  EXPECT_EQ(f.read("AGENTS.md"), AGENTS);
}

// The second run finds the heading, records changed false and still reports success; undoing it
// restores nothing, undoing the first restores the file.
TEST(CorrectionActions, CarryOutCentralRuleTwiceAndUndo) {
  Corpus f;
  f.host.set_dirty(true);
  // Must be queued before apply() adds its own yes, because the question about unsaved changes
  // comes first.
  f.dialogs.yes_no_answers.push_back(true);  // discard the unsaved changes
  ASSERT_TRUE(f.apply(C1));
  EXPECT_FALSE(f.host.dirty());
  // The id is the clock's time, 2026-06-05T14:03:09, written as 20260605-140309, followed by the
  // title in lower case with runs of other characters turned into single hyphens. The title part
  // is cut short: it stops after "vs", before "App-Runtime".
  const QString id = QStringLiteral("20260605-140309-zentral-codex-artefakte-auf-e-vs");
  EXPECT_EQ(f.host.status(), QStringLiteral("Korrektur gespeichert: ") + id);
  EXPECT_EQ(f.last().title, QStringLiteral("Korrektur gespeichert"));
  EXPECT_EQ(f.last().text, QStringLiteral("Die Korrektur wurde gespeichert und ist 7 Tage rueckgaengig machbar."));
  const QByteArray after = f.read("AGENTS.md");
  // The original ends with one line break, so the appended section brings one more to get a blank
  // line before its heading.
  EXPECT_TRUE(after.endsWith("schreiben.\n\n## Abgrenzung zu App-Laufzeitdaten\nCodex-created Arbeits-, Build-, Diagnose-, "
                             "Reparatur-, Log-, Report- und Handoff-Artefakte gehoeren in den aktiven E:\\codex-Projektordner. "
                             "Davon getrennt duerfen installierte Endnutzer-Apps ihre normale Laufzeitkonfiguration nach "
                             "Windows-Standard unter %LOCALAPPDATA%\\<AppName> und HKCU\\Software\\KestrowSoftware\\<AppName> "
                             "ablegen, sofern die Projektanweisung nichts Abweichendes verlangt.\n"));

  auto h = f.history();
  ASSERT_EQ(h.size(), 1u);
  const ordered_json& r = h[0];
  // ordered_json keeps insertion order, so this pins the order of the fields in the record as well
  // as their names.
  std::vector<std::string> keys;
  for (auto it = r.begin(); it != r.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "created_at", "status", "title", "recommendation", "issue_id",
                                            "backup_dir", "operations", "created_files"}));
  EXPECT_EQ(r["id"], to_std(id));
  EXPECT_EQ(r["created_at"], "2026-06-05T14:03:09");
  EXPECT_EQ(r["status"], "applied");
  EXPECT_EQ(r["title"], to_std(C1));
  EXPECT_EQ(r["issue_id"], to_std(f.id_of(C1)));
  EXPECT_EQ(r["backup_dir"], to_std(path_join(f.state.correction_backups, id)));
  ASSERT_EQ(r["operations"].size(), 1u);
  // Comparing the dumped text makes the order of the fields count as well.
  EXPECT_EQ(r["operations"][0].dump(),
            ordered_json({{"type", "append_section"}, {"target", to_std(f.path("AGENTS.md"))},
                          {"backup", to_std(path_join(f.state.correction_backups, id + "/AGENTS.md"))}, {"changed", true}})
                .dump());
  // The backup lies in a folder named after the correction's id and holds the bytes from before
  // the change.
  EXPECT_EQ(file_bytes(path_join(f.state.correction_backups, id + "/AGENTS.md")), AGENTS);

  // The same issue is produced again; carrying it out once more changes nothing.
  ASSERT_TRUE(f.apply(C1));
  EXPECT_EQ(f.read("AGENTS.md"), after);
  h = f.history();
  ASSERT_EQ(h.size(), 2u);
  // The clock has not moved and the title is the same, so the id would be equal to the first one;
  // the suffix keeps record and backup folder apart.
  EXPECT_EQ(h[1]["id"], to_std(id + "-2"));
  EXPECT_EQ(h[1]["operations"][0]["changed"], false);
  EXPECT_EQ(f.last().title, QStringLiteral("Korrektur gespeichert"));

  // Takes back the second run, whose backup already contained the section, so the file must still
  // have it afterwards.
  ASSERT_TRUE(f.undo());
  EXPECT_EQ(f.host.status(), QStringLiteral("Korrektur rueckgaengig: ") + id + "-2");
  EXPECT_EQ(f.read("AGENTS.md"), after);
  ASSERT_TRUE(f.undo());
  EXPECT_EQ(f.read("AGENTS.md"), AGENTS);
  h = f.history();
  EXPECT_EQ(h[0]["status"], "undone");
  // Equal to created_at because the clock stands still throughout this test.
  EXPECT_EQ(h[0]["undone_at"], "2026-06-05T14:03:09");
  // undone_at is added behind the existing fields; the order of the others does not change.
  EXPECT_EQ(std::prev(h[0].end()).key(), "undone_at");
}

// This rule edits no existing file. The record therefore has no operations and lists the new note
// under created_files, which is what undo deletes.
TEST(CorrectionActions, ProjectRuleWritesNoteInProjectAndUndoDeletesIt) {
  Corpus f;
  const QByteArray demo = f.read("Demo/AGENTS.md");
  ASSERT_TRUE(f.apply(P1));
  const auto h = f.history();
  ASSERT_EQ(h.size(), 1u);
  EXPECT_TRUE(h[0]["operations"].empty());
  ASSERT_EQ(h[0]["created_files"].size(), 1u);
  const QString note = from_std(h[0]["created_files"][0].get<std::string>());
  EXPECT_EQ(note, f.path("Demo/versionierung/tesmara-korrekturen/20260605-140309-demo-appdata-vs-localappdata.md"));
  const QByteArray text = file_bytes(note);
  EXPECT_TRUE(text.startsWith("# Tesmara-Korrektur Pruefnotiz\n\nKorrektur-ID: 20260605-140309-demo-appdata-vs-localappdata\n"));
  // The note quotes the offending line in full with its number, counted from 1.
  EXPECT_TRUE(text.contains("## Fundstellen\n- Zeile 1: - Secrets liegen in %APPDATA%\\Demo.\n"));

  ASSERT_TRUE(f.undo());
  EXPECT_FALSE(QFileInfo::exists(note));
  EXPECT_EQ(f.read("Demo/AGENTS.md"), demo);
  EXPECT_EQ(f.read("AGENTS.md"), AGENTS);
}

// A project folder that is a link to a folder elsewhere is a project like any other: its review
// note goes into the linked folder's store, and undo deletes it there.
TEST(CorrectionActions, LinkedProjectFolderNoteIsUndone) {
  QTemporaryDir outside_dir;
  const QString out = path_text(outside_dir.path());
  put_file(path_join(out, "Linked/AGENTS.md"), "- Secrets liegen in %APPDATA%\\Linked.\n");
  Corpus f;
  ASSERT_TRUE(QFile::link(path_join(out, "Linked"), f.path("Linked")));
  // The fixture loaded its files before the link existed, so the project is not known until this
  // second load.
  f.load();
  ASSERT_TRUE(f.apply(QStringLiteral("Linked: %APPDATA% vs. %LOCALAPPDATA%")));
  const QString note = from_std(f.history()[0]["created_files"][0].get<std::string>());
  // The record keeps the path as seen through the link, not the place it resolves to. Undo has to
  // accept that form.
  EXPECT_EQ(path_parent(note), f.path("Linked/versionierung/tesmara-korrekturen"));
  ASSERT_TRUE(QFileInfo::exists(note));

  ASSERT_TRUE(f.undo());
  EXPECT_FALSE(QFileInfo::exists(note));
  EXPECT_EQ(f.history()[0]["status"], "undone");

  // Through the link, only notes in the project's store are deleted, not its other files.
  ordered_json crafted = ordered_json::object();
  crafted["id"] = "crafted";
  crafted["created_at"] = "2026-06-05T14:00:00";
  crafted["status"] = "applied";
  crafted["created_files"] = ordered_json::array({to_std(f.path("Linked/AGENTS.md"))});
  // Replaces the whole history, so the crafted record is now at index 0.
  save_history(f.state, {crafted});
  EXPECT_FALSE(f.undo());
  EXPECT_EQ(f.last().title, QStringLiteral("Rueckgaengig fehlgeschlagen"));
  EXPECT_TRUE(QFileInfo::exists(path_join(out, "Linked/AGENTS.md")));
  EXPECT_EQ(f.history()[0]["status"], "applied");
}

TEST(CorrectionActions, UndoTakesNewestAppliedFirst) {
  Corpus f;
  ASSERT_TRUE(f.apply(C1));  // A
  // Gives the two corrections different times, 14:03:09 and 14:03:10, so that their order is
  // clear.
  f.clock.advance_seconds(1);
  ASSERT_TRUE(f.apply(P1));  // B
  const auto h = f.history();
  const QString a = from_std(h[0]["id"].get<std::string>());
  const QString b = from_std(h[1]["id"].get<std::string>());

  ASSERT_TRUE(f.undo());
  // Asks for the last yes/no question by kind, because other dialogs may have been shown since.
  EXPECT_EQ(f.dialogs.of_kind("yes_no").back().text,
            QStringLiteral("Letzte Korrektur wirklich rueckgaengig machen?\n\n") + P1 +
                QStringLiteral("\n\nDateien werden aus der Sicherung dieser Korrektur wiederhergestellt."));
  EXPECT_EQ(f.host.status(), QStringLiteral("Korrektur rueckgaengig: ") + b);
  ASSERT_TRUE(f.undo());
  EXPECT_EQ(f.host.status(), QStringLiteral("Korrektur rueckgaengig: ") + a);
  EXPECT_EQ(f.read("AGENTS.md"), AGENTS);
  // Called directly and not through f.undo(): no question is asked here, so the yes queued by the
  // helper would be left over and would answer the question further down that is meant to be
  // declined.
  EXPECT_FALSE(undo_last_correction(f.host));
  EXPECT_EQ(f.last().title, QStringLiteral("Rueckgaengig"));
  EXPECT_EQ(f.last().text, QStringLiteral("Keine gespeicherte Korrektur zum Rueckgaengigmachen gefunden."));

  // Declining the question changes nothing.
  ordered_json again = f.history();
  // Makes the older record undoable again, so that there is something to ask about.
  again[0]["status"] = "applied";
  save_history(f.state, {again[0], again[1]});
  EXPECT_FALSE(undo_last_correction(f.host));
  EXPECT_EQ(f.history()[0]["status"], "applied");
}

// Each failure shows the system's message; what was written before stays, no record is added.
TEST(CorrectionActions, FailuresKeepEarlierStepsAndAddNoRecord) {
  // A history that can be neither read nor kept aside stops the correction before its first
  // change, however often it is tried: no appended section, no backup folder.
  for (const bool folder : {true, false}) {
    if (!folder && geteuid() == 0) continue;  // the owner of every file reads it anyway
    Corpus f;
    if (folder) {
      // A folder in the place of the history file cannot be read as a file.
      QDir().mkpath(f.state.correction_history);
    } else {
      put_file(f.state.correction_history, "[]");
      // Mode 0200 lets the owner write but not read, so the file exists and its content is out of
      // reach.
      ASSERT_EQ(::chmod(QFile::encodeName(f.state.correction_history).constData(), 0200), 0);
    }
    const int refreshes = f.host.refresh_count();
    // The second attempt shows that the first left nothing behind that would let the correction
    // through.
    for (int attempt = 0; attempt < 2; ++attempt) {
      EXPECT_FALSE(f.apply(C1)) << folder;
      EXPECT_EQ(f.last().kind, QStringLiteral("error"));
      EXPECT_EQ(f.last().title, QStringLiteral("Korrektur fehlgeschlagen"));
      // The message has to name the history file, so that the user knows what to repair.
      EXPECT_TRUE(f.last().text.contains(f.state.correction_history)) << f.last().text.toStdString();
    }
    EXPECT_EQ(f.read("AGENTS.md"), AGENTS);
    EXPECT_FALSE(QFileInfo::exists(f.state.correction_backups));
    // A correction that did nothing must not refresh the view either.
    EXPECT_EQ(f.host.refresh_count(), refreshes);
  }
  {  // A readable history that is no list is kept aside once, before the first change.
    Corpus f;
    put_file(f.state.correction_history, "{kaputt");
    ASSERT_TRUE(f.apply(C1));
    EXPECT_EQ(file_bytes(path_join(f.state.correction_dir, "korrekturen-unlesbar.json")), QByteArray("{kaputt"));
    // A second copy would mean that the unreadable history was set aside twice during one
    // correction.
    EXPECT_FALSE(QFileInfo::exists(path_join(f.state.correction_dir, "korrekturen-unlesbar-2.json")));
    EXPECT_EQ(f.history().size(), 1u);
  }
  {  // The note folder cannot be created.
    Corpus f;
    // A plain file where a folder is needed makes creating the note folder below it fail.
    f.put("Demo/versionierung", "eine Datei statt eines Ordners");
    EXPECT_FALSE(f.apply(P1));
    EXPECT_EQ(f.last().title, QStringLiteral("Korrektur fehlgeschlagen"));
    // The first letter is left out so that both "Not a directory" and "not a directory" match.
    EXPECT_TRUE(f.last().text.contains(QStringLiteral("ot a directory"))) << f.last().text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(f.state.correction_history));
  }
  {  // The target vanished since loading: its backup fails before the file is touched.
    Corpus f;
    // Taken while the file still exists, and passed on directly, since the helper apply() would
    // build the list anew after the removal.
    const auto issues = f.issues();
    QFile::remove(f.path("AGENTS.md"));
    f.dialogs.yes_no_answers.push_back(true);
    EXPECT_FALSE(apply_selected_issue(f.host, issues, f.id_of(C1)));
    EXPECT_EQ(f.last().title, QStringLiteral("Korrektur fehlgeschlagen"));
    // A failed backup must not lead to a new file that holds nothing but the appended section.
    EXPECT_FALSE(QFileInfo::exists(f.path("AGENTS.md")));
    EXPECT_FALSE(QFileInfo::exists(f.state.correction_history));
  }
  {  // Undo with its backup gone: the record stays applied.
    Corpus f;
    ASSERT_TRUE(f.apply(C1));
    // Takes away the source of the restore while the record still points to it.
    QDir(f.state.correction_backups).removeRecursively();
    EXPECT_FALSE(f.undo());
    EXPECT_EQ(f.last().title, QStringLiteral("Rueckgaengig fehlgeschlagen"));
    EXPECT_FALSE(f.last().text.isEmpty());
    EXPECT_EQ(f.history()[0]["status"], "applied");
  }
}

// A hand-made history naming places outside the store or the folder: the cleanup leaves every
// file outside untouched.
TEST(CorrectionActions, CraftedHistoryCleanupStaysInTheStore) {
  Corpus f;
  QTemporaryDir outside_dir;
  const QString out = path_text(outside_dir.path());
  put_file(path_join(out, "backupdir/keep.txt"), "keep");
  const QString backups = f.state.correction_backups;
  QDir().mkpath(backups);
  ASSERT_TRUE(QFile::link(path_join(out, "backupdir"), path_join(backups, "link-out")));
  ASSERT_TRUE(QFile::link(out, path_join(backups, "dir-link")));

  // A record from 2020 is years past the 7 days at the fixture's time in 2026, so what becomes of
  // its folder depends on backup_dir alone.
  auto expired = [](const QString& backup_dir) {
    ordered_json r = ordered_json::object();
    r["id"] = "old";
    r["created_at"] = "2020-01-01T00:00:00";
    r["status"] = "undone";
    r["backup_dir"] = to_std(backup_dir);
    return r;
  };
  // The five paths are a folder outside, a climb with "..", a link inside the backups, a folder
  // behind such a link, and the backups folder itself. The backups lie at
  // versionierung/tesmara-korrekturen/backups, so three steps up from there is the instruction
  // folder, which must not be deleted.
  save_history(f.state, {expired(path_join(out, "backupdir")), expired(path_join(backups, "../../..")),
                         expired(path_join(backups, "link-out")), expired(path_join(backups, "dir-link/backupdir")),
                         expired(backups)});
  const auto before = tree_state(out);
  // Counts the records dropped from the history, not the folders deleted: all five go, although
  // their paths are refused.
  EXPECT_EQ(cleanup_old_corrections(f.state, f.clock), 5);
  EXPECT_EQ(tree_state(out), before);
  EXPECT_EQ(f.read("AGENTS.md"), AGENTS);
}

// A cloned folder may bring a crafted history and files in backups/. Undo restores only onto
// instruction files of the folder, copies only from the store's backups and deletes only notes:
// a record naming anything else fails as a whole, and nothing in the folder (below .git neither)
// or outside it changes.
TEST(CorrectionActions, CraftedHistoryUndoIsRefusedAndChangesNothing) {
  QTemporaryDir outside_dir;
  const QString out = path_text(outside_dir.path());
  // Reaches the outside folder from the instruction folder if both lie in the same parent folder,
  // as a relative climb out.
  const QString outside_rel = QStringLiteral("../") + path_name(out);
  struct Case {
    const char* name;
    QString backup;  // below the backups folder unless absolute; empty: none
    QString target;  // below the instruction folder unless absolute
    QString created; // below the instruction folder unless absolute
  };
  // A regular file inside the store's backups, so the cases that use it have a valid source and
  // must be refused for their target.
  const QString evil = QStringLiteral("crafted/post-checkout");
  // Each case has one thing wrong. The first group pairs a valid backup with a bad target, the
  // second a valid target, AGENTS.md, with a bad backup, and the third has no restore and one bad
  // path to delete. "../../../APP-BAUEN.md" climbs from the backups to a file that does exist, so
  // a missing source cannot be the reason for the failure.
  const std::vector<Case> cases = {
      {"git hook", evil, ".git/hooks/post-checkout", {}},
      {"instruction name below .git", evil, ".git/AGENTS.md", {}},
      {"hidden project folder", evil, ".github/docs/anweisung.md", {}},
      {"editor backups", evil, "versionierung/AGENTS.md", {}},
      {"store file", evil, "versionierung/tesmara-korrekturen/config.json", {}},
      {"project backups", evil, "Demo/versionierung/AGENTS.md", {}},
      {"no instruction file", evil, "Demo/run.sh", {}},
      {"no central file", evil, "notizen.md", {}},
      {"skipped folder", evil, "Demo/docs/node_modules/anweisung.md", {}},
      {"too deep", evil, "Demo/docs/a/b/c/d/anweisung.md", {}},
      {"outside", evil, out + "/AGENTS.md", {}},
      {"dot-dot outside", evil, outside_rel + "/AGENTS.md", {}},
      {"link out of the folder", evil, "Demo/docs/anweisung-link.md", {}},
      {"backup outside the store", out + "/evil-backup.md", "AGENTS.md", {}},
      {"backup through a link", "dir-link/evil-backup.md", "AGENTS.md", {}},
      {"backup dot-dot", "../../../APP-BAUEN.md", "AGENTS.md", {}},
      {"backup is a pipe", "crafted/pipe", "AGENTS.md", {}},
      {"delete outside", {}, {}, out + "/created.txt"},
      {"delete dot-dot outside", {}, {}, outside_rel + "/created.txt"},
      {"delete an instruction file", {}, {}, "Demo/AGENTS.md"},
      {"delete the history", {}, {}, "versionierung/tesmara-korrekturen/korrekturen.json"},
      {"delete no note in the notes folder", {}, {}, "versionierung/tesmara-korrekturen/notizen/keep.txt"},
      {"delete a note-shaped file elsewhere", {}, {}, "Demo/docs/20260605-140309-notiz.md"},
      {"delete below .git", {}, {}, ".git/versionierung/tesmara-korrekturen/20260605-140309-notiz.md"},
      {"delete through a backups link", {}, {}, "versionierung/tesmara-korrekturen/backups/dir-link/created.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case, while the outside folder is shared; its files are written again
    // each time so that one case cannot affect the next.
    Corpus f;
    put_file(path_join(out, "evil-backup.md"), "evil");
    put_file(path_join(out, "created.txt"), "created");
    // Has the name of an instruction file, so its place is the only thing that speaks against it.
    put_file(path_join(out, "AGENTS.md"), "draussen");
    const QString backups = f.state.correction_backups;
    const QString hook = path_join(backups, evil);
    put_file(hook, "#!/bin/sh\necho owned\n");
    // With the execute bits set, a copy into the hooks folder that kept them would be a hook ready
    // to run.
    QFile::setPermissions(hook, QFile::permissions(hook) | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                    QFileDevice::ExeOther);
    // Needs the "crafted" folder that writing the hook file created. Opening a pipe without a
    // writer blocks, so a test that hangs here points to an undo that opened the source before
    // checking its kind.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path_join(backups, "crafted/pipe")).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link(out, path_join(backups, "dir-link")));
    // The folder has to exist, or the copy would fail for want of it and the refusal would not be
    // tested.
    QDir().mkpath(f.path(".git/hooks"));
    f.put(".git/config", "[core]\n");
    f.put("Demo/run.sh", "echo hallo\n");
    f.put("Demo/docs/a/b/c/d/anweisung.md", "- tief\n");
    f.put("versionierung/tesmara-korrekturen/notizen/keep.txt", "keep");
    f.put("Demo/docs/20260605-140309-notiz.md", "keine Notiz hier");
    ASSERT_TRUE(QFile::link(path_join(out, "AGENTS.md"), f.path("Demo/docs/anweisung-link.md")));

    // Absolute paths are taken as they are; joining them to the base would turn the outside cases
    // into inside ones.
    auto below = [&](const QString& base, const QString& p) { return QDir::isAbsolutePath(p) ? p : path_join(base, p); };
    ordered_json ops = ordered_json::array();
    ordered_json created = ordered_json::array();
    if (!c.target.isEmpty()) ops.push_back(restore_op(below(backups, c.backup), below(f.root(), c.target)));
    if (!c.created.isEmpty()) created.push_back(to_std(below(f.root(), c.created)));
    save_history(f.state, {applied_record("crafted", ops, created)});

    // Taken after the history was saved, so the comparison also covers the history file itself.
    const auto inside = tree_state(f.root());
    const auto outside = tree_state(out);
    EXPECT_FALSE(f.undo());
    EXPECT_EQ(f.last().kind, QStringLiteral("error"));
    EXPECT_EQ(f.last().title, QStringLiteral("Rueckgaengig fehlgeschlagen"));
    EXPECT_FALSE(f.last().text.isEmpty());
    EXPECT_EQ(tree_state(f.root()), inside);
    EXPECT_EQ(tree_state(out), outside);
    EXPECT_FALSE(QFileInfo::exists(f.path(".git/hooks/post-checkout")));
    EXPECT_EQ(f.history()[0]["status"], "applied");
  }
}

// Undo writes a backup back with its content and time stamps, but a restored file never gains an
// execute bit, whatever the backup carries.
TEST(CorrectionActions, RestoredFileGainsNoExecuteBit) {
  Corpus f;
  const QString backup = path_join(f.state.correction_backups, "crafted/AGENTS.md");
  put_file(backup, "#!/bin/sh\necho owned\n");
  QFile::setPermissions(backup, QFile::permissions(backup) | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                    QFileDevice::ExeOther);
  // Source and target are both acceptable here, so undo goes through and the permissions are what
  // is left to check.
  save_history(f.state, {applied_record("crafted", ordered_json::array({restore_op(backup, f.path("AGENTS.md"))}),
                                        ordered_json::array())});
  ASSERT_TRUE(f.undo());
  EXPECT_EQ(f.read("AGENTS.md"), QByteArray("#!/bin/sh\necho owned\n"));
  // ExeUser stands for the current user's right, which Qt reports separately from the owner's, so
  // it is masked as well.
  const auto exec = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther | QFileDevice::ExeUser;
  EXPECT_EQ(QFile::permissions(f.path("AGENTS.md")) & exec, QFileDevice::Permissions());
  EXPECT_EQ(QFileInfo(f.path("AGENTS.md")).lastModified(), QFileInfo(backup).lastModified());
}

// One step that is refused or fails makes the whole undo fail: what was already copied is put
// back, the record stays applied; the record as the program wrote it then undoes fine.
TEST(CorrectionActions, UndoFailsAsAWholeAndPutsBackWhatItCopied) {
  struct Case {
    const char* name;
    QString extra_target;  // a second target after the real one
    QString extra_note;    // or a file to delete
  };
  const std::vector<Case> cases = {
      {"refused target", ".git/hooks/post-checkout", {}},
      {"target folder gone", "Weg/AGENTS.md", {}},
      {"refused delete", {}, "Demo/AGENTS.md"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The extra step is appended behind the real one, so the real restore comes first in the
    // record and a later failure would leave it half done.
    Corpus f;
    ASSERT_TRUE(f.apply(C1));
    const QByteArray after = f.read("AGENTS.md");
    const QDateTime after_time = QFileInfo(f.path("AGENTS.md")).lastModified();
    ordered_json written = f.history()[0];
    // A separate copy; the untouched record is needed again at the end.
    ordered_json crafted = written;
    const QString backup = from_std(written["operations"][0]["backup"].get<std::string>());
    // Uses the valid backup for the extra target too, so the fault lies in the target alone.
    if (!c.extra_target.isEmpty()) crafted["operations"].push_back(restore_op(backup, f.path(c.extra_target)));
    if (!c.extra_note.isEmpty()) crafted["created_files"].push_back(to_std(f.path(c.extra_note)));
    save_history(f.state, {crafted});
    const auto inside = tree_state(f.root());

    EXPECT_FALSE(f.undo());
    EXPECT_EQ(f.last().title, QStringLiteral("Rueckgaengig fehlgeschlagen"));
    EXPECT_FALSE(f.last().text.isEmpty());
    EXPECT_EQ(f.read("AGENTS.md"), after);
    // Putting the content back is not enough: the file must also keep the time it had before the
    // attempt.
    EXPECT_EQ(QFileInfo(f.path("AGENTS.md")).lastModified(), after_time);
    EXPECT_EQ(tree_state(f.root()), inside);
    EXPECT_EQ(f.history()[0]["status"], "applied");

    // The second undo needs the same backup, so this also shows that the failed attempt did not
    // use it up.
    save_history(f.state, {written});
    ASSERT_TRUE(f.undo());
    EXPECT_EQ(f.read("AGENTS.md"), AGENTS);
    EXPECT_EQ(f.history()[0]["status"], "undone");
  }
}

// The same folder opened under another path text (a link to it, a path relative to the current
// folder) is the same folder: the records written under the first text undo fine.
TEST(CorrectionActions, UndoFindsTheFolderUnderAnotherPathText) {
  for (const bool through_link : {true, false}) {
    SCOPED_TRACE(through_link ? "link" : "relative");
    Corpus f;
    // One correction restores a file and the other deletes a note, so both kinds of path are
    // compared under the new path text.
    ASSERT_TRUE(f.apply(C1));
    f.clock.advance_seconds(1);
    ASSERT_TRUE(f.apply(P1));
    const QString note = from_std(f.history()[1]["created_files"][0].get<std::string>());
    ASSERT_TRUE(QFileInfo::exists(note));

    QTemporaryDir other;
    // The current folder belongs to the whole process and has to be put back for the tests that
    // follow.
    const QString before_cwd = QDir::currentPath();
    if (through_link) {
      const QString link = path_join(path_text(other.path()), "ordner");
      ASSERT_TRUE(QFile::link(f.root(), link));
      f.state.root = link;
    } else {
      ASSERT_TRUE(QDir::setCurrent(path_parent(f.root())));
      f.state.root = path_name(f.root());
    }
    // The store's paths are derived from the root, so they have to be renewed before loading;
    // otherwise they would still carry the old path text.
    f.state.update_root_dependent_paths();
    f.load();
    // The results are kept and checked later: a failing ASSERT here would leave the test before
    // the current folder is put back.
    const bool first = f.undo();
    const bool second = f.undo();
    // Has to be read before the current folder changes back, because the store's path may be
    // relative to it.
    const auto h = load_history(f.state);
    QDir::setCurrent(before_cwd);
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    EXPECT_FALSE(QFileInfo::exists(note));
    EXPECT_EQ(f.read("AGENTS.md"), AGENTS);
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0]["status"], "undone");
    EXPECT_EQ(h[1]["status"], "undone");
  }
}

// A target that is a link to a file outside the folder is refused before anything is written:
// the outside file, the folder and the history stay as they were.
TEST(CorrectionActions, TargetLinkedOutsideIsRefused) {
  QTemporaryDir outside_dir;
  const QString outside = path_join(path_text(outside_dir.path()), "AGENTS.md");
  put_file(outside, AGENTS);
  // The plain fixture is used because Corpus would already have put a real AGENTS.md where the
  // link goes.
  CorrectionFixture f;
  f.put("APP-BAUEN.md", "- Runtime unter %LOCALAPPDATA%\\App ablegen.\n");
  ASSERT_TRUE(QFile::link(outside, f.path("AGENTS.md")));
  f.load();
  const auto issues = build_contradiction_issues(f.host);
  // Points into the issues list, which must stay alive and unchanged until the id has been used.
  const Issue* c1 = nullptr;
  for (const auto& i : issues)
    if (i.title == C1) c1 = &i;
  ASSERT_NE(c1, nullptr);
  const auto before = tree_state(f.root());
  f.dialogs.yes_no_answers = {true};
  EXPECT_FALSE(apply_selected_issue(f.host, issues, c1->id));
  ASSERT_FALSE(f.dialogs.calls.empty());
  EXPECT_EQ(f.dialogs.calls.back().kind, QStringLiteral("error"));
  EXPECT_EQ(f.dialogs.calls.back().title, QStringLiteral("Korrektur fehlgeschlagen"));
  EXPECT_EQ(f.dialogs.calls.back().text,
            QStringLiteral("Das Ziel ist eine Verknuepfung auf eine Datei ausserhalb des Anweisungsordners und wird "
                           "nicht geaendert: ") + f.path("AGENTS.md"));
  EXPECT_EQ(file_bytes(outside), AGENTS);
  EXPECT_EQ(tree_state(f.root()), before);
  EXPECT_FALSE(QFileInfo::exists(f.state.correction_dir));
}

// A store whose backups folder is a link to somewhere else: nothing there is deleted or copied.
TEST(CorrectionActions, LinkedStoreIsNotFollowed) {
  Corpus f;
  QTemporaryDir outside_dir;
  const QString out = path_text(outside_dir.path());
  put_file(path_join(out, "victim/keep.txt"), "keep");
  put_file(path_join(out, "secret.txt"), "secret");
  // The store folder has to exist before the link can be placed in it.
  QDir().mkpath(f.state.correction_dir);
  // From here on, a path such as backups/victim looks as if it were inside the store but resolves
  // to the outside folder.
  ASSERT_TRUE(QFile::link(out, f.state.correction_backups));
  ASSERT_FALSE(store_backups_are_real(f.state));

  // Has no status at all; its age is enough for the cleanup to drop it.
  ordered_json old = ordered_json::object();
  old["id"] = "old";
  old["created_at"] = "2020-01-01T00:00:00";
  old["backup_dir"] = to_std(path_join(f.state.correction_backups, "victim"));
  ordered_json crafted = ordered_json::object();
  crafted["id"] = "crafted";
  crafted["created_at"] = "2026-06-05T14:00:00";
  crafted["status"] = "applied";
  crafted["operations"] = ordered_json::array({ordered_json(
      {{"type", "append_section"}, {"target", to_std(f.path("AGENTS.md"))},
       {"backup", to_std(path_join(f.state.correction_backups, "secret.txt"))}, {"changed", true}})});
  save_history(f.state, {old, crafted});

  // The expired record goes, while the folder it names stays, as checked below.
  EXPECT_EQ(cleanup_old_corrections(f.state, f.clock), 1);
  EXPECT_FALSE(f.undo());
  EXPECT_EQ(f.last().title, QStringLiteral("Rueckgaengig fehlgeschlagen"));
  EXPECT_EQ(file_bytes(path_join(out, "victim/keep.txt")), QByteArray("keep"));
  EXPECT_EQ(f.read("AGENTS.md"), AGENTS);

  // The store as it should be passes the test.
  CorrectionFixture plain;
  EXPECT_TRUE(store_backups_are_real(plain.state));
}

// A link planted where a store file or folder goes: every writer refuses it and the file the
// link points to stays as it was.
TEST(CorrectionActions, WritersRefusePlantedLinks) {
  struct Case {
    const char* name;
    QString link_rel;  // below the instruction folder
    bool folder;       // the link points to a folder
  };
  const std::vector<Case> cases = {
      {"history", "versionierung/tesmara-korrekturen/korrekturen.json", false},
      {"config", "versionierung/tesmara-korrekturen/config.json", false},
      {"store folder", "versionierung", true},
      {"backups", "versionierung/tesmara-korrekturen/backups", true},
      {"project store", "Demo/versionierung", true},
  };
  for (const auto& c : cases) {
    Corpus f;
    QTemporaryDir outside_dir;
    const QString victim = path_join(path_text(outside_dir.path()), "victim");
    if (c.folder) {
      QDir().mkpath(victim);
    } else {
      put_file(victim, "victim");
    }
    // A link needs an existing parent folder. For the history and the backups this creates the
    // real store folder around the planted link.
    QDir().mkpath(path_parent(f.path(c.link_rel)));
    ASSERT_TRUE(QFile::link(victim, f.path(c.link_rel))) << c.name;

    // The results are ignored on purpose: which of the three writers meets the link depends on the
    // case. The project store matters to the note of P1, the config file to the retention days.
    f.apply(C1);
    f.apply(P1);
    save_retention_days(f.host, QStringLiteral("3"));
    for (const auto& call : f.dialogs.of_kind("error"))
      EXPECT_TRUE(call.text.contains(QStringLiteral("symbolic links"))) << c.name << ": " << call.text.toStdString();
    // Without this check the loop above would also pass if no writer had reported anything.
    EXPECT_FALSE(f.dialogs.of_kind("error").empty()) << c.name;
    if (c.folder) {
      EXPECT_TRUE(QDir(victim).isEmpty()) << c.name;
    } else {
      EXPECT_EQ(file_bytes(victim), QByteArray("victim")) << c.name;
    }
  }
}
