// The stores' JSON: a parsed document dumps to a text that parses back to the same document,
// the dump is a fixed point, the ASCII form is pure ASCII and parses to the same document;
// objects hold each key once, with the last duplicate's value (as a plain map parse gives it)
// at the place of the key's first occurrence (as the parser's key events give it).
#include <set>
#include <string>
#include <vector>

#include "common/json_io.h"
#include "fuzz_support.h"

using namespace tesmara;

TESMARA_FUZZ_CORE_APP()

namespace {

bool keys_unique(const ordered_json& v) {
  if (v.is_object()) {
    std::set<std::string> seen;
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (!seen.insert(it.key()).second) return false;
      if (!keys_unique(it.value())) return false;
    }
  } else if (v.is_array()) {
    for (const auto& item : v)
      if (!keys_unique(item)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = fuzz::utf8(data, size);
  const std::optional<ordered_json> doc = parse_json(text);
  if (!doc) return 0;
  FUZZ_CHECK(keys_unique(*doc), fuzz::show(text));

  const std::string utf8 = text.toStdString();
  const nlohmann::json plain = nlohmann::json::parse(utf8, nullptr, false);
  FUZZ_CHECK(!plain.is_discarded(), fuzz::show(text));
  FUZZ_CHECK(nlohmann::json::parse(doc->dump()) == plain, fuzz::show(text));
  if (doc->is_object()) {
    std::vector<std::string> first_seen;
    std::set<std::string> seen;
    nlohmann::json::parser_callback_t keys = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& key) {
      if (event == nlohmann::json::parse_event_t::key && depth == 1) {
        const std::string k = key.get<std::string>();
        if (seen.insert(k).second) first_seen.push_back(k);
      }
      return true;
    };
    (void)nlohmann::json::parse(utf8, keys, false);
    std::vector<std::string> order;
    for (auto it = doc->begin(); it != doc->end(); ++it) order.push_back(it.key());
    FUZZ_CHECK(order == first_seen, fuzz::show(text));
  }

  const QString dumped = dump_json(*doc);
  const std::optional<ordered_json> again = parse_json(dumped);
  FUZZ_CHECK(again.has_value(), fuzz::show(text) + "\n--- dump ---\n" + fuzz::show(dumped));
  FUZZ_CHECK(*again == *doc, fuzz::show(text) + "\n--- dump ---\n" + fuzz::show(dumped));
  FUZZ_CHECK(dump_json(*again) == dumped, fuzz::show(dumped));
  FUZZ_CHECK(!dumped.endsWith(QLatin1Char('\n')), fuzz::show(dumped));

  const QString ascii = dump_json(*doc, /*ensure_ascii=*/true);
  for (const QChar c : ascii) FUZZ_CHECK(c.unicode() < 0x80, fuzz::show(ascii));
  const std::optional<ordered_json> from_ascii = parse_json(ascii);
  FUZZ_CHECK(from_ascii.has_value() && *from_ascii == *doc, fuzz::show(text) + "\n--- ascii ---\n" + fuzz::show(ascii));
  return 0;
}
