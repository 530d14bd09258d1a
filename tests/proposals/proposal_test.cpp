/*
 * Checks the catalogue of memory proposals and the way one of them gets into the instruction
 * files. The catalogue tests compare labels, target paths and generated sections with fixed texts.
 * The acceptance tests put small instruction files into a fixture folder, queue an answer for the
 * confirmation question, run apply_selected_proposal and then compare file bytes, history records,
 * backups and recorded dialogs. Undo takes the newest record first, so two acceptances need two
 * undo calls to get back to the starting bytes. The expected ids and timestamps rely on the
 * fixture's clock standing still.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "common/qt_print.h"
#include "common/text.h"
#include "common/text_io.h"
#include "corrections/correction_actions.h"
#include "corrections/correction_store.h"
#include "corrections/correction_fixture.h"
#include "proposals/proposal_acceptance.h"
#include "proposals/proposal_catalogue.h"

using namespace tesmara;
using tesmara::testing::CorrectionFixture;
using tesmara::testing::file_bytes;

namespace {

// The three texts end in one line break, three line breaks and none. This exercises the join
// between old text and appended section, and undo has to bring back exactly these endings.
const QByteArray AGENTS = "# Agents\n- Regel A\n";
const QByteArray APP = "# App\n- Regel B\n\n\n";
const QByteArray WEB = "# Web\n- Regel C";

struct Central : CorrectionFixture {
  Central() {
    put("AGENTS.md", AGENTS);
    put("APP-BAUEN.md", APP);
    put("WEBSEITE-BAUEN.md", WEB);
    load();
  }
  // Queues the answer first, because the question is asked inside apply_selected_proposal. The
  // counters show whether an acceptance got as far as redrawing the two views.
  bool accept(int index, bool yes = true) {
    dialogs.yes_no_answers.push_back(yes);
    return apply_selected_proposal(host, index, [this] { ++proposal_redraws; }, [this] { ++history_redraws; });
  }
  int proposal_redraws = 0;
  int history_redraws = 0;
};

}  // namespace

TEST(ProposalCatalogue, EntriesLabelsAndTargets) {
  ASSERT_EQ(MEMORY_PROPOSAL_SETS.size(), 6u);
  const QStringList slugs = {"arbeitsweise-f-r-e-codex-projekt", "windows-app-setup-und-release",
                             "webseiten-berichte-und-tabellen", "exportpflichten-abgestuft-anwend",
                             "logo-zuerst-bei-neuen-apps-und-w", "sitzungsabschluss-beende-alles"};
  const std::vector<QStringList> targets = {{"AGENTS.md"},
                                            {"APP-BAUEN.md"},
                                            {"WEBSEITE-BAUEN.md"},
                                            {"APP-BAUEN.md", "WEBSEITE-BAUEN.md"},
                                            {"AGENTS.md", "APP-BAUEN.md", "WEBSEITE-BAUEN.md"},
                                            {"AGENTS.md"}};
  const QString root = QStringLiteral("/r");
  for (size_t i = 0; i < 6; ++i) {
    const MemoryProposal& e = MEMORY_PROPOSAL_SETS[i];
    // The slug ends up in record ids and backup folder names. The ü and the pair ":\" each become
    // one hyphen, and the cut comes at 32 characters: "Arbeitsweise für E:\codex-Projekte" loses
    // its last letter.
    EXPECT_EQ(slugify(e.title_de, 32), slugs[i]) << i;
    QStringList expected;
    for (const QString& n : targets[i]) expected << path_join(root, n);
    EXPECT_EQ(proposal_target_paths(e, root), expected) << i;
    for (const QString& f : {e.title_en, e.area_de, e.area_en, e.source_de, e.source_en, e.why_de, e.why_en, e.rule_de,
                             e.rule_en, e.risk_de, e.risk_en})
      EXPECT_FALSE(f.isEmpty()) << i;
  }
  const MemoryProposal& e0 = MEMORY_PROPOSAL_SETS[0];
  EXPECT_EQ(e0.title_de, QStringLiteral("Arbeitsweise für E:\\codex-Projekte"));
  EXPECT_EQ(MEMORY_PROPOSAL_SETS[4].area_de, QStringLiteral("Produktidentität"));
  EXPECT_EQ(MEMORY_PROPOSAL_SETS[5].rule_en,
            QStringLiteral("When the user says 'finish everything' or equivalent, create or update a local restart note in "
                           "the project, record build/test/git/publish status, and list concrete remaining items."));
  EXPECT_EQ(proposal_label(e0, "title", "de"), e0.title_de);
  EXPECT_EQ(proposal_label(e0, "area", "en"), QStringLiteral("General Codex work"));
  EXPECT_EQ(proposal_label(e0, "nichts", "en"), QString());

  // Names in any letter case, catalogue spelling for central files, no repeats, no .txt.
  MemoryProposal odd;
  // Traced in order: agents.MD takes the catalogue spelling AGENTS.md, eigene-datei.md is no
  // central file and stays as typed, the second AGENTS.md is a repeat and drops out, versionen.txt
  // is skipped, and fueralle.mdx is read up to .md and becomes FUERALLE.MD. The order of first
  // appearance is kept.
  odd.target = QStringLiteral("agents.MD / eigene-datei.md / AGENTS.md / versionen.txt / fueralle.mdx");
  EXPECT_EQ(proposal_target_paths(odd, root),
            (QStringList{"/r/AGENTS.md", "/r/eigene-datei.md", "/r/FUERALLE.MD"}));
  odd.target = QStringLiteral("keine Datei");
  EXPECT_TRUE(proposal_target_paths(odd, root).isEmpty());
}

TEST(ProposalCatalogue, SectionsInBothLanguages) {
  const QDateTime t(QDate(2026, 6, 5), QTime(14, 3, 9));
  const MemoryProposal& e = MEMORY_PROPOSAL_SETS[2];
  const auto [de_h, de_b] = proposal_section(e, "de", t);
  EXPECT_EQ(de_h, QStringLiteral("Vorschlag aus Erinnerungen: Webseiten, Berichte und Tabellen"));
  EXPECT_EQ(de_b, QStringLiteral("Status: aus den Erinnerungsvorschlägen der Codex-Tesmara-GUI übernommen.\n"
                                 "Übernommen am: 2026-06-05T14:03:09\nQuelle/Herkunft: ") +
                      e.source_de + "\nWarum: " + e.why_de + "\n\nAnweisung:\n" + e.rule_de + "\n\nPrüfhinweis:\n" +
                      e.risk_de + "\n");
  const auto [en_h, en_b] = proposal_section(e, "en", t);
  EXPECT_EQ(en_h, QStringLiteral("Memory proposal: Websites, reports, and tables"));
  EXPECT_EQ(en_b, QStringLiteral("Status: accepted from the Codex Tesmara GUI memory proposals.\n"
                                 "Accepted at: 2026-06-05T14:03:09\nSource/origin: ") +
                      e.source_en + "\nReason: " + e.why_en + "\n\nInstruction:\n" + e.rule_en + "\n\nReview note:\n" +
                      e.risk_en + "\n");
}

// Entry 4 touches three files in order with three operations sharing one backup folder.
TEST(ProposalAcceptance, AcceptEntryFourThenUndo) {
  Central f;
  ASSERT_TRUE(f.accept(4));
  // The id is the clock's date and time as digits, then the slug of the German title. The same
  // string names the backup folder checked below.
  const QString id = QStringLiteral("20260605-140309-logo-zuerst-bei-neuen-apps-und-w");
  const QStringList names = {"AGENTS.md", "APP-BAUEN.md", "WEBSEITE-BAUEN.md"};
  const auto question = f.dialogs.of_kind("yes_no").back();
  EXPECT_EQ(question.title, QStringLiteral("Vorschlag übernehmen?"));
  EXPECT_EQ(question.text, QStringLiteral("Diesen Erinnerungsvorschlag wirklich in die Ziel-Datei(en) übernehmen?\n\n"
                                          "Logo zuerst bei neuen Apps und Webseiten\n\n") +
                               f.path("AGENTS.md") + "\n" + f.path("APP-BAUEN.md") + "\n" + f.path("WEBSEITE-BAUEN.md") +
                               QStringLiteral("\n\nVor jeder Änderung wird ein Backup gespeichert. Dieses Backup wird mit 7 "
                                              "Tagen Aufbewahrung eingetragen."));

  // The body contains the acceptance time, so the comparison needs clock.now() to return the same
  // second as during the acceptance.
  const auto [heading, body] = proposal_section(MEMORY_PROPOSAL_SETS[4], "de", f.clock.now());
  // APP ended in three line breaks, yet one blank line stands before the new heading: trailing
  // breaks are trimmed before the section is joined on. The replace covers the old lines too, so
  // the whole file is expected with the platform's line break.
  EXPECT_EQ(f.read("APP-BAUEN.md"),
            (QStringLiteral("# App\n- Regel B\n\n## ") + heading + "\n" + strip(body) + "\n").toUtf8().replace("\n", platform_line_break()));

  const auto h = f.history();
  ASSERT_EQ(h.size(), 1u);
  const ordered_json& r = h[0];
  std::vector<std::string> keys;
  for (auto it = r.begin(); it != r.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "created_at", "status", "title", "recommendation", "issue_id",
                                            "backup_dir", "retention_days", "operations", "created_files"}));
  EXPECT_EQ(r["id"], to_std(id));
  EXPECT_EQ(r["title"], "Erinnerungsvorschlag: Logo zuerst bei neuen Apps und Webseiten");
  EXPECT_EQ(r["recommendation"], to_std(heading));
  EXPECT_EQ(r["issue_id"], "memory-proposal:4");
  EXPECT_EQ(r["retention_days"], 7);
  ASSERT_EQ(r["operations"].size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const auto& op = r["operations"][static_cast<size_t>(i)];
    EXPECT_EQ(op["type"], "append_memory_proposal");
    EXPECT_EQ(op["target"], to_std(f.path(names[i])));
    EXPECT_EQ(op["backup"], to_std(path_join(f.state.correction_backups, QStringList{id, names[i]})));
    EXPECT_EQ(op["changed"], true);
  }
  // WEB has no final line break, so equal bytes show that the backup was taken before the append
  // and without tidying the text.
  EXPECT_EQ(file_bytes(path_join(f.state.correction_backups, QStringList{id, "WEBSEITE-BAUEN.md"})), WEB);
  EXPECT_EQ(f.host.status(), QStringLiteral("Erinnerungsvorschlag übernommen. Backup-Aufbewahrung: 7 Tage. ID: ") + id);
  EXPECT_EQ(f.dialogs.calls.back().title, QStringLiteral("Übernommen"));
  EXPECT_EQ(f.dialogs.calls.back().text, QStringLiteral("Der Vorschlag wurde übernommen.\n\nBackup-Aufbewahrung: 7 Tage\nID: ") + id);
  EXPECT_EQ(f.proposal_redraws, 1);
  EXPECT_EQ(f.history_redraws, 1);

  // The same entry again changes nothing and is still recorded.
  ASSERT_TRUE(f.accept(4));
  const QByteArray agents_after = f.read("AGENTS.md");
  const ordered_json second = f.history();
  ASSERT_EQ(second.size(), 2u);
  for (const auto& op : second[1]["operations"]) EXPECT_EQ(op["changed"], false);

  // The first undo takes the repeated acceptance, whose operations changed nothing, so AGENTS.md
  // stays as it is. The second takes the original acceptance and restores the old bytes, including
  // the three breaks at the end of APP and the missing one at the end of WEB.
  f.dialogs.yes_no_answers = {true, true};
  ASSERT_TRUE(undo_last_correction(f.host));
  EXPECT_EQ(f.read("AGENTS.md"), agents_after);
  ASSERT_TRUE(undo_last_correction(f.host));
  EXPECT_EQ(f.read("AGENTS.md"), AGENTS);
  EXPECT_EQ(f.read("APP-BAUEN.md"), APP);
  EXPECT_EQ(f.read("WEBSEITE-BAUEN.md"), WEB);
}

// The German and English sections of entry 0 differ in heading and text, so the English one is no
// repeat and is added beside the German one.
TEST(ProposalAcceptance, GermanAndEnglishGiveTwoSections) {
  Central f;
  ASSERT_TRUE(f.accept(0));
  f.host.set_lang("en");
  ASSERT_TRUE(f.accept(0));
  const QString text = QString::fromUtf8(f.read("AGENTS.md"));
  EXPECT_TRUE(text.contains(QStringLiteral("## Vorschlag aus Erinnerungen: Arbeitsweise für E:\\codex-Projekte")));
  EXPECT_TRUE(text.contains(QStringLiteral("## Memory proposal: Working style for E:\\codex projects")));
  const auto h = f.history();
  // The record title and the slug stay German in either language, while recommendation holds the
  // heading that was really written, here the English one.
  EXPECT_EQ(h[1]["title"], "Erinnerungsvorschlag: Arbeitsweise für E:\\codex-Projekte");
  EXPECT_EQ(h[1]["recommendation"], "Memory proposal: Working style for E:\\codex projects");
  // Both acceptances fall on the same second and have the same slug, so the second id gets -2 to
  // keep the two records apart.
  EXPECT_EQ(h[1]["id"], "20260605-140309-arbeitsweise-f-r-e-codex-projekt-2");
  EXPECT_EQ(f.dialogs.calls.back().title, QStringLiteral("Applied"));
  EXPECT_EQ(f.host.status(), QStringLiteral("Memory proposal applied. Backup retention: 7 days. ID: ") +
                                 "20260605-140309-arbeitsweise-f-r-e-codex-projekt-2");
  EXPECT_TRUE(f.dialogs.of_kind("yes_no").back().text.startsWith(
      QStringLiteral("Really add this memory proposal to the target file(s)?\n\nWorking style for E:\\codex projects\n\n")));
}

TEST(ProposalAcceptance, ChecksBeforeAnyWrite) {
  Central f;
  EXPECT_FALSE(apply_selected_proposal(f.host, 6));
  EXPECT_FALSE(apply_selected_proposal(f.host, -1));
  EXPECT_TRUE(f.dialogs.calls.empty());

  EXPECT_FALSE(f.accept(0, false));  // answered No
  EXPECT_FALSE(QFileInfo::exists(f.state.correction_dir));
  EXPECT_EQ(f.read("AGENTS.md"), AGENTS);

  // Unsaved changes in a target stop it; in another file they do not.
  f.host.set_current(0);  // AGENTS.md
  // Entry 5 targets AGENTS.md, the file marked unsaved here, and is stopped. Entry 1 targets
  // APP-BAUEN.md and goes ahead.
  f.host.set_dirty(true);
  f.dialogs.calls.clear();
  EXPECT_FALSE(apply_selected_proposal(f.host, 5));
  ASSERT_EQ(f.dialogs.calls.size(), 1u);
  EXPECT_EQ(f.dialogs.calls[0].title, QStringLiteral("Ungespeichert"));
  EXPECT_EQ(f.dialogs.calls[0].text, QStringLiteral("Die Ziel-Datei ist gerade mit ungespeicherten Änderungen geöffnet. "
                                                    "Bitte zuerst speichern oder neu laden."));
  EXPECT_TRUE(f.accept(1));
  EXPECT_FALSE(f.host.dirty());

  QFile::remove(f.path("WEBSEITE-BAUEN.md"));
  f.host.set_lang("en");
  // Entry 3 targets APP-BAUEN.md and WEBSEITE-BAUEN.md. One missing target stops the whole entry,
  // so the history still holds just the record of entry 1.
  EXPECT_FALSE(f.accept(3));
  EXPECT_EQ(f.dialogs.calls.back().title, QStringLiteral("Target file missing"));
  EXPECT_EQ(f.dialogs.calls.back().text, f.path("WEBSEITE-BAUEN.md"));
  EXPECT_EQ(f.history().size(), 1u);
}

// A history that cannot be read stops the acceptance before its first change: no appended
// section, no backup, no record.
TEST(ProposalAcceptance, UnreadableHistoryStopsBeforeAnyChange) {
  Central f;
  // mkpath creates a folder at the path of the history file, so reading it as a file fails without
  // changing permissions.
  QDir().mkpath(f.state.correction_history);
  EXPECT_FALSE(f.accept(4));
  EXPECT_EQ(f.dialogs.calls.back().kind, QStringLiteral("error"));
  EXPECT_EQ(f.dialogs.calls.back().title, QStringLiteral("Übernahme fehlgeschlagen"));
  EXPECT_TRUE(f.dialogs.calls.back().text.contains(f.state.correction_history));
  EXPECT_EQ(f.read("AGENTS.md"), AGENTS);
  EXPECT_EQ(f.read("APP-BAUEN.md"), APP);
  EXPECT_EQ(f.read("WEBSEITE-BAUEN.md"), WEB);
  EXPECT_FALSE(QFileInfo::exists(f.state.correction_backups));
  EXPECT_EQ(f.proposal_redraws, 0);
}

// A target that is a link to a file outside the folder is refused before the question: the
// outside file stays as it was, and nothing is written into the folder.
TEST(ProposalAcceptance, TargetLinkedOutsideIsRefused) {
  // Declared before the fixture and therefore destroyed after it, so the link inside the fixture's
  // folder has a target for as long as the fixture lives.
  QTemporaryDir outside_dir;
  const QString outside = path_join(path_text(outside_dir.path()), "AGENTS.md");
  Central f;
  QFile::rename(f.path("AGENTS.md"), outside);
  ASSERT_TRUE(QFile::link(outside, f.path("AGENTS.md")));
  f.load();
  for (const char* lang : {"de", "en"}) {
    f.host.set_lang(QString::fromLatin1(lang));
    f.dialogs.calls.clear();
    EXPECT_FALSE(f.accept(4));
    // A single dialog, of kind error, means the refusal came before the question. The Yes queued
    // by accept was not needed.
    ASSERT_EQ(f.dialogs.calls.size(), 1u) << lang;
    EXPECT_EQ(f.dialogs.calls[0].kind, QStringLiteral("error"));
    if (f.host.lang() == QStringLiteral("de"))
      EXPECT_EQ(f.dialogs.calls[0].text, QStringLiteral("Das Ziel ist eine Verknüpfung auf eine Datei außerhalb des "
                                                        "Anweisungsordners und wird nicht geändert: ") + f.path("AGENTS.md"));
  }
  EXPECT_EQ(f.dialogs.calls[0].title, QStringLiteral("Apply failed"));
  EXPECT_EQ(f.dialogs.calls[0].text,
            QStringLiteral("The target is a symbolic link to a file outside the instruction folder and is not changed: ") +
                f.path("AGENTS.md"));
  EXPECT_EQ(file_bytes(outside), AGENTS);
  // Entry 4 has two ordinary targets besides the link. They have to stay unchanged as well, so one
  // refused target must stop the entry before its first write.
  EXPECT_EQ(f.read("APP-BAUEN.md"), APP);
  EXPECT_FALSE(QFileInfo::exists(f.state.correction_dir));
}
