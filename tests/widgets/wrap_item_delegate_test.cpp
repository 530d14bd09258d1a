// Wrapping entries of list and tree views: a long entry is whole in its cell at any width, on
// as many lines as it needs; the rows follow a change of the view's width; a row that reads
// across the table is as tall as its text across the table; a row taller than the view is
// scrolled through.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTextLayout>
#include <QTreeWidget>

#include "common/qt_print.h"
#include "widgets/wrap_item_delegate.h"
#include "widgets/wrap_label.h"

using namespace tesmara;

namespace {

void settle() {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

// The size the text of an entry takes in its cell: the cell less the style's margins.
QSize text_size(QTreeWidget& view, QTreeWidgetItem* item, int column) {
  const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
  const QRect cell = view.visualItemRect(item);
  const int width = column == 0 && item->isFirstColumnSpanned() ? cell.width() : view.columnWidth(column);
  QTextLayout layout;
  const QSize size = lay_out_wrapped(layout, item->text(column), view.font(), width - 2 * margin);
  return size;
}

}  // namespace

TEST(WrapItemDelegate, LongEntriesAreWholeAtEveryWidthTheViewTakes) {
  QTreeWidget view;
  view.setColumnCount(2);
  view.setRootIsDecorated(false);
  view.setColumnWidth(0, 60);
  wrap_view_entries(&view);
  const QStringList texts{QStringLiteral("kurz"),
                          QStringLiteral("Eine lange Regel, die an Wortgrenzen umbricht und sonst abgeschnitten wäre"),
                          QStringLiteral("E:\\Codex\\Projekte\\Kassenbuch\\csv\\ausgabe\\tabellen\\monatswerte.csv"),
                          QStringLiteral("erste Zeile\nzweite Zeile")};
  for (const QString& t : texts) new QTreeWidgetItem(&view, QStringList{QStringLiteral("lokal"), t});
  auto* across = new QTreeWidgetItem(&view, QStringList{QStringLiteral("Eine Zeile quer über die ganze Tabelle")});
  across->setFirstColumnSpanned(true);
  view.resize(420, 400);
  view.show();
  settle();

  const int one_line = view.visualItemRect(view.topLevelItem(0)).height();
  for (const int width : {420, 220, 140}) {
    view.resize(width, 400);
    settle();
    const int line_height = QFontMetrics(view.font()).lineSpacing();
    for (int i = 0; i < view.topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = view.topLevelItem(i);
      int tallest = 0;
      for (int c = 0; c < 2; ++c) {
        if (item->text(c).isEmpty()) continue;
        const QRect cell = view.visualRect(view.model()->index(i, c));
        const QSize text = text_size(view, item, c);
        // The whole text inside the cell: as wide as the cell allows, the row as tall as its lines.
        EXPECT_LE(text.width(), cell.width()) << width << " " << item->text(c).toStdString();
        EXPECT_GE(cell.height(), text.height()) << width << " " << item->text(c).toStdString();
        tallest = std::max(tallest, text.height());
      }
      // And no taller than its tallest text needs.
      EXPECT_LT(view.visualItemRect(item).height(), std::max(one_line, tallest + line_height))
          << width << " " << item->text(1).toStdString();
    }
  }
  // Narrowed, the long entries take more lines than at the start; the short ones keep one.
  EXPECT_GT(view.visualItemRect(view.topLevelItem(1)).height(), 2 * one_line);
  EXPECT_GT(view.visualItemRect(view.topLevelItem(2)).height(), 2 * one_line);
  EXPECT_EQ(view.visualItemRect(view.topLevelItem(0)).height(), one_line);
  view.resize(900, 400);
  settle();
  EXPECT_EQ(view.visualItemRect(view.topLevelItem(1)).height(), one_line);
  EXPECT_EQ(view.visualItemRect(across).height(), one_line);
}

TEST(WrapItemDelegate, ARowTallerThanTheViewIsScrolledThrough) {
  QTreeWidget view;
  view.setColumnCount(1);
  view.setHeaderHidden(true);
  view.setRootIsDecorated(false);
  wrap_view_entries(&view);
  new QTreeWidgetItem(&view, QStringList{QStringLiteral("Regel mit Pfad C:\\projekte\\fall und --modus. ").repeated(80)});
  view.resize(300, 120);
  view.show();
  settle();
  QScrollBar* bar = view.verticalScrollBar();
  const int row = view.visualItemRect(view.topLevelItem(0)).height();
  ASSERT_GT(row, 4 * view.viewport()->height());
  // The scroll bar reaches the row's last line, pixel by pixel.
  EXPECT_EQ(bar->maximum(), row - view.viewport()->height());
  bar->setValue(bar->maximum());
  EXPECT_EQ(view.visualItemRect(view.topLevelItem(0)).bottom(), view.viewport()->height() - 1);
}
