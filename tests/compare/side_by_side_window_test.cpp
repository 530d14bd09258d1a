// The side-by-side tab inside the real main window: nothing of its controls or cells is cut
// off at the smallest and the default window size in both languages, and F3 / Shift+F3 land
// exactly on a row and mark it, also when the jump is made while the tab is hidden.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextLayout>

#include "compare/contrast_table.h"
#include "corpus/editor_view.h"
#include "qstring_print.h"
#include "shell/gui_fixture.h"

namespace tesmara {
namespace {

QWidget* side_page(InstructionGui& gui) { return gui.visible_tabs().back().first; }
QPushButton* side_button(InstructionGui& gui) { return gui.visible_tabs().back().second; }

// A central file whose rows hold long paths without a break point, options, code and
// enough rules that the grid scrolls.
QByteArray long_file() {
  QByteArray text = "# Ablage der Ergebnisse\n\n";
  text += "- Schreibe die Tabellen nach E:\\codex\\projekte\\kunden\\export\\csv\\ausgabe\\tabellen\\"
          "monatsberichte\\zusammenfassung\\endgueltig\\bericht-2026-06-05.csv und pruefe sie.\n";
  text += "- Lies C:\\Users\\anwender\\AppData\\Roaming\\CodexTesmaraAnweisungen\\einstellungen\\"
          "sicherung\\konfiguration-mit-einem-sehr-langen-namen-ohne-leerzeichen.json nie direkt.\n";
  for (int i = 0; i < 60; ++i)
    text += "- Regel " + QByteArray::number(i) + ": Nutze --modus " + QByteArray::number(i % 5) +
            " fuer die Aufgabe mit einer etwas laengeren Beschreibung, damit die Zeile umbricht.\n";
  text += "\n```powershell\nGet-ChildItem -Path E:\\codex\\projekte\\kunden\\export\\csv\\ausgabe -Recurse\n```\n";
  return text;
}

struct SideWindow {
  testing::GuiFixture f;
  InstructionGui* gui = nullptr;
  ContrastTable* table = nullptr;

  explicit SideWindow(const QString& lang, QSize size) {
    f.put(QStringLiteral("AGENTS.md"), long_file());
    gui = &f.start_with_program_views(lang);
    gui->window()->resize(size);
    gui->window()->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(gui->window()));
    refresh();
  }
  void refresh() { table = side_page(*gui)->findChild<ContrastTable*>(); }
  void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  void open_tab() {
    QTest::mouseClick(side_button(*gui), Qt::LeftButton);
    settle();
  }
};

// Every control of the tab shows its whole text, and every cell in sight holds its whole text.
TEST(SideBySideWindow, NothingIsCutOff) {
  for (const QString& lang : {QStringLiteral("de"), QStringLiteral("en")}) {
    for (const QSize size : {QSize(920, 560), QSize(1180, 760)}) {
      SCOPED_TRACE((lang + QStringLiteral(" %1x%2").arg(size.width()).arg(size.height())).toStdString());
      SideWindow w(lang, size);
      w.open_tab();
      ASSERT_NE(w.table, nullptr);
      QWidget* page = side_page(*w.gui);

      // The search makes the count text long; the controls wrap again around it.
      QTest::keyClicks(page->findChild<QLineEdit*>(), QStringLiteral("regel"));
      w.settle();
      auto* controls = page->findChild<QWidget*>(QStringLiteral("contrast_controls"));
      ASSERT_NE(controls, nullptr);
      int checked = 0;
      for (QWidget* c : controls->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!c->isVisibleTo(controls)) continue;
        const QString name = c->metaObject()->className() + QStringLiteral(" ") +
                             (qobject_cast<QLabel*>(c)         ? qobject_cast<QLabel*>(c)->text()
                              : qobject_cast<QPushButton*>(c)  ? qobject_cast<QPushButton*>(c)->text()
                              : qobject_cast<QComboBox*>(c)    ? qobject_cast<QComboBox*>(c)->currentText()
                                                               : QString());
        EXPECT_GE(c->width(), c->sizeHint().width()) << name.toStdString();
        EXPECT_GE(c->height(), c->sizeHint().height()) << name.toStdString();
        EXPECT_TRUE(controls->contentsRect().contains(c->geometry()))
            << name.toStdString() << " at " << c->x() << "," << c->y() << " " << c->width() << "x" << c->height()
            << " in " << controls->width() << "x" << controls->height();
        ++checked;
      }
      EXPECT_GE(checked, 10);
      EXPECT_GE(page->findChild<QLineEdit*>()->width(), 150);

      // The cells in sight: each line of the text layout fits the cell's text rectangle.
      page->findChild<QLineEdit*>()->clear();
      w.settle();
      const int text_width = w.table->cell_delegate()->text_width();
      const QRect view = w.table->viewport()->rect();
      int cells = 0;
      for (int row = 0; row < w.table->model()->rowCount(); ++row) {
        for (int column = 0; column < 2; ++column) {
          const QRect cell = w.table->cell_rect(row, column);
          if (!view.intersects(cell)) continue;
          const QString text = w.table->contrast_model()->display_text(row, column);
          const QRect area = ContrastCellDelegate::text_rect(cell);
          ASSERT_GE(area.width(), text_width);
          QTextLayout layout(text, w.table->font());
          ContrastCellDelegate::lay_out(layout, text_width);
          for (int l = 0; l < layout.lineCount(); ++l)
            EXPECT_LE(layout.lineAt(l).naturalTextWidth(), area.width() + 0.5)
                << row << "/" << column << ": " << text.mid(layout.lineAt(l).textStart(), 40).toStdString();
          EXPECT_LE(layout.boundingRect().height(), area.height() + 0.5) << row << "/" << column;
          ++cells;
        }
      }
      EXPECT_GE(cells, 6);
      // The rows with the long paths are there and have broken them inside the word.
      bool path_row = false;
      for (int row = 0; row < w.table->model()->rowCount(); ++row)
        if (w.table->contrast_model()->cell_text(row, 0).contains(QStringLiteral("tabellen\\monatsberichte")))
          path_row = true;
      EXPECT_TRUE(path_row);
    }
  }
}

// F3 pressed in the editor while the tab is hidden lands exactly on the row once the tab is
// shown; every jump marks its row until the next jump or render.
TEST(SideBySideWindow, JumpsLandOnTheRowAndMarkIt) {
  SideWindow w(QStringLiteral("de"), QSize(1180, 760));
  w.gui->editor()->setFocus();
  for (int i = 0; i < 6; ++i) QTest::keyClick(w.gui->editor(), Qt::Key_F3);
  EXPECT_EQ(w.gui->view_state().contrast_jump_index, 5);
  EXPECT_EQ(w.gui->notebook()->currentWidget(), w.gui->visible_tabs().front().first);
  ASSERT_NE(w.table, nullptr);
  EXPECT_EQ(w.table->marked_row(), 5);

  w.open_tab();
  QScrollBar* bar = w.table->verticalScrollBar();
  ASSERT_GT(bar->maximum(), w.table->row_top(5));
  EXPECT_GT(w.table->row_top(5), 0);
  EXPECT_EQ(bar->value(), w.table->row_top(5));
  EXPECT_EQ(w.table->marked_row(), 5);
  // The row stands at the top of the view.
  EXPECT_EQ(w.table->cell_rect(5, 0).top(), 0);

  QTest::keyClick(w.table, Qt::Key_F3);
  EXPECT_EQ(w.table->marked_row(), 6);
  EXPECT_EQ(bar->value(), w.table->row_top(6));
  QTest::keyClick(w.table, Qt::Key_F3, Qt::ShiftModifier);
  QTest::keyClick(w.table, Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(w.table->marked_row(), 4);
  EXPECT_EQ(bar->value(), w.table->row_top(4));

  // A resize keeps the jumped-to row at the top.
  w.gui->window()->resize(1000, 700);
  w.settle();
  EXPECT_EQ(bar->value(), std::min(w.table->row_top(4), bar->maximum()));

  // A render starts from the top without a mark.
  QTest::keyClicks(side_page(*w.gui)->findChild<QLineEdit*>(), QStringLiteral("r"));
  EXPECT_EQ(w.table->marked_row(), -1);
  EXPECT_EQ(bar->value(), 0);

  // Closing the window and switching the language take the grid down cleanly.
  w.f.switch_language(QStringLiteral("en"));
  w.refresh();
  ASSERT_NE(w.table, nullptr);
  EXPECT_EQ(w.table->marked_row(), -1);
  w.gui->window()->close();
}

// A click on a left cell of a big file whose text still waits to go into the hidden editor
// lands on the right line of the whole text.
TEST(SideBySideWindow, ClickJumpsIntoABigFileNotYetInTheEditor) {
  testing::GuiFixture f;
  QByteArray text = "# Grosse Datei\n\n";
  for (int i = 0; text.size() < 1'100'000; ++i)
    text += "- Regel " + QByteArray::number(i) + ": " + QByteArray(500, 'x') + " ende.\n";
  f.put(QStringLiteral("AGENTS.md"), text);
  InstructionGui& gui = f.start_with_program_views();
  gui.window()->resize(1180, 760);
  gui.window()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(gui.window()));
  QTest::mouseClick(side_button(gui), Qt::LeftButton);
  ASSERT_TRUE(side_page(gui)->isVisible());
  gui.reload_current();  // the editor is hidden now, so its text waits
  QCoreApplication::processEvents();
  ASSERT_TRUE(editor_fill_pending(gui.editor()));

  auto* table = side_page(gui)->findChild<ContrastTable*>();
  ASSERT_NE(table, nullptr);
  int row = -1;
  for (int r = 0; r < table->model()->rowCount() && row < 0; ++r)
    if (table->contrast_model()->rows()[static_cast<size_t>(r)].left_line == QStringLiteral("5")) row = r;
  ASSERT_GE(row, 0);
  table->jump_to_row(row);
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->cell_rect(row, 0).center());
  EXPECT_EQ(gui.notebook()->currentWidget(), gui.edit_page());
  EXPECT_FALSE(editor_fill_pending(gui.editor()));
  EXPECT_EQ(gui.editor()->textCursor().blockNumber(), 4);
  ASSERT_EQ(gui.editor()->extraSelections().size(), 1);
  EXPECT_TRUE(gui.editor()->extraSelections()[0].cursor.selectedText().startsWith(QStringLiteral("- Regel 2: xxx")));
  EXPECT_EQ(gui.status(), QStringLiteral("Zu Originalzeile 5 gesprungen."));
  QCoreApplication::processEvents();
  EXPECT_EQ(gui.editor()->textCursor().blockNumber(), 4);  // the fill does not come again
}

}  // namespace
}  // namespace tesmara
