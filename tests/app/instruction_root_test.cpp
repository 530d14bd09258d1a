/*
 * Checks how the instruction folder is found, rated, chosen and remembered. Folders get a score
 * from the files in them, the scores order the candidates, and the best candidate is the start
 * folder when the settings name no usable one. RootState carries the result, and the settings file
 * carries a choice over to the next start. Dialogs are scripted: answers are queued beforehand,
 * and each call is recorded with its kind, title and text.
 */
#include <gtest/gtest.h>

#include "app/instruction_root.h"
#include "app/settings.h"
#include "app_fixture.h"
#include "corpus/headless_host.h"

using namespace tesmara;
using tesmara::testing::AppFixture;

// The score adds up two things: 3 for a marker name, and 1 or 2 for a file whose name fits the
// name rule. AGENTS.md earns both, 3 + 2 = 5; as a folder it earns only the 3.
TEST(InstructionRoot, Scores) {
  AppFixture f;
  struct Case {
    QStringList files;
    QStringList dirs;
    int score;
  };
  // The 27 is made up of 5 each for AGENTS.md and APP-BAUEN.md, 10 for WEBSEITE-BAUEN.md and
  // FUERALLE.MD together, 3 for the TRAY file, 4 for the setup file and 0 for versionen.txt. In
  // the case after it only notes-Anweisung.TXT counts: wrong endings, a bare .md and a folder with
  // a fitting name add nothing.
  const std::vector<Case> cases = {
      {{"AGENTS.md"}, {}, 5},
      {{"arbeitsregeln.md"}, {}, 2},
      {{"feldrin_drift_setup_anweisung.txt"}, {}, 4},
      {{"TRAY_WIN32_TK_DEBUGGING.md"}, {}, 3},
      {{"versionen.txt"}, {}, 0},
      {{}, {"AGENTS.md"}, 3},  // a folder with a marker name counts as a marker, not as a file
      {{"AGENTS.md", "APP-BAUEN.md", "WEBSEITE-BAUEN.md", "FUERALLE.MD", "TRAY_WIN32_TK_DEBUGGING.md",
        "feldrin_drift_setup_anweisung.txt", "versionen.txt"},
       {},
       27},
      {{"notes-Anweisung.TXT", "README.md", "anweisung.rst", ".md"}, {"x-anweisung.md"}, 1},
      {{}, {}, 0},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Each case gets a folder of its own, so files of earlier cases can't add to its score. `n` is
    // already raised here, hence the n - 1 when the files are put in.
    const QString dir = f.mkdir(QStringLiteral("score%1").arg(n++));
    for (const QString& file : c.files) f.put(path_join(QStringLiteral("score%1").arg(n - 1), file));
    for (const QString& sub : c.dirs) QDir(dir).mkdir(sub);
    EXPECT_EQ(instruction_root_score(dir), c.score) << c.files.join(',').toStdString();
  }
  // A missing folder and a path to a file both score 0 instead of failing, even when the file
  // itself is an AGENTS.md.
  EXPECT_EQ(instruction_root_score(f.path("missing")), 0);
  EXPECT_EQ(instruction_root_score(f.put("score-file/AGENTS.md")), 0);
#ifndef _WIN32
  // Case matters for the markers where the file system cares; the name rule ignores it.
  const QString lower_dir = f.mkdir("lower");
  f.put("lower/agents.md");
  // The 3 for the marker is lost and the 2 from the name rule remain.
  EXPECT_EQ(instruction_root_score(lower_dir), 2);
  // A link to a file counts as the file.
  f.put("target/AGENTS.md");
  const QString linked = f.mkdir("linked");
  ASSERT_TRUE(QFile::link(f.path("target/AGENTS.md"), path_join(linked, "AGENTS.md")));
  EXPECT_EQ(instruction_root_score(linked), 5);
#endif
}

TEST(InstructionRoot, CandidateDirsFrom) {
  AppFixture f;
  const QString file = f.put("a/b/file.txt");
  QStringList expected;
  // Climbs until path_parent returns its own argument, which happens at the root. The expected
  // list is thus the folder and its ancestors, nearest first, wherever the temporary folder lies.
  for (QString p = f.path("a/b");; p = path_parent(p)) {
    expected << p;
    if (path_parent(p) == p) break;
  }
  EXPECT_EQ(candidate_dirs_from(f.path("a/b")), expected);
  // For a file the search starts at the folder that holds it.
  EXPECT_EQ(candidate_dirs_from(file), expected);
  EXPECT_EQ(candidate_dirs_from(f.path("a/b/missing")), expected);  // a failed test counts as a file
}

TEST(InstructionRoot, CandidatesOrderedByScoreThenLength) {
  AppFixture f;
  f.put("long-name-folder/AGENTS.md");  // 5
  f.put("short/AGENTS.md");             // 5, shorter path text
  f.put("best/AGENTS.md");
  f.put("best/APP-BAUEN.md");           // 10
  f.put("cwd/sub/notiz-anweisung.md");  // 1
  f.put("empty/README.md");             // 0: never a candidate
  f.env.vars.insert("CODEX_INSTRUCTIONS_ROOT", f.path("long-name-folder"));
  f.env.vars.insert("CODEX_ROOT", f.path("short"));
  f.env.vars.insert("CODEX_WORKSPACE", f.path("empty"));
  f.env.current = f.path("cwd/sub");
  f.env.app = f.path("best");
  // The scores are 10, 5, 5 and 1. The highest comes first although it is reached through
  // `env.app` and not through a variable; between the two fives the shorter path wins.
  EXPECT_EQ(instruction_root_candidates(f.env),
            (QStringList{f.path("best"), f.path("short"), f.path("long-name-folder"), f.path("cwd/sub")}));

  // Equal score and length keep the search order; an empty variable is not a path.
  AppFixture g;
  g.put("bbbb/AGENTS.md");
  g.put("aaaa/AGENTS.md");
  g.env.vars.insert("CODEX_INSTRUCTIONS_ROOT", QString());
  g.env.vars.insert("CODEX_ROOT", g.path("bbbb"));
  g.env.vars.insert("CODEX_WORKSPACE", g.path("aaaa"));
  // bbbb stands first because CODEX_ROOT is searched before CODEX_WORKSPACE; the names are not
  // sorted alphabetically.
  EXPECT_EQ(instruction_root_candidates(g.env), (QStringList{g.path("bbbb"), g.path("aaaa")}));
}

TEST(InstructionRoot, CandidatesResolveTildeDotsAndCaseDuplicates) {
  AppFixture f;
  f.put("home/Codex/AGENTS.md");
  f.env.vars.insert("CODEX_INSTRUCTIONS_ROOT", "~/Codex");
  f.env.vars.insert("CODEX_ROOT", f.path("home/x/../Codex"));
  f.env.vars.insert("CODEX_WORKSPACE", f.path("home/Codex/AGENTS.md"));  // a file: score 0
  // The spellings with a tilde and with dots lead to the same folder, which is listed once.
  EXPECT_EQ(instruction_root_candidates(f.env), (QStringList{f.path("home/Codex")}));
#ifndef _WIN32
  // Two folders whose paths differ only in case: the one found first is the candidate.
  AppFixture g;
  g.put("Work/AGENTS.md");
  g.put("work/AGENTS.md");
  g.put("work/APP-BAUEN.md");
  g.env.vars.insert("CODEX_ROOT", g.path("Work"));
  g.env.vars.insert("CODEX_WORKSPACE", g.path("work"));
  // The lower-case folder would score 10 against 5, but it is dropped as a duplicate before scores
  // can decide.
  EXPECT_EQ(instruction_root_candidates(g.env), (QStringList{g.path("Work")}));
  // Links are resolved before the key is taken.
  AppFixture h;
  h.put("real/AGENTS.md");
  ASSERT_TRUE(QFile::link(h.path("real"), h.path("alias")));
  h.env.vars.insert("CODEX_INSTRUCTIONS_ROOT", h.path("alias"));
  h.env.vars.insert("CODEX_ROOT", h.path("real"));
  // The link was found first, yet the list shows the real path.
  EXPECT_EQ(instruction_root_candidates(h.env), (QStringList{h.path("real")}));
#endif
}

// The steps build on each other: each adds a place that ranks above those before it, so their
// order can't be changed without changing the expected results.
TEST(InstructionRoot, ConfiguredFolderAndStartFolder) {
  AppFixture f;
  EXPECT_FALSE(path_from_config(f.env));
  // No settings, no candidates: Documents/Codex, Documents, home, in that order.
  EXPECT_EQ(selection_start_dir(f.env), f.env.home);
  f.mkdir("home/Documents");
  EXPECT_EQ(selection_start_dir(f.env), f.path("home/Documents"));
  f.mkdir("home/Documents/Codex");
  EXPECT_EQ(selection_start_dir(f.env), f.path("home/Documents/Codex"));
  f.put("cand/AGENTS.md");
  f.env.vars.insert("CODEX_ROOT", f.path("cand"));
  // A candidate with a score beats the Documents folders, which are only fallbacks.
  EXPECT_EQ(selection_start_dir(f.env), f.path("cand"));

  // A wrong type, an empty text, a folder that does not exist and a text with a null character are
  // all treated like no setting. The doubled backslash in the last one leaves the escape for the
  // JSON parser to decode.
  for (const QByteArray& bad : {QByteArray("{\"instruction_root\": 5}"), QByteArray("{\"instruction_root\": \"\"}"),
                                QByteArray("{\"instruction_root\": \"/does/not/exist\"}"),
                                QByteArray("{\"instruction_root\": \"a\\u0000b\"}")}) {
    f.write_settings(bad);
    EXPECT_FALSE(path_from_config(f.env)) << bad.toStdString();
  }
  f.mkdir("home/Anweisungen");
  f.write_settings("{\"instruction_root\": \"~/Anweisungen\"}");
  // The tilde is stored as written and expanded when the settings are read.
  EXPECT_EQ(path_from_config(f.env), f.path("home/Anweisungen"));
  // The configured folder also ranks above the candidate that is still there.
  EXPECT_EQ(selection_start_dir(f.env), f.path("home/Anweisungen"));

  RootState s;
  init_root_state(s, f.env);
  EXPECT_EQ(s.root, f.path("home/Anweisungen"));
  EXPECT_TRUE(s.root_selected);
  EXPECT_FALSE(s.root_from_cli);
  EXPECT_EQ(s.correction_history, path_join(s.root, "versionierung/tesmara-korrekturen/korrekturen.json"));

  f.write_settings("{}");
  // The same state is filled again on purpose: values from the first call must not survive. The
  // root is now only a suggestion, so root_selected goes back to false while the correction paths
  // already follow the new root.
  init_root_state(s, f.env);
  EXPECT_EQ(s.root, f.path("cand"));
  EXPECT_FALSE(s.root_selected);
  EXPECT_EQ(s.correction_notes, path_join(f.path("cand"), "versionierung/tesmara-korrekturen/notizen"));
  EXPECT_FALSE(QFileInfo::exists(s.correction_dir));  // computing the paths creates nothing
}

TEST(InstructionRoot, SetAndClear) {
  AppFixture f;
  RootState s;
  // The return value is the reason why saving failed, so false means success. The final false asks
  // for no saving. The folder does not exist, which shows that setting it does not check for it.
  EXPECT_FALSE(set_instruction_root(s, f.env, f.clock(), "~/Ordner/", false));
  EXPECT_EQ(s.root, f.path("home/Ordner"));
  EXPECT_TRUE(s.root_selected);
  EXPECT_FALSE(QFileInfo::exists(f.settings_path()));

  // Without the last argument the folder is saved as well.
  EXPECT_FALSE(set_instruction_root(s, f.env, f.clock(), "relativ/./ordner"));
  EXPECT_EQ(s.root, path_text("relativ/ordner"));  // never made absolute
  EXPECT_EQ(json_string(read_app_config(f.env), "instruction_root"), path_text("relativ/ordner"));
  EXPECT_EQ(root_path_text(s, "de"), "Anweisungsordner: " + path_text("relativ/ordner"));
  EXPECT_EQ(root_path_text(s, "en"), "Instruction folder: " + path_text("relativ/ordner"));

  // The root is set to the given folder, but counts as not selected; the display text goes by that
  // flag and not by the path.
  clear_instruction_root(s, f.env, QStringLiteral("~"));
  EXPECT_EQ(s.root, f.env.home);
  EXPECT_FALSE(s.root_selected);
  EXPECT_EQ(root_path_text(s, "de"), QStringLiteral("Anweisungsordner: nicht gewählt"));
  EXPECT_EQ(root_path_text(s, "en"), QStringLiteral("Instruction folder: not selected"));

  // The settings file cannot be written: the folder is used anyway and the reason returned.
  AppFixture g;
  // With a regular file named appdata, the settings folder below it can't be created.
  g.put("appdata", "kein Ordner");
  const auto error = set_instruction_root(s, g.env, g.clock(), g.env.current);
  ASSERT_TRUE(error);
  EXPECT_FALSE(error->isEmpty());
  EXPECT_EQ(s.root, g.env.current);
  EXPECT_TRUE(s.root_selected);
}

// The blocks share one fixture and must run in this order: each has a fresh RootState, but the
// settings file carries over. The third block saves a folder, the fourth relies on it and the
// fifth deletes it.
TEST(InstructionRoot, StartupCheck) {
  AppFixture f;
  f.put("cand/AGENTS.md");
  f.env.vars.insert("CODEX_ROOT", f.path("cand"));

  {  // --root given: no dialog
    RootState s;
    s.root_from_cli = true;
    ScriptedDialogs d;
    EXPECT_FALSE(ensure_instruction_root_selected(s, f.env, f.clock(), d, "de"));
    EXPECT_TRUE(d.calls.empty());
  }
  {  // cancelled: start folder kept, nothing selected, information box
    RootState s;
    init_root_state(s, f.env);
    ScriptedDialogs d;
    // The result does not tell whether a folder was chosen: it is false here after a cancel and
    // false again below after a choice. What tells them apart is root_selected. No folder answer
    // is queued, which counts as a cancel.
    EXPECT_FALSE(ensure_instruction_root_selected(s, f.env, f.clock(), d, "en"));
    ASSERT_EQ(d.calls.size(), 2u);
    EXPECT_EQ(d.calls[0].kind, "choose_folder");
    EXPECT_EQ(d.calls[0].title, QStringLiteral("Choose instruction folder"));
    // For a folder dialog the recorded text is the folder it starts in.
    EXPECT_EQ(d.calls[0].text, f.path("cand"));
    EXPECT_EQ(d.calls[1].kind, "information");
    EXPECT_EQ(d.calls[1].title, QStringLiteral("No instruction folder selected"));
    EXPECT_EQ(d.calls[1].text, QStringLiteral("No instruction folder was selected. The file list stays empty. Use "
                                              "File > Choose instruction folder to set it at any time."));
    EXPECT_EQ(s.root, f.path("cand"));
    EXPECT_FALSE(s.root_selected);
    EXPECT_FALSE(QFileInfo::exists(f.settings_path()));
  }
  {  // chosen: any folder is accepted and saved
    RootState s;
    init_root_state(s, f.env);
    ScriptedDialogs d;
    const QString empty = f.mkdir("leer");
    d.folder_answers.push_back(empty);
    EXPECT_FALSE(ensure_instruction_root_selected(s, f.env, f.clock(), d, "de"));
    // One call only: at startup a folder without instruction files is taken without a further
    // question, unlike in choose_instruction_root.
    ASSERT_EQ(d.calls.size(), 1u);
    EXPECT_EQ(d.calls[0].title, QStringLiteral("Anweisungsordner wählen"));
    EXPECT_EQ(s.root, empty);
    EXPECT_TRUE(s.root_selected);
    EXPECT_EQ(path_from_config(f.env), empty);
  }
  {  // the settings file now names a valid folder: nothing to ask
    RootState s;
    init_root_state(s, f.env);
    ScriptedDialogs d;
    EXPECT_FALSE(ensure_instruction_root_selected(s, f.env, f.clock(), d, "de"));
    EXPECT_TRUE(d.calls.empty());
  }
  {  // the configured folder was deleted: asked again, starting at the best candidate
    // The settings still name the deleted folder. As it no longer exists, the setting is ignored
    // and init_root_state falls back to the candidate.
    QDir(f.path("leer")).removeRecursively();
    RootState s;
    init_root_state(s, f.env);
    ScriptedDialogs d;
    d.folder_answers.push_back(QString());  // an empty answer is a cancel
    ensure_instruction_root_selected(s, f.env, f.clock(), d, "de");
    ASSERT_EQ(d.calls.size(), 2u);
    EXPECT_EQ(d.calls[0].text, f.path("cand"));
    EXPECT_EQ(d.calls[1].title, QStringLiteral("Kein Anweisungsordner gewählt"));
    EXPECT_EQ(d.calls[1].text, QStringLiteral("Es wurde kein Anweisungsordner gewählt. Die Dateiliste bleibt leer. "
                                              "Über Datei > Anweisungsordner wählen kann der Ordner jederzeit "
                                              "gesetzt werden."));
  }
}

namespace {

// A host that already works with the folder alt, beside a folder neu to switch to and an empty
// one. `host` is built from the fixture, the state and the dialogs, so it must be declared after
// them.
struct ChooseSetup {
  AppFixture f;
  RootState state;
  ScriptedDialogs dialogs;
  HeadlessHost host{state, dialogs, f.clock(), f.env, QStringLiteral("de")};
  int folder_line_updates = 0;

  ChooseSetup() {
    f.put("alt/AGENTS.md", "- Alte zentrale Regel mit Text\n");
    f.put("neu/AGENTS.md", "- Neue zentrale Regel mit Text\n");
    f.put("neu/Projekt/AGENTS.md", "- Neue zentrale Regel mit Text\n");
    f.mkdir("leer");
    // The root has to be set before the refresh, which loads the records from it. This refresh is
    // the first one counted by refresh_count().
    set_instruction_root(state, f.env, f.clock(), f.path("alt"));
    host.refresh_all_data();
  }
  bool choose() {
    // The callback only counts, so the tests can tell whether the line showing the folder would
    // have been updated.
    return choose_instruction_root(host, [this] { ++folder_line_updates; });
  }
};

}  // namespace

TEST(ChooseInstructionRoot, UnsavedChangesAndCancel) {
  ChooseSetup c;
  c.host.set_dirty(true);
  // With no answer queued, a yes/no question is answered with No, and the folder dialog is not
  // reached.
  EXPECT_FALSE(c.choose());  // "No" to discarding
  ASSERT_EQ(c.dialogs.calls.size(), 1u);
  EXPECT_EQ(c.dialogs.calls[0].title, QStringLiteral("Ungespeichert"));
  EXPECT_EQ(c.dialogs.calls[0].text, QStringLiteral("Änderungen verwerfen und den Anweisungsordner wechseln?"));

  c.dialogs.yes_no_answers.push_back(true);
  EXPECT_FALSE(c.choose());  // Yes, then the folder dialog is cancelled: nothing changes
  // Calls add up over both attempts: one question from the first, then a question and a folder
  // dialog from the second.
  ASSERT_EQ(c.dialogs.calls.size(), 3u);
  EXPECT_EQ(c.dialogs.calls[2].kind, "choose_folder");
  EXPECT_EQ(c.dialogs.calls[2].text, c.f.path("alt"));
  // Saying yes to discarding has no effect until a folder is really chosen, so the changes are
  // still marked as unsaved. The count of 1 is the refresh from the setup.
  EXPECT_TRUE(c.host.dirty());
  EXPECT_EQ(c.host.refresh_count(), 1);
  EXPECT_EQ(c.folder_line_updates, 0);
  EXPECT_EQ(c.state.root, c.f.path("alt"));
}

TEST(ChooseInstructionRoot, FolderWithoutInstructionsAsksFirst) {
  ChooseSetup c;
  c.dialogs.folder_answers.push_back(c.f.path("leer"));
  EXPECT_FALSE(c.choose());
  // Nothing is unsaved here, so the first call is the folder dialog and the second the question
  // about the missing instructions, answered with No by default.
  ASSERT_EQ(c.dialogs.calls.size(), 2u);
  EXPECT_EQ(c.dialogs.calls[1].title, QStringLiteral("Keine Anweisungen erkannt"));
  EXPECT_EQ(c.dialogs.calls[1].text, QStringLiteral("In diesem Ordner wurden keine typischen Anweisungsdateien wie "
                                                    "AGENTS.md erkannt. Trotzdem verwenden?"));
  EXPECT_EQ(c.state.root, c.f.path("alt"));

  // Folder answers and yes/no answers are separate queues, so the order of these two lines does
  // not matter.
  c.dialogs.folder_answers.push_back(c.f.path("leer"));
  c.dialogs.yes_no_answers.push_back(true);
  EXPECT_TRUE(c.choose());
  EXPECT_EQ(c.state.root, c.f.path("leer"));
  EXPECT_TRUE(c.host.records().empty());
  EXPECT_EQ(path_from_config(c.f.env), c.f.path("leer"));
}

TEST(ChooseInstructionRoot, SetsSavesReloadsAndReports) {
  ChooseSetup c;
  c.host.set_lang("en");
  c.host.set_dirty(true);
  c.dialogs.yes_no_answers.push_back(true);
  c.dialogs.folder_answers.push_back(c.f.path("neu"));
  EXPECT_TRUE(c.choose());
  EXPECT_EQ(c.dialogs.calls.size(), 2u);  // no score question for a folder with AGENTS.md
  EXPECT_EQ(c.state.root, c.f.path("neu"));
  EXPECT_EQ(c.folder_line_updates, 1);
  // One refresh from the setup and one from the switch.
  EXPECT_EQ(c.host.refresh_count(), 2);
  EXPECT_FALSE(c.host.dirty());
  ASSERT_EQ(c.host.records().size(), 2u);
  // Both files under neu hold the same rule text, so the first compared entry of the second record
  // is marked as the same.
  EXPECT_TRUE(c.host.records()[1].compare[0].same);
  EXPECT_EQ(c.host.status(), "Instruction folder set: " + c.f.path("neu"));
  EXPECT_EQ(path_from_config(c.f.env), c.f.path("neu"));
}

TEST(ChooseInstructionRoot, UnwritableSettingsStillSwitchFolders) {
  ChooseSetup c;
  // Replace the settings folder by a regular file.
  QDir(c.f.path("appdata")).removeRecursively();
  c.f.put("appdata", "kein Ordner");
  c.dialogs.folder_answers.push_back(c.f.path("neu"));
  // The switch counts as done even though it could not be saved; the reason appears in the status
  // line.
  EXPECT_TRUE(c.choose());
  EXPECT_EQ(c.state.root, c.f.path("neu"));
  EXPECT_EQ(c.host.records().size(), 2u);
  // Only the beginning is compared, because the reason that follows the colon depends on the
  // system.
  EXPECT_TRUE(c.host.status().startsWith("Anweisungsordner gesetzt: " + c.f.path("neu") +
                                         " (Einstellungen nicht gespeichert: "))
      << c.host.status().toStdString();
}
