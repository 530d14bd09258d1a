#include "corpus/discovery.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/path_text.h"
#include "common/text.h"
#include "corpus/catalogue.h"
#include "common/fs_util.h"
#include "corpus/parallel_for.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace tesmara {

namespace {

// A folder entry seen during the walk; `text` is the path text that will be reported.
struct Found {
  fs::path path;
  QString text;
  // A component of the path has a name that its text cannot spell (bytes that are not UTF-8 on
  // Linux): the text holds U+FFFD there and opens nothing.
  bool unnamed = false;
};

// Whether the text of a file name spells the name the file system holds.
bool name_round_trips(const fs::path& name) {
#ifdef _WIN32
  (void)name;
  return true;
#else
  const std::string& s = name.native();
  return QFile::encodeName(from_fs_name(name)) == QByteArray(s.data(), static_cast<qsizetype>(s.size()));
#endif
}

// A link to a folder. On Windows junctions and other reparse points count too, which the
// standard library does not report as symbolic links.
bool is_link(const fs::directory_entry& e) {
  std::error_code ec;
  if (e.is_symlink(ec)) return true;
#ifdef _WIN32
  const DWORD attributes = GetFileAttributesW(e.path().c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
#else
  return false;
#endif
}

bool is_skipped_dir(const QString& name) {
  return name.startsWith(u'.') || SKIP_DIRS.contains(lower(name));
}

// Adds a file entry when its name is an instruction file name. Size and type are checked
// later; the name test comes first because it needs no system call.
void collect_file(const fs::directory_entry& e, const QString& dir_text, bool dir_unnamed, std::vector<Found>& out) {
  const QString name = from_fs_name(e.path().filename());
  if (!is_instruction_file_name(name)) return;
  out.push_back({e.path(), dir_text + path_separator() + name, dir_unnamed || !name_round_trips(e.path().filename())});
}

// Walks a search folder top-down: the files of a folder first, then its subfolders in listing
// order. Folders at depth 4 or more below the search folder are never reached.
void walk(const fs::path& dir, const QString& dir_text, bool dir_unnamed, int depth, std::vector<Found>& out) {
  std::error_code ec;
  fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
  if (ec) return;
  std::vector<Found> subdirs;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    const fs::directory_entry& e = *it;
    std::error_code tec;
    if (e.is_directory(tec)) {
      // Links to folders are neither entered nor collected. The depth limit bounds the walk
      // as well, so even a loop the link test misses cannot make it run away.
      if (depth + 1 >= SEARCH_DEPTH_LIMIT || is_link(e)) continue;
      const QString name = from_fs_name(e.path().filename());
      if (is_skipped_dir(name)) continue;
      subdirs.push_back({e.path(), dir_text + path_separator() + name,
                         dir_unnamed || !name_round_trips(e.path().filename())});
    } else {
      collect_file(e, dir_text, dir_unnamed, out);
    }
  }
  for (const Found& d : subdirs) walk(d.path, d.text, d.unnamed, depth + 1, out);
}

void collect_project(const fs::path& project, const QString& project_text, bool project_unnamed,
                     std::vector<Found>& out) {
  std::error_code ec;
  // Lower-cased names of the subfolders: a search folder can only exist under one of them,
  // whatever the file system's rules for letter case, so only those are asked for.
  QSet<QString> subfolders;
  bool listed = false;
  {
    fs::directory_iterator it(project, fs::directory_options::skip_permission_denied, ec);
    if (!ec) {
      listed = true;
      for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) {
          listed = false;
          break;
        }
        std::error_code tec;
        // A link counts as what it points to; anything that is not a folder is checked later.
        if (it->is_directory(tec)) {
          subfolders.insert(lower(from_fs_name(it->path().filename())));
          continue;
        }
        collect_file(*it, project_text, project_unnamed, out);
      }
    }
  }
  for (const QString& name : SEARCH_SUBDIRS) {
    if (listed && !subfolders.contains(lower(name))) continue;
    const fs::path sub = project / to_fs_path(name);
    std::error_code dec;
    if (!fs::is_directory(sub, dec)) continue;
    walk(sub, project_text + path_separator() + name, project_unnamed, 0, out);
  }
}

}  // namespace

QStringList discover_project_paths(const RootState& state, QStringList* unnamed) {
  if (!state.root_selected) return {};
  const fs::path root = to_fs_path(state.root);
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return {};

  // Project folders in listing order; each is searched on its own (on several threads), and
  // the findings are joined in that order, as one walk would have found them.
  std::vector<Found> projects;
  fs::directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
  if (ec) return {};
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    std::error_code tec;
    // Every folder directly in the instruction folder is a project folder, links included.
    if (!it->is_directory(tec)) continue;
    const QString name = from_fs_name(it->path().filename());
    projects.push_back({it->path(), path_join(state.root, name), !name_round_trips(it->path().filename())});
  }
  const unsigned threads = std::min(usable_cores(), 8u);
  std::vector<std::vector<Found>> per_project(projects.size());
  parallel_for(projects.size(), 8, threads, [&](size_t i) {
    collect_project(projects[i].path, projects[i].text, projects[i].unnamed, per_project[i]);
  });
  std::vector<Found> found;
  for (std::vector<Found>& part : per_project)
    for (Found& f : part) found.push_back(std::move(f));

  // Size and type checks. file_size follows links and fails for anything but a regular file
  // (a broken link, a folder, a pipe that would block the read), so those are skipped too.
  std::vector<char> usable(found.size(), 0);
  parallel_for(found.size(), 32, threads, [&](size_t i) {
    std::error_code sec;
    const std::uintmax_t size = fs::file_size(found[i].path, sec);
    usable[i] = !sec && size <= static_cast<std::uintmax_t>(MAX_BYTES);
  });
  // The last path of each lower-cased text wins.
  QHash<QString, QString> by_key;
  by_key.reserve(static_cast<qsizetype>(found.size()));
  // Files whose path text opens nothing are not listed but named.
  QStringList without_name;
  for (size_t i = 0; i < found.size(); ++i) {
    if (!usable[i]) continue;
    if (found[i].unnamed)
      without_name.append(found[i].text);
    else
      by_key.insert(lower(found[i].text), found[i].text);
  }
  if (unnamed) {
    std::sort(without_name.begin(), without_name.end(),
              [](const QString& a, const QString& b) { return code_point_less(lower(a), lower(b)); });
    *unnamed = std::move(without_name);
  }

  std::vector<std::pair<QString, QString>> sorted;
  sorted.reserve(static_cast<size_t>(by_key.size()));
  for (auto i = by_key.cbegin(); i != by_key.cend(); ++i) sorted.emplace_back(i.key(), i.value());
  std::sort(sorted.begin(), sorted.end(),
            [](const auto& a, const auto& b) { return code_point_less(a.first, b.first); });
  QStringList result;
  result.reserve(static_cast<qsizetype>(sorted.size()));
  for (auto& p : sorted) result.append(std::move(p.second));
  return result;
}

}  // namespace tesmara
