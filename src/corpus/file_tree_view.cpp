#include "corpus/file_tree_view.h"

#include <QHash>
#include <QHeaderView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace tesmara {

namespace {
constexpr int NODE_ROLE = Qt::UserRole + 1;
}

QTreeWidget* make_file_tree(QWidget* parent) {
  auto* tree = new QTreeWidget(parent);
  tree->setColumnCount(1);
  tree->setHeaderHidden(true);
  tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  tree->setUniformRowHeights(true);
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
    auto* child = new QTreeWidgetItem(group, QStringList{r.title + QStringLiteral("  (") + r.group + QLatin1Char(')')});
    r.node = QStringLiteral("I%1").arg(++n);
    child->setData(0, NODE_ROLE, r.node);
  }
  // Adding whole groups at once keeps filling a large workspace fast.
  tree->addTopLevelItems(top);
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

}  // namespace tesmara
