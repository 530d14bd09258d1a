#pragma once
// Unicode text helpers shared by every subsystem: line splitting, white space, lower-casing,
// the alphanumeric test, code point access and slugs.
#include <QString>
#include <QStringList>
#include <string>

namespace tesmara {

// Splits at LF, CR LF, CR, VT, FF, FS, GS, RS, NEL, U+2028 and U+2029. A final line break
// yields no extra empty line; an empty text yields no lines.
QStringList split_lines(const QString& text);

// Unicode White_Space (U+0009..U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000..U+200A,
// U+2028, U+2029, U+202F, U+205F, U+3000).
bool is_space(char32_t c);
// Letters and numbers of any script (general categories L* and N*).
bool is_alnum(char32_t c);
// Letters (L*), decimal digits (Nd) and the underscore.
bool is_word_char(char32_t c);

// White space stripped at both ends / at the start / at the end.
QString strip(const QString& s);
QString lstrip(const QString& s);
QString rstrip(const QString& s);

// Full Unicode lower-casing, character by character (no final-sigma context rule).
QString lower(const QString& s);

// Code points of a text and back. Counting rules (slug limits, sequence ratio) use these.
std::u32string to_u32(const QString& s);
QString from_u32(const std::u32string& s);
qsizetype code_point_count(const QString& s);
// The first `n` code points of a text.
QString left_code_points(const QString& s, qsizetype n);

// Lower-case, runs of characters outside a-z and 0-9 become one hyphen, hyphens stripped,
// cut to `limit` characters, stripped again; "eintrag" when nothing is left.
QString slugify(const QString& value, int limit = 80);

// Compares two texts by code point (not by UTF-16 unit).
bool code_point_less(const QString& a, const QString& b);

}  // namespace tesmara
