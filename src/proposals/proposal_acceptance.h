#pragma once
// Accepting a memory proposal: its section is appended to every target file after a
// confirmation, each file backed up first, and one correction with a retention of 7 days is
// recorded in the history.
#include <functional>

namespace tesmara {

class AppHost;

// Accepts the catalogue entry `index` (nothing happens outside 0..5). After success it reloads
// everything, then calls `render_proposals` and `render_history`, sets the status bar and shows
// the success box. Returns true when the correction was recorded.
bool apply_selected_proposal(AppHost& host, int index, const std::function<void()>& render_proposals = {},
                             const std::function<void()>& render_history = {});

}  // namespace tesmara
