// The editor never loses or alters what the user typed or what another program wrote: unsaved
// text across a language switch and before an undo.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "common/path_text.h"
#include "corpus/editor_view.h"
#include "corpus/file_tree_view.h"
#include "gui_fixture.h"

using namespace tesmara;
using namespace tesmara::testing;

namespace {

// A central contradiction that carrying out fixes by appending a section to AGENTS.md.
const char* const AGENTS = "# Regeln\n\nDaten nie unter %LOCALAPPDATA% ablegen.\n";
const char* const APP = "# App\n\nRuntime unter %LOCALAPPDATA%\\<AppName>.\n";

}  // namespace

TEST(EditorUnsaved, LanguageSwitchKeepsTheUnsavedText) {
  GuiFixture f;
  f.put_corpus();
  InstructionGui& gui = f.start("de");
  const QString beta = path_join(f.root, QStringLiteral("beta/AGENTS.md"));
  click_item(gui, item_for(gui, beta));
  const QString stored = gui.current()->text;
  f.type(QStringLiteral("- bleibt erhalten"));
  const QString edited = gui.editor()->toPlainText();
  const int cursor = gui.editor()->textCursor().position();

  f.switch_language(QStringLiteral("en"));
  EXPECT_EQ(gui.current()->path, beta);
  EXPECT_EQ(gui.editor()->toPlainText(), edited);
  EXPECT_EQ(gui.editor()->textCursor().position(), cursor);
  EXPECT_TRUE(gui.dirty());
  EXPECT_TRUE(gui.editor()->document()->isModified());
  EXPECT_EQ(gui.current()->text, stored);  // nothing was saved
  EXPECT_EQ(f.bytes(beta), stored.toUtf8());
  EXPECT_EQ(gui.status(), QStringLiteral("Language switched."));

  // Still unsaved: selecting another file asks, and saving writes the kept text.
  f.dialogs.yes_no_answers.push_back(false);
  click_item(gui, item_for(gui, path_join(f.root, QStringLiteral("AGENTS.md"))));
  EXPECT_EQ(f.dialogs.of_kind("yes_no").size(), 1u);
  EXPECT_EQ(gui.current()->path, beta);
  gui.save_current();
  EXPECT_EQ(f.bytes(beta), (edited + QStringLiteral("\n")).toUtf8());
  EXPECT_FALSE(gui.dirty());

  // A clean editor after a switch shows the stored text and stays clean.
  f.switch_language(QStringLiteral("de"));
  EXPECT_FALSE(gui.dirty());
  EXPECT_EQ(gui.editor()->toPlainText(), gui.current()->text);
}

TEST(EditorUnsaved, UndoOfTheLastCorrectionAsksBeforeDroppingEdits) {
  GuiFixture f;
  f.put(QStringLiteral("AGENTS.md"), AGENTS);
  f.put(QStringLiteral("APP-BAUEN.md"), APP);
  InstructionGui& gui = f.start_with_program_views("en");
  const QString agents = path_join(f.root, QStringLiteral("AGENTS.md"));
  f.dialogs.yes_no_answers = {true};
  button_named(gui, QStringLiteral("Run recommendation"))->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  const QByteArray carried_out = f.bytes(agents);
  ASSERT_NE(carried_out, QByteArray(AGENTS));
  ASSERT_EQ(gui.current()->path, agents);

  f.type(QStringLiteral("- ungespeichert"));
  const QString edited = gui.editor()->toPlainText();
  f.dialogs.calls.clear();
  f.dialogs.yes_no_answers = {false};
  button_named(gui, QStringLiteral("Undo last correction"))->click();
  ASSERT_EQ(f.dialogs.calls.size(), 1u);
  EXPECT_EQ(f.dialogs.calls[0].title, QStringLiteral("Unsaved"));
  EXPECT_EQ(f.dialogs.calls[0].text, QStringLiteral("Discard unsaved editor changes and undo the last correction?"));
  EXPECT_EQ(f.bytes(agents), carried_out);
  EXPECT_EQ(gui.editor()->toPlainText(), edited);
  EXPECT_TRUE(gui.dirty());

  f.dialogs.yes_no_answers = {true, true};
  button_named(gui, QStringLiteral("Undo last correction"))->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(f.dialogs.of_kind("yes_no").back().title, QStringLiteral("Korrektur rueckgaengig?"));
  EXPECT_EQ(f.bytes(agents), QByteArray(AGENTS));
  EXPECT_FALSE(gui.dirty());
}

TEST(EditorCharacters, SavingKeepsEveryCharacterNobodyEdited) {
  // Characters the editor keeps: an edit at the end and a save leave them byte for byte.
  GuiFixture f;
  f.put_corpus();
  const QByteArray kept = "- a\xc2\xa0" "b\xe2\x80\xa8" "c\x0b" "d\x0c" "e\xc2\x85" "f\xef\xbf\xbc" "g\xef\xbb\xbf" "h\t\x01i\n";
  const QString plain = f.put(QStringLiteral("beta/AGENTS.md"), kept);
  InstructionGui& gui = f.start("en");
  click_item(gui, item_for(gui, plain));
  EXPECT_FALSE(gui.editor()->isReadOnly());
  f.type(QStringLiteral("- neu"));
  gui.save_current();
  EXPECT_EQ(f.bytes(plain), kept + "- neu\n");

  // Characters the editor would turn into line breaks: the file opens read-only, the status
  // names the first one with its line, and saving writes nothing.
  struct Case {
    const char* utf8;
    const char* name;
  };
  for (const Case& c : std::vector<Case>{{"\xe2\x80\xa9", "U+2029"}, {"\xef\xb7\x90", "U+FDD0"},
                                          {"\xef\xb7\x91", "U+FDD1"}}) {
    SCOPED_TRACE(c.name);
    const QByteArray bytes = QByteArray("- erste Zeile\n- zweite ") + c.utf8 + " Zeile\n- dritte \xe2\x80\xa9\n";
    const QString path = f.put(QStringLiteral("alpha/arbeitsregeln.md"), bytes);
    gui.refresh_all_data();
    click_item(gui, item_for(gui, path));
    ASSERT_EQ(gui.current()->path, path);
    EXPECT_TRUE(gui.editor()->isReadOnly());
    EXPECT_EQ(gui.status(), QStringLiteral("arbeitsregeln.md loaded read-only: the character %1 in line 2 would not "
                                           "survive saving.")
                                .arg(QString::fromLatin1(c.name)));
    const size_t errors = f.dialogs.of_kind("error").size();
    gui.save_current();
    ASSERT_EQ(f.dialogs.of_kind("error").size(), errors + 1);
    EXPECT_EQ(f.dialogs.calls.back().title, QStringLiteral("Save failed"));
    EXPECT_EQ(f.dialogs.calls.back().text,
              QStringLiteral("arbeitsregeln.md is open read-only: the character %1 in line 2 would not survive saving.")
                  .arg(QString::fromLatin1(c.name)));
    EXPECT_EQ(f.bytes(path), bytes);
    EXPECT_FALSE(QFileInfo::exists(path_join(f.root, QStringLiteral("alpha/versionierung"))));
  }
  // The next plain file is editable again.
  click_item(gui, item_for(gui, plain));
  EXPECT_FALSE(gui.editor()->isReadOnly());
}

namespace {

// Another program writes the file: a shell that replaces its content in place, or writes a
// new file and renames it over the old one, as editors and agents do.
void write_from_other_process(const QString& path, const QByteArray& content, bool by_rename) {
  const QString script = by_rename ? QStringLiteral("printf '%s' \"$1\" > \"$2.neu\" && mv \"$2.neu\" \"$2\"")
                                   : QStringLiteral("printf '%s' \"$1\" > \"$2\"");
  ASSERT_EQ(QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), script, QStringLiteral("sh"),
                                                    QString::fromUtf8(content), path}),
            0);
}

// Lets events run until the condition holds (at most two seconds).
template <class Condition>
bool wait_for(Condition condition) {
  for (int i = 0; i < 100 && !condition(); ++i) QTest::qWait(20);
  return condition();
}

}  // namespace

TEST(EditorCharacters, BigFilesKeepTheirReadOnlyStateOnceTheirTextIsIn) {
  // Texts of more than a million characters go into the editor after its first paint. A big central file
  // with a character that would not survive saving stays read-only after that fill, and a big
  // plain file is editable once its text is in.
  GuiFixture f;
  f.put_corpus();
  const QByteArray filler = QByteArray("- Regel mit etwas Text\n").repeated(50'000);
  const QString unkept = f.put(QStringLiteral("AGENTS.md"), filler + "- b\xe2\x80\xa9" "c\n");
  const QString plain = f.put(QStringLiteral("FUERALLE.MD"), filler);
  InstructionGui& gui = f.start("en");
  gui.window()->show();
  for (const auto& [path, read_only] : std::vector<std::pair<QString, bool>>{{unkept, true}, {plain, false},
                                                                             {unkept, true}}) {
    SCOPED_TRACE(path.toStdString());
    click_item(gui, item_for(gui, path));
    ASSERT_EQ(gui.current()->path, path);
    EXPECT_TRUE(gui.editor()->isReadOnly());  // nothing can be typed before the text is in
    ASSERT_TRUE(wait_for([&] { return !editor_fill_pending(gui.editor()); }));
    EXPECT_EQ(gui.editor()->isReadOnly(), read_only);
  }
}


TEST(EditorOutsideChange, CleanEditorReloadsAndSaysSo) {
  for (const bool by_rename : {false, true}) {
    SCOPED_TRACE(by_rename ? "rename" : "in place");
    GuiFixture f;
    f.put_corpus();
    InstructionGui& gui = f.start("de");
    const QString beta = path_join(f.root, QStringLiteral("beta/AGENTS.md"));
    click_item(gui, item_for(gui, beta));
    write_from_other_process(beta, "- Vom Agenten geschrieben, eine neue Regel.\n", by_rename);
    ASSERT_TRUE(wait_for([&] { return gui.current()->text.startsWith(QStringLiteral("- Vom Agenten")); }));
    EXPECT_EQ(gui.editor()->toPlainText(), QStringLiteral("- Vom Agenten geschrieben, eine neue Regel.\n"));
    EXPECT_FALSE(gui.dirty());
    EXPECT_EQ(gui.status(), QStringLiteral("AGENTS.md wurde außerhalb des Editors geändert und neu geladen."));
    EXPECT_EQ(gui.current()->compare.size(), 1u);

    // A second outside write is seen as well (the watch follows a replaced file).
    write_from_other_process(beta, "- Zweite Fassung vom Agenten, wieder neu.\n", by_rename);
    ASSERT_TRUE(wait_for([&] { return gui.current()->text.startsWith(QStringLiteral("- Zweite")); }));

    // The program's own save is no outside change.
    f.type(QStringLiteral("- eigene Zeile"));
    gui.save_current();
    const QString saved = gui.status();
    EXPECT_TRUE(saved.startsWith(QStringLiteral("Gespeichert. Backup: ")));
    QTest::qWait(300);
    EXPECT_EQ(gui.status(), saved);
    EXPECT_TRUE(f.dialogs.calls.empty());
  }
}

TEST(EditorOutsideChange, UnsavedEditsStayAndSavingAsksFirst) {
  GuiFixture f;
  f.put_corpus();
  InstructionGui& gui = f.start("en");
  const QString beta = path_join(f.root, QStringLiteral("beta/AGENTS.md"));
  click_item(gui, item_for(gui, beta));
  f.type(QStringLiteral("- meine Zeile"));
  const QString edited = gui.editor()->toPlainText();
  const QByteArray outside = "- Vom Agenten geschrieben, waehrend der Editor offen ist.\n";
  write_from_other_process(beta, outside, false);
  ASSERT_TRUE(wait_for([&] { return gui.status().contains(QStringLiteral("changed outside")); }));
  EXPECT_EQ(gui.status(), QStringLiteral("AGENTS.md was changed outside the editor. The unsaved changes stay in the "
                                         "editor; saving asks before overwriting."));
  EXPECT_EQ(gui.editor()->toPlainText(), edited);
  EXPECT_TRUE(gui.dirty());

  // No (also the box's default): nothing is written.
  f.dialogs.yes_no_answers = {false};
  gui.save_current();
  ASSERT_EQ(f.dialogs.of_kind("yes_no").size(), 1u);
  EXPECT_EQ(f.dialogs.calls.back().title, QStringLiteral("File changed outside"));
  EXPECT_EQ(f.dialogs.calls.back().text,
            beta + QStringLiteral(" was changed outside the editor since it was loaded. Save anyway and overwrite "
                                  "those changes? A backup is made first."));
  EXPECT_EQ(f.bytes(beta), outside);
  EXPECT_FALSE(QFileInfo::exists(path_join(f.root, QStringLiteral("beta/versionierung"))));
  EXPECT_TRUE(gui.dirty());

  // Yes: the outside version goes into the backup, the editor's text into the file.
  f.dialogs.yes_no_answers = {true};
  gui.save_current();
  EXPECT_EQ(f.bytes(beta), (edited + QStringLiteral("\n")).toUtf8());
  EXPECT_EQ(f.bytes(path_join(f.root, QStringLiteral("beta/versionierung/AGENTS-20260605-140309.md.bak"))), outside);
  EXPECT_FALSE(gui.dirty());
}

#ifndef _WIN32
TEST(EditorLoad, FileNameThatIsNotUtf8IsNamedInTheStatus) {
  GuiFixture f;
  f.put_corpus();
  const std::string beta = QFile::encodeName(path_join(f.root, QStringLiteral("beta"))).toStdString();
  std::ofstream(beta + "/regel-\xff-anweisung.md") << "- eine Regel mit genug Zeichen\n";
  const QString named = path_join(f.root, QString::fromUtf8("beta/regel-\xef\xbf\xbd-anweisung.md"));
  InstructionGui& gui = f.start("en");
  EXPECT_EQ(gui.status(), QStringLiteral("AGENTS.md geladen. Not loaded because the file name is not valid UTF-8: ") +
                              named);
  gui.refresh_all_data();
  EXPECT_EQ(gui.status(), QStringLiteral("AGENTS.md geladen. Not loaded because the file name is not valid UTF-8: ") +
                              named);
  std::filesystem::remove(beta + "/regel-\xff-anweisung.md");  // no path text can remove it
}
#endif
