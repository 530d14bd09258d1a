#pragma once
// Starts the window: creates the application object and the main window, runs the event loop
// until the window is closed and returns the exit code.
#include "app/root_state.h"
#include "common/clock.h"
#include "common/environment.h"

namespace tesmara {

int run_gui(int& argc, char** argv, RootState& state, const Environment& env, const Clock& clock);

}  // namespace tesmara
