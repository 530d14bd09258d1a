#pragma once
// The command line: --help, --version and --root; anything else is an error with exit code 2.
#include <QStringList>
#include <QTextStream>
#include <functional>

#include "app/root_state.h"
#include "common/clock.h"
#include "common/environment.h"

namespace tesmara {

// The eight lines printed by --help, each ending with a line break.
QString help_text();

// `args` are the arguments without the program name. Answers --help/--version on `out`,
// reports wrong arguments on `err` (exit code 2), applies --root to `state` without saving it,
// and otherwise returns what `start_gui` returns.
int run_command_line(const QStringList& args, RootState& state, const Environment& env, const Clock& clock,
                     QTextStream& out, QTextStream& err, const std::function<int()>& start_gui);

}  // namespace tesmara
