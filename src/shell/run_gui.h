#pragma once
// Starts the window: creates the application object and the main window, runs the event loop
// until the window is closed and returns the exit code.
#include "app/root_state.h"
#include "common/clock.h"
#include "common/environment.h"

class QTextStream;

namespace tesmara {

class InstructionGui;

// With CODEX_TESMARA_START_CHECK=1 in the environment the window starts as usual, then the
// program prints which of its own files it found (the logos, the proposal instruction) and ends:
// exit code 0 when all were found, 1 otherwise. Used to check an installation.
int start_check_report(InstructionGui& gui, const Environment& env, QTextStream& out);

int run_gui(int& argc, char** argv, RootState& state, const Environment& env, const Clock& clock);

}  // namespace tesmara
