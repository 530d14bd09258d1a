#include "corpus/differences_view.h"

#include <QBrush>
#include <QColor>
#include <QHeaderView>
#include <QTreeWidget>

namespace tesmara {

QTreeWidget* make_differences_table(QWidget* parent,
                                    const std::function<QString(const QString&, const QString&)>& tr) {
  auto* table = new QTreeWidget(parent);
  table->setColumnCount(3);
  table->setHeaderLabels({tr(QStringLiteral("Typ"), QStringLiteral("Type")),
                          tr(QStringLiteral("Zeile"), QStringLiteral("Line")),
                          tr(QStringLiteral("Text"), QStringLiteral("Text"))});
  table->setRootIsDecorated(false);
  table->setItemsExpandable(false);
  table->setUniformRowHeights(true);
  table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  table->setColumnWidth(0, 85);
  table->setColumnWidth(1, 65);
  table->setColumnWidth(2, 780);
  table->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  return table;
}

void fill_differences_table(QTreeWidget* table, const std::vector<CompareLine>* lines) {
  table->clear();
  if (!lines) return;
  static const QBrush same_fg(QColor(0x77, 0x77, 0x77)), same_bg(QColor(0xee, 0xee, 0xee));
  static const QBrush local_fg(QColor(0, 0, 0)), local_bg(QColor(0xff, 0xff, 0xff));
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<qsizetype>(lines->size()));
  for (const auto& line : *lines) {
    auto* item = new QTreeWidgetItem(QStringList{line.same ? QStringLiteral("gleich") : QStringLiteral("lokal"),
                                                 QString::number(line.number), line.text});
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    for (int c = 0; c < 3; ++c) {
      item->setForeground(c, line.same ? same_fg : local_fg);
      item->setBackground(c, line.same ? same_bg : local_bg);
    }
    items.push_back(item);
  }
  table->addTopLevelItems(items);
}

}  // namespace tesmara
