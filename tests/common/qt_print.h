#pragma once
// Readable GoogleTest output for Qt strings: UTF-8 in quotes, controls and non-characters
// spelled as \u{...}, so a failed comparison shows exactly which code point differs.
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"';
  for (const char32_t c : s.toUcs4()) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xFFFD || c == 0xFEFF || (c & 0xFFFE) == 0xFFFE ||
        (c >= 0xD800 && c <= 0xDFFF)) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "\\u{%X}", static_cast<unsigned>(c));
      *os << buf;
    } else if (c == U'"' || c == U'\\') {
      *os << '\\' << static_cast<char>(c);
    } else {
      *os << QString::fromUcs4(&c, 1).toStdString();
    }
  }
  *os << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '[';
  for (qsizetype i = 0; i < list.size(); ++i) {
    if (i) *os << ", ";
    PrintTo(list.at(i), os);
  }
  *os << ']';
}
