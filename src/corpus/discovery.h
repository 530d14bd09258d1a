#pragma once
#include <QStringList>

#include "app/root_state.h"

namespace tesmara {

// The project instruction files below the instruction folder, de-duplicated by lower-cased
// path text and sorted by it. Empty while no folder is selected.
QStringList discover_project_paths(const RootState& state);

}  // namespace tesmara
