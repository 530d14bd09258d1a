#include "app/settings.h"

#include <QStringDecoder>
#include <filesystem>
#include <system_error>

#include "common/bounded_read.h"
#include "common/os_error.h"
#include "common/path_text.h"
#include "common/text_io.h"
#include "common/time_stamps.h"
#include "common/fs_util.h"

namespace tesmara {

QString settings_file_path(const Environment& env) {
  QString base;
  const auto appdata = env.var(QStringLiteral("APPDATA"));
  if (appdata && !appdata->isEmpty()) {
    base = *appdata;
  } else {
#ifdef _WIN32
    base = path_join(env.home_dir(), QStringLiteral("AppData/Roaming"));
#else
    base = env.config_dir();
#endif
  }
  return path_join(base, QStringLiteral("CodexTesmaraAnweisungen/config.json"));
}

ordered_json read_app_config(const Environment& env) {
  // Only a regular file below the size limit is read: a pipe or device in its place counts as
  // unreadable instead of stalling or exhausting the start-up.
  BoundedFile file = read_bounded(settings_file_path(env));
  if (file.status != BoundedRead::Ok) return ordered_json::object();
  QByteArray bytes = std::move(file.bytes);
  // A byte order mark left by an editor is tolerated, so saving keeps the other members.
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decoder.decode(bytes);
  if (decoder.hasError()) return ordered_json::object();
  auto value = parse_json(text);
  if (!value || !value->is_object()) return ordered_json::object();
  return *value;
}

namespace {

// A settings file that is there but reads as empty (a number the JSON reader refuses, a lone
// surrogate escape, damaged bytes) would lose every member at the next save: it is copied
// aside first, as config-unlesbar.json (then -2, -3, ...) next to it. A file that really
// holds an empty object, and anything that is not a regular file, is left alone.
void keep_refused_settings(const QString& path) {
  namespace fs = std::filesystem;
  // An empty object written out with blanks fits in 64 bytes; a larger file is never one.
  // The stamp's size stays -1 when nothing could be found out about the path.
  BoundedFile file = read_bounded(path, 64);
  if (file.status == BoundedRead::Missing || file.status == BoundedRead::NotRegular || file.stamp.size <= 0) return;
  if (file.status == BoundedRead::Ok) {
    QByteArray& bytes = file.bytes;
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    if (bytes.simplified().replace(' ', QByteArray()) == "{}") return;
  }
  std::error_code ec;
  const fs::path p = to_fs_path(path);
  const QString dir = path_parent(path);
  QString aside = path_join(dir, QStringLiteral("config-unlesbar.json"));
  for (int n = 2; fs::exists(fs::symlink_status(to_fs_path(aside), ec)); ++n)
    aside = path_join(dir, QStringLiteral("config-unlesbar-%1.json").arg(n));
  fs::copy_file(p, to_fs_path(aside), fs::copy_options::none, ec);
  if (ec) throw_file_error(ec, aside);
}

}  // namespace

void save_app_config(const Environment& env, const Clock& clock, const QString& folder) {
  const QString path = settings_file_path(env);
  const QString dir = path_parent(path);
  make_folders(dir);

  ordered_json config = read_app_config(env);
  if (config.empty()) keep_refused_settings(path);
  config["instruction_root"] = to_std(path_text(folder));
  config["saved_at"] = to_std(iso_stamp(clock.now()));
  write_json_file(path, config);
}

}  // namespace tesmara
