#pragma once
#include <QStringList>

#include "app/root_state.h"

namespace tesmara {

// The project instruction files below the instruction folder, de-duplicated by lower-cased
// path text and sorted by it. Empty while no folder is selected. A file whose path no text can
// spell (a name that is not valid UTF-8 on Linux) cannot be opened through its path text: it
// is left out of the list and, when `unnamed` is given, named there (U+FFFD for the bad bytes).
QStringList discover_project_paths(const RootState& state, QStringList* unnamed = nullptr);

}  // namespace tesmara
