// Runs the built codex-tesmara-audit on fixture folders and compares its output with the core
// functions computed in this process from the same folder.
#include <filesystem>
#include <fstream>
#include <map>

#include "audit_exe_fixture.h"
#include "hostile_files.h"
#include "test_files.h"

namespace tesmara {
namespace {

using namespace audit_test;

// For each language and format the program must print exactly the bytes that audit_report_bytes
// gives for rows computed in this process from the same folder. The rows come from the core
// functions, so a difference points to the command line layer: argument handling, encoding, or
// line breaks changed on the way out.
TEST_F(AuditExe, MachineFormatsEqualTheExportBytes) {
  // A copy, because the test adds a review store and an oddly named instruction file, which must
  // not end up in the fixture itself.
  const QString root = copy_fixture(kFixtures + QStringLiteral("/audit_red"), QStringLiteral("red"));
  // A stored review status, so the review column differs between the languages.
  const QString store = root + QStringLiteral("/versionierung/tesmara-korrekturen");
  ASSERT_TRUE(QDir().mkpath(store));
  ordered_json statuses = ordered_json::object();
  // The status is keyed by the full path of the file inside the copy, so it cannot be stored in
  // the fixture beforehand.
  statuses[to_std(path_join(root, QStringLiteral("AGENTS.md")))] = "reviewed";
  write_json_file(store + QStringLiteral("/review_status.json"), statuses);
#ifndef _WIN32
  // Characters the HTML and CSV forms must escape or quote (not allowed in Windows names).
  write_text(root + QStringLiteral("/R&D;Web/anweisung \"<neu>\" 'x'.md"), QStringLiteral("# Neu\n- Text.\n"));
#endif

  for (const QString& lang : {QStringLiteral("de"), QStringLiteral("en")}) {
    // The constructor loads the folder at once, so it has to run after the status and the extra
    // file are on disk. It is built anew per language because the rows themselves carry translated
    // text.
    InProcess expected(root, lang);
    const std::vector<AuditRow> rows = audit_rows(*expected.host);
    // A lower bound, since the extra file exists only outside Windows. It is an ASSERT because
    // rows[0] is read next.
    ASSERT_GE(rows.size(), 3u);
    // Shows that the stored status was really read and translated. Without this check the byte
    // comparison could pass for both languages with a review column that says the same in each.
    EXPECT_EQ(rows[0].review, lang == QStringLiteral("de") ? QStringLiteral("geprüft") : QStringLiteral("reviewed"));
    for (const QString& format : {QStringLiteral("json"), QStringLiteral("csv"), QStringLiteral("html")}) {
      SCOPED_TRACE((lang + QLatin1Char(' ') + format).toStdString());
      // Computed once and used twice: as the expected standard output of the first run and as the
      // expected file content of the second.
      const QByteArray bytes = audit_report_bytes(rows, format, lang);
      // The first run passes option and value as separate words and prints to standard output; the
      // second joins them with an equals sign and writes a file. Both spellings must lead to the
      // same bytes.
      const ExeResult r = run({QStringLiteral("report"), QStringLiteral("--root"), root, QStringLiteral("--format"), format,
                         QStringLiteral("--lang"), lang});
      EXPECT_EQ(r.code, 0) << r.err.toStdString();
      EXPECT_EQ(r.out, bytes);
      EXPECT_TRUE(r.err.isEmpty());

      // The report lies beside the audited copy, not in it, so it cannot become part of the next
      // run's input. The name has no language in it: the English pass finds report.json from the
      // German pass and must replace it completely.
      const QString file = sandbox_.filePath(QStringLiteral("report.") + format);
      const ExeResult w = run({QStringLiteral("report"), QStringLiteral("--root=") + root, QStringLiteral("--format=") + format,
                         QStringLiteral("--lang=") + lang, QStringLiteral("--output"), file});
      EXPECT_EQ(w.code, 0) << w.err.toStdString();
      EXPECT_TRUE(w.out.isEmpty());
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(f.readAll(), bytes);
    }
  }
}

// Checks the table layout for people, where the test above checks the machine formats. The fixture
// is read in place, as nothing is added to it here.
TEST_F(AuditExe, TextReportListsEveryFileAligned) {
  const QString root = kFixtures + QStringLiteral("/audit_red");
  const ExeResult r = run({QStringLiteral("report"), QStringLiteral("--root"), root, QStringLiteral("--lang"), QStringLiteral("de")});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  // Decoded before it is split and measured, so that the ü in Büro counts as one character and not
  // as two UTF-8 bytes; the width comparison below depends on that.
  const QStringList lines = QString::fromUtf8(r.out).split(QLatin1Char('\n'));
  // Folder line, header, three files, empty line, summary, final break.
  ASSERT_EQ(lines.size(), 8) << r.out.toStdString();
  EXPECT_EQ(lines[0], QStringLiteral("Anweisungsordner: ") + path_text(root));
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Projekt")));
  // The first column is as wide as its longest entry plus two blanks. Tesmara and R&D;Web have 7
  // characters and get 2 blanks, Büro has 4 and gets 5, so the file name starts at column 9 in
  // each row.
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Tesmara  AGENTS.md")));
  EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Büro     AGENTS.md")));
  EXPECT_TRUE(lines[4].startsWith(QStringLiteral("R&D;Web  webseite-anweisung.md")));
  // The blanks on both sides make this match the whole cell and not a part of some longer word.
  EXPECT_TRUE(lines[3].contains(QStringLiteral(" rot ")));
  // Right-aligned last column: every table line has the same width, no colour codes in a pipe.
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(lines[i].size(), lines[1].size()) << lines[i].toStdString();
  EXPECT_FALSE(r.out.contains('\x1b'));
  // The counts have to add up to the rows above: 1 red, 2 yellow and 0 green give the 3 files.
  EXPECT_TRUE(lines[6].startsWith(QStringLiteral("Dateien: 3 | rot: 1 | gelb: 2 | gruen: 0")));
  // The output ends with a line break, which leaves an empty last element after the split.
  EXPECT_TRUE(lines[7].isEmpty());
}

// Works in three steps: the titles in the JSON are mapped back to the rules that produced them,
// the list is compared with the one the rules give in this process, and the text form is checked
// for its labels in both languages.
TEST_F(AuditExe, IssuesJsonListsTheRulesThatFireOnTheDemoFolder) {
  const ExeResult r = run({QStringLiteral("issues"), QStringLiteral("--root"), kDemo, QStringLiteral("--format"),
                     QStringLiteral("json")});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const std::optional<ordered_json> parsed = parse_json(QString::fromUtf8(r.out));
  // Everything below dereferences the parsed value, so the test has to stop here if the output is
  // no JSON array.
  ASSERT_TRUE(parsed && parsed->is_array());

  // The keys are compared as an ordered list. ordered_json keeps the order of the text, so a
  // missing, added, renamed or moved field fails alike.
  const std::vector<std::string> fields = {"id",     "kind",         "scope",           "title",        "side_a",
                                           "side_b", "evidence",     "recommendation",  "action",       "target_paths",
                                           "section_heading", "section_body", "note_body"};
  QStringList rules;
  for (const ordered_json& issue : *parsed) {
    std::vector<std::string> keys;
    for (auto it = issue.begin(); it != issue.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, fields);
    const QString title = from_std(issue["title"].get<std::string>());
    // The C titles are fixed and must match completely. The P titles start with a part that
    // varies, so only their end is compared: any title ending in ": %APPDATA% vs. %LOCALAPPDATA%"
    // counts as P1.
    const std::vector<std::pair<QString, QString>> known = {
        {QStringLiteral("C1"), QStringLiteral("Zentral: Codex-Artefakte auf E: vs. App-Runtime in %LOCALAPPDATA%")},
        {QStringLiteral("C2"), QStringLiteral("Zentral: Echte Umlaute auf Webseiten vs. ASCII-Umschreibungen in Zentraldateien")},
        {QStringLiteral("C3"), QStringLiteral("Zentral: Projektregel im Root")},
        {QStringLiteral("C4"), QStringLiteral("Zentral: Exportpflichten GUI vs. HTML")},
        {QStringLiteral("P1"), QStringLiteral(": %APPDATA% vs. %LOCALAPPDATA%")},
        {QStringLiteral("P2"), QStringLiteral(": keine Nachfragen vs. Rueckfragen bei Risiko")},
        {QStringLiteral("P3"), QStringLiteral(": PowerShell-Erwaehnung vs. Installer-Verbot")}};
    for (const auto& [rule, text] : known)
      if (title == text || (rule.startsWith(QLatin1Char('P')) && title.endsWith(text))) rules << rule;
  }
  // A P rule can match several titles, and the order of the issues is not the point here; what
  // remains is the set of rules that fired at least once.
  rules.removeDuplicates();
  rules.sort();
  EXPECT_EQ(rules, (QStringList{"C1", "C2", "C3", "C4", "P1", "P2", "P3"}));

  // The same list, in the same order, as the rules give in this process.
  InProcess expected(kDemo, QStringLiteral("de"));
  const std::vector<Issue> issues = build_contradiction_issues(*expected.host);
  // Stops on a different length, because the loop uses one index for both lists.
  ASSERT_EQ(parsed->size(), issues.size());
  for (size_t i = 0; i < issues.size(); ++i) {
    // Comparing the ids position by position checks the order too. Of the evidence only the number
    // of entries is compared.
    EXPECT_EQ(from_std((*parsed)[i]["id"].get<std::string>()), issues[i].id);
    EXPECT_EQ((*parsed)[i]["evidence"].size(), issues[i].evidence.size());
  }

  const ExeResult text = run({QStringLiteral("issues"), QStringLiteral("--root"), kDemo, QStringLiteral("--lang"),
                              QStringLiteral("de")});
  ASSERT_EQ(text.code, 0);
  const QString shown = QString::fromUtf8(text.out);
  // The target line has two forms, and the demo folder must produce both: a section in an
  // instruction file, and a note in the correction store.
  EXPECT_TRUE(shown.contains(QStringLiteral("Ziel: Abschnitt 'Abgrenzung zu App-Laufzeitdaten' in ")));
  EXPECT_TRUE(shown.contains(QStringLiteral("Ziel: Pruefnotiz in versionierung/tesmara-korrekturen")));
  EXPECT_TRUE(shown.endsWith(QStringLiteral("%1 Widersprueche gefunden.\n").arg(issues.size())));
  // Without --lang the labels follow the locale (C here: English); the issues' texts stay German.
  const ExeResult english = run({QStringLiteral("issues"), QStringLiteral("--root"), kDemo});
  ASSERT_EQ(english.code, 0);
  const QString en = QString::fromUtf8(english.out);
  EXPECT_TRUE(en.contains(QStringLiteral("Target: Abschnitt 'Abgrenzung zu App-Laufzeitdaten' in ")));
  EXPECT_TRUE(en.contains(QStringLiteral("Evidence:\n")));
  EXPECT_TRUE(en.endsWith(QStringLiteral("%1 contradictions found.\n").arg(issues.size())));
}

// Each case runs check on one fixture and ties the exit code to the closing line of the output: 0
// for a passed check, 1 for a failed one.
TEST_F(AuditExe, CheckExitCodes) {
  struct Case {
    const char* fixture;
    // Appended to the arguments as it stands, so it can also carry other options, as --allow-empty
    // in the last case.
    QStringList fail_on;
    int code;
  };
  // Without --fail-on, red files fail the check and yellow ones do not. Repeated --fail-on options
  // add up: on audit_yellow, issues alone gives 0, but issues together with yellow gives 1.
  const std::vector<Case> cases = {
      {"audit_red", {}, 1},
      {"audit_red", {"--fail-on", "red"}, 1},
      {"audit_red", {"--fail-on", "issues"}, 1},
      {"audit_yellow", {}, 0},
      {"audit_yellow", {"--fail-on", "red"}, 0},
      {"audit_yellow", {"--fail-on", "yellow"}, 1},
      {"audit_yellow", {"--fail-on", "issues"}, 0},
      {"audit_yellow", {"--fail-on", "issues", "--fail-on", "yellow"}, 1},
      // A folder without instruction files passes only when that is asked for.
      {"audit_clean", {"--fail-on", "red", "--fail-on", "yellow", "--fail-on", "issues", "--allow-empty"}, 0},
  };
  for (const Case& c : cases) {
    QStringList args{QStringLiteral("check"), QStringLiteral("--root"), kFixtures + QLatin1Char('/') + QLatin1String(c.fixture),
                     QStringLiteral("--lang"), QStringLiteral("en")};
    args += c.fail_on;
    SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
    const ExeResult r = run(args);
    EXPECT_EQ(r.code, c.code) << r.out.toStdString() << r.err.toStdString();
    const QString out = QString::fromUtf8(r.out);
    // The summary line is expected whatever the result, even for the folder without instruction
    // files.
    EXPECT_TRUE(out.contains(QStringLiteral("Files: ")));
    // A passed check ends with a fixed sentence. A failed one ends with its reasons, so only the
    // full stop is checked here, and the next line ties the failure text to exit code 1.
    EXPECT_TRUE(out.endsWith(c.code == 0 ? QStringLiteral("Check passed.\n") : QStringLiteral(".\n")));
    EXPECT_EQ(out.contains(QStringLiteral("Check failed: ")), c.code == 1);
  }
}

// Covers wrong arguments, unusable folders, unreadable baselines and refused output files. All of
// them must behave alike for a calling script: exit code 2, nothing on standard output, one line
// on standard error.
TEST_F(AuditExe, ErrorsExitWithTwoAndOneLine) {
  // German messages from the locale, as the window would start in German.
  env_.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
  // A copy: should a refusal below fail, no fixture in the source tree is overwritten.
  const QString red = copy_fixture(kFixtures + QStringLiteral("/audit_red"), QStringLiteral("red"));
  // Serves in two roles below: as a --root that is no folder, and as an output or baseline target
  // that must be refused because it is an instruction file.
  const QString file = red + QStringLiteral("/AGENTS.md");
  // Taken before the first run and compared after the last one. It holds size, time and hash of
  // each file, so a refused write that still touched something shows up.
  const QStringList before = listing(red);
  // A regular file where the output's folder should be.
  const QString blocked = sandbox_.filePath(QStringLiteral("blocker"));
  // Lies outside the red copy and so does not disturb the listing. Its content is not JSON, which
  // lets it serve as an unreadable baseline as well.
  write_text(blocked, QStringLiteral("x"));
  struct Case {
    QStringList args;
    QString message;  // the start of the one line on standard error
  };
  // The messages stop before the parts that vary, such as paths. The cwd folder exists but is
  // empty, which must give a different message from a missing folder. The path with /./ and /../
  // leads to the same AGENTS.md, so the refusal must not depend on how the path is spelled.
  std::vector<Case> cases = {
      {{}, QStringLiteral("Kein Befehl angegeben")},
      {{"audit"}, QStringLiteral("Unbekannter Befehl: audit.")},
      {{"--root", red}, QStringLiteral("Unbekannter Parameter: --root.")},
      {{"report", "--colour"}, QStringLiteral("Unbekannter Parameter: --colour.")},
      {{"report", "--root", red, "extra"}, QStringLiteral("Unbekannter Parameter: extra.")},
      {{"report", "--root"}, QStringLiteral("--root benoetigt einen Ordnerpfad.")},
      {{"report", "--root="}, QStringLiteral("--root benoetigt einen Ordnerpfad.")},
      {{"report", "--root", red, "--root", red}, QStringLiteral("--root wurde mehrfach angegeben.")},
      {{"report", "--root", sandbox_.filePath("missing")}, QStringLiteral("Anweisungsordner nicht gefunden: ")},
      {{"report", "--root", file}, QStringLiteral("Anweisungsordner nicht gefunden: ")},
      {{"report", "--root", red, "--format", "xml"}, QStringLiteral("Ungueltiger Wert fuer --format: xml")},
      {{"report", "--root", red, "--lang", "fr"}, QStringLiteral("Ungueltiger Wert fuer --lang: fr")},
      {{"issues", "--root", red, "--format", "csv"}, QStringLiteral("Ungueltiger Wert fuer --format: csv")},
      {{"issues", "--root", red, "--output", "x"}, QStringLiteral("Unbekannter Parameter: --output.")},
      {{"issues", "--root", red, "--lang", "fr"}, QStringLiteral("Ungueltiger Wert fuer --lang: fr")},
      {{"check", "--root", red, "--format", "json"}, QStringLiteral("Ungueltiger Wert fuer --format: json")},
      {{"check", "--root", red, "--baseline", "a", "--write-baseline", "b"},
       QStringLiteral("--baseline und --write-baseline schliessen einander aus.")},
      {{"check", "--root", red, "--baseline", sandbox_.filePath("missing.json")},
       QStringLiteral("Baseline nicht lesbar: ")},
      {{"check", "--root", red, "--baseline", blocked}, QStringLiteral("Baseline nicht lesbar: ")},
      {{"check", "--root", red, "--write-baseline", file}, QStringLiteral("Ausgabedatei ist eine Anweisungsdatei")},
      {{"check", "--root", sandbox_.filePath("cwd")}, QStringLiteral("Keine Anweisungsdateien gefunden in ")},
      {{"check", "--root", kFixtures + "/audit_clean", "--fail-on", "issues"},
       QStringLiteral("Keine Anweisungsdateien gefunden in ")},
      // English from --lang, wherever it stands.
      {{"report", "--lang", "en", "--colour"}, QStringLiteral("Unknown option: --colour.")},
      {{"check", "--root", sandbox_.filePath("missing"), "--lang=en"}, QStringLiteral("Instruction folder not found: ")},
      {{"check", "--root", red, "--fail-on", "green"}, QStringLiteral("Ungueltiger Wert fuer --fail-on: green")},
      {{"report", "--root", red, "--output", blocked + "/report.json"},
       QStringLiteral("Bericht konnte nicht geschrieben werden: ")},
      {{"report", "--root", red, "--output", sandbox_.path()}, QStringLiteral("Bericht konnte nicht geschrieben werden: ")},
      // The report never replaces an instruction file or goes into the correction store.
      {{"report", "--root", red, "--output", file}, QStringLiteral("Ausgabedatei ist eine Anweisungsdatei")},
      {{"report", "--root", red, "--format", "json", "--output", red + "/./B\u00fcro/../AGENTS.md"},
       QStringLiteral("Ausgabedatei ist eine Anweisungsdatei")},
      {{"report", "--root", red, "--output", red + "/versionierung/tesmara-korrekturen/review_status.json"},
       QStringLiteral("Ausgabedatei liegt im Korrekturspeicher")},
  };
#ifndef _WIN32
  // No --root, no settings file, no candidate folder (on Windows E:\codex or C:\codex may exist).
  cases.push_back({{"report"}, QStringLiteral("Kein Anweisungsordner gefunden")});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
    const ExeResult r = run(c.args);
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    const QString err = QString::fromUtf8(r.err);
    EXPECT_TRUE(err.startsWith(c.message)) << err.toStdString();
    // One line break in total, together with the check that the text ends in one, means exactly
    // one line.
    EXPECT_EQ(err.count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(err.endsWith(QLatin1Char('\n')));
  }
  // No refused run may have changed, added or removed an entry in the copy, including those that
  // aimed at AGENTS.md or at the correction store.
  EXPECT_EQ(listing(red), before);
}

#ifndef _WIN32
// On Linux a file name is bytes: a project file whose name is not UTF-8 cannot be opened through
// any path text. Every reading command names it on standard error, one line in the chosen
// language, and standard output and the report file keep the bytes they have without it.
TEST_F(AuditExe, AFileNameThatIsNotUtf8IsNamedOnStandardError) {
  const QString root = copy_fixture(kDemo, QStringLiteral("demo"));
  // Built as raw bytes, since a QString cannot hold this name. The byte 0xff never occurs in
  // UTF-8, and the minus after it ends the hex escape.
  const std::string planted = QFile::encodeName(root).toStdString() + "/KassenbuchApp/regel-\xff-anweisung.md";
  // How the same name reads once decoded: the invalid byte becomes the replacement character
  // U+FFFD, whose UTF-8 form is EF BF BD.
  const QString named = path_join(root, QString::fromUtf8("KassenbuchApp/regel-\xef\xbf\xbd-anweisung.md"));
  const std::vector<QStringList> commands = {
      {"report"},          {"report", "--format", "json"},  {"report", "--format", "csv"},
      {"report", "--format", "html"}, {"report", "--format", "sarif"}, {"report", "--format", "github"},
      {"issues"},          {"issues", "--format", "json"},  {"issues", "--format", "sarif"},
      {"check", "--fail-on", "issues"}, {"check", "--format", "github"}};
  auto args_for = [&](const QStringList& command, const QString& lang) {
    return command + QStringList{QStringLiteral("--root"), root, QStringLiteral("--lang"), lang};
  };
  // Standard output of each command before the file is planted, keyed by language and command, for
  // example "dereport --format json". It has to be filled first, because the later runs are
  // compared with it.
  std::map<QString, QByteArray> without;
  for (const QString& lang : {QStringLiteral("de"), QStringLiteral("en")})
    for (const QStringList& command : commands) {
      const ExeResult r = run(args_for(command, lang));
      // The untouched copy must cause no message; otherwise the exact comparison of standard error
      // below would not show what the planted file adds.
      ASSERT_TRUE(r.err.isEmpty()) << r.err.toStdString();
      without[lang + command.join(u' ')] = r.out;
    }
  const QString report = sandbox_.filePath(QStringLiteral("report.json"));

  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before any run reads the folder.
  std::ofstream(planted) << "- eine Regel mit genug Zeichen fuer den Vergleich\n";
  // A file system may refuse such a name. The runs below would then test nothing, so the test
  // stops here.
  ASSERT_TRUE(std::filesystem::exists(planted));
  for (const QString& lang : {QStringLiteral("de"), QStringLiteral("en")}) {
    const QString line = (lang == QStringLiteral("de")
                              ? QStringLiteral("Nicht geladen, weil der Dateiname kein gültiges UTF-8 ist: ")
                              : QStringLiteral("Not loaded because the file name is not valid UTF-8: ")) +
                         named + u'\n';
    for (const QStringList& command : commands) {
      SCOPED_TRACE((lang + u' ' + command.join(u' ')).toStdString());
      const ExeResult r = run(args_for(command, lang));
      // Compared as a whole, so the file must be named exactly once and nothing else may be
      // reported.
      EXPECT_EQ(QString::fromUtf8(r.err), line);
      EXPECT_EQ(r.out, without[lang + command.join(u' ')]);
    }
    // With --output the message still goes to standard error, and the report file must equal what
    // the same command printed before the file was planted.
    const ExeResult w = run(args_for({"report", "--format", "json", "--output", report}, lang));
    EXPECT_EQ(w.code, 0);
    EXPECT_EQ(QString::fromUtf8(w.err), line);
    EXPECT_EQ(test_files::file_bytes(report), without[lang + QStringLiteral("report --format json")]);
  }
  // No path text can remove the file; the temporary folder would stay behind.
  std::filesystem::remove(planted);
}
#endif

TEST_F(AuditExe, HelpAndVersion) {
  // --version wins over the command after it: no folder is given, and still the run succeeds and
  // prints only the version.
  const ExeResult version = run({QStringLiteral("--version"), QStringLiteral("report")});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, (APP_VERSION + QLatin1Char('\n')).toUtf8());
  // Help is accepted in the long and the short form, and also after a command. Only the opening
  // lines are compared here.
  for (const QStringList& args : {QStringList{"--help"}, QStringList{"-h"}, QStringList{"check", "--help"}}) {
    const ExeResult help = run(args);
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.startsWith("Codex-Tesmara auditor\nVersion: " + APP_VERSION.toUtf8() + "\n"));
    EXPECT_TRUE(help.err.isEmpty());
    // --lang stands after --help and must still choose the language, so the arguments have to be
    // read to the end before the help is printed.
    const ExeResult german = run(args + QStringList{"--lang", "de"});
    EXPECT_TRUE(german.out.startsWith("Codex-Tesmara Pruefer\nVersion: " + APP_VERSION.toUtf8() + "\n"));
  }
  env_.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
  // Without --lang the locale decides. env_ is handed to the process at each start, so the change
  // above affects this run only.
  EXPECT_TRUE(run({QStringLiteral("--help")}).out.startsWith("Codex-Tesmara Pruefer\n"));
}

// The three sources are added one after the other and none is taken away again. Each step
// therefore shows that the new source wins while the weaker ones are still present.
TEST_F(AuditExe, FolderComesFromOptionThenSettingsThenCandidates) {
  const QString red = kFixtures + QStringLiteral("/audit_red");
  const QString yellow = kFixtures + QStringLiteral("/audit_yellow");
  // Runs report with further arguments and returns the first line of its output, which names the
  // folder that was used.
  auto folder_of = [&](const QStringList& extra) {
    const ExeResult r = run(QStringList{QStringLiteral("report"), QStringLiteral("--lang"), QStringLiteral("en")} + extra);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    return QString::fromUtf8(r.out).section(QLatin1Char('\n'), 0, 0);
  };
  const QString prefix = QStringLiteral("Instruction folder: ");

  // Only a candidate (an environment variable naming a folder with AGENTS.md).
  env_.insert(QStringLiteral("CODEX_ROOT"), yellow);
  // A folder found as a candidate is printed in its canonical form, while the folders from the
  // settings and from --root are expected as they were given.
  EXPECT_EQ(folder_of({}), prefix + path_text(QFileInfo(yellow).canonicalFilePath()));
  // The settings file wins over the candidates.
  write_settings(red);
  // CODEX_ROOT still names the yellow folder here, so the red one can only come from the settings
  // file.
  EXPECT_EQ(folder_of({}), prefix + path_text(red));
  // --root wins over both.
  EXPECT_EQ(folder_of({QStringLiteral("--root"), yellow}), prefix + path_text(yellow));
}

// Compares listings of the instruction folder, the settings folder and the home folder from before
// and after a series of commands. The listings hold modification times, so even rewriting a file
// with the same bytes would normally be noticed.
TEST_F(AuditExe, WritesNothingIntoTheFolderOrTheSettings) {
  const QString root = copy_fixture(kDemo, QStringLiteral("demo"));
  const QString store = root + QStringLiteral("/versionierung/tesmara-korrekturen");
  ASSERT_TRUE(QDir().mkpath(store));
  // JSON that breaks off in the middle. A damaged store file must be left as it is, neither
  // repaired nor replaced.
  write_text(store + QStringLiteral("/review_status.json"), QStringLiteral("{ \"kaputt\": "));
  // Most of the commands below have no --root and find the copy through these settings.
  write_settings(root);
  // All preparations have to be done before this point, or they would count as changes.
  const QStringList before = listing(root);
  const QStringList settings_before = listing(appdata_);
  const QStringList home_before = listing(home_);

  // Commands whose purpose is to change something, such as undo, apply and accept, take part with
  // --dry-run.
  for (const QStringList& args :
       {QStringList{"report"}, QStringList{"report", "--format", "json"}, QStringList{"report", "--format", "csv"},
        QStringList{"report", "--format", "html", "--lang", "de"}, QStringList{"issues"},
        QStringList{"issues", "--format", "json"}, QStringList{"check", "--fail-on", "issues"},
        QStringList{"report", "--root", root}, QStringList{"report", "--format", "sarif"},
        QStringList{"issues", "--format", "github"}, QStringList{"check", "--format", "sarif"},
        QStringList{"history"}, QStringList{"history", "--format", "json"}, QStringList{"undo", "--dry-run"},
        QStringList{"apply", "central-tesmara-zentral-projektregel-im-root", "--dry-run"},
        QStringList{"accept", "4", "--dry-run"}}) {
    // The exit code is checked so that unchanged folders mean something: a command that stopped
    // with a usage error or crashed would leave them unchanged as well.
    const ExeResult r = run(args);
    // 3: nothing to undo.
    EXPECT_TRUE(r.code == 0 || r.code == 1 || (r.code == 3 && args.front() == "undo"))
        << args.join(' ').toStdString() << r.err.toStdString();
  }
  EXPECT_EQ(listing(root), before);
  EXPECT_EQ(listing(appdata_), settings_before);
  EXPECT_EQ(listing(home_), home_before);
}

// A cloned folder can carry a pipe or a link to /dev/zero in place of every store file, and a
// damaged profile one in place of the settings file. The auditor neither hangs nor runs out of
// memory: it reports as if those files were missing.
TEST_F(AuditExe, PipesAndDevicesInPlaceOfStoreAndSettingsFiles) {
  const QString root = copy_fixture(kFixtures + QStringLiteral("/audit_red"), QStringLiteral("red"));
  // The first two commands name their folder, so the settings file does not decide which one they
  // read. The third depends on the settings and is judged differently below.
  const QList<QStringList> commands = {
      {"report", "--root", root, "--format", "json"}, {"issues", "--root", root, "--format", "json"}, {"report"}};
  write_settings(root);
  // Results with an intact settings file and without the planted store files, in the order of the
  // commands, so that the same index finds the matching result later.
  QList<ExeResult> clean;
  for (const QStringList& args : commands) clean.push_back(run(args));
  const QString store = root + QStringLiteral("/versionierung/tesmara-korrekturen");
  for (const hostile::Kind kind : hostile::all_kinds()) {
    const char* what = hostile::kind_name(kind);
    for (const char* name : {"review_status.json", "korrekturen.json", "config.json"})
      hostile::plant(store + QLatin1Char('/') + QLatin1String(name), kind);
    hostile::plant(appdata_ + QStringLiteral("/CodexTesmaraAnweisungen/config.json"), kind);
    for (qsizetype i = 0; i < commands.size(); ++i) {
      // Opening or reading a pipe that has no writer can block forever. The limit of 30 seconds
      // instead of the usual 120 keeps a failure short; a run that exceeds it is killed and gives
      // -1.
      const ExeResult r = run(commands[i], QString(), 30000);
      const std::string cmd = commands[i].join(' ').toStdString();
      // With --root the output must be byte for byte that of the run without store files. The
      // remaining command may end with a different code or folder and only has to finish by
      // itself.
      if (i < 2) {
        EXPECT_EQ(r.code, clean[i].code) << what << ": " << cmd << r.err.toStdString();
        EXPECT_EQ(r.out, clean[i].out) << what << ": " << cmd;
      } else {
        // Without a usable settings file the folder is no longer the configured one, but the
        // auditor still answers.
        EXPECT_NE(r.code, -1) << what << ": " << cmd << " hung or crashed";
      }
    }
  }
}

}  // namespace
}  // namespace tesmara
