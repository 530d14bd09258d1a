#pragma once
// The differences table of the second tab: type, line and text of every compare line.
#include <QString>
#include <functional>
#include <vector>

#include "corpus/record.h"

class QTreeWidget;
class QWidget;

namespace tesmara {

// The table with the headings "Typ", "Zeile", "Text" (or their English forms, chosen by `tr`)
// and the widths 85, 65 and 780 pixels.
QTreeWidget* make_differences_table(QWidget* parent,
                                    const std::function<QString(const QString&, const QString&)>& tr);

// Removes all rows and adds one per compare line of `record`: "gleich" rows grey on light grey,
// "lokal" rows black on white. A record without compare lines gets one grey placeholder row
// that says why the table is empty (a central file, or a file without rule lines), in the
// language the table was made in. No record: no rows.
void fill_differences_table(QTreeWidget* table, const Record* record);

// The placeholder text of an empty table for `record`.
QString differences_placeholder(const Record& record,
                                const std::function<QString(const QString&, const QString&)>& tr);

}  // namespace tesmara
