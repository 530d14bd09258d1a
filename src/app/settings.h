#pragma once
// The settings file: one JSON object in CodexTesmaraAnweisungen/config.json of the roaming
// application data. The program writes "instruction_root" and "saved_at" and keeps every
// other member, in its place.
#include <QString>

#include "common/clock.h"
#include "common/environment.h"
#include "common/json_io.h"

namespace tesmara {

// APPDATA when set and not empty; else home/AppData/Roaming on Windows and the platform's
// configuration folder elsewhere; below it CodexTesmaraAnweisungen/config.json.
QString settings_file_path(const Environment& env);

// The settings object; an empty object when the file is missing, unreadable, not UTF-8, not
// JSON or not an object. Never reports anything.
ordered_json read_app_config(const Environment& env);

// Creates the settings folder and writes the object back with "instruction_root" set to the
// folder's path text and "saved_at" to now. Throws FileError with the system's message.
void save_app_config(const Environment& env, const Clock& clock, const QString& folder);

}  // namespace tesmara
