#include "corrections/correction_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "common/bounded_read.h"
#include "common/fs_util.h"
#include "common/os_error.h"
#include "common/path_text.h"
#include "common/text.h"
#include "common/text_io.h"
#include "common/time_stamps.h"
#include "corpus/app_host.h"
#include "corpus/catalogue.h"

namespace tesmara {

namespace fs = std::filesystem;

namespace {



// Whether anything (also a dangling symbolic link) sits at `path`.
bool entry_exists(const QString& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(to_fs_path(path), ec));
}

int clamp_days(long long days) {
  return static_cast<int>(std::clamp<long long>(days, CORRECTION_MIN_RETENTION_DAYS, CORRECTION_MAX_RETENTION_DAYS));
}

// A whole decimal number with optional sign and white space around it; huge values saturate.
std::optional<long long> parse_whole_number(const QString& text) {
  static const QRegularExpression re(QStringLiteral("^([+-]?)([0-9]+)$"));
  const auto m = re.match(strip(text));
  if (!m.hasMatch()) return std::nullopt;
  const bool negative = m.captured(1) == QStringLiteral("-");
  QString digits = m.captured(2);
  while (digits.size() > 1 && digits.startsWith(u'0')) digits.remove(0, 1);
  long long value = digits.size() > 12 ? 1000000000000LL : digits.toLongLong();
  return negative ? -value : value;
}

// Wall-clock value of a local time, so that day arithmetic ignores daylight saving changes.
QDateTime wall_clock(const QDateTime& t) { return QDateTime(t.date(), t.time(), Qt::UTC); }

QString store_string(const ordered_json& obj, const char* key) {
  if (!obj.is_object()) return QString();
  return json_string(obj, key);
}

}  // namespace


// ---- retention --------------------------------------------------------------------------

std::optional<int> retention_from_json(const ordered_json& value) {
  if (value.is_number_integer()) {
    if (value.is_number_unsigned()) return clamp_days(static_cast<long long>(
        std::min<unsigned long long>(value.get<unsigned long long>(), 1000000ULL)));
    return clamp_days(value.get<long long>());
  }
  if (value.is_number_float()) {
    const double d = value.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return clamp_days(static_cast<long long>(std::clamp(std::trunc(d), -1e6, 1e6)));
  }
  if (value.is_string()) {
    const auto n = parse_whole_number(from_std(value.get<std::string>()));
    if (!n) return std::nullopt;
    return clamp_days(*n);
  }
  return std::nullopt;
}

std::optional<int> parse_retention_text(const QString& text) {
  const auto n = parse_whole_number(text);
  if (!n) return std::nullopt;
  return clamp_days(*n);
}

int load_retention_days(const RootState& state) {
  const auto doc = read_json_file(state.correction_config);
  if (!doc || !doc->is_object() || !doc->contains("retention_days")) return DEFAULT_RETENTION_DAYS;
  return retention_from_json((*doc)["retention_days"]).value_or(DEFAULT_RETENTION_DAYS);
}

void write_retention_days(const RootState& state, int days) {
  ordered_json obj = ordered_json::object();
  obj["retention_days"] = clamp_days(days);
  refuse_links_below(state.root, state.correction_config);
  write_json_file(state.correction_config, obj, true);
}

std::optional<int> save_retention_days(AppHost& host, const QString& spin_text,
                                       const std::function<void()>& render_history) {
  const QString title = QStringLiteral("Speicherzeit");
  const auto days = parse_retention_text(spin_text);
  if (!days) {
    host.dialogs().error(title, QStringLiteral("Bitte eine ganze Zahl zwischen 1 und 365 eingeben."));
    return std::nullopt;
  }
  const RootState& state = host.root_state();
  try {
    refuse_links_below(state.root, state.correction_config);
    make_folders(state.correction_dir);
    write_retention_days(state, *days);
  } catch (const FileError& e) {
    host.dialogs().error(title, e.message());
    return std::nullopt;
  }
  cleanup_old_corrections(state, host.clock());
  if (render_history) render_history();
  host.set_status(QStringLiteral("Speicherzeit fuer Korrekturen: %1 Tage.").arg(*days));
  return days;
}

// ---- history ----------------------------------------------------------------------------

namespace {

// The records of a history document; none unless it is an array.
std::vector<ordered_json> history_records(const std::optional<ordered_json>& doc) {
  std::vector<ordered_json> out;
  if (!doc || !doc->is_array()) return out;
  out.reserve(doc->size());
  for (const auto& item : *doc) out.push_back(item);
  return out;
}

}  // namespace

std::vector<ordered_json> load_history(const RootState& state) {
  return history_records(read_json_file(state.correction_history));
}

namespace {

// A history file that is there but cannot be read as an array is copied aside before it is
// replaced, so that a damaged or hand-edited file is never lost. Returns the history as read
// when it is an array (then nothing is kept aside), none otherwise.
std::optional<ordered_json> keep_unreadable_history(const RootState& state) {
  if (!entry_exists(state.correction_history)) return std::nullopt;
  const BoundedFile file = read_bounded(state.correction_history);
  if (file.status == BoundedRead::Ok) {
    auto doc = parse_json_bytes(file.bytes);
    if (doc && doc->is_array()) return doc;
  }
  QString aside = path_join(state.correction_dir, QStringLiteral("korrekturen-unlesbar.json"));
  QString newest;
  for (int n = 2; entry_exists(aside); ++n) {
    newest = aside;
    aside = path_join(state.correction_dir, QStringLiteral("korrekturen-unlesbar-%1.json").arg(n));
  }
  std::error_code ec;
  const bool folder = fs::is_directory(fs::symlink_status(to_fs_path(state.correction_history), ec));
  if (!folder && (file.status == BoundedRead::NotRegular || file.status == BoundedRead::TooLarge)) {
    // A pipe or device cannot be copied (the copy would wait or read without end), and an
    // oversized file need not be: the entry itself is moved aside, as it is.
    fs::rename(to_fs_path(state.correction_history), to_fs_path(aside), ec);
    if (ec) throw_file_error(ec, state.correction_history);
    return std::nullopt;
  }
  const FileSnapshot current = read_file_snapshot(state.correction_history);
  // A writer that kept the file aside before its first change writes the history again at its
  // end: the same file is not kept twice.
  if (!newest.isEmpty()) {
    try {
      if (read_file_snapshot(newest).bytes == current.bytes) return std::nullopt;
    } catch (const FileError&) {
      // An aside copy that cannot be read is no copy of this file.
    }
  }
  write_file_snapshot(aside, current, CopyOverwrite::Refuse);
  return std::nullopt;
}

}  // namespace

std::vector<ordered_json> load_history_for_change(const RootState& state) {
  refuse_links_below(state.root, state.correction_history);
  if (entry_exists(state.correction_history)) {
    // Opening the file tells whether it can be read at all; a folder, pipe or device in its
    // place cannot be read nor kept aside.
    std::error_code ec;
    const fs::file_status st = fs::status(to_fs_path(state.correction_history), ec);
    if (ec) throw_file_error(ec, state.correction_history);
    if (fs::is_directory(st))
      throw_file_error(std::make_error_code(std::errc::is_a_directory), state.correction_history);
    if (!fs::is_regular_file(st))
      throw_file_error(std::make_error_code(std::errc::invalid_argument), state.correction_history);
    QFile probe(state.correction_history);
    if (!probe.open(QIODevice::ReadOnly))
      throw FileError(QStringLiteral("%1: '%2'").arg(probe.errorString(), state.correction_history));
    probe.close();
  }
  // The read that decides whether the file is kept aside also gives the records: a history
  // that is no array is kept aside and starts empty.
  return history_records(keep_unreadable_history(state));
}

void save_history(const RootState& state, const std::vector<ordered_json>& history) {
  refuse_links_below(state.root, state.correction_history);
  make_folders(state.correction_dir);
  keep_unreadable_history(state);
  ordered_json array = ordered_json::array();
  for (const auto& item : history) array.push_back(item);
  write_json_file(state.correction_history, array, false);
}

std::vector<HistoryRow> history_rows(const RootState& state) {
  std::vector<HistoryRow> rows;
  const auto history = load_history(state);
  for (auto it = history.rbegin(); it != history.rend(); ++it) {
    if (!it->is_object()) continue;
    rows.push_back({store_string(*it, "id"), left_code_points(store_string(*it, "created_at"), 19),
                    store_string(*it, "status"), store_string(*it, "title")});
  }
  return rows;
}

int cleanup_old_corrections(const RootState& state, const Clock& clock) {
  const int default_days = load_retention_days(state);
  const QDateTime now = wall_clock(clock.now());
  std::vector<ordered_json> history = load_history(state);
  std::vector<ordered_json> kept;
  int dropped = 0;
  // A store whose folders are links elsewhere gets nothing deleted.
  const bool backups_real = store_backups_are_real(state);
  for (auto& record : history) {
    if (!record.is_object()) {
      kept.push_back(std::move(record));
      continue;
    }
    int days = default_days;
    if (record.contains("retention_days")) days = retention_from_json(record["retention_days"]).value_or(default_days);
    const auto created = parse_iso_stamp(store_string(record, "created_at"));
    if (!created || wall_clock(*created) >= now.addSecs(-static_cast<qint64>(days) * 86400)) {
      kept.push_back(std::move(record));
      continue;
    }
    ++dropped;
    const QString backup_dir = json_to_path(store_string(record, "backup_dir"));
    // Only folders inside the backups folder are ever deleted; a link is removed as a link.
    if (!backup_dir.isEmpty() && backups_real && path_safely_below(backup_dir, state.correction_backups, true)) {
      std::error_code ec;
      fs::remove_all(to_fs_path(path_lexically_normal(backup_dir)), ec);
    }
  }
  if (dropped > 0) {
    try {
      save_history(state, kept);
    } catch (const FileError&) {
      // The next cleanup drops the same records again.
    }
  }
  return dropped;
}

// ---- identifiers, backups, sections, notes ----------------------------------------------

QString new_correction_id(const RootState& state, const Clock& clock, const QString& title) {
  const QString base = compact_stamp(clock.now()) + u'-' + slugify(title, 32);
  QSet<QString> taken;
  for (const auto& record : load_history(state)) {
    const QString id = store_string(record, "id");
    if (!id.isEmpty()) taken.insert(id);
  }
  auto in_use = [&](const QString& id) {
    return taken.contains(id) || entry_exists(path_join(state.correction_backups, id)) ||
           entry_exists(path_join(state.correction_notes, id + QStringLiteral("-perfekte-fassung.md")));
  };
  QString id = base;
  for (int n = 2; in_use(id); ++n) id = base + u'-' + QString::number(n);
  return id;
}

std::optional<QStringList> relative_to_root(const QString& path, const QString& root) {
  const QStringList p = path_parts(path_lexically_normal(path));
  const QStringList r = path_parts(path_lexically_normal(root));
  if (r.size() > p.size()) return std::nullopt;
  for (qsizetype i = 0; i < r.size(); ++i) {
    if (lower(p.at(i)) != lower(r.at(i))) return std::nullopt;
  }
  const QStringList rest = p.mid(r.size());
  if (rest.contains(QStringLiteral(".."))) return std::nullopt;
  return rest;
}

QString correction_backup_path(const RootState& state, const QString& id, const QString& path) {
  const QString folder = path_join(state.correction_backups, id);
  const auto rel = relative_to_root(path, state.root);
  if (rel && !rel->isEmpty()) return path_join(folder, *rel);
  const QString text = path_text(path);
  return path_join(folder, QStringList{slugify(path_parent(text), 80), path_name(text)});
}

QString make_correction_backup(const RootState& state, const QString& id, const QString& path) {
  const QString backup = correction_backup_path(state, id, path);
  refuse_links_below(state.root, backup);
  make_folders(path_parent(backup));
  copy_file_with_metadata(path, backup);
  return backup;
}

bool has_section_heading(const QString& text, const QString& heading) {
  const QRegularExpression re(
      QStringLiteral("^#{1,6}\\s+") + QRegularExpression::escape(heading) + QStringLiteral("\\s*$"),
      QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption |
          QRegularExpression::UseUnicodePropertiesOption);
  return re.match(text).hasMatch();
}

bool append_section_if_missing(const QString& path, const QString& heading, const QString& body) {
  const QString text = read_text(path);
  if (has_section_heading(text, heading)) return false;
  write_text(path, rstrip(text) + QStringLiteral("\n\n## ") + heading + u'\n' + strip(body) + u'\n');
  return true;
}

namespace {

// The note folder of an issue and the folder below which no link may lead it elsewhere: the
// instruction folder for the notes folder, the project folder (which may itself be a link) for
// a project's own store.
std::pair<QString, QString> note_place(const RootState& state, const Issue& issue) {
  if (issue.kind == QStringLiteral("project") && !issue.target_paths.isEmpty()) {
    const auto rel = relative_to_root(issue.target_paths.first(), state.root);
    // A project file lies in a project folder: at least the folder and the file name.
    if (rel && rel->size() >= 2) {
      const QString project = path_join(state.root, rel->first());
      return {path_join(project, QStringList{QStringLiteral("versionierung"), QStringLiteral("tesmara-korrekturen")}),
              project};
    }
  }
  return {state.correction_notes, state.root};
}

}  // namespace

QString note_folder_for_issue(const RootState& state, const Issue& issue) {
  const auto [folder, base] = note_place(state, issue);
  refuse_links_below(base, folder);
  make_folders(folder);
  return folder;
}

QString review_note_text(const QString& correction_id, const Issue& issue) {
  QStringList lines{QStringLiteral("# Tesmara-Korrektur Pruefnotiz"), QString(),
                    QStringLiteral("Korrektur-ID: ") + correction_id, QString(),
                    QStringLiteral("## Widerspruch"), issue.title, QString(), QStringLiteral("## Ziel")};
  if (issue.target_paths.isEmpty()) {
    lines << QStringLiteral("- E:\\codex Root");
  } else {
    for (const QString& t : issue.target_paths) lines << QStringLiteral("- ") + t;
  }
  lines << QString() << QStringLiteral("## Empfehlung") << issue.recommendation;
  lines << QString() << QStringLiteral("## Fundstellen");
  if (issue.evidence.isEmpty()) {
    lines << QStringLiteral("- Keine konkrete Zeile erkannt.");
  } else {
    for (const QString& e : issue.evidence) lines << QStringLiteral("- ") + e;
  }
  lines << QString() << QStringLiteral("## Notiz");
  lines << (issue.note_body.isEmpty()
                ? QStringLiteral("Bitte fachlich pruefen und danach gezielt in den betroffenen Anweisungen umsetzen.")
                : issue.note_body);
  return lines.join(u'\n') + u'\n';
}

QString create_review_note(const RootState& state, const Clock& clock, const QString& correction_id,
                           const Issue& issue) {
  const QString folder = note_folder_for_issue(state, issue);
  const QString base = compact_stamp(clock.now()) + u'-' + slugify(issue.title, 46);
  QString path = path_join(folder, base + QStringLiteral(".md"));
  // A note never replaces an earlier one written in the same second.
  for (int n = 2; entry_exists(path); ++n)
    path = path_join(folder, base + u'-' + QString::number(n) + QStringLiteral(".md"));
  refuse_links_below(note_place(state, issue).second, path);
  write_text(path, review_note_text(correction_id, issue));
  return path;
}


// ---- what a correction may change ------------------------------------------------------

namespace {

// Absolute, links followed where the path exists; empty when that fails.
fs::path resolved_path(const fs::path& p) {
  std::error_code ec;
  fs::path a = fs::absolute(p, ec);
  if (ec) return {};
  a = fs::weakly_canonical(a, ec);
  if (ec) return {};
  return a.lexically_normal();
}

bool same_fs_path(const fs::path& a, const fs::path& b) {
#ifdef _WIN32
  return lower(from_fs_name(a)) == lower(from_fs_name(b));
#else
  return a == b;
#endif
}

// The components of `p` strictly below `base`, both already resolved; none otherwise.
std::optional<QStringList> fs_parts_below(const fs::path& p, const fs::path& base) {
  auto pi = p.begin();
  for (auto bi = base.begin(); bi != base.end(); ++bi, ++pi) {
    if (pi == p.end() || !same_fs_path(*pi, *bi)) return std::nullopt;
  }
  QStringList rest;
  for (; pi != p.end(); ++pi) {
    const QString part = from_fs_name(*pi);
    if (part.isEmpty() || part == QStringLiteral(".")) continue;
    if (part == QStringLiteral("..")) return std::nullopt;
    rest << part;
  }
  if (rest.isEmpty()) return std::nullopt;
  return rest;
}

bool in_list_ignoring_case(const QStringList& list, const QString& name) {
  const QString low = lower(name);
  for (const QString& item : list)
    if (lower(item) == low) return true;
  return false;
}

// A name of the catalogue as the file system tells names apart: on Windows without regard to
// case, elsewhere exactly (there "agents.md" is not the central "AGENTS.md").
bool in_list_as_file_name(const QStringList& list, const QString& name) {
#ifdef _WIN32
  return in_list_ignoring_case(list, name);
#else
  return list.contains(name);
#endif
}

// A folder no correction writes into: hidden folders (".git" and the like) and every
// "versionierung" folder, which holds backups and the store.
bool protected_component(const QString& part) {
  return part.startsWith(u'.') || lower(part) == QStringLiteral("versionierung");
}

// A place where the program finds instruction files: a central file of the catalogue directly in
// the folder, or a project file directly in a project folder or in one of its search folders at
// most three folders deep (the places discovery walks).
bool instruction_place(const QStringList& parts) {
  for (const QString& part : parts)
    if (protected_component(part)) return false;
  if (parts.size() == 1) return in_list_as_file_name(CENTRAL_FILE_NAMES, parts.first());
  if (!is_instruction_file_name(parts.last())) return false;
  if (parts.size() == 2) return true;
  if (!in_list_as_file_name(SEARCH_SUBDIRS, parts.at(1))) return false;
  const QStringList between = parts.mid(2, parts.size() - 3);
  if (between.size() >= SEARCH_DEPTH_LIMIT) return false;
  for (const QString& part : between)
    if (in_list_ignoring_case(SKIP_DIRS, part)) return false;
  return true;
}

// The names of review notes and staged notes: "YYYYMMDD-HHMMSS-{slug}.md".
bool note_shaped(const QString& name) {
  static const QRegularExpression re(QStringLiteral("^[0-9]{8}-[0-9]{6}-[a-z0-9-]+\\.md$"));
  return re.match(name).hasMatch();
}

bool links_on_the_way(const QString& base, const QString& path) {
  try {
    refuse_links_below(base, path);
  } catch (const FileError&) {
    return true;
  }
  return false;
}

// parts_in_root with the instruction folder already resolved (not empty).
std::optional<QStringList> parts_below_resolved_root(const fs::path& root, const QString& path) {
  const QString text = path_text(path);
  const QStringList parts = path_parts(text);
  if (parts.isEmpty() || parts.contains(QStringLiteral(".."))) return std::nullopt;
  const bool absolute = to_fs_path(text).is_absolute() || to_fs_path(text).has_root_name();
  fs::path prefix = absolute ? to_fs_path(parts.first()) : fs::path(".");
  for (qsizetype i = absolute ? 1 : 0; i < parts.size(); ++i) {
    const fs::path real = resolved_path(prefix);
    if (!real.empty() && same_fs_path(real, root)) return parts.mid(i);
    prefix /= to_fs_path(parts.at(i));
  }
  return std::nullopt;
}

}  // namespace

std::optional<QStringList> parts_in_root(const RootState& state, const QString& path) {
  const fs::path root = resolved_path(to_fs_path(state.root));
  if (root.empty()) return std::nullopt;
  return parts_below_resolved_root(root, path);
}

TargetRefusal check_change_target(const RootState& state, const QString& path, QString* resolved) {
  // The folder is resolved once, for finding the stored path in it and for where the write lands.
  const fs::path root = resolved_path(to_fs_path(state.root));
  if (root.empty()) return TargetRefusal::NotRestorable;
  const auto parts = parts_below_resolved_root(root, path);
  if (!parts || !instruction_place(*parts)) return TargetRefusal::NotRestorable;
  const QString target = path_join(state.root, *parts);
  // Where the write really lands, links followed: inside the folder, in such a place too.
  const fs::path real = resolved_path(to_fs_path(target));
  if (real.empty()) return TargetRefusal::NotRestorable;
  const auto real_parts = fs_parts_below(real, root);
  if (!real_parts) return TargetRefusal::LinkOutside;
  if (!instruction_place(*real_parts)) return TargetRefusal::NotRestorable;
  std::error_code ec;
  const fs::file_status st = fs::status(real, ec);
  if (fs::exists(st) && !fs::is_regular_file(st)) return TargetRefusal::NotRestorable;
  if (resolved) *resolved = target;
  return TargetRefusal::None;
}

QString target_refusal_text(TargetRefusal refusal, const QString& path, const QString& lang, bool umlauts) {
  const bool de = lang == QStringLiteral("de");
  if (refusal == TargetRefusal::LinkOutside) {
    if (!de) return QStringLiteral("The target is a symbolic link to a file outside the instruction folder and is not changed: ") + path;
    return (umlauts ? QStringLiteral("Das Ziel ist eine Verknüpfung auf eine Datei außerhalb des Anweisungsordners und wird nicht geändert: ")
                    : QStringLiteral("Das Ziel ist eine Verknuepfung auf eine Datei ausserhalb des Anweisungsordners und wird nicht geaendert: ")) +
           path;
  }
  if (!de) return QStringLiteral("The target is not an instruction file that a correction may change: ") + path;
  return (umlauts ? QStringLiteral("Das Ziel ist keine Anweisungsdatei, die eine Korrektur ändern darf: ")
                  : QStringLiteral("Das Ziel ist keine Anweisungsdatei, die eine Korrektur aendern darf: ")) +
         path;
}

std::optional<QString> checked_backup_source(const RootState& state, const QString& path) {
  const auto parts = parts_in_root(state, path);
  if (!parts) return std::nullopt;
  const QString backup = path_join(state.root, *parts);
  if (!path_is_strictly_below(backup, state.correction_backups) || !store_backups_are_real(state) ||
      links_on_the_way(state.root, backup))
    return std::nullopt;
  return backup;
}

std::optional<QString> checked_created_file(const RootState& state, const QString& path) {
  const auto parts = parts_in_root(state, path);
  if (!parts || parts->size() != 4 || !note_shaped(parts->last())) return std::nullopt;
  const QString file = path_join(state.root, *parts);
  const QStringList store = {QStringLiteral("versionierung"), QStringLiteral("tesmara-korrekturen")};
  if (parts->mid(0, 3) == store + QStringList{QStringLiteral("notizen")}) {
    if (links_on_the_way(state.root, file)) return std::nullopt;
  } else if (parts->mid(1, 2) == store && !protected_component(parts->first())) {
    // A project folder may itself be a link to a folder elsewhere (its notes are written there);
    // below it, no link may lead the delete elsewhere.
    if (links_on_the_way(path_join(state.root, parts->first()), file)) return std::nullopt;
  } else {
    return std::nullopt;
  }
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(to_fs_path(file), ec);
  if (fs::exists(st) && !fs::is_regular_file(st)) return std::nullopt;
  return file;
}

// ---- helpers ----------------------------------------------------------------------------

void copy_file_with_metadata(const QString& from, const QString& to) {
  copy_file_atomic(from, to, CopyOverwrite::Replace);
}

void remove_created_file(const QString& path) {
  const fs::path p = to_fs_path(path);
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(p, ec);
  if (ec || !fs::exists(st) || fs::is_directory(st)) return;
  if (!fs::remove(p, ec) && ec) throw_file_error(ec, path);
}

bool store_backups_are_real(const RootState& state) {
  std::error_code ec;
  const fs::path root = fs::weakly_canonical(fs::absolute(to_fs_path(path_lexically_normal(state.root)), ec), ec);
  if (ec) return false;
  const fs::path backups =
      fs::weakly_canonical(fs::absolute(to_fs_path(path_lexically_normal(state.correction_backups)), ec), ec);
  if (ec) return false;
  const fs::path expected = root / "versionierung" / "tesmara-korrekturen" / "backups";
  return backups.lexically_normal() == expected.lexically_normal();
}

bool path_safely_below(const QString& path, const QString& base, bool keep_last_link) {
  if (!path_is_strictly_below(path, base)) return false;
  std::error_code ec;
  const fs::path real_base = fs::weakly_canonical(fs::absolute(to_fs_path(path_lexically_normal(base)), ec), ec);
  if (ec) return false;
  const fs::path p = fs::absolute(to_fs_path(path_lexically_normal(path)), ec);
  if (ec) return false;
  fs::path real;
  if (keep_last_link) {
    real = fs::weakly_canonical(p.parent_path(), ec) / p.filename();
  } else {
    real = fs::weakly_canonical(p, ec);
  }
  if (ec) return false;
  return path_is_strictly_below(from_fs_name(real), from_fs_name(real_base));
}

}  // namespace tesmara
