/*
 * Normalises the root and derives the paths of the correction store from it.
 */
#include "app/root_state.h"

#include "common/path_text.h"

namespace tesmara {

void RootState::update_root_dependent_paths() {
  // Has to come first, as the paths below build on it; call again whenever `root` changes, or they
  // stay stale.
  root = path_text(root);
  correction_dir = path_join(root, QStringLiteral("versionierung/tesmara-korrekturen"));
  correction_history = path_join(correction_dir, QStringLiteral("korrekturen.json"));
  correction_config = path_join(correction_dir, QStringLiteral("config.json"));
  review_status_file = path_join(correction_dir, QStringLiteral("review_status.json"));
  correction_backups = path_join(correction_dir, QStringLiteral("backups"));
  correction_notes = path_join(correction_dir, QStringLiteral("notizen"));
}

}  // namespace tesmara
