// The store's config.json: any bytes give a retention of 1..365 days (7 when there is no
// usable number), the value agrees with retention_from_json of the parsed member, and what is
// written reads back as the same number in the fixed three-line form.
#include <QFile>

#include "app/root_state.h"
#include "common/json_io.h"
#include "common/text_io.h"
#include "corrections/correction_store.h"
#include "fuzz_support.h"

using namespace tesmara;

TESMARA_FUZZ_CORE_APP()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static RootState state = [] {
    RootState s;
    s.root = fuzz::scratch_dir() + QStringLiteral("/root");
    s.root_selected = true;
    s.update_root_dependent_paths();
    QDir().mkpath(s.correction_dir);
    return s;
  }();
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  {
    QFile f(state.correction_config);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    f.write(bytes);
  }
  const int days = load_retention_days(state);
  FUZZ_CHECK(days >= 1 && days <= 365, bytes.toHex().toStdString());

  const std::optional<ordered_json> doc = parse_json(decode_text(bytes));
  int expected = 7;
  if (doc && doc->is_object() && doc->contains("retention_days"))
    expected = retention_from_json(doc->at("retention_days")).value_or(7);
  FUZZ_CHECK(days == expected, bytes.toHex().toStdString());

  // The spin box's text of the same bytes parses to a clamped number or to nothing.
  const std::optional<int> typed = parse_retention_text(fuzz::utf8(data, size));
  if (typed) FUZZ_CHECK(*typed >= 1 && *typed <= 365, bytes.toHex().toStdString());

  write_retention_days(state, days);
  FUZZ_CHECK(load_retention_days(state) == days, bytes.toHex().toStdString());
  FUZZ_CHECK(read_text(state.correction_config) == QStringLiteral("{\n  \"retention_days\": %1\n}").arg(days),
             bytes.toHex().toStdString());
  return 0;
}
