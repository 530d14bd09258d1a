#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "corpus/catalogue.h"
#include "corpus/discovery.h"
#include "tree_fixture.h"

using namespace tesmara;
using tesmara::testing::TreeFixture;

namespace {

// Paths below the root, written with "/".
QStringList relative(const QStringList& paths, const TreeFixture& t) {
  QStringList out;
  for (const QString& p : paths) {
    QString rel = p.mid(t.root().size() + 1);
    rel.replace(path_separator(), u'/');
    out << rel;
  }
  return out;
}

}  // namespace

TEST(Catalogue, InstructionFileNamesAndKinds) {
  struct Case {
    const char* name;
    bool instruction;
    const char* kind;
  };
  const std::vector<Case> cases = {
      {"agents.MD", true, "Projekt-AGENTS"},
      {"AGENTS.md", true, "Projekt-AGENTS"},
      {"README.md", false, "Anweisung"},
      {"ANWEISUNGEN.TXT", true, "Anweisung"},
      {"codex-webseite-anweisung.md", true, "Website-Anweisung"},
      {"website_anweisung.md", true, "Website-Anweisung"},
      {"chatarchiv-anweisung.md", true, "Archivierungs-Anweisung"},
      {"codex-anweisung.txt", true, "Codex-Anweisung"},
      {"app-bauen.md", true, "Anweisung"},
      {"Arbeitsregeln.md", true, "Arbeitsregeln"},
      {"FUERALLE.MD", true, "Anweisung"},
      {"anweisung.rst", false, "Anweisung"},
      {"anweisung.md.bak", false, "Anweisung"},
      {".md", false, "Anweisung"},             // a leading dot starts no extension
      {"anweisung.", false, "Anweisung"},      // a trailing dot gives none
      {"x.anweisung.md", true, "Anweisung"},
      {"anweis.md.txt", true, "Anweisung"},    // the stem is "anweis.md"
  };
  for (const auto& c : cases) {
    const QString path = QStringLiteral("/w/p/") + QString::fromUtf8(c.name);
    EXPECT_EQ(is_instruction_file(path), c.instruction) << c.name;
    EXPECT_EQ(_kind(path), QString::fromUtf8(c.kind)) << c.name;
  }
  EXPECT_EQ(CENTRAL_FILE_NAMES.size(), 7);
  EXPECT_EQ(ROOT_FILES.size(), 7u);
  EXPECT_EQ(SKIP_DIRS.size(), 19);
  for (size_t i = 0; i < ROOT_FILES.size(); ++i) EXPECT_EQ(ROOT_FILES[i].first, CENTRAL_FILE_NAMES[int(i)]);
}

TEST(Discovery, WalksSearchFoldersWithDepthLimitAndSkips) {
  TreeFixture t;
  t.put("alpha/AGENTS.md");
  t.put("alpha/README.md");
  t.put("alpha/internal/a/b/c/x-anweisung.md");    // depth 3: listed
  t.put("alpha/internal/a/b/c/d/y-anweisung.md");  // depth 4: not listed
  t.put("alpha/internal/node_modules/anweisung.md");
  t.put("alpha/internal/Build/anweisung.md");      // skip names compare lower-cased
  t.put("alpha/internal/.cache/anweisung.md");
  t.put("alpha/docs/versionierung/anweisung.md");
  t.put("alpha/_internal/anweisung.md");
  t.put("alpha/other/anweisung.md");               // not a search folder
  t.put("alpha/node_modules/anweisung.md");        // direct subfolders are not walked
  t.put("node_modules/AGENTS.md");                 // but a project may be called so
  t.put(".git/anweisung.txt");                     // hidden project folders count too
  t.put("loose-anweisung.md");                     // files in the root are not projects
  const QStringList found = relative(discover_project_paths(t.state()), t);
  EXPECT_EQ(found, (QStringList{".git/anweisung.txt", "alpha/_internal/anweisung.md", "alpha/AGENTS.md",
                                "alpha/internal/a/b/c/x-anweisung.md", "node_modules/AGENTS.md"}));
}

TEST(Discovery, NothingWithoutSelectedFolder) {
  TreeFixture t;
  t.put("alpha/AGENTS.md");
  EXPECT_TRUE(discover_project_paths(t.state(false)).isEmpty());
  RootState missing = t.state();
  missing.root = t.path("nope");
  EXPECT_TRUE(discover_project_paths(missing).isEmpty());
}

TEST(Discovery, SizeLimitIsExact) {
  TreeFixture t;
  t.put("p/exact-anweisung.md", QByteArray(MAX_BYTES, 'x'));
  t.put("p/larger-anweisung.md", QByteArray(MAX_BYTES + 1, 'x'));
  t.put("p/empty-anweisung.md", QByteArray());
  EXPECT_EQ(relative(discover_project_paths(t.state()), t),
            (QStringList{"p/empty-anweisung.md", "p/exact-anweisung.md"}));
}

TEST(Discovery, SortsByLowerCasedTextAndDropsCaseDuplicates) {
  TreeFixture t;
  t.put("alpha/AGENTS.md");
  t.put("alpha-b/AGENTS.md");
  t.put("alpha/docs/Zeta-anweisung.md");
  t.put("alpha/b-anweisung.md");
  t.put("alpha/internal/c-anweisung.md");
  t.put("alpha/Internal/c-anweisung.md");  // a separate folder on a case-sensitive system
  const QStringList found = relative(discover_project_paths(t.state()), t);
  // The hyphen sorts before the separator; direct and search-folder files interleave; of the
  // two c-anweisung.md files the one found last ("Internal" is searched after "internal") stays.
  EXPECT_EQ(found, (QStringList{"alpha-b/AGENTS.md", "alpha/AGENTS.md", "alpha/b-anweisung.md",
                                "alpha/docs/Zeta-anweisung.md", "alpha/Internal/c-anweisung.md"}));
}

TEST(Discovery, LinksToFoldersAreNotFollowedInsideTheWalk) {
  TreeFixture t;
  t.put("p/internal/sub/regel-anweisung.md");
  ASSERT_TRUE(t.link("p/internal", "p/internal/sub/loop"));  // a loop back to the top
  ASSERT_TRUE(t.link("p/internal/sub/regel-anweisung.md", "p/internal/link-anweisung.md"));
  t.put("elsewhere/internal/fern-anweisung.md");
  ASSERT_TRUE(t.link("elsewhere", "via-link"));        // a linked project folder is a project
  ASSERT_TRUE(t.link("elsewhere/internal", "p/docs"));  // a linked search folder is walked
  ASSERT_TRUE(t.link("p/missing-anweisung.md", "p/broken-anweisung.md"));
  const QStringList found = relative(discover_project_paths(t.state()), t);
  EXPECT_EQ(found, (QStringList{"elsewhere/internal/fern-anweisung.md", "p/docs/fern-anweisung.md",
                                "p/internal/link-anweisung.md", "p/internal/sub/regel-anweisung.md",
                                "via-link/internal/fern-anweisung.md"}));
}

#ifndef _WIN32
TEST(Discovery, NamesThatAreNotUtf8AreNamedNotDropped) {
  // On Linux a file name is bytes; these bytes are no UTF-8, so no path text opens the file.
  TreeFixture t;
  t.put("alpha/AGENTS.md");
  const std::string root = QFile::encodeName(t.root()).toStdString();
  std::filesystem::create_directories(root + "/alpha/internal");
  std::filesystem::create_directories(root + "/caf\xe9");
  for (const std::string& rel : {std::string("/alpha/regel-\xff-anweisung.md"),
                                 std::string("/alpha/internal/\xfe\xfe-anweisung.md"),
                                 std::string("/caf\xe9/AGENTS.md"), std::string("/alpha/\xff-readme.md")})
    std::ofstream(root + rel) << "- eine Regel mit genug Zeichen\n";
  QStringList unnamed;
  EXPECT_EQ(relative(discover_project_paths(t.state(), &unnamed), t), QStringList{"alpha/AGENTS.md"});
  EXPECT_EQ(relative(unnamed, t), (QStringList{QString::fromUtf8("alpha/internal/\xef\xbf\xbd\xef\xbf\xbd-anweisung.md"),
                                               QString::fromUtf8("alpha/regel-\xef\xbf\xbd-anweisung.md"),
                                               QString::fromUtf8("caf\xef\xbf\xbd/AGENTS.md")}));
  // No path text can remove these entries; the temporary folder would stay behind.
  std::filesystem::remove_all(root + "/caf\xe9");
  std::filesystem::remove(root + "/alpha/regel-\xff-anweisung.md");
  std::filesystem::remove(root + "/alpha/internal/\xfe\xfe-anweisung.md");
  std::filesystem::remove(root + "/alpha/\xff-readme.md");
}
#endif
