#pragma once
// Ordered JSON in the stores' exact form: two-blank indentation, ": " after keys, one member
// per line, no final line break; non-ASCII as is or escaped.
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace tesmara {

using ordered_json = nlohmann::ordered_json;

// The text form of a value. `ensure_ascii` escapes non-ASCII as \uXXXX (lower-case hex,
// surrogate pairs above U+FFFF).
QString dump_json(const ordered_json& value, bool ensure_ascii = false);
// Parses a text; none for invalid JSON (NaN and Infinity are invalid).
std::optional<ordered_json> parse_json(const QString& text);
// Reads a store file through read_text; none when it is missing, unreadable or invalid.
std::optional<ordered_json> read_json_file(const QString& path);
// Writes through write_text (platform line breaks, atomic). Throws FileError.
void write_json_file(const QString& path, const ordered_json& value, bool ensure_ascii = false);

// Conversions between QString and the UTF-8 strings of the JSON values.
std::string to_std(const QString& s);
QString from_std(const std::string& s);
// The value's text when it is a string, else `fallback`.
QString json_string(const ordered_json& obj, const char* key, const QString& fallback = QString());

}  // namespace tesmara
