// The two compare tabs inside the real main window: the window-wide keys F3, Shift+F3 and
// Ctrl+E reach them, and the review status survives a language switch.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "common/path_text.h"
#include "compare/side_by_side_view.h"
#include "widgets/flow_frame.h"
#include "qstring_print.h"
#include "shell/gui_fixture.h"

namespace tesmara {
namespace {

QWidget* page(InstructionGui& gui, int position) { return gui.visible_tabs()[static_cast<size_t>(position)].first; }

// The review box is the second drop-down of the side-by-side tab (the filter is the first).
QComboBox* review_box(InstructionGui& gui) {
  const auto boxes = page(gui, 8)->findChildren<QComboBox*>();
  return boxes.size() == 2 ? boxes[1] : nullptr;
}

TEST(CompareViewsInWindow, KeysReachTheTabsAndReviewSurvivesTheSwitch) {
  testing::GuiFixture f;
  f.put_corpus();
  InstructionGui& gui = f.start_with_program_views();
  gui.window()->show();
  gui.window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(gui.window()));
  ASSERT_NE(gui.current(), nullptr);
  const QString title = gui.current()->title;

  // The perfect version tab, once shown, has the first file's perfect version.
  auto* perfect_text = page(gui, 4)->findChild<QPlainTextEdit*>();
  ASSERT_NE(perfect_text, nullptr);
  gui.select_visible_tab(page(gui, 4));
  EXPECT_TRUE(perfect_text->toPlainText().startsWith("PERFEKTE CODEX-FASSUNG FUER " + title));

  // Unsaved edits stay out of the perfect version until they are saved, also with the save
  // done while the perfect version tab is hidden.
  gui.select_visible_tab(page(gui, 0));
  f.type(QStringLiteral("- Neue Regel aus dem Editor.\n"));
  gui.select_visible_tab(page(gui, 4));
  EXPECT_FALSE(perfect_text->toPlainText().contains(QStringLiteral("Neue Regel aus dem Editor.")));
  gui.select_visible_tab(page(gui, 0));
  gui.save_current();
  gui.select_visible_tab(page(gui, 4));
  EXPECT_TRUE(perfect_text->toPlainText().contains(QStringLiteral("- Neue Regel aus dem Editor.")));
  // The side-by-side rows follow the save too.
  gui.select_visible_tab(page(gui, 8));
  auto* search = page(gui, 8)->findChild<QLineEdit*>();
  search->setText(QStringLiteral("NEUE REGEL aus dem editor"));
  bool one_hit = false;
  for (QLabel* l : page(gui, 8)->findChildren<QLabel*>())
    if (l->text().startsWith(QStringLiteral("1/")) && l->text().endsWith(QStringLiteral(" Treffer"))) one_hit = true;
  EXPECT_TRUE(one_hit);
  search->clear();
  gui.select_visible_tab(page(gui, 0));

  // F3 and Shift+F3 act from the editor, without leaving its tab.
  gui.editor()->setFocus();
  QTest::keyClick(gui.editor(), Qt::Key_F3);
  EXPECT_EQ(gui.view_state().contrast_jump_index, 0);
  QTest::keyClick(gui.editor(), Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_GT(gui.view_state().contrast_jump_index, 0);
  EXPECT_EQ(gui.notebook()->currentWidget(), page(gui, 0));

  // Ctrl+E exports the Markdown file; cancelled here.
  QTest::keyClick(gui.editor(), Qt::Key_E, Qt::ControlModifier);
  const auto saves = f.dialogs.of_kind(QStringLiteral("save_as"));
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].title, "Perfekte Fassung exportieren");
  EXPECT_EQ(saves[0].text, "agents-md.perfect.md");

  // The toolbar's audit buttons export through the side-by-side view.
  const QString report = path_join(f.base, QStringLiteral("bericht.csv"));
  f.dialogs.save_answers.push_back(report);
  QPushButton* csv = nullptr;
  for (QPushButton* b : gui.toolbar()->findChildren<QPushButton*>())
    if (b->text() == QStringLiteral("CSV")) csv = b;
  ASSERT_NE(csv, nullptr);
  csv->click();
  EXPECT_EQ(f.dialogs.calls.back().title, QStringLiteral("Prüfbericht exportieren"));
  EXPECT_EQ(f.dialogs.calls.back().text, "tesmara-pruefbericht.csv");
  EXPECT_TRUE(f.bytes(report).startsWith("source;project;title;path;review;ampel;"));
  EXPECT_EQ(gui.status(), QStringLiteral("Prüfbericht exportiert: ") + report);

  // Picking "geprüft" stores "reviewed"; the English window shows "reviewed".
  QComboBox* box = review_box(gui);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->currentText(), QStringLiteral("ungeprüft"));
  emit box->activated(1);
  EXPECT_EQ(gui.status(), QStringLiteral("Review-Status gespeichert: geprüft"));
  EXPECT_EQ(f.bytes(gui.root_state().review_status_file),
            QByteArray("{\n  \"") + gui.current()->path.toUtf8().replace('\\', "\\\\") + "\": \"reviewed\"\n}");

  page(gui, 8)->findChild<QLineEdit*>()->setText(QStringLiteral("zzz"));
  f.switch_language(QStringLiteral("en"));
  ASSERT_NE(review_box(gui), nullptr);
  EXPECT_EQ(review_box(gui)->currentText(), QStringLiteral("reviewed"));
  // Search and filter start afresh in the new build.
  EXPECT_EQ(page(gui, 8)->findChild<QLineEdit*>()->text(), "");
  EXPECT_EQ(gui.view_state().contrast_search, "");
}

}  // namespace
}  // namespace tesmara
