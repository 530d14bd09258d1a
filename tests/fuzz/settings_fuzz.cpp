// The settings file: any bytes read as the object they hold (UTF-8, an optional byte order
// mark) or as an empty object, and saving keeps every other member in its place while it sets
// "instruction_root" and "saved_at".
#include <QFile>
#include <QStringDecoder>

#include "app/settings.h"
#include "common/clock.h"
#include "common/environment.h"
#include "common/json_io.h"
#include "common/path_text.h"
#include "fuzz_support.h"

using namespace tesmara;

TESMARA_FUZZ_CORE_APP()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FakeEnvironment env = [] {
    FakeEnvironment e;
    e.vars.insert(QStringLiteral("APPDATA"), fuzz::scratch_dir() + QStringLiteral("/appdata"));
    e.home = e.current = e.app = e.config = fuzz::scratch_dir();
    return e;
  }();
  const QString path = settings_file_path(env);
  static const bool made = QDir().mkpath(path_parent(path));
  (void)made;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    f.write(bytes);
  }

  const ordered_json config = read_app_config(env);
  FUZZ_CHECK(config.is_object(), bytes.toHex().toStdString());
  // Up to three leading byte order marks are passed over: one as the mark, one by the UTF-8
  // decoder, one by the JSON parser (so a file saved with marks by several editors keeps its
  // members); the rest must be UTF-8 holding one JSON object.
  QByteArray body = bytes;
  for (int k = 0; k < 3 && body.startsWith("\xEF\xBB\xBF"); ++k) body.remove(0, 3);
  QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  const QString text = strict.decode(body);
  const bool usable = !strict.hasError() && !text.startsWith(QChar(0xFEFF));
  const std::optional<ordered_json> doc = usable ? parse_json(text) : std::nullopt;
  FUZZ_CHECK(config == (doc && doc->is_object() ? *doc : ordered_json::object()), bytes.toHex().toStdString());

  const FixedClock clock(QDateTime(QDate(2026, 6, 5), QTime(14, 3, 9)));
  save_app_config(env, clock, QStringLiteral("/srv/anweisungen"));
  ordered_json want = config;
  want["instruction_root"] = "/srv/anweisungen";
  want["saved_at"] = "2026-06-05T14:03:09";
  const ordered_json saved = read_app_config(env);
  FUZZ_CHECK(saved == want, bytes.toHex().toStdString() + "\n" + saved.dump());
  // Same members in the same order, not only equal as maps.
  FUZZ_CHECK(saved.dump() == want.dump(), saved.dump());
  return 0;
}
