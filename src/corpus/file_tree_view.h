#pragma once
// The file tree of the left pane: one group item per project label, one child per record.
#include <QString>
#include <vector>

#include "corpus/record.h"

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace tesmara {

// A tree that shows only its tree column: no headings, no scroll bars.
QTreeWidget* make_file_tree(QWidget* parent);

// Adds the records to the (empty) tree in their order: a group item per new project label at
// the end of the top level (expanded only for the central label), a child "{title}  ({group})"
// per record. Each record's `node` gets the identifier of its item.
void fill_file_tree(QTreeWidget* tree, std::vector<Record>& records);

// The identifier stored on a record's item; empty for a group item or none.
QString file_tree_node(const QTreeWidgetItem* item);
// The item with that identifier, or null.
QTreeWidgetItem* file_tree_item(QTreeWidget* tree, const QString& node);

}  // namespace tesmara
