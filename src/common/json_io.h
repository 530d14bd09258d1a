#pragma once
// Ordered JSON in the stores' exact form: two-blank indentation, ": " after keys, one member
// per line, no final line break; non-ASCII as is or escaped.
#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>
#include <functional>
#include <optional>
#include <string_view>

namespace tesmara {

using ordered_json = nlohmann::ordered_json;

// The text form of a value. `ensure_ascii` escapes non-ASCII as \uXXXX (lower-case hex,
// surrogate pairs above U+FFFF).
QString dump_json(const ordered_json& value, bool ensure_ascii = false);
// Parses a text; none for invalid JSON (NaN and Infinity are invalid).
std::optional<ordered_json> parse_json(const QString& text);
// Parses the bytes of a store file, decoded as read_text decodes them (UTF-8 with an optional
// byte order mark, else Windows-1252, ...); none for invalid JSON.
std::optional<ordered_json> parse_json_bytes(const QByteArray& bytes);
// Reads a document whose top level is an object member by member, without building it: for
// every member in file order (a repeated key as often as it occurs) `member` gets the key and
// either the string value in `text` (`value` null) or any other value in `value`. The bytes are
// decoded as parse_json_bytes decodes them. False for invalid JSON or a top level that is not an
// object; members seen before the error was found have been passed all the same.
using JsonMemberFn = std::function<void(std::string_view key, std::string_view text, const ordered_json* value)>;
bool read_json_object_bytes(const QByteArray& bytes, const JsonMemberFn& member);
// Reads a store file: none when it is missing, not a regular file, larger than
// MAX_STORE_FILE_BYTES, unreadable or invalid (read_bounded, then parse_json_bytes).
std::optional<ordered_json> read_json_file(const QString& path);
// Writes through write_text (platform line breaks, atomic). Throws FileError.
void write_json_file(const QString& path, const ordered_json& value, bool ensure_ascii = false);

// Conversions between QString and the UTF-8 strings of the JSON values.
std::string to_std(const QString& s);
QString from_std(const std::string& s);
// The value's text when it is a string, else `fallback`.
QString json_string(const ordered_json& obj, const char* key, const QString& fallback = QString());

}  // namespace tesmara
