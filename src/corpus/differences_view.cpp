/*
 * Shows how a record's lines compare with the central files, as a flat three-column table. The
 * table is made once with a translation function, which is used only during that call; both
 * placeholder texts are stored on the widget as properties. Each later fill needs just the table
 * and a record and reads the placeholder back from there, so it has to be given a table made here.
 */
#include "corpus/differences_view.h"

#include <QBrush>
#include <QColor>
#include <QHeaderView>
#include <QTreeWidget>

#include "widgets/wrap_item_delegate.h"

namespace tesmara {

namespace {

// The two placeholder texts, chosen in the table's language when it is made.
const char* const CENTRAL_PLACEHOLDER = "tesmara_central_placeholder";
const char* const EMPTY_PLACEHOLDER = "tesmara_empty_placeholder";

}  // namespace

QString differences_placeholder(const Record& record,
                                const std::function<QString(const QString&, const QString&)>& tr) {
  if (is_central(record))
    return tr(QStringLiteral("Zentrale Datei: Hier werden nur Projektdateien mit den zentralen Dateien verglichen."),
              QStringLiteral("Central file: only project files are compared with the central files here."));
  return tr(QStringLiteral("Keine Regelzeilen in dieser Datei, die mit den zentralen Dateien verglichen werden."),
            QStringLiteral("This file holds no rule lines to compare with the central files."));
}

QTreeWidget* make_differences_table(QWidget* parent,
                                    const std::function<QString(const QString&, const QString&)>& tr) {
  auto* table = new QTreeWidget(parent);
  table->setColumnCount(3);
  table->setHeaderLabels({tr(QStringLiteral("Typ"), QStringLiteral("Type")),
                          tr(QStringLiteral("Zeile"), QStringLiteral("Line")),
                          tr(QStringLiteral("Text"), QStringLiteral("Text"))});
  table->setRootIsDecorated(false);
  table->setItemsExpandable(false);
  // A permanent scroll bar keeps the width left for the columns the same for short and long lists.
  table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  table->setColumnWidth(0, 85);
  table->setColumnWidth(1, 65);
  table->setColumnWidth(2, 780);
  table->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  // A line longer than its column wraps inside it; the scroll bar reaches the column's end.
  wrap_view_entries(table);
  Record central;
  central.project = CENTRAL_PROJECT;
  table->setProperty(CENTRAL_PLACEHOLDER, differences_placeholder(central, tr));
  table->setProperty(EMPTY_PLACEHOLDER, differences_placeholder(Record{}, tr));
  return table;
}

// Replaces the whole content. Clearing deletes the old items, so pointers to them must not be
// kept; a null record leaves the table empty, without a placeholder.
void fill_differences_table(QTreeWidget* table, const Record* record) {
  table->clear();
  if (!record) return;
  const std::vector<CompareLine>* lines = &record->compare;
  if (lines->empty()) {
    // One line across all three columns, so it reads from the table's left edge.
    auto* item = new QTreeWidgetItem(
        QStringList{table->property(is_central(*record) ? CENTRAL_PLACEHOLDER : EMPTY_PLACEHOLDER).toString()});
    // Enabled but not selectable, so the notice cannot be picked like a compare line.
    item->setFlags(Qt::ItemIsEnabled);
    item->setForeground(0, QBrush(QColor(0x77, 0x77, 0x77)));
    item->setToolTip(0, item->text(0));
    table->addTopLevelItem(item);
    // Spanning only takes effect on an item that already belongs to a tree, so this has to follow
    // the insertion.
    item->setFirstColumnSpanned(true);
    return;
  }
  static const QBrush same_fg(QColor(0x77, 0x77, 0x77)), same_bg(QColor(0xee, 0xee, 0xee));
  static const QBrush local_fg(QColor(0, 0, 0)), local_bg(QColor(0xff, 0xff, 0xff));
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<qsizetype>(lines->size()));
  for (const auto& line : *lines) {
    // The type labels stay German in both languages, unlike the column headers.
    auto* item = new QTreeWidgetItem(QStringList{line.same ? QStringLiteral("gleich") : QStringLiteral("lokal"),
                                                 QString::number(line.number), line.text});
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    for (int c = 0; c < 3; ++c) {
      item->setForeground(c, line.same ? same_fg : local_fg);
      item->setBackground(c, line.same ? same_bg : local_bg);
    }
    items.push_back(item);
  }
  // Adding the rows in one call spares the view an insertion per line; from here the table owns
  // the items.
  table->addTopLevelItems(items);
}

}  // namespace tesmara
