/*
 * Checks what _build_data makes of an instruction folder. It fills a list of records and an index
 * of central lines from a RootState, and the tests compare both with small trees written by
 * TreeFixture or with the demo folder in the source tree. Central files are expected first, in the
 * order of ROOT_FILES, then project files by path. Compare lines of project files are marked
 * against the index built from the central ones, so a wrong index shows up as wrong "same" flags.
 * Encodings, relative roots, an unselected folder and the size limit are covered as well.
 */
#include <gtest/gtest.h>

#include "corpus/catalogue.h"
#include "corpus/loader.h"
#include "tree_fixture.h"

using namespace tesmara;
using tesmara::testing::TreeFixture;

// The files are written in an order other than the expected one, so the record order has to come
// from the loader.
TEST(Loader, CentralFilesInCatalogueOrderThenProjects) {
  TreeFixture t;
  t.put("versionen.txt", "- Version 2026.06.05.1 mit langer Zeile\n");
  t.put("WEBSEITE-BAUEN.md", "# Webseiten\n- Echte deutsche Umlaute verwenden.\n");
  t.put("AGENTS.md", "# Globale Arbeitsregeln\n- Immer UTF-8 ohne BOM schreiben.\n");
  t.mkdir("APP-BAUEN.md");  // a folder with a central name is left out
  t.put("Projekt/AGENTS.md",
        "## Globale Arbeitsregeln\n- Version 2026.06.05.1 mit langer Zeile\n- Echte deutsche Umlaute verwenden.\n"
        "- Nur hier gilt diese lokale Regel.\n");
  t.put("Projekt/docs/webseite-anweisung.md", "kurz\n");

  std::vector<Record> records;
  CentralIndex index;
  _build_data(t.state(), records, index);

  // Three central files plus two project files; the folder called APP-BAUEN.md adds no record.
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[0].path, t.path("AGENTS.md"));
  EXPECT_EQ(records[0].title, QStringLiteral("AGENTS.md"));
  EXPECT_EQ(records[0].project, QStringLiteral("Tesmara"));
  EXPECT_EQ(records[0].group, QStringLiteral("Globale Arbeitsregeln"));
  // Central records carry no compare lines, because they are the side that others are compared
  // with.
  EXPECT_TRUE(records[0].compare.empty());
  EXPECT_EQ(records[1].title, QStringLiteral("WEBSEITE-BAUEN.md"));
  EXPECT_EQ(records[1].group, QStringLiteral("Oeffentliche Webseiten"));
  EXPECT_EQ(records[2].title, QStringLiteral("versionen.txt"));
  EXPECT_EQ(records[2].group, QStringLiteral("Versionen"));

  const Record& p = records[3];
  EXPECT_EQ(p.path, t.path("Projekt/AGENTS.md"));
  EXPECT_EQ(p.project, QStringLiteral("Projekt"));
  EXPECT_EQ(p.group, QStringLiteral("Projekt-AGENTS"));
  EXPECT_FALSE(is_central(p));
  ASSERT_EQ(p.compare.size(), 4u);
  // versionen.txt feeds nothing into the index.
  EXPECT_EQ((std::vector<bool>{p.compare[0].same, p.compare[1].same, p.compare[2].same, p.compare[3].same}),
            (std::vector<bool>{true, false, true, false}));
  // The number is the line's position in its file, counted from 1.
  EXPECT_EQ(p.compare[3].number, 4);

  EXPECT_EQ(records[4].path, t.path("Projekt/docs/webseite-anweisung.md"));
  EXPECT_EQ(records[4].group, QStringLiteral("Website-Anweisung"));
  // "kurz" is too short to become a compare line, yet the file itself still gets a record.
  EXPECT_TRUE(records[4].compare.empty());
  // Index keys are lower-cased and have lost their list or heading marker, so the lookup has to
  // use that form.
  EXPECT_FALSE(index.contains(QStringLiteral("version 2026.06.05.1 mit langer zeile")));
  // The three keys are "globale arbeitsregeln", the UTF-8 rule and the umlaut rule; the short
  // heading "# Webseiten" adds none.
  EXPECT_EQ(index.size(), 3);
}

TEST(Loader, NothingWithoutSelectionAndLabelsOfSpecialFolders) {
  TreeFixture t;
  t.put("AGENTS.md", "- Immer UTF-8 ohne BOM schreiben.\n");
  t.put("Tesmara/AGENTS.md", "- Immer UTF-8 ohne BOM schreiben.\n");
  std::vector<Record> records;
  CentralIndex index;
  // With root_selected false the folder's files must not be read into records, although they
  // exist.
  _build_data(t.state(false), records, index);
  EXPECT_TRUE(records.empty());
  EXPECT_TRUE(index.isEmpty());

  _build_data(t.state(), records, index);
  ASSERT_EQ(records.size(), 2u);
  // A project folder named "Tesmara" carries the central label.
  EXPECT_EQ(records[1].project, QStringLiteral("Tesmara"));
  // is_central follows the project label, while the group still comes from the file's place in the
  // tree. Code that needs the real central files cannot rely on the label alone.
  EXPECT_TRUE(is_central(records[1]));
  EXPECT_EQ(records[1].group, QStringLiteral("Projekt-AGENTS"));
}

TEST(Loader, RelativeFolderAndOddEncodings) {
  TreeFixture t;
  // The byte order mark must not reach the text, and CRLF must arrive as a plain line feed.
  t.put("p/bom-anweisung.md", "\xEF\xBB\xBF- Regel mit BOM am Anfang\r\n");
  // These bytes are not valid UTF-8, so the loader has to fall back to cp1252. The literal is
  // split after \xDC because a hex escape takes in all hex digits that follow, and "be" would be
  // read as part of it.
  t.put("p/cp1252-anweisung.md", "- \xC4nderungen f\xFCr \xDC" "bersetzer\r\n");
  // A relative folder stays relative in every path text, and the project label is still the
  // first component below it.
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(path_parent(t.root())));
  RootState s = t.state();
  // The leading "./" and the doubled slash at the end must both vanish from the record paths,
  // which start with the bare folder name.
  s.root = QStringLiteral("./") + path_name(t.root()) + QStringLiteral("//");
  // The state was filled for the absolute root; paths derived from it have to be computed again
  // after root changes.
  s.update_root_dependent_paths();
  std::vector<Record> records;
  CentralIndex index;
  _build_data(s, records, index);
  // The working directory belongs to the whole process. It is put back before the first ASSERT
  // below, which would leave the test early and let later tests run in the wrong folder.
  QDir::setCurrent(before);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].text, QStringLiteral("- Regel mit BOM am Anfang\n"));
  EXPECT_EQ(records[1].text, QStringLiteral("- Änderungen für Übersetzer\n"));
  EXPECT_EQ(records[0].path, path_join(path_name(t.root()), QStringLiteral("p/bom-anweisung.md")));
  EXPECT_EQ(records[0].project, QStringLiteral("p"));
}

namespace {

// Loads the demo folder straight from the source tree. TESMARA_SOURCE_DIR must be a string
// literal, since it is joined to the rest of the path at compile time.
std::vector<Record> load_demo(CentralIndex& index) {
  RootState s;
  s.root = QStringLiteral(TESMARA_SOURCE_DIR "/examples/instructions");
  s.root_selected = true;
  s.update_root_dependent_paths();
  std::vector<Record> records;
  _build_data(s, records, index);
  return records;
}

// Returns the lower-cased text of the first record whose path ends this way, or an empty string. A
// missing file therefore makes the contains checks below fail instead of crashing.
QString lower_text(const std::vector<Record>& records, const QString& path_end) {
  for (const Record& r : records) {
    if (r.path.endsWith(path_end)) return r.text.toLower();
  }
  return QString();
}

}  // namespace

TEST(Loader, DemoFolder) {
  CentralIndex index;
  const std::vector<Record> records = load_demo(index);
  // An ASSERT, because the loops below index into records without checking again.
  ASSERT_GE(records.size(), 7u + 8u);
  for (size_t i = 0; i < ROOT_FILES.size(); ++i) {
    EXPECT_EQ(records[i].title, ROOT_FILES[i].first);
    EXPECT_EQ(records[i].group, ROOT_FILES[i].second);
    EXPECT_EQ(records[i].project, CENTRAL_PROJECT);
  }
  QSet<QString> projects;
  int same = 0, local = 0;
  for (size_t i = ROOT_FILES.size(); i < records.size(); ++i) {
    const Record& r = records[i];
    EXPECT_FALSE(is_central(r)) << r.path.toStdString();
    EXPECT_NE(r.title, QStringLiteral("README.md"));
    projects.insert(r.project);
    // The conditional yields one of the two counters itself, so the addition changes that counter.
    for (const CompareLine& c : r.compare) (c.same ? same : local) += 1;
  }
  EXPECT_GE(projects.size(), 4);
  EXPECT_GT(same, 3);
  EXPECT_GT(local, same);

  // The demo keeps every contradiction rule firing at least once.
  const QString agents = lower_text(records, path_join(QStringLiteral("instructions"), QStringLiteral("AGENTS.md")));
  const QString app = lower_text(records, QStringLiteral("APP-BAUEN.md"));
  EXPECT_TRUE(agents.contains(u"localappdata") && app.contains(u"localappdata"));                    // C1
  EXPECT_TRUE(lower_text(records, QStringLiteral("WEBSEITE-BAUEN.md")).contains(u"echte deutsche umlaute") &&
              agents.contains(u"fuer"));                                                             // C2
  EXPECT_TRUE(lower_text(records, QStringLiteral("feldrin_drift_setup_anweisung.txt")).contains(u"feldrin drift scan"));  // C3
  EXPECT_TRUE(agents.contains(u"csv") && !agents.contains(u"tabellen-exportpflicht") &&
              lower_text(records, QStringLiteral("FUERALLE.MD")).contains(u"html-tabellen"));       // C4
  QString central;
  for (const Record& r : records)
    if (is_central(r)) central += r.text.toLower() + u'\n';
  bool p1 = false, p2 = false, p3 = false;
  for (const Record& r : records) {
    if (is_central(r)) continue;
    const QString t = r.text.toLower();
    // "%localappdata%" does not contain "%appdata%", as the percent sign must stand directly
    // before "appdata". A project that names just the local folder does not set p1.
    p1 = p1 || (t.contains(u"%appdata%") && central.contains(u"%localappdata%"));
    p2 = p2 || (t.contains(u"keine nachfragen") && central.contains(u"rueckfragen nur"));
    p3 = p3 || (t.contains(u"powershell") && central.contains(u"keine powershell"));
  }
  // The flags are gathered over all project records, so three different files may supply them.
  EXPECT_TRUE(p1 && p2 && p3);
}

TEST(Loader, CentralFilesHaveNoSizeLimit) {
  TreeFixture t;
  QByteArray big = "- Eine zentrale Regel am Anfang der Datei.\n";
  // The first line comes on top of MAX_BYTES, which puts both files over the limit. The project
  // copy is dropped and the central one is loaded whole.
  big += QByteArray(MAX_BYTES, 'x');
  t.put("FUERALLE.MD", big);
  t.put("p/gross-anweisung.md", big);
  std::vector<Record> records;
  CentralIndex index;
  _build_data(t.state(), records, index);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].title, QStringLiteral("FUERALLE.MD"));
  // Byte count and character count agree here because the content is plain ASCII with bare line
  // feeds.
  EXPECT_EQ(records[0].text.size(), big.size());
  EXPECT_TRUE(index.contains(QStringLiteral("eine zentrale regel am anfang der datei.")));
}
