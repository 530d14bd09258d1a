#pragma once
// Product addresses shown in the About dialog. They belong to whoever ships the program; set
// them here before a release.
#include <QString>

namespace tesmara {

inline const QString WEBSITE_URL = QStringLiteral("https://example.org/codex-tesmara");
inline const QString CONTACT_EMAIL = QStringLiteral("kontakt@example.org");

}  // namespace tesmara
