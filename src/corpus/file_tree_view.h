#pragma once
// The file tree of the left pane: one group item per project label, one child per record.
#include <QHash>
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
// per record whose tooltip is the record's full path. Each record's `node` gets the identifier
// of its item.
void fill_file_tree(QTreeWidget* tree, std::vector<Record>& records);

// The identifier stored on a record's item; empty for a group item or none.
QString file_tree_node(const QTreeWidgetItem* item);
// The item with that identifier, or null.
QTreeWidgetItem* file_tree_item(QTreeWidget* tree, const QString& node);

// Marks a file's entry as holding unsaved changes (" *" after its text), or takes the mark off.
void set_file_tree_mark(QTreeWidgetItem* item, bool marked);

// Which groups are open, by their label.
QHash<QString, bool> file_tree_groups(const QTreeWidget* tree);
// Opens and closes the groups as they were; a group that was not there keeps its state.
void restore_file_tree_groups(QTreeWidget* tree, const QHash<QString, bool>& groups);

// Makes the item the only selected and current one without a selection event and without
// opening its group; it is scrolled into view when its group is open. Null clears the selection.
void select_file_tree_item(QTreeWidget* tree, QTreeWidgetItem* item);

}  // namespace tesmara
