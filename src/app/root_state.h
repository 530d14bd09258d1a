#pragma once
// The instruction folder and the six paths derived from it. One object for the whole run,
// owned by the program and passed to whatever needs it.
#include <QString>

namespace tesmara {

struct RootState {
  QString root;                // the instruction folder (the start folder while none is selected)
  bool root_selected = false;  // set from the settings file, the command line or a dialog
  bool root_from_cli = false;  // --root set the folder for this run

  QString correction_dir;      // root/versionierung/tesmara-korrekturen
  QString correction_history;  // correction_dir/korrekturen.json
  QString correction_config;   // correction_dir/config.json
  QString review_status_file;  // correction_dir/review_status.json
  QString correction_backups;  // correction_dir/backups
  QString correction_notes;    // correction_dir/notizen

  // Recomputes the derived paths from `root`; creates nothing on disk.
  void update_root_dependent_paths();
};

}  // namespace tesmara
