#pragma once
// Loading the instruction folder into records.
#include <QStringList>
#include <vector>

#include "app/root_state.h"
#include "corpus/record.h"

namespace tesmara {

Record _record(const QString& path, const QString& project, const QString& group, const QString& text);
// Appends the central records (catalogue order) and the project records (discovery order) and
// feeds the central index. Does nothing while no folder is selected. Unreadable files are left out;
// files whose names no path text can spell are named in `unnamed` when it is given.
void _build_data(const RootState& state, std::vector<Record>& records, CentralIndex& index,
                 QStringList* unnamed = nullptr);

}  // namespace tesmara
