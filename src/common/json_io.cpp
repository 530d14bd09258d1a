#include "common/json_io.h"

#include "common/os_error.h"
#include "common/text_io.h"

namespace tesmara {

std::string to_std(const QString& s) { return s.toStdString(); }

QString from_std(const std::string& s) { return QString::fromStdString(s); }

QString dump_json(const ordered_json& value, bool ensure_ascii) {
  return from_std(value.dump(2, ' ', ensure_ascii, ordered_json::error_handler_t::replace));
}

std::optional<ordered_json> parse_json(const QString& text) {
  try {
    return ordered_json::parse(to_std(text));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<ordered_json> read_json_file(const QString& path) {
  try {
    return parse_json(read_text(path));
  } catch (const FileError&) {
    return std::nullopt;
  }
}

void write_json_file(const QString& path, const ordered_json& value, bool ensure_ascii) {
  write_text(path, dump_json(value, ensure_ascii));
}

QString json_string(const ordered_json& obj, const char* key, const QString& fallback) {
  if (!obj.is_object()) return fallback;
  const auto it = obj.find(key);
  if (it == obj.end() || !it->is_string()) return fallback;
  return from_std(it->get<std::string>());
}

}  // namespace tesmara
