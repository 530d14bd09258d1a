/*
 * Converts between date-times and fixed-width text that carries no zone, and turns down text that
 * names no real calendar date or clock time.
 */
#include "common/time_stamps.h"

#include <QRegularExpression>

namespace tesmara {

QString iso_stamp(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")); }

QString compact_stamp(const QDateTime& t) { return t.toString(QStringLiteral("yyyyMMdd-HHmmss")); }

std::optional<QDateTime> parse_iso_stamp(const QString& text) {
  static const QRegularExpression re(QStringLiteral(
      R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2})(?::(\d{2})(?::(\d{2})(?:[.,](\d{1,6}))?)?)?)?$)"));
  const auto m = re.match(text);
  if (!m.hasMatch()) return std::nullopt;
  const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  // The pattern checks only the digit layout, so 2024-02-30 gets this far and is turned down here.
  if (!date.isValid()) return std::nullopt;
  int ms = 0;
  // Pads on the right, then cuts without rounding: "5" gives 500 ms, "123456" gives 123.
  if (m.hasCaptured(7)) ms = m.captured(7).leftJustified(3, u'0').left(3).toInt();
  const QTime time(m.hasCaptured(4) ? m.captured(4).toInt() : 0,
                   m.hasCaptured(5) ? m.captured(5).toInt() : 0,
                   m.hasCaptured(6) ? m.captured(6).toInt() : 0, ms);
  if (!time.isValid()) return std::nullopt;
  return QDateTime(date, time);
}

}  // namespace tesmara
