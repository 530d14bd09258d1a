/*
 * Finds, scores, stores and switches the folder the instructions are read from. A saved folder
 * that still exists wins; otherwise candidates are collected, scored by the file names in them and
 * sorted, and the best one becomes a proposal. The functions that change the root also set
 * root_selected and then renew the dependent paths, and these three steps belong together.
 * init_root_state clears root_from_cli, so it must run before the command line is applied;
 * ensure_instruction_root_selected follows and asks only if neither source settled the folder.
 * choose_instruction_root is the switch in a running window.
 */
#include "app/instruction_root.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/settings.h"
#include "common/os_error.h"
#include "common/path_text.h"
#include "common/text.h"
#include "corpus/app_host.h"
#include "common/fs_util.h"

namespace tesmara {

namespace {

// A language other than "de" gets the English text.
QString tr_lang(const QString& lang, const QString& de, const QString& en) {
  return lang == QStringLiteral("de") ? de : en;
}

bool is_dir(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

// The central file names that mark an instruction folder ("versionen.txt" does not count).
const QStringList& marker_names() {
  static const QStringList names = {
      QStringLiteral("AGENTS.md"),   QStringLiteral("APP-BAUEN.md"),
      QStringLiteral("WEBSEITE-BAUEN.md"), QStringLiteral("FUERALLE.MD"),
      QStringLiteral("TRAY_WIN32_TK_DEBUGGING.md"), QStringLiteral("feldrin_drift_setup_anweisung.txt"),
  };
  return names;
}

// Expects a lower-cased name. The list is not the marker list: arbeitsregeln.md is only here, and
// two markers are missing.
bool is_known_instruction_name(const QString& lower_name) {
  return lower_name == u"fueralle.md" || lower_name == u"app-bauen.md" ||
         lower_name == u"webseite-bauen.md" || lower_name == u"agents.md" ||
         lower_name == u"arbeitsregeln.md";
}

// Absolute (against the environment's current folder) with links resolved as far as the
// path exists; the tilde-expanded text when that fails.
QString resolved_candidate(const QString& raw, const Environment& env) {
  const QString expanded = expand_tilde(raw, env.home_dir());
  // The error code reports file system failures and the catch takes exceptions such as those from
  // path conversion; either way the caller still gets a path to score.
  try {
    QString abs = expanded;
    if (QDir::isRelativePath(abs)) abs = path_join(env.current_dir(), abs);
    std::error_code ec;
    const std::filesystem::path r = std::filesystem::weakly_canonical(to_fs_path(abs), ec);
    if (ec) return path_text(expanded);
    return path_text(from_fs_name(r));
  } catch (const std::exception&) {
    return path_text(expanded);
  }
}

}  // namespace

// A missing, non-text, empty or unusable value and a folder that no longer exists all give the
// same empty result. A saved folder on a drive that is not connected therefore counts as not
// configured, and the user is asked again.
std::optional<QString> path_from_config(const Environment& env) {
  const ordered_json config = read_app_config(env);
  const auto it = config.find("instruction_root");
  // The type is tested first because get throws when the value is not a string.
  if (it == config.end() || !it->is_string()) return std::nullopt;
  const QString value = from_std(it->get<std::string>());
  // A NUL cannot be part of a path; such a value names no folder.
  if (value.isEmpty() || value.contains(QChar(u'\0'))) return std::nullopt;
  const QString folder = path_text(expand_tilde(value, env.home_dir()));
  if (!is_dir(folder)) return std::nullopt;
  return folder;
}

// Adds points for direct children only and gives 0 for a path that is no folder. AGENTS.md earns 3
// as a marker and 2 as a known name; with a setup-anweisung.txt beside it, worth 1, the folder
// scores 6.
int instruction_root_score(const QString& folder) {
  if (!is_dir(folder)) return 0;
  int score = 0;
  for (const QString& name : marker_names()) {
    // This test follows the case rules of the file system, while the listing below compares
    // lower-cased names. On a case-sensitive system agents.md therefore scores 2 and not 5.
    if (QFileInfo::exists(path_join(folder, name))) score += 3;
  }
  QDir dir(folder);
  const QFileInfoList entries =
      dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
  for (const QFileInfo& entry : entries) {
    if (!entry.isFile()) continue;  // a link counts as what it points to
    const QString name = entry.fileName();
    const QString suffix = lower(path_suffix(name));
    if (suffix != u".md" && suffix != u".txt") continue;
    const QString low = lower(name);
    if (is_known_instruction_name(low)) {
      score += 2;
    } else if (lower(path_stem(name)).contains(u"anweis")) {
      score += 1;
    }
  }
  return score;
}

// Lists the folder and all its parents, nearest first; a path that is no folder starts at its
// parent. If /w/a is a folder, /w/a/x.md gives /w/a, /w and /.
QStringList candidate_dirs_from(const QString& path) {
  QString base = path_text(path);
  if (!is_dir(base)) base = path_parent(base);
  QStringList out{base};
  for (;;) {
    const QString parent = path_parent(out.last());
    // At the top path_parent returns its own argument, and this is what ends the loop.
    if (parent == out.last()) break;
    out << parent;
  }
  return out;
}

// The order of collection matters: it decides between candidates equal in score and length, so the
// environment variables come before the folders found by walking upwards.
QStringList instruction_root_candidates(const Environment& env) {
  QStringList raw;
  for (const char* name : {"CODEX_INSTRUCTIONS_ROOT", "CODEX_ROOT", "CODEX_WORKSPACE"}) {
    const auto value = env.var(QString::fromLatin1(name));
    if (value && !value->isEmpty()) raw << *value;
  }
  raw << candidate_dirs_from(env.current_dir());
  raw << candidate_dirs_from(env.app_dir());
#ifdef _WIN32
  // Drive folders only mean something on Windows; elsewhere they would be odd relative names.
  raw << QStringLiteral("E:\\codex") << QStringLiteral("C:\\codex");
#endif
  raw << path_join(env.home_dir(), QStringLiteral("Documents/Codex"));
  raw << path_join(env.home_dir(), QStringLiteral(".codex"));

  struct Taken {
    QString path;
    int score;
    qsizetype length;
  };
  std::vector<Taken> taken;
  QSet<QString> keys;
  for (const QString& r : raw) {
    const QString path = resolved_candidate(r, env);
    // Paths that differ only in case count as one folder, also on systems that tell them apart;
    // the first one found is kept.
    const QString key = lower(path);
    if (keys.contains(key)) continue;
    const int score = instruction_root_score(path);
    if (score <= 0) continue;
    keys.insert(key);
    taken.push_back({path, score, code_point_count(path)});
  }
  // Higher score first, then the shorter path: with 6 points each, /w/codex comes before
  // /w/codex/old. The sort is stable, so full ties stay in the order of collection.
  std::stable_sort(taken.begin(), taken.end(), [](const Taken& a, const Taken& b) {
    if (a.score != b.score) return a.score > b.score;
    return a.length < b.length;
  });
  QStringList out;
  for (const auto& t : taken) out << t.path;
  return out;
}

// Gives a starting point in every case, from the saved folder down to the current one. The last
// answer is not tested for existence, so callers must not take the result for a valid instruction
// folder.
QString selection_start_dir(const Environment& env) {
  if (const auto configured = path_from_config(env)) return *configured;
  const QStringList candidates = instruction_root_candidates(env);
  if (!candidates.isEmpty()) return candidates.first();
  const QString home = env.home_dir();
  for (const QString& dir : {path_join(home, QStringLiteral("Documents/Codex")),
                             path_join(home, QStringLiteral("Documents")), path_text(home)}) {
    if (is_dir(dir)) return dir;
  }
  return path_text(env.current_dir());
}

void init_root_state(RootState& state, const Environment& env) {
  const auto configured = path_from_config(env);
  // The root is filled even when nothing is configured. It is then only a proposal, and
  // root_selected tells the two cases apart.
  state.root = configured ? *configured : selection_start_dir(env);
  state.root_selected = configured.has_value();
  state.root_from_cli = false;
  state.update_root_dependent_paths();
}

// The state changes before the settings are written and stays changed if writing fails. The result
// is only the message of a failed save; an empty one means saved or not asked to save.
std::optional<QString> set_instruction_root(RootState& state, const Environment& env, const Clock& clock,
                                            const QString& folder, bool save) {
  state.root = expand_tilde(folder, env.home_dir());
  state.root_selected = true;
  state.update_root_dependent_paths();
  if (!save) return std::nullopt;
  try {
    save_app_config(env, clock, state.root);
  } catch (const FileError& e) {
    return e.message();
  }
  return std::nullopt;
}

// Keeps a folder in root as a starting point but marks it as not selected. root_from_cli is left
// as it was.
void clear_instruction_root(RootState& state, const Environment& env, const std::optional<QString>& start) {
  state.root = expand_tilde(start ? *start : selection_start_dir(env), env.home_dir());
  state.root_selected = false;
  state.update_root_dependent_paths();
}

QString root_path_text(const RootState& state, const QString& lang) {
  // The root may hold a mere proposal here, so its path is not shown.
  if (!state.root_selected) {
    return tr_lang(lang, QStringLiteral("Anweisungsordner: nicht gewählt"),
                   QStringLiteral("Instruction folder: not selected"));
  }
  return tr_lang(lang, QStringLiteral("Anweisungsordner: %1"), QStringLiteral("Instruction folder: %1"))
      .arg(state.root);
}

namespace {

std::optional<QString> chosen(const std::optional<QString>& answer) {
  if (!answer || answer->isEmpty()) return std::nullopt;  // returning nothing is a cancel
  return answer;
}

}  // namespace

// An empty result does not mean that a folder was chosen: it also stands for a cancel and for no
// question asked. Callers learn the outcome from root_selected.
std::optional<QString> ensure_instruction_root_selected(RootState& state, const Environment& env,
                                                        const Clock& clock, Dialogs& dialogs,
                                                        const QString& lang) {
  // The state is not touched on this path, so it must already hold the folder from init_root_state
  // or the command line.
  if (state.root_from_cli || path_from_config(env)) return std::nullopt;
  const QString start = selection_start_dir(env);
  const auto folder = chosen(dialogs.choose_folder(
      tr_lang(lang, QStringLiteral("Anweisungsordner wählen"), QStringLiteral("Choose instruction folder")),
      start));
  if (folder) return set_instruction_root(state, env, clock, *folder, true);
  // Passing start on avoids a second search through the candidates.
  clear_instruction_root(state, env, start);
  dialogs.information(
      tr_lang(lang, QStringLiteral("Kein Anweisungsordner gewählt"), QStringLiteral("No instruction folder selected")),
      tr_lang(lang,
              QStringLiteral("Es wurde kein Anweisungsordner gewählt. Die Dateiliste bleibt leer. Über Datei > "
                             "Anweisungsordner wählen kann der Ordner jederzeit gesetzt werden."),
              QStringLiteral("No instruction folder was selected. The file list stays empty. Use File > Choose "
                             "instruction folder to set it at any time.")));
  return std::nullopt;
}

// Each refusal returns false before the state is changed. True means the folder was switched, even
// if the setting could not be saved.
bool choose_instruction_root(AppHost& host, const std::function<void()>& update_folder_line) {
  Dialogs& dialogs = host.dialogs();
  RootState& state = host.root_state();
  const Environment& env = host.environment();
  if (host.dirty() &&
      !dialogs.ask_yes_no(host.tr(QStringLiteral("Ungespeichert"), QStringLiteral("Unsaved")),
                          host.tr(QStringLiteral("Änderungen verwerfen und den Anweisungsordner wechseln?"),
                                  QStringLiteral("Discard changes and switch the instruction folder?")))) {
    return false;
  }
  const QString initial = is_dir(state.root) ? state.root : selection_start_dir(env);
  const auto folder = chosen(dialogs.choose_folder(
      host.tr(QStringLiteral("Anweisungsordner wählen"), QStringLiteral("Choose instruction folder")), initial));
  if (!folder) return false;
  // The tilde is expanded here as set_instruction_root will do it, so the folder scored is the
  // folder used.
  if (instruction_root_score(expand_tilde(*folder, env.home_dir())) <= 0 &&
      !dialogs.ask_yes_no(
          host.tr(QStringLiteral("Keine Anweisungen erkannt"), QStringLiteral("No instructions recognized")),
          host.tr(QStringLiteral("In diesem Ordner wurden keine typischen Anweisungsdateien wie AGENTS.md "
                                 "erkannt. Trotzdem verwenden?"),
                  QStringLiteral("No typical instruction files such as AGENTS.md were recognized in this "
                                 "folder. Use it anyway?")))) {
    return false;
  }
  // The new root must be in the state before the folder line and the data are renewed, since both
  // come from it.
  const auto error = set_instruction_root(state, env, host.clock(), *folder, true);
  if (update_folder_line) update_folder_line();
  host.refresh_all_data();
  QString status = host.tr(QStringLiteral("Anweisungsordner gesetzt: %1"), QStringLiteral("Instruction folder set: %1"))
                       .arg(state.root);
  if (error) {
    // The message is filled in before it is appended, so a percent sign in the folder path cannot
    // be taken for its place.
    status += host.tr(QStringLiteral(" (Einstellungen nicht gespeichert: %1)"),
                      QStringLiteral(" (settings not saved: %1)"))
                  .arg(*error);
  }
  // Set last, so that a status text written during the refresh does not replace it.
  host.set_status(status);
  return true;
}

}  // namespace tesmara
