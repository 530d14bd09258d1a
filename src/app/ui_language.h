#pragma once
#include <QString>
#include <optional>

namespace tesmara {

// "de" when the Windows UI language identifier has the primary language German (7), else by
// the locale name: "de" when it begins with "de" in any case, otherwise "en".
QString detect_ui_language_from(std::optional<unsigned> windows_ui_langid, const QString& locale_name);

// The language of this process: the Windows UI language, then the process locale (on
// Windows the user's locale; elsewhere LC_ALL, LC_MESSAGES, LANG, then the system locale).
QString detect_ui_language();

}  // namespace tesmara
