#pragma once
// Local time stamps without zone: ISO form to the second and the compact form of ids and
// backup names.
#include <QDateTime>
#include <QString>
#include <optional>

namespace tesmara {

QString iso_stamp(const QDateTime& t);      // YYYY-MM-DDTHH:MM:SS
QString compact_stamp(const QDateTime& t);  // YYYYMMDD-HHMMSS
// Parses the ISO form the stores hold (YYYY-MM-DDTHH:MM:SS, also with a blank instead of
// the T, optional fractional seconds, or a date alone). None when it is not such a time.
std::optional<QDateTime> parse_iso_stamp(const QString& text);

}  // namespace tesmara
