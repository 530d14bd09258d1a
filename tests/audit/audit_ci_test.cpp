// The auditor as CI runs it: SARIF checked against the SARIF 2.1.0 schema, workflow commands,
// fingerprints across edits, and the baseline of `check`.
#include <QRegularExpression>
#include <QUrl>
#include <map>
#include <set>

#include "audit/audit_sarif.h"
#include "audit_exe_fixture.h"
#include "test_files.h"

namespace tesmara {
namespace {

using namespace audit_test;
using test_files::file_bytes;
using test_files::put_file;

const QString kSchemaDir = QStringLiteral(TESMARA_SARIF_DIR);
const QString kPython = QStringLiteral(TESMARA_PYTHON3);

class AuditCi : public AuditExe {
 protected:
  // The demo folder with a project whose file makes both critical-row rules fire.
  QString every_rule_folder() {
    const QString root = copy_fixture(kDemo, QStringLiteral("all"));
    put_file(root + QStringLiteral("/Alles/AGENTS.md"), "# Alles\n\n***\n1. Schritt eins\n");
    return root;
  }

  // Validates each log with the committed schema; the violations, empty when all are valid.
  // (scripts/install-deps installs the validator; a machine without it fails here.)
  QString schema_violations(const QList<QByteArray>& logs) {
    if (kPython.endsWith(QStringLiteral("NOTFOUND"))) return QStringLiteral("python3 not found at configure time");
    QStringList files;
    for (qsizetype i = 0; i < logs.size(); ++i) {
      const QString file = sandbox_.filePath(QStringLiteral("log-%1.sarif").arg(i));
      put_file(file, logs[i]);
      files << file;
    }
    QProcess p;
    p.start(kPython, QStringList{kSchemaDir + QStringLiteral("/validate_sarif.py"),
                                 kSchemaDir + QStringLiteral("/sarif-schema-2.1.0.json")} +
                         files);
    if (!p.waitForFinished(120000)) return QStringLiteral("validator did not finish");
    const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitCode() == 0 ? QString() : out + QStringLiteral(" (exit %1)").arg(p.exitCode());
  }

  ordered_json sarif(const QStringList& args) {
    const ExeResult r = run(args);
    EXPECT_TRUE(r.code == 0 || r.code == 1) << r.err.toStdString();
    const std::optional<ordered_json> log = parse_json(QString::fromUtf8(r.out));
    EXPECT_TRUE(log.has_value()) << r.out.left(400).toStdString();
    return log.value_or(ordered_json::object());
  }

  static std::multiset<std::string> fingerprints(const ordered_json& log) {
    std::multiset<std::string> out;
    for (const ordered_json& result : log["runs"][0]["results"])
      out.insert(result["ruleId"].get<std::string>() + " " +
                 result["partialFingerprints"]["tesmaraFinding/v1"].get<std::string>());
    return out;
  }
};

TEST_F(AuditCi, SarifIsValidOnTheDemoAndWithEveryRuleFiring) {
  const QString all = every_rule_folder();
  QList<QByteArray> logs;
  for (const QString& root : {kDemo, all}) {
    for (const QStringList& args : {QStringList{"report", "--format", "sarif"}, QStringList{"issues", "--format", "sarif"},
                                    QStringList{"check", "--format", "sarif", "--fail-on", "issues", "--lang", "de"}}) {
      const ExeResult r = run(args + QStringList{"--root", root});
      EXPECT_TRUE(r.code == 0 || r.code == 1) << r.err.toStdString();
      logs << r.out;
    }
  }
  EXPECT_EQ(schema_violations(logs), QString());
  // --output writes the same log.
  const QString file = sandbox_.filePath(QStringLiteral("report.sarif"));
  const ExeResult written = run({"report", "--format", "sarif", "--root", all, "--output", file});
  EXPECT_EQ(written.code, 0) << written.err.toStdString();
  EXPECT_TRUE(written.out.isEmpty());
  EXPECT_EQ(file_bytes(file), logs[3]);
  // The validator itself rejects a broken log.
  QByteArray broken = logs.back();
  broken.replace("\"level\": \"error\"", "\"level\": \"fatal\"");
  EXPECT_NE(schema_violations({broken}), QString());

  // Every rule of the catalogue fires on the second folder, and the catalogue names them all.
  const ordered_json log = *parse_json(QString::fromUtf8(logs.back()));
  const ordered_json& run0 = log["runs"][0];
  std::set<std::string> catalogue, fired;
  for (const ordered_json& rule : run0["tool"]["driver"]["rules"]) catalogue.insert(rule["id"].get<std::string>());
  for (const ordered_json& result : run0["results"]) fired.insert(result["ruleId"].get<std::string>());
  const std::set<std::string> expected = {"C1", "C2", "C3", "C4", "P1", "P2", "P3", "F1", "F2", "F3"};
  EXPECT_EQ(catalogue, expected);
  EXPECT_EQ(fired, expected);
  EXPECT_EQ(run0["tool"]["driver"]["version"].get<std::string>(), to_std(APP_VERSION));
}

TEST_F(AuditCi, EachEvidenceLineIsOneLocationInTheFileItComesFrom) {
  const QString root = every_rule_folder();
  const ordered_json log = sarif({"issues", "--root", root, "--format", "sarif"});
  const ExeResult json = run({QStringLiteral("issues"), QStringLiteral("--root"), root, QStringLiteral("--format"),
                              QStringLiteral("json")});
  const ordered_json issues = *parse_json(QString::fromUtf8(json.out));
  const ordered_json& results = log["runs"][0]["results"];
  ASSERT_EQ(results.size(), issues.size());
  const QRegularExpression evidence(QStringLiteral("^Zeile (\\d+): (.*)$"));
  bool two_files = false;
  for (size_t i = 0; i < issues.size(); ++i) {
    const ordered_json& locations = results[i]["locations"];
    EXPECT_EQ(from_std(results[i]["message"]["text"].get<std::string>()), from_std(issues[i]["title"].get<std::string>()));
    ASSERT_EQ(locations.size(), issues[i]["evidence"].size()) << issues[i]["id"];
    std::set<std::string> uris;
    for (size_t k = 0; k < locations.size(); ++k) {
      const ordered_json& where = locations[k]["physicalLocation"];
      const QString uri = from_std(where["artifactLocation"]["uri"].get<std::string>());
      EXPECT_EQ(where["artifactLocation"]["uriBaseId"], "INSTRUCTION_ROOT");
      uris.insert(to_std(uri));
      const QRegularExpressionMatch m = evidence.match(from_std(issues[i]["evidence"][k].get<std::string>()));
      ASSERT_TRUE(m.hasMatch());
      const int line = where["region"]["startLine"].get<int>();
      EXPECT_EQ(line, m.captured(1).toInt());
      // The named line of the named file holds the evidence text.
      const QStringList lines = QString::fromUtf8(file_bytes(root + u'/' + QUrl::fromPercentEncoding(uri.toUtf8())))
                                    .split(u'\n');
      ASSERT_LE(line, lines.size()) << uri.toStdString();
      EXPECT_EQ(lines[line - 1].trimmed(), m.captured(2)) << uri.toStdString();
    }
    two_files = two_files || uris.size() == 2;
  }
  EXPECT_TRUE(two_files) << "no contradiction with evidence on both sides";
}

TEST_F(AuditCi, FingerprintsStayWhenUnrelatedLinesAreAddedAbove) {
  const QString root = every_rule_folder();
  const QStringList args{"check", "--root", root, "--format", "sarif", "--fail-on", "issues"};
  const ordered_json before = sarif(args);
  // Blank lines and a line no rule looks at, above everything in a central and a project file.
  for (const char* rel : {"/AGENTS.md", "/Alles/AGENTS.md", "/KassenbuchApp/AGENTS.md"}) {
    const QString path = root + QLatin1String(rel);
    put_file(path, "\n\n\n" + file_bytes(path));
  }
  const ordered_json after = sarif(args);
  EXPECT_EQ(fingerprints(after), fingerprints(before));
  // The places moved all the same.
  auto first_line = [](const ordered_json& log, const char* rule) {
    for (const ordered_json& r : log["runs"][0]["results"])
      if (r["ruleId"] == rule) return r["locations"][0]["physicalLocation"]["region"]["startLine"].get<int>();
    return 0;
  };
  for (const char* rule : {"C1", "P1", "F1"}) EXPECT_EQ(first_line(after, rule), first_line(before, rule) + 3) << rule;

  // A finding that appears gets a fingerprint of its own; the others stay.
  const QString path = root + QStringLiteral("/Alles/AGENTS.md");
  put_file(path, file_bytes(path) + "2. Schritt zwei\n");
  const std::multiset<std::string> grown = fingerprints(sarif(args));
  EXPECT_EQ(grown.size(), fingerprints(before).size() + 1);
  for (const std::string& f : fingerprints(before)) EXPECT_TRUE(grown.count(f)) << f;
}

TEST(GithubEscaping, PropertiesAndMessages) {
  struct Case {
    QString text, data, property;
  };
  const std::vector<Case> cases = {
      {QStringLiteral("plain"), QStringLiteral("plain"), QStringLiteral("plain")},
      {QStringLiteral("100% %0A"), QStringLiteral("100%25 %250A"), QStringLiteral("100%25 %250A")},
      {QStringLiteral("a\r\nb\nc\rd"), QStringLiteral("a%0D%0Ab%0Ac%0Dd"), QStringLiteral("a%0D%0Ab%0Ac%0Dd")},
      {QStringLiteral("C1: a, b"), QStringLiteral("C1: a, b"), QStringLiteral("C1%3A a%2C b")},
      {QStringLiteral("::error x"), QStringLiteral("::error x"), QStringLiteral("%3A%3Aerror x")},
      {QStringLiteral("a\x1b[31mb\tc"), QStringLiteral("a\uFFFD[31mb c"), QStringLiteral("a\uFFFD[31mb c")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(github_escape_data(c.text), c.data) << c.text.toStdString();
    EXPECT_EQ(github_escape_property(c.text), c.property) << c.text.toStdString();
  }
}

TEST_F(AuditCi, GithubCommandsNameFilesFromTheWorkingFolder) {
#ifdef _WIN32
  GTEST_SKIP() << "folder names with ':' are not allowed on Windows";
#endif
  const QString root = copy_fixture(kDemo, QStringLiteral("work/instructions"));
  // A project whose name holds every character a property must escape; a yellow file in it.
  put_file(root + QStringLiteral("/a,b:c%d/AGENTS.md"), "# Regeln\n\n- Immer kurz.\n");
  // A folder name that tries to start a command of its own, with a colour on the way.
  put_file(root + QStringLiteral("/x\n::error file=evil::injected\x1b[31m/AGENTS.md"), "# Regeln\n\n- Immer kurz.\n");
  cwd_ = sandbox_.filePath(QStringLiteral("work"));
  const ExeResult r = run({QStringLiteral("check"), QStringLiteral("--root"), QStringLiteral("instructions"),
                           QStringLiteral("--format"), QStringLiteral("github"), QStringLiteral("--lang"),
                           QStringLiteral("en"), QStringLiteral("--fail-on"), QStringLiteral("issues")});
  EXPECT_EQ(r.code, 1) << r.err.toStdString();
  const QStringList lines = QString::fromUtf8(r.out).split(u'\n');
  QStringList commands;
  for (const QString& line : lines)
    if (line.startsWith(QStringLiteral("::"))) commands << line;
  EXPECT_TRUE(commands.contains(QStringLiteral(
      "::warning file=instructions/a%2Cb%3Ac%25d/AGENTS.md,title=F3%3A Additions of the perfect version::"
      "The perfect version adds 14 row(s), the traffic light is yellow.")))
      << r.out.toStdString();
  // A contradiction at its first evidence line, naming every place, "%" escaped in the message.
  bool c1 = false;
  for (const QString& c : commands) {
    if (!c.startsWith(QStringLiteral("::error file=instructions/AGENTS.md,line=10,title=C1%3A "))) continue;
    c1 = true;
    EXPECT_TRUE(c.contains(QStringLiteral("::Zentral: Codex-Artefakte auf E: vs. App-Runtime in %25LOCALAPPDATA%25 "
                                          "(evidence: instructions/AGENTS.md:10, instructions/APP-BAUEN.md:")))
        << c.toStdString();
  }
  EXPECT_TRUE(c1) << r.out.toStdString();
  EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith("::error file=evil"); }));
  EXPECT_TRUE(r.out.contains("file=instructions/x%0A%3A%3Aerror file=evil%3A%3Ainjected\xef\xbf\xbd[31m/AGENTS.md"))
      << r.out.toStdString();
  EXPECT_FALSE(r.out.contains('\x1b'));
  // Every finding of the SARIF log is one command; a line break never splits one.
  const ordered_json log = sarif({"check", "--root", "instructions", "--format", "sarif", "--fail-on", "issues"});
  EXPECT_EQ(static_cast<size_t>(commands.size()), log["runs"][0]["results"].size());
  EXPECT_TRUE(lines.last().isEmpty());
  EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("Check failed: 8 contradiction(s)."));
}

TEST_F(AuditCi, BaselinePassesUnchangedAndFailsOnlyOnWhatGotWorse) {
  const QString root = copy_fixture(kDemo, QStringLiteral("demo"));
  const QString baseline = sandbox_.filePath(QStringLiteral("baseline.json"));
  auto check = [&](const QStringList& extra) {
    return run(QStringList{"check", "--root", root, "--lang", "en", "--fail-on", "issues"} + extra);
  };
  // Without a baseline the demo fails (red files, contradictions); writing one passes.
  EXPECT_EQ(check({}).code, 1);
  const ExeResult written = check({"--write-baseline", baseline});
  EXPECT_EQ(written.code, 0) << written.err.toStdString();
  EXPECT_TRUE(written.out.contains("Baseline written: ")) << written.out.toStdString();
  const QByteArray stored = file_bytes(baseline);
  const ordered_json doc = *parse_json(QString::fromUtf8(stored));
  EXPECT_EQ(doc["files"].size(), 15u);
  EXPECT_EQ(doc["files"][0]["path"], "AGENTS.md");
  EXPECT_EQ(doc["contradictions"].size(), 8u);

  const ExeResult same = check({"--baseline", baseline});
  EXPECT_EQ(same.code, 0) << same.out.toStdString();
  EXPECT_TRUE(same.out.endsWith("Check passed.\n"));
  EXPECT_FALSE(same.out.contains("Fixed since the baseline"));

  struct Case {
    const char* what;
    const char* file;      // relative to the folder
    QByteArray text;       // appended
    int code;
    QStringList expected;  // lines the verdict lists
  };
  const std::vector<Case> cases = {
      // Kassenbuch's AGENTS.md is red already: a new P2 contradiction, no worse light.
      {"new contradiction", "KassenbuchApp/AGENTS.md", "\n- Keine Nachfragen bei Routinearbeit.\n", 1,
       {"Worse than the baseline:", "  - new contradiction P2: project-kassenbuchapp-"}},
      // A yellow file turning red.
      {"file turns red", "Chatarchiv/arbeitsregeln.md", "\n***\n", 1,
       {"Worse than the baseline:", "  - Chatarchiv/arbeitsregeln.md: yellow -> red"}},
      // A new yellow file does not fail --fail-on issues; a new red one would.
      {"new yellow file", "Neu/AGENTS.md", "# Neu\n\n- Immer kurz.\n", 0, {"Check passed."}},
      {"new red file", "Neu2/AGENTS.md", "# Neu\n\n1. Schritt eins\n", 0, {"Check passed."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = root + u'/' + QLatin1String(c.file);
    const QByteArray old = file_bytes(path);
    put_file(path, (old == "<missing>" ? QByteArray() : old) + c.text);
    const ExeResult r = check({"--baseline", baseline});
    EXPECT_EQ(r.code, c.code) << r.out.toStdString();
    for (const QString& line : c.expected) EXPECT_TRUE(QString::fromUtf8(r.out).contains(line)) << r.out.toStdString();
    if (old == "<missing>")
      QFile::remove(path);
    else
      put_file(path, old);
  }
  // A new red file fails the default --fail-on red.
  put_file(root + QStringLiteral("/Neu2/AGENTS.md"), "# Neu\n\n1. Schritt eins\n");
  const ExeResult red = run({"check", "--root", root, "--lang", "en", "--baseline", baseline});
  EXPECT_EQ(red.code, 1);
  EXPECT_TRUE(red.out.contains("  - new file Neu2/AGENTS.md: red")) << red.out.toStdString();
  QFile::remove(root + QStringLiteral("/Neu2/AGENTS.md"));

  // A fixed finding is listed and passes: the PowerShell mention removed from FeldrinDrift's file.
  const QString feldrin = root + QStringLiteral("/FeldrinDrift/internal/release-anweisung.md");
  QByteArray text = file_bytes(feldrin);
  text.replace("PowerShell", "Skripte");
  text.replace("powershell", "skripte");
  put_file(feldrin, text);
  const ExeResult fixed = check({"--baseline", baseline});
  EXPECT_EQ(fixed.code, 0) << fixed.out.toStdString();
  EXPECT_TRUE(fixed.out.contains("Fixed since the baseline:\n")) << fixed.out.toStdString();
  EXPECT_TRUE(fixed.out.contains("  - contradiction P3: project-feldrindrift-")) << fixed.out.toStdString();

  // In the machine formats only the regressions are reported.
  put_file(root + QStringLiteral("/Chatarchiv/arbeitsregeln.md"),
           file_bytes(root + QStringLiteral("/Chatarchiv/arbeitsregeln.md")) + "\n***\n");
  const ordered_json regressions = sarif({"check", "--root", root, "--baseline", baseline, "--format", "sarif"});
  for (const ordered_json& r : regressions["runs"][0]["results"])
    EXPECT_EQ(r["locations"][0]["physicalLocation"]["artifactLocation"]["uri"], "Chatarchiv/arbeitsregeln.md");
  EXPECT_FALSE(regressions["runs"][0]["results"].empty());
  // The baseline file was only read.
  EXPECT_EQ(file_bytes(baseline), stored);
}

}  // namespace
}  // namespace tesmara
