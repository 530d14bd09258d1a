/*
 * Checks path handling that works on the text alone: normal form, joining, splitting, containment
 * and tilde expansion. Most inputs are written with "/" and pass through a helper that puts in the
 * platform's separator, so one table serves the supported systems. The sample paths need not
 * exist, as the tests create no files.
 */
#include <gtest/gtest.h>

#include "common/path_text.h"
#include "common/qt_print.h"

using namespace tesmara;

namespace {
// Writes a POSIX-style path with the platform's separator.
QString p(const char* s) {
  QString out = QString::fromUtf8(s);
  // Expected values need the same conversion as inputs, or they would differ on Windows.
  out.replace(u'/', path_separator());
  return out;
}
}  // namespace

TEST(PathText, NormalForm) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"", "."},
      {".", "."},
      {"./", "."},
      {"a", "a"},
      {"a//b///c/", "a/b/c"},
      {"./a/./b/.", "a/b"},
      {"a/../b", "a/../b"},  // ".." stays
      {"../x/", "../x"},
      {"/", "/"},
      {"//srv/x", "/srv/x"},
      {"/abs/./path/", "/abs/path"},
      {"~/codex", "~/codex"},  // never expanded or made absolute here
      {"a/.b/..c", "a/.b/..c"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(path_text(p(c.in)), p(c.out)) << c.in;
    // Going through JSON must give the same normal form, whatever spelling went in.
    EXPECT_EQ(json_to_path(path_to_json(p(c.in))), p(c.out)) << c.in;
  }
#ifdef _WIN32
  // These rows bypass p() because they mix both separators on purpose. "C:" and "C:a" have no
  // separator after the drive and must not gain one.
  const Case windows[] = {
      {"C:/a//b/", "C:\\a\\b"},
      {"C:\\", "C:\\"},
      {"C:", "C:"},
      {"C:a\\.\\b", "C:a\\b"},
      {"\\\\server\\share\\x\\", "\\\\server\\share\\x"},
  };
  for (const Case& c : windows) EXPECT_EQ(path_text(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
#endif
}

TEST(PathText, JoinAndParts) {
  EXPECT_EQ(path_join(p("root/"), QStringLiteral("AGENTS.md")), p("root/AGENTS.md"));
  EXPECT_EQ(path_join(p("./root"), p("a/./b")), p("root/a/b"));
  EXPECT_EQ(path_join(p("root"), p("/etc/passwd")), p("root/etc/passwd"));  // never escapes base
  EXPECT_EQ(path_join(QString(), QStringLiteral("x")), QStringLiteral("x"));
  EXPECT_EQ(path_join(p("root"), QStringList{"proj", "internal", "x.md"}), p("root/proj/internal/x.md"));

  // The root counts as a part of its own, which keeps "/r/a" distinct from "r/a".
  EXPECT_EQ(path_parts(p("/r/a//b/")), (QStringList{p("/"), "r", "a", "b"}));
  EXPECT_EQ(path_parts(p("r/a")), (QStringList{"r", "a"}));
  EXPECT_EQ(path_name(p("r/a/x.md/")), QStringLiteral("x.md"));
  EXPECT_EQ(path_name(p("/")), QString());
  EXPECT_EQ(path_parent(p("r/a/x.md")), p("r/a"));
  EXPECT_EQ(path_parent(QStringLiteral("x.md")), QStringLiteral("."));
  EXPECT_EQ(path_parent(p("/x")), p("/"));

  struct Name {
    const char* name;
    const char* suffix;
    const char* stem;
  };
  // The suffix starts at the last dot, so "a.b.txt" splits into "a.b" and ".txt". A final dot with
  // nothing after it stays in the stem.
  const Name names[] = {
      {"AGENTS.md", ".md", "AGENTS"}, {"FUERALLE.MD", ".MD", "FUERALLE"},
      {"a.b.txt", ".txt", "a.b"},      {".md", "", ".md"},  // a leading dot starts no extension
      {"notiz.", "", "notiz."},        {"README", "", "README"},
      {"..md", ".md", "."},
  };
  for (const Name& n : names) {
    EXPECT_EQ(path_suffix(p("dir/") + QString::fromUtf8(n.name)), QString::fromUtf8(n.suffix)) << n.name;
    EXPECT_EQ(path_stem(QString::fromUtf8(n.name)), QString::fromUtf8(n.stem)) << n.name;
  }
}

TEST(PathText, Containment) {
  EXPECT_EQ(path_relative_parts(p("root/a/b.md"), p("root/")), (QStringList{"a", "b.md"}));
  // The base itself gives an empty list, which is a value; a path outside the base gives no value
  // at all.
  EXPECT_EQ(path_relative_parts(p("root"), p("root")), QStringList{});
  EXPECT_FALSE(path_relative_parts(p("rootx/a"), p("root")).has_value());
  EXPECT_FALSE(path_relative_parts(p("/root/a"), p("root")).has_value());

  struct Case {
    const char* path;
    const char* base;
    bool below;
  };
  // Dots are resolved before comparing: "root/a/../../root/b" becomes "root/b" and lies below,
  // while "root/a/../../../x" becomes "../x" and does not. "rootx/a" shows that whole parts count,
  // not a shared text prefix.
  const Case cases[] = {
      {"root/versionierung/x", "root", true},
      {"root", "root", false},
      {"root/.", "root", false},
      {"root/../etc/passwd", "root", false},
      {"root/a/../../root/b", "root", true},
      {"root/a/../../../x", "root", false},
      {"rootx/a", "root", false},
      {"/root/a", "root", false},
      {"/etc/x", "/", true},
      {"/../etc/x", "/etc", true},  // ".." above the root stays at the root
      {"../x", ".", false},
      {"x", ".", true},
  };
  for (const Case& c : cases) EXPECT_EQ(path_is_strictly_below(p(c.path), p(c.base)), c.below) << c.path << " in " << c.base;

  // Two ".." cancel b and a; the third has nothing left to cancel and stays in front.
  EXPECT_EQ(path_lexically_normal(p("a/b/../../..//c/.")), p("../c"));
}

TEST(PathText, ExpandTilde) {
  const QString home = p("/home/u");
  // Only a "~" that is the whole path or stands directly before a separator is replaced. Home is
  // passed in, so the result does not depend on the account running the test.
  EXPECT_EQ(expand_tilde(QStringLiteral("~"), home), home);
  EXPECT_EQ(expand_tilde(p("~/codex"), home), p("/home/u/codex"));
  EXPECT_EQ(expand_tilde(QStringLiteral("~other"), home), QStringLiteral("~other"));
  EXPECT_EQ(expand_tilde(p("a/~"), home), p("a/~"));
}
