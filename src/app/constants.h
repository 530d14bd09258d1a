#pragma once
#include <QString>

namespace tesmara {

inline const QString APP_VERSION = QStringLiteral("2026.06.05.1");
// Corrections older than this many days are purged unless the store says otherwise.
constexpr int DEFAULT_RETENTION_DAYS = 7;

}  // namespace tesmara
