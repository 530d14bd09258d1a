#include "common/json_io.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/bounded_read.h"

#include "common/os_error.h"
#include "common/text_io.h"

namespace tesmara {

std::string to_std(const QString& s) { return s.toStdString(); }

QString from_std(const std::string& s) { return QString::fromStdString(s); }

namespace {

// The text form follows Python's json.dumps(value, indent=2, ensure_ascii=...) byte for byte,
// so the stores read and written by either program are identical.

void append_u_escape(std::string& out, unsigned unit) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\u%04x", unit);
  out += buf;
}

// Reads one code point from UTF-8; a malformed byte gives U+FFFD and advances by one.
char32_t next_code_point(std::string_view s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int need = 0;
  char32_t cp = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    cp = b0 & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  if (i + need >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k <= need; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  const char32_t min = need == 1 ? 0x80 : need == 2 ? 0x800 : 0x10000;
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += need + 1;
  return cp;
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void append_string(std::string& out, std::string_view s, bool ensure_ascii) {
  out += '"';
  size_t i = 0;
  while (i < s.size()) {
    const char32_t cp = next_code_point(s, i);
    switch (cp) {
      case U'"': out += "\\\""; continue;
      case U'\\': out += "\\\\"; continue;
      case U'\n': out += "\\n"; continue;
      case U'\r': out += "\\r"; continue;
      case U'\t': out += "\\t"; continue;
      case U'\b': out += "\\b"; continue;
      case U'\f': out += "\\f"; continue;
      default: break;
    }
    if (cp < 0x20) {
      append_u_escape(out, cp);
    } else if (ensure_ascii && cp > 0x7E) {
      if (cp > 0xFFFF) {
        const char32_t v = cp - 0x10000;
        append_u_escape(out, 0xD800 | (v >> 10));
        append_u_escape(out, 0xDC00 | (v & 0x3FF));
      } else {
        append_u_escape(out, cp);
      }
    } else {
      append_utf8(out, cp);
    }
  }
  out += '"';
}

// Python's repr of a float: the shortest digits that read back to the same value, in fixed
// notation for decimal exponents from -4 to 15 and in exponent notation otherwise.
void append_double(std::string& out, double v) {
  if (!std::isfinite(v)) {
    // Python would write NaN or Infinity, which no strict reader (this one included)
    // accepts; null keeps the file readable.
    out += "null";
    return;
  }
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));  // "-1.2345e+15"
  size_t pos = 0;
  const bool negative = sci[0] == '-';
  if (negative) pos = 1;
  const size_t e = sci.find('e');
  std::string digits;
  for (size_t k = pos; k < e; ++k)
    if (sci[k] != '.') digits += sci[k];
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int exponent = std::stoi(std::string(sci.substr(e + 1)));
  const int decpt = exponent + 1;  // the value is 0.<digits> * 10^decpt
  const int nd = static_cast<int>(digits.size());
  if (negative) out += '-';
  if (decpt <= -4 || decpt > 16) {
    out += digits[0];
    if (nd > 1) {
      out += '.';
      out.append(digits, 1, std::string::npos);
    }
    char ebuf[16];
    std::snprintf(ebuf, sizeof ebuf, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    out += ebuf;
  } else if (decpt <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-decpt), '0');
    out += digits;
  } else if (decpt >= nd) {
    out += digits;
    out.append(static_cast<size_t>(decpt - nd), '0');
    out += ".0";
  } else {
    out.append(digits, 0, static_cast<size_t>(decpt));
    out += '.';
    out.append(digits, static_cast<size_t>(decpt), std::string::npos);
  }
}

void append_value(std::string& out, const ordered_json& v, bool ensure_ascii, int level) {
  const auto newline_indent = [&out](int lvl) {
    out += '\n';
    out.append(static_cast<size_t>(2 * lvl), ' ');
  };
  switch (v.type()) {
    case ordered_json::value_t::object: {
      if (v.empty()) {
        out += "{}";
        return;
      }
      out += '{';
      bool first = true;
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (!first) out += ',';
        first = false;
        newline_indent(level + 1);
        append_string(out, it.key(), ensure_ascii);
        out += ": ";
        append_value(out, it.value(), ensure_ascii, level + 1);
      }
      newline_indent(level);
      out += '}';
      return;
    }
    case ordered_json::value_t::array: {
      if (v.empty()) {
        out += "[]";
        return;
      }
      out += '[';
      bool first = true;
      for (const auto& item : v) {
        if (!first) out += ',';
        first = false;
        newline_indent(level + 1);
        append_value(out, item, ensure_ascii, level + 1);
      }
      newline_indent(level);
      out += ']';
      return;
    }
    case ordered_json::value_t::string:
      append_string(out, v.get_ref<const std::string&>(), ensure_ascii);
      return;
    case ordered_json::value_t::boolean:
      out += v.get<bool>() ? "true" : "false";
      return;
    case ordered_json::value_t::number_integer:
      out += std::to_string(v.get<std::int64_t>());
      return;
    case ordered_json::value_t::number_unsigned:
      out += std::to_string(v.get<std::uint64_t>());
      return;
    case ordered_json::value_t::number_float:
      append_double(out, v.get<double>());
      return;
    case ordered_json::value_t::null:
    case ordered_json::value_t::binary:
    case ordered_json::value_t::discarded:
      out += "null";
      return;
  }
}


// Store files are untrusted input: a document nested thousands of levels deep is refused
// before it reaches code that walks values recursively.
constexpr int kMaxJsonDepth = 512;

}  // namespace

QString dump_json(const ordered_json& value, bool ensure_ascii) {
  std::string out;
  append_value(out, value, ensure_ascii, 0);
  return QString::fromStdString(out);
}

namespace {

// A strict JSON reader (RFC 8259, as the library's own parser reads it) that builds ordered_json
// values directly. The library's reader inserts every member through ordered_map::operator[],
// which first scans the object for the key: quadratic in the number of members, seconds for the
// review status file of a big workspace, and its lexer copies every byte twice. Here the members
// of an object are collected in a list and merged once, through a hash index, when the object
// closes. The result is the library's: members in the order read, a repeated key keeps its first
// place and takes the last value; integers that fit 64 bits stay integers (unsigned when not
// negative), others are doubles; NaN, Infinity, comments, trailing commas, control characters
// in strings, lone surrogates, numbers beyond the range of a double and trailing content are
// errors. The input is well-formed UTF-8 (both callers make sure of it).
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  // A document whose top level is an object, member by member: `member(key, text, value)` with
  // the string value in `text` (value null) or any other value parsed into `value`.
  template <class Fn>
  bool read_object_document(Fn&& member) {
    skip_bom();
    skip_space();
    if (p_ == end_ || *p_ != '{') return false;
    const Nest nest(depth_);
    ++p_;
    // Reused for every member: no allocation per key or string value.
    std::string key, text;
    ordered_json value;
    const bool ok = read_members(key, [&] {
      if (p_ != end_ && *p_ == '"') {
        text.clear();
        if (!read_string(text)) return false;
        member(std::string_view(key), std::string_view(text), static_cast<const ordered_json*>(nullptr));
      } else {
        value = nullptr;
        if (!read_value(value)) return false;
        member(std::string_view(key), std::string_view(), static_cast<const ordered_json*>(&value));
      }
      return true;
    });
    if (!ok) return false;
    skip_space();
    return p_ == end_;
  }

  bool read_document(ordered_json& out) {
    skip_bom();
    skip_space();
    if (!read_value(out)) return false;
    skip_space();
    return p_ == end_;
  }

 private:
  using Members = std::vector<std::pair<std::string, ordered_json>>;

  // The library skips one byte order mark at the very start.
  void skip_bom() {
    if (end_ - p_ >= 3 && std::string_view(p_, 3) == "\xEF\xBB\xBF") p_ += 3;
  }

  void skip_space() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  bool literal(std::string_view word) {
    if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
    p_ += word.size();
    return true;
  }

  bool read_value(ordered_json& out) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{': return read_object(out);
      case '[': return read_array(out);
      case '"': {
        std::string s;
        if (!read_string(s)) return false;
        out = std::move(s);
        return true;
      }
      case 't':
        out = true;
        return literal("true");
      case 'f':
        out = false;
        return literal("false");
      case 'n':
        out = nullptr;
        return literal("null");
      default: return read_number(out);
    }
  }

  // Arrays and objects nested deeper than kMaxJsonDepth are refused: the reader and every walk
  // of a value recurse, and store files are untrusted input.
  struct Nest {
    int& depth;
    explicit Nest(int& d) : depth(++d) {}
    ~Nest() { --depth; }
  };

  // The members of an object whose '{' has been read, up to and past its '}': each key is read
  // into `key`, then `read_member_value()` reads the value that follows the colon.
  template <class Fn>
  bool read_members(std::string& key, Fn&& read_member_value) {
    skip_space();
    if (p_ != end_ && *p_ == '}') {
      ++p_;
      return true;
    }
    for (;;) {
      skip_space();
      if (p_ == end_ || *p_ != '"') return false;
      key.clear();
      if (!read_string(key)) return false;
      skip_space();
      if (p_ == end_ || *p_ != ':') return false;
      ++p_;
      skip_space();
      if (!read_member_value()) return false;
      skip_space();
      if (p_ == end_) return false;
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ != '}') return false;
      ++p_;
      return true;
    }
  }

  bool read_object(ordered_json& out) {
    const Nest nest(depth_);
    if (depth_ > kMaxJsonDepth) return false;
    ++p_;  // '{'
    Members members;
    std::string key;
    const bool ok = read_members(key, [&] {
      members.emplace_back(std::move(key), nullptr);
      return read_value(members.back().second);
    });
    if (!ok) return false;
    out = merge_members(members);
    return true;
  }

  bool read_array(ordered_json& out) {
    const Nest nest(depth_);
    if (depth_ > kMaxJsonDepth) return false;
    ++p_;  // '['
    ordered_json::array_t items;
    skip_space();
    if (p_ != end_ && *p_ == ']') {
      ++p_;
      out = ordered_json::array();
      return true;
    }
    for (;;) {
      skip_space();
      items.emplace_back();
      if (!read_value(items.back())) return false;
      skip_space();
      if (p_ == end_) return false;
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ != ']') return false;
      ++p_;
      break;
    }
    out = ordered_json(ordered_json::value_t::array);
    out.get_ref<ordered_json::array_t&>() = std::move(items);
    return true;
  }

  static int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  bool read_hex4(unsigned& unit) {
    if (end_ - p_ < 4) return false;
    unit = 0;
    for (int k = 0; k < 4; ++k) {
      const int h = hex_value(p_[k]);
      if (h < 0) return false;
      unit = unit * 16 + static_cast<unsigned>(h);
    }
    p_ += 4;
    return true;
  }

  bool read_string(std::string& out) {
    ++p_;  // '"'
    for (;;) {
      const char* run = p_;
      while (p_ != end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20) ++p_;
      out.append(run, static_cast<size_t>(p_ - run));
      if (p_ == end_ || static_cast<unsigned char>(*p_) < 0x20) return false;
      if (*p_ == '"') {
        ++p_;
        return true;
      }
      ++p_;  // '\\'
      if (p_ == end_) return false;
      const char e = *p_++;
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned unit = 0;
          if (!read_hex4(unit)) return false;
          char32_t cp = unit;
          if (unit >= 0xD800 && unit <= 0xDBFF) {
            unsigned low = 0;
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
            p_ += 2;
            if (!read_hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            cp = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
          } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false;
          }
          append_utf8(out, cp);
          break;
        }
        default: return false;
      }
    }
  }

  static bool is_digit(char c) { return c >= '0' && c <= '9'; }

  bool read_number(ordered_json& out) {
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_ || !is_digit(*p_)) return false;
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ != end_ && is_digit(*p_)) ++p_;
    }
    bool integer = true;
    if (p_ != end_ && *p_ == '.') {
      integer = false;
      ++p_;
      if (p_ == end_ || !is_digit(*p_)) return false;
      while (p_ != end_ && is_digit(*p_)) ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      integer = false;
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !is_digit(*p_)) return false;
      while (p_ != end_ && is_digit(*p_)) ++p_;
    }
    if (integer) {
      if (negative) {
        std::int64_t v = 0;
        const auto r = std::from_chars(start, p_, v);
        if (r.ec == std::errc() && r.ptr == p_) {
          out = v;
          return true;
        }
      } else {
        std::uint64_t v = 0;
        const auto r = std::from_chars(start, p_, v);
        if (r.ec == std::errc() && r.ptr == p_) {
          out = v;
          return true;
        }
      }
      // Beyond 64 bits: a double, as the library reads it.
    }
    double d = 0;
    const auto r = std::from_chars(start, p_, d);
    if (r.ptr != p_) return false;
    if (r.ec == std::errc::result_out_of_range) {
      // Too small for a double reads as zero, too large is an error.
      if (!underflows(start, p_)) return false;
      d = negative ? -0.0 : 0.0;
    } else if (r.ec != std::errc() || !std::isfinite(d)) {
      return false;
    }
    out = d;
    return true;
  }

  // Whether a number whose double is out of range lies below 1 in magnitude (so it rounds to
  // zero) rather than above: the decimal exponent of its first non-zero digit decides.
  static bool underflows(const char* p, const char* end) {
    if (*p == '-') ++p;
    long long point = 0;  // digits before the decimal point, minus leading zeros
    bool seen = false;
    bool fraction = false;
    for (; p != end && *p != 'e' && *p != 'E'; ++p) {
      if (*p == '.') {
        fraction = true;
        continue;
      }
      if (!seen && *p == '0') {
        if (fraction) --point;
        continue;
      }
      seen = true;
      if (!fraction) ++point;
    }
    if (!seen) return true;
    long long exponent = 0;
    if (p != end) {
      ++p;
      const bool neg = *p == '-';
      if (*p == '+' || *p == '-') ++p;
      for (; p != end; ++p) exponent = std::min<long long>(exponent * 10 + (*p - '0'), 1000000000LL);
      if (neg) exponent = -exponent;
    }
    return point + exponent <= 0;
  }

  static ordered_json merge_members(Members& members) {
    ordered_json object(ordered_json::value_t::object);
    auto& map = object.get_ref<ordered_json::object_t&>();
    const size_t n = members.size();
    map.reserve(n);
    if (n <= 8) {
      for (auto& member : members) {
        // Not a structured binding: clang before 16 cannot capture one in a lambda.
        auto& k = member.first;
        auto& v = member.second;
        auto it = std::find_if(map.begin(), map.end(), [&k](const auto& e) { return e.first == k; });
        if (it != map.end())
          it->second = std::move(v);
        else
          map.emplace_back(std::move(k), std::move(v));
      }
      return object;
    }
    // The output place of every member: its own for a first occurrence, else the first one's.
    std::vector<size_t> place(n);
    {
      std::unordered_map<std::string_view, size_t> first;
      first.reserve(n);
      size_t next = 0;
      for (size_t i = 0; i < n; ++i) {
        const auto [it, inserted] = first.try_emplace(std::string_view(members[i].first), next);
        place[i] = inserted ? next++ : it->second;
      }
    }
    for (size_t i = 0; i < n; ++i) {
      if (place[i] == map.size())
        map.emplace_back(std::move(members[i].first), std::move(members[i].second));
      else
        (map.begin() + static_cast<std::ptrdiff_t>(place[i]))->second = std::move(members[i].second);
    }
    return object;
  }

  const char* p_;
  const char* end_;
  int depth_ = 0;
};

std::optional<ordered_json> parse_json_utf8(std::string_view utf8) {
  try {
    ordered_json value;
    JsonReader reader(utf8);
    if (!reader.read_document(value)) return std::nullopt;
    return value;
  } catch (const std::exception&) {
    return std::nullopt;  // out of memory for a huge document
  }
}

}  // namespace

std::optional<ordered_json> parse_json(const QString& text) { return parse_json_utf8(to_std(text)); }

namespace {

// The bytes of a store file as UTF-8 for the reader. Well-formed UTF-8 is what decoding and
// encoding again would give (line breaks are white space to JSON and never valid inside a
// string), so it goes to the reader as it is, after a byte order mark; anything else is decoded
// as read_text decodes it, into `decoded`.
std::string_view utf8_of(const QByteArray& bytes, std::string& decoded) {
  const qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  if (is_well_formed_utf8(bytes, start))
    return std::string_view(bytes.constData() + start, static_cast<size_t>(bytes.size() - start));
  decoded = to_std(decode_text(bytes));
  return decoded;
}

}  // namespace

std::optional<ordered_json> parse_json_bytes(const QByteArray& bytes) {
  std::string decoded;
  return parse_json_utf8(utf8_of(bytes, decoded));
}

bool read_json_object_bytes(const QByteArray& bytes, const JsonMemberFn& member) {
  std::string decoded;
  const std::string_view utf8 = utf8_of(bytes, decoded);
  try {
    JsonReader reader(utf8);
    return reader.read_object_document(member);
  } catch (const std::exception&) {
    return false;
  }
}

std::optional<ordered_json> read_json_file(const QString& path) {
  BoundedFile file = read_bounded(path);
  if (file.status != BoundedRead::Ok) return std::nullopt;
  return parse_json_bytes(file.bytes);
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
