// The contradictions and proposals views inside the real window, on a copy of the demo
// instruction folder: first rendering, language switch, carrying out, accepting and undoing.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QPushButton>
#include <QTest>

#include "corrections/contradiction_rules.h"
#include "corrections/contradictions_view.h"
#include "proposals/proposals_view.h"
#include "shell/gui_fixture.h"

namespace tesmara::testing {
namespace {

QString s(const char* utf8) { return QString::fromUtf8(utf8); }

// Copies files only, so an empty folder in the source does not appear in the target. The path
// relative to the source root is kept: a file at sub/a.md ends up at sub/a.md below the target.
// The parent folder is made first because QFile::copy does not create it, and an existing target
// file is left as it is.
void copy_tree(const QString& from, const QString& to) {
  QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
    QDir().mkpath(QFileInfo(target).path());
    QFile::copy(file, target);
  }
}

class CorrectionViewsWindowTest : public ::testing::Test {
 protected:
  // Every test works on its own copy, so corrections and undos change files below f.root and not
  // the examples in the source tree. The copy has to be complete before start(), because the
  // window reads the folder.
  void SetUp() override { copy_tree(QStringLiteral(TESMARA_SOURCE_DIR "/examples/instructions"), f.root); }

  // Points the state at the copied folder first and builds the window afterwards. Each factory
  // hands its view over through a unique_ptr and keeps only a raw pointer, so `contradictions` and
  // `proposals` are null before start() and may be used only while the window holds the views. A
  // factory that runs again redirects its pointer to the newer view.
  InstructionGui& start(const QString& lang = QStringLiteral("de")) {
    f.state.root = f.root;
    f.state.root_selected = true;
    f.state.root_from_cli = true;
    f.state.update_root_dependent_paths();
    TabViewFactories views;
    views.contradictions = [this](GuiHost& host) {
      auto v = std::make_unique<ContradictionsView>(host);
      contradictions = v.get();
      return v;
    };
    views.proposals = [this](GuiHost& host) {
      auto v = std::make_unique<ProposalsView>(host);
      proposals = v.get();
      return v;
    };
    f.gui = std::make_unique<InstructionGui>(f.state, f.env, f.clock, &f.dialogs, lang, views);
    f.gui->window()->show();
    // Lets the pending show and layout events run, so that the widgets have their geometry before
    // a test clicks on them.
    QCoreApplication::processEvents();
    return *f.gui;
  }
  QStringList titles() const {
    QStringList out;
    for (const Issue& i : contradictions->issue_index()) out << i.title;
    return out;
  }

  GuiFixture f;
  ContradictionsView* contradictions = nullptr;
  ProposalsView* proposals = nullptr;
};

TEST_F(CorrectionViewsWindowTest, DemoFolderFillsBothTabsAndSurvivesALanguageSwitch) {
  InstructionGui& gui = start();
  // The rules are run a second time on the same records, so the view is compared with their result
  // instead of a fixed list that would age with the demo folder.
  const std::vector<Issue> expected = build_contradiction_issues(gui.records(), f.root);
  ASSERT_GE(expected.size(), 7u);  // the demo triggers every rule
  ASSERT_EQ(contradictions->issue_index().size(), expected.size());
  // Each issue takes three cell labels, so seven issues would give 21.
  EXPECT_EQ(contradictions->issue_cell_labels().size(), expected.size() * 3);
  for (const char* t : {"Zentral: Codex-Artefakte auf E: vs. App-Runtime in %LOCALAPPDATA%",
                        "Zentral: Echte Umlaute auf Webseiten vs. ASCII-Umschreibungen in Zentraldateien",
                        "Zentral: Projektregel im Root", "Zentral: Exportpflichten GUI vs. HTML"})
    EXPECT_TRUE(titles().contains(s(t))) << t;
  // Nothing has been clicked yet: the first rendering itself selects the first issue.
  EXPECT_EQ(contradictions->selected_issue_id(), expected[0].id);
  EXPECT_EQ(proposals->proposal_row_frames().size(), 6u);
  EXPECT_EQ(proposals->proposal_status_var(), s("Ausgewählt: Arbeitsweise für E:\\codex-Projekte"));

  // The tab buttons stand at the third, fourth, sixth and seventh place.
  const auto& tabs = gui.visible_tabs();
  // Stops the test here if the number of tabs differs, because the indexes up to 6 below would
  // otherwise read past the end.
  ASSERT_EQ(tabs.size(), 9u);
  EXPECT_EQ(tabs[2].second->text(), s("Widersprüche"));
  EXPECT_EQ(tabs[2].first, contradictions->page());
  EXPECT_EQ(tabs[3].second->text(), s("Rückfragen"));
  EXPECT_EQ(tabs[5].second->text(), s("Erinnerungs-Vorschläge"));
  EXPECT_EQ(tabs[6].second->text(), s("Vorschlags-Anweisung"));

  // The last issue is chosen because the first one is selected by default. A switch that fell back
  // to the default would therefore show up in the checks below.
  const QString last = expected.back().id;
  contradictions->select_issue_row(last);
  QTest::mouseClick(proposals->header_labels()[2], Qt::LeftButton);
  QTest::mouseClick(proposals->proposal_cell_labels()[4].first, Qt::LeftButton);
  f.switch_language(QStringLiteral("en"));

  EXPECT_EQ(gui.visible_tabs()[2].second->text(), s("Contradictions"));
  EXPECT_EQ(gui.visible_tabs()[5].second->text(), s("Memory proposals"));
  EXPECT_EQ(contradictions->selected_issue_id(), last);
  EXPECT_TRUE(contradictions->details()->toPlainText().startsWith(expected.back().title));
  // The sort key chosen by the header click outlives the switch. The proposal selection is
  // expected at entry 0 whatever was clicked, and the status line names that entry in the new
  // language.
  EXPECT_EQ(gui.view_state().proposal_sort_key, QStringLiteral("target"));
  EXPECT_EQ(gui.view_state().selected_proposal, 0);
  EXPECT_EQ(proposals->proposal_status_var(), s("Selected: Working style for E:\\codex projects"));
  EXPECT_EQ(contradictions->buttons()[0]->text(), s("Set retention"));
}

TEST_F(CorrectionViewsWindowTest, CarryingOutWithUnsavedEditsAsksThenReloads) {
  InstructionGui& gui = start();
  const QString agents = path_join(f.root, QStringLiteral("AGENTS.md"));
  const QByteArray before = f.bytes(agents);
  // Typing without saving makes the editor dirty, which brings up the additional question before
  // the correction.
  f.type(QStringLiteral("\nungespeichert"));
  ASSERT_TRUE(gui.dirty());
  // One answer for each expected question, in order: first the unsaved text, then the
  // recommendation itself.
  f.dialogs.yes_no_answers = {true, true};
  contradictions->buttons()[2]->click();  // C1 is selected
  // Objects released with deleteLater() are removed only when their DeferredDelete event is
  // delivered. No event loop runs between these steps, so it is sent by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  const auto asked = f.dialogs.of_kind(QStringLiteral("yes_no"));
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].title, QStringLiteral("Ungespeichert"));
  EXPECT_EQ(asked[1].title, QStringLiteral("Empfehlung ausfuehren?"));
  EXPECT_FALSE(gui.dirty());
  // The correction reached the file while the typed text is gone from the editor: agreeing to the
  // first question gives up the unsaved edit.
  EXPECT_TRUE(f.bytes(agents).contains("## Abgrenzung zu App-Laufzeitdaten"));
  EXPECT_FALSE(gui.editor()->toPlainText().contains(QStringLiteral("ungespeichert")));
  // The identifier begins with the time of the correction, 2026-06-05 14:03:09 written as
  // 20260605-140309. The rest is left open.
  EXPECT_TRUE(gui.status().startsWith(QStringLiteral("Korrektur gespeichert: 20260605-140309-")));
  ASSERT_EQ(contradictions->history_table()->topLevelItemCount(), 1);

  // A single answer is enough now, since the reload left no unsaved text to ask about.
  f.dialogs.yes_no_answers = {true};
  contradictions->buttons()[3]->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Compared byte for byte, so a changed line ending or encoding would fail as well. The history
  // entry is not removed by the undo, only marked.
  EXPECT_EQ(f.bytes(agents), before);
  EXPECT_EQ(contradictions->history_table()->topLevelItem(0)->text(1), QStringLiteral("undone"));
}

// Follows one proposal from the accept button through the file, the status line and the history,
// then takes it back with the undo button of the contradictions view. Both views thus work on the
// same correction history.
TEST_F(CorrectionViewsWindowTest, AcceptedProposalIsListedAndUndone) {
  InstructionGui& gui = start(QStringLiteral("en"));
  const QString agents = path_join(f.root, QStringLiteral("AGENTS.md"));
  const QByteArray before = f.bytes(agents);
  f.dialogs.yes_no_answers = {true};
  QTest::mouseClick(proposals->accept_button(), Qt::LeftButton);  // entry 0, AGENTS.md
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(f.bytes(agents).contains("## Memory proposal: Working style for E:\\codex projects"));
  EXPECT_TRUE(gui.status().startsWith(QStringLiteral("Memory proposal applied. Backup retention: 7 days. ID: ")));
  ASSERT_EQ(contradictions->history_table()->topLevelItemCount(), 1);
  // The history title is German although the window runs in English, whereas the heading written
  // to the file follows the window language.
  EXPECT_EQ(contradictions->history_table()->topLevelItem(0)->text(2),
            s("Erinnerungsvorschlag: Arbeitsweise für E:\\codex-Projekte"));
  // Accepting does not take the proposal off the list; all six rows remain.
  EXPECT_EQ(proposals->proposal_row_frames().size(), 6u);
  // The loaded record must carry the new section too, which shows that the folder was read again
  // after the write.
  EXPECT_TRUE(gui.current()->text.contains(QStringLiteral("Memory proposal: Working style")));

  f.dialogs.yes_no_answers = {true};
  contradictions->buttons()[3]->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(f.bytes(agents), before);
}

}  // namespace
}  // namespace tesmara::testing
