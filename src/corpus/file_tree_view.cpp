/*
 * Builds a two-level tree from records and lets callers find, mark and select entries again.
 * Filling writes an identifier both into each record and onto its item, and that shared value is
 * the link by which a record's item is found later. Group state is carried by label instead, so it
 * can be read from one filling of the tree and applied to the next.
 */
#include "corpus/file_tree_view.h"

#include <QHash>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "widgets/wrap_item_delegate.h"

namespace tesmara {

namespace {
constexpr int NODE_ROLE = Qt::UserRole + 1;
constexpr int TEXT_ROLE = Qt::UserRole + 2;  // the entry's text without the unsaved mark
}

QTreeWidget* make_file_tree(QWidget* parent) {
  auto* tree = new QTreeWidget(parent);
  tree->setColumnCount(1);
  tree->setHeaderHidden(true);
  tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  // Without a scroll bar, an entry wider than the pane wraps onto further lines (a few lines of
  // a file name, never as tall as the pane).
  wrap_view_entries(tree, false);
  return tree;
}

void fill_file_tree(QTreeWidget* tree, std::vector<Record>& records) {
  QHash<QString, QTreeWidgetItem*> groups;
  QList<QTreeWidgetItem*> top;
  int n = 0;
  for (auto& r : records) {
    QTreeWidgetItem* group = groups.value(r.project);
    if (!group) {
      group = new QTreeWidgetItem(QStringList{r.project});
      groups.insert(r.project, group);
      top.push_back(group);
    }
    const QString text = r.title + QStringLiteral("  (") + r.group + QLatin1Char(')');
    auto* child = new QTreeWidgetItem(group, QStringList{text});
    // Numbers run across all groups in record order, so the first three records get I1, I2 and I3.
    // Counting restarts with each fill, so an identifier only fits the filling that produced it.
    r.node = QStringLiteral("I%1").arg(++n);
    child->setData(0, NODE_ROLE, r.node);
    child->setData(0, TEXT_ROLE, text);
    child->setToolTip(0, r.path);
  }
  // Adding whole groups at once keeps filling a large workspace fast.
  tree->addTopLevelItems(top);
  // Expansion is kept by the view, so it can only be set once the items belong to the tree.
  for (auto* g : top) g->setExpanded(g->text(0) == CENTRAL_PROJECT);
}

QString file_tree_node(const QTreeWidgetItem* item) {
  return item ? item->data(0, NODE_ROLE).toString() : QString();
}

QTreeWidgetItem* file_tree_item(QTreeWidget* tree, const QString& node) {
  if (node.isEmpty()) return nullptr;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    auto* g = tree->topLevelItem(i);
    for (int j = 0; j < g->childCount(); ++j)
      if (file_tree_node(g->child(j)) == node) return g->child(j);
  }
  return nullptr;
}

// Expects a record's item: a group has no TEXT_ROLE text, so its label would become empty.
// Building from the stored text keeps repeated marking from piling up asterisks.
void set_file_tree_mark(QTreeWidgetItem* item, bool marked) {
  if (!item) return;
  const QString base = item->data(0, TEXT_ROLE).toString();
  const QString text = marked ? base + QStringLiteral(" *") : base;
  // An unchanged text is not set again, which spares a needless item change notification.
  if (item->text(0) != text) item->setText(0, text);
}

QHash<QString, bool> file_tree_groups(const QTreeWidget* tree) {
  QHash<QString, bool> out;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* g = tree->topLevelItem(i);
    out.insert(g->text(0), g->isExpanded());
  }
  return out;
}

void restore_file_tree_groups(QTreeWidget* tree, const QHash<QString, bool>& groups) {
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* g = tree->topLevelItem(i);
    const auto it = groups.constFind(g->text(0));
    if (it != groups.cend()) g->setExpanded(*it);
  }
}

void select_file_tree_item(QTreeWidget* tree, QTreeWidgetItem* item) {
  const QSignalBlocker block(tree);
  // Making an item current scrolls to it, which would open its group.
  const bool scrolls = tree->hasAutoScroll();
  tree->setAutoScroll(false);
  tree->clearSelection();
  if (item) {
    tree->setCurrentItem(item);
    item->setSelected(true);
    // scrollToItem opens closed parents, hence the test; a top-level item has no parent to open.
    if (!item->parent() || item->parent()->isExpanded()) tree->scrollToItem(item);
  }
  tree->setAutoScroll(scrolls);
}

}  // namespace tesmara
