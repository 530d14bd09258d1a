/*
 * Feeds hand-made records to build_contradiction_issues and checks which issues come out, in what
 * order and with which fields. The central and project helpers build the records in memory, so no
 * file is written and the paths serve as text. The rules look for trigger phrases, C1 to C4 in
 * central texts and P1 to P3 in a project text against the central ones. The smaller helpers
 * behind them, such as _find_lines, _central_text and selected_issue, are tested directly with
 * inputs at their limits.
 */
#include <gtest/gtest.h>

#include "common/path_text.h"
#include "common/qt_print.h"
#include "corrections/contradiction_rules.h"

using namespace tesmara;

namespace {

const QString ROOT = QStringLiteral("/work/codex");

// The CENTRAL_PROJECT label is what makes the record central; the title decides which central file
// it stands for.
Record central(const QString& title, const QString& text) {
  Record r;
  r.path = path_join(ROOT, title);
  r.title = title;
  r.project = CENTRAL_PROJECT;
  r.text = text;
  return r;
}

// The title is AGENTS.md, the same as that of a central file, so rules must tell the two apart by
// the project label.
Record project(const QString& name, const QString& text) {
  Record r;
  r.path = path_join(ROOT, QStringList{name, QStringLiteral("AGENTS.md")});
  r.title = QStringLiteral("AGENTS.md");
  r.project = name;
  r.text = text;
  return r;
}

QStringList titles(const std::vector<Issue>& issues) {
  QStringList out;
  for (const auto& i : issues) out << i.title;
  return out;
}

}  // namespace

// Each rule fires on a minimal fixture and stays silent on a near miss of its trigger.
TEST(ContradictionRules, EachRuleFiresAndNearMissIsSilent) {
  struct Case {
    const char* name;
    std::vector<Record> records;
    QStringList expected;
  };
  const QString c1 = QStringLiteral("Zentral: Codex-Artefakte auf E: vs. App-Runtime in %LOCALAPPDATA%");
  const QString c2 = QStringLiteral("Zentral: Echte Umlaute auf Webseiten vs. ASCII-Umschreibungen in Zentraldateien");
  const QString c3 = QStringLiteral("Zentral: Projektregel im Root");
  const QString c4 = QStringLiteral("Zentral: Exportpflichten GUI vs. HTML");
  // The near misses differ from the trigger by little: APPDATA lacks the "LOCAL" part, the hyphens
  // break "Feldrin Drift Scan", "Rückfragen" is not the ASCII "Rueckfragen", and "Kein" is not
  // "Keine". "C4 settled" holds both triggers plus the phrase that switches the rule off. The last
  // case relabels a project record as central, so its "PowerShell" no longer counts as a project's
  // mention.
  const std::vector<Case> cases = {
      {"C1", {central("AGENTS.md", "Nie nach %LocalAppData%"), central("APP-BAUEN.md", "Runtime: LOCALAPPDATA")}, {c1}},
      {"C1 near miss", {central("AGENTS.md", "Nie nach %LocalAppData%"), central("APP-BAUEN.md", "Runtime: APPDATA")}, {}},
      {"C2 via ue", {central("WEBSEITE-BAUEN.md", "Echte deutsche Umlaute!"), central("AGENTS.md", "neue Regel")}, {c2}},
      {"C2 near miss", {central("WEBSEITE-BAUEN.md", "Echte Umlaute!"), central("AGENTS.md", "fuer alle")}, {}},
      {"C3", {central("feldrin_drift_setup_anweisung.txt", "Den Feldrin Drift Scan starten")}, {c3}},
      {"C3 near miss", {central("feldrin_drift_setup_anweisung.txt", "Den Feldrin-Drift-Scan starten")}, {}},
      {"C4", {central("AGENTS.md", "Export als CSV"), central("FUERALLE.MD", "HTML-Tabellen sortierbar")}, {c4}},
      {"C4 settled", {central("AGENTS.md", "CSV; Tabellen-Exportpflicht geregelt"), central("FUERALLE.MD", "HTML-Tabellen")}, {}},
      {"C4 without FUERALLE", {central("AGENTS.md", "Export als CSV"), central("WEBSEITE-BAUEN.md", "HTML-Tabellen")}, {}},
      {"P1", {central("APP-BAUEN.md", "%LOCALAPPDATA%\\App"), project("Demo", "Secrets in %APPDATA%")},
       {QStringLiteral("Demo: %APPDATA% vs. %LOCALAPPDATA%")}},
      {"P1 near miss", {central("APP-BAUEN.md", "%LOCALAPPDATA%\\App"), project("Demo", "nur %LOCALAPPDATA%")}, {}},
      {"P2", {central("AGENTS.md", "Rueckfragen nur bei Risiko"), project("Demo", "Keine Nachfragen!")},
       {QStringLiteral("Demo: keine Nachfragen vs. Rueckfragen bei Risiko")}},
      {"P2 near miss", {central("AGENTS.md", "Rückfragen nur bei Risiko"), project("Demo", "Keine Nachfragen!")}, {}},
      {"P3", {central("APP-BAUEN.md", "Keine PowerShell im Installer"), project("Demo", "Build per PowerShell")},
       {QStringLiteral("Demo: PowerShell-Erwaehnung vs. Installer-Verbot")}},
      {"P3 in non-ASCII text", {central("APP-BAUEN.md", "ÄRGER: KEINE POWERSHELL"), project("Demo", "Über PowerShell")},
       {QStringLiteral("Demo: PowerShell-Erwaehnung vs. Installer-Verbot")}},
      {"P3 near miss", {central("APP-BAUEN.md", "Kein PowerShell im Installer"), project("Demo", "Build per PowerShell")}, {}},
      {"project folder named Tesmara is central", {central("APP-BAUEN.md", "Keine PowerShell"),
        [] { Record r = project("Tesmara", "PowerShell"); r.project = CENTRAL_PROJECT; return r; }()}, {}},
  };
  for (const auto& c : cases) {
    // Whole title lists are compared, so a case also fails when a second rule fires unasked.
    EXPECT_EQ(titles(build_contradiction_issues(c.records, ROOT)), c.expected) << c.name;
  }
  EXPECT_TRUE(build_contradiction_issues({}, ROOT).empty());
}

TEST(ContradictionRules, ProductionOrderAndFields) {
  // One set of records that triggers all seven rules. Alpha meets P1, P2 and P3, Beta just P3, and
  // the central phrases for them all stand in APP-BAUEN.md.
  const std::vector<Record> records = {
      central("AGENTS.md", "- Nie %LOCALAPPDATA% fuer Projektdaten\n- Export als CSV\n"),
      central("APP-BAUEN.md", "- Runtime in %LOCALAPPDATA%\n- Keine PowerShell\n- Rueckfragen nur bei Risiko\n"),
      central("WEBSEITE-BAUEN.md", "- Echte deutsche Umlaute\n"),
      central("FUERALLE.MD", "- HTML-Tabellen sortierbar\n"),
      central("feldrin_drift_setup_anweisung.txt", "Feldrin drift scan\n"),
      project("Alpha", "PowerShell und %APPDATA%\nkeine Nachfragen\n"),
      project("Beta", "PowerShell\n"),
  };
  const auto issues = build_contradiction_issues(records, ROOT);
  // Four central issues, three for Alpha and one for Beta. Central rules come first, then the
  // projects in record order with P1, P2 and P3 inside each.
  ASSERT_EQ(issues.size(), 8u);
  EXPECT_EQ(titles(issues), (QStringList{
                                "Zentral: Codex-Artefakte auf E: vs. App-Runtime in %LOCALAPPDATA%",
                                "Zentral: Echte Umlaute auf Webseiten vs. ASCII-Umschreibungen in Zentraldateien",
                                "Zentral: Projektregel im Root", "Zentral: Exportpflichten GUI vs. HTML",
                                "Alpha: %APPDATA% vs. %LOCALAPPDATA%", "Alpha: keine Nachfragen vs. Rueckfragen bei Risiko",
                                "Alpha: PowerShell-Erwaehnung vs. Installer-Verbot", "Beta: PowerShell-Erwaehnung vs. Installer-Verbot"}));

  const Issue& c1 = issues[0];
  EXPECT_EQ(c1.kind, QStringLiteral("central"));
  EXPECT_EQ(c1.scope, QStringLiteral("Tesmara"));
  // Line numbers restart with each text, so both entries read "Zeile 1": the first is from
  // AGENTS.md, the second from APP-BAUEN.md.
  EXPECT_EQ(c1.evidence, (QStringList{"Zeile 1: - Nie %LOCALAPPDATA% fuer Projektdaten", "Zeile 1: - Runtime in %LOCALAPPDATA%"}));
  // An append_section issue needs a target file, a heading and a body, and leaves the note empty.
  // The create_note issue below fills the fields the other way round.
  EXPECT_EQ(c1.action, QStringLiteral("append_section"));
  EXPECT_EQ(c1.target_paths, QStringList{path_join(ROOT, QStringLiteral("AGENTS.md"))});
  EXPECT_EQ(c1.section_heading, QStringLiteral("Abgrenzung zu App-Laufzeitdaten"));
  EXPECT_TRUE(c1.section_body.contains(QStringLiteral("%LOCALAPPDATA%\\<AppName> und HKCU\\Software\\KestrowSoftware\\<AppName>")));
  EXPECT_TRUE(c1.note_body.isEmpty());

  const Issue& c3 = issues[2];
  // This issue has no target, and its identifier ends with the title. Where there is a target,
  // text from the path follows, as the identifier test below shows.
  EXPECT_EQ(c3.id, QStringLiteral("central-tesmara-zentral-projektregel-im-root"));
  EXPECT_EQ(c3.action, QStringLiteral("create_note"));
  EXPECT_TRUE(c3.target_paths.isEmpty());
  EXPECT_TRUE(c3.section_heading.isEmpty());
  EXPECT_EQ(c3.evidence, QStringList{"Zeile 1: Feldrin drift scan"});
  EXPECT_TRUE(c3.note_body.startsWith(QStringLiteral("Die Feldrin-Drift-Scan-Regel liegt derzeit als konkrete Projektregel im Root von E:\\codex.")));

  // Index 4 is the first issue after the four central ones, and records[5] is Alpha, after five
  // central records.
  const Issue& p1 = issues[4];
  EXPECT_EQ(p1.kind, QStringLiteral("project"));
  EXPECT_EQ(p1.scope, QStringLiteral("Alpha"));
  EXPECT_EQ(p1.side_a, records[5].path);
  EXPECT_EQ(p1.side_b, QStringLiteral("APP-BAUEN.md nennt %LOCALAPPDATA% als stabilen Runtime-Ort."));
  // A project issue targets the project's own file, not the central file it disagrees with.
  EXPECT_EQ(p1.target_paths, QStringList{records[5].path});
  EXPECT_EQ(p1.action, QStringLiteral("create_note"));
  EXPECT_EQ(p1.evidence, QStringList{"Zeile 1: PowerShell und %APPDATA%"});
}

// C2 fires on any "ue"; its AGENTS.md evidence lists only lines with "fuer" and may be empty.
TEST(ContradictionRules, EvidenceSearch) {
  const auto c2 = build_contradiction_issues(
      {central("WEBSEITE-BAUEN.md", "Echte deutsche Umlaute\nUMLAUTE ueberall"), central("AGENTS.md", "neue Regel")}, ROOT);
  ASSERT_EQ(c2.size(), 1u);
  // The second line lacks "echte deutsche" and is still listed: the evidence search asks for less
  // than the rule's trigger does, and ignores case. "neue Regel" adds no line because it has no
  // "fuer".
  EXPECT_EQ(c2[0].evidence, (QStringList{"Zeile 1: Echte deutsche Umlaute", "Zeile 2: UMLAUTE ueberall"}));

  // At most four lines per text, numbered over every line (blank ones too), stripped; all
  // patterns must be in one line; line breaks of every kind split.
  const QString text = QStringLiteral("\n  a localappdata x  \n\nlocalappdata b\r\nc LOCALAPPDATA\u2028d localappdata\ve localappdata\n");
  EXPECT_EQ(_find_lines(text, {QStringLiteral("localappdata")}),
            (QStringList{"Zeile 2: a localappdata x", "Zeile 4: localappdata b", "Zeile 5: c LOCALAPPDATA",
                         "Zeile 6: d localappdata"}));
  EXPECT_EQ(_find_lines(text, {QStringLiteral("localappdata"), QStringLiteral("x")}), QStringList{"Zeile 2: a localappdata x"});
  EXPECT_EQ(_find_lines(text, {QStringLiteral("localappdata")}, 1), QStringList{"Zeile 2: a localappdata x"});

  QString agents, app;
  for (int i = 0; i < 6; ++i) agents += QStringLiteral("localappdata %1\n").arg(i);
  for (int i = 0; i < 6; ++i) app += QStringLiteral("LocalAppData %1\n").arg(i);
  const auto c1 = build_contradiction_issues({central("AGENTS.md", agents), central("APP-BAUEN.md", app)}, ROOT);
  ASSERT_EQ(c1.size(), 1u);
  // Six matching lines per text are cut to four each, and the two lists are joined: 4 + 4 = 8.
  // Index 3 is the last line from AGENTS.md, index 4 the first from APP-BAUEN.md.
  ASSERT_EQ(c1[0].evidence.size(), 8);
  EXPECT_EQ(c1[0].evidence[3], QStringLiteral("Zeile 4: localappdata 3"));
  EXPECT_EQ(c1[0].evidence[4], QStringLiteral("Zeile 1: LocalAppData 0"));
}

TEST(ContradictionRules, CentralTextLookupAndCombinedText) {
  Record lower_case = central("agents.md", "erste");
  Record second = central("AGENTS.md", "zweite");
  Record proj = project("Demo", "projekt");
  // The project record stands first and is also titled AGENTS.md, so a lookup that forgot to skip
  // projects would return "projekt".
  const std::vector<Record> records = {proj, lower_case, second, central("versionen.txt", "v1")};
  // Titles match regardless of case, and the first match wins: "agents.md" comes before
  // "AGENTS.md" in the list.
  EXPECT_EQ(_central_text(records, QStringLiteral("AGENTS.md")), QStringLiteral("erste"));
  EXPECT_EQ(_central_text(records, QStringLiteral("FUERALLE.MD")), QString());
  // Central texts are joined in record order by a line feed, with none at the end. versionen.txt
  // takes part here, though it feeds nothing into the loader's index.
  EXPECT_EQ(combined_central_text(records), QStringLiteral("erste\nzweite\nv1"));
}

TEST(ContradictionRules, IssueIdentifiers) {
  Record demo = project("Demo", "%APPDATA%");
  demo.path = QStringLiteral("D:\\work\\Demo\\AGENTS.md");
  const auto p1 = build_contradiction_issues({central("APP-BAUEN.md", "%LOCALAPPDATA%"), demo}, ROOT);
  ASSERT_EQ(p1.size(), 1u);
  // The parts are kind, scope, title and path, lower-cased, with runs of other characters turned
  // into one hyphen. "demo" appears twice because the scope is followed by a title that begins
  // with it.
  EXPECT_EQ(p1[0].id, QStringLiteral("project-demo-demo-appdata-vs-localappdata-d-work-demo-agents-md"));

  const auto c1 = build_contradiction_issues(
      {central("AGENTS.md", "localappdata"), central("APP-BAUEN.md", "localappdata")}, QStringLiteral("D:\\work"));
  ASSERT_EQ(c1.size(), 1u);
  EXPECT_EQ(c1[0].id, QStringLiteral("central-tesmara-zentral-codex-artefakte-auf-e-vs-app-runtime-in-localappdata-d-w"));
  // Identifiers are cut at 80 characters. Kind, scope and title with their hyphens take 77 here,
  // which leaves "d-w" of the path, so two long issues can end up with the same identifier.
  EXPECT_EQ(c1[0].id.size(), 80);

  // The result points into the vector that was passed in, so it is valid just as long as that
  // vector lives unchanged.
  EXPECT_EQ(selected_issue(c1, c1[0].id), &c1[0]);
  EXPECT_EQ(selected_issue(c1, QString()), nullptr);
  EXPECT_EQ(selected_issue(c1, QStringLiteral("gone")), nullptr);
}
