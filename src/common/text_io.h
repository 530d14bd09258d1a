#pragma once
// Reading and writing instruction files, notes, store files and exports.
#include <QByteArray>
#include <QString>

namespace tesmara {

enum class TextEncoding { Utf8, Utf8WithBom, Windows1252, Utf8Replaced };

// Decodes bytes the way read_text does: UTF-8 (a leading BOM dropped), else Windows-1252
// (0x81, 0x8D, 0x8F, 0x90, 0x9D fail it), else UTF-8 with each maximal ill-formed
// subsequence replaced by U+FFFD. CR LF and lone CR become LF.
QString decode_text(const QByteArray& bytes, TextEncoding* used = nullptr);
// Whether bytes[start..] is well-formed UTF-8 (no overlongs, surrogates or values above U+10FFFF).
bool is_well_formed_utf8(const QByteArray& bytes, qsizetype start = 0);

// Reads a whole text file. Throws FileError (the operating system's message) when the file
// cannot be opened or read; decoding never fails.
QString read_text(const QString& path, TextEncoding* used = nullptr);

// Writes UTF-8 without BOM, every LF as the platform's line break, atomically (the old
// file stays whole when anything fails). Throws FileError.
void write_text(const QString& path, const QString& text);
// The same, but with LF kept as LF on every platform, for formats that fix their own breaks.
void write_bytes(const QString& path, const QByteArray& bytes);

// The platform's line break: "\r\n" on Windows, "\n" elsewhere.
const char* platform_line_break();

}  // namespace tesmara
