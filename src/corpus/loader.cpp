#include "corpus/loader.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "common/os_error.h"
#include "common/path_text.h"
#include "common/text.h"
#include "common/text_io.h"
#include "corpus/catalogue.h"
#include "corpus/central_index.h"
#include "corpus/discovery.h"
#include "common/fs_util.h"
#include "corpus/parallel_for.h"

namespace tesmara {

Record _record(const QString& path, const QString& project, const QString& group, const QString& text) {
  Record r;
  r.path = path;
  r.title = path_name(path);
  r.project = project;
  r.group = group;
  r.text = text;
  return r;
}

namespace {

// Reads a file that must be a regular file (a link counts as its target). None when it is
// missing, a folder or unreadable: the load goes on without it.
std::optional<QString> read_if_file(const QString& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(to_fs_path(path), ec)) return std::nullopt;
  try {
    return read_text(path);
  } catch (const FileError&) {
    return std::nullopt;
  }
}

}  // namespace

void _build_data(const RootState& state, std::vector<Record>& records, CentralIndex& index, QStringList* unnamed) {
  if (unnamed) unnamed->clear();
  if (!state.root_selected) return;
  std::error_code ec;
  if (!std::filesystem::is_directory(to_fs_path(state.root), ec)) return;

  for (const auto& [name, group] : ROOT_FILES) {
    const QString path = path_join(state.root, name);
    auto text = read_if_file(path);
    if (!text) continue;
    if (lower(name) != u"versionen.txt") add_to_central_index(*text, index);
    records.push_back(_record(path, CENTRAL_PROJECT, group, *text));
  }

  const QStringList paths = discover_project_paths(state, unnamed);
  // Reading, decoding and the compare lines of each file are independent of the others: they
  // run on several threads, each result in its own slot, taken over in the listed order.
  std::vector<std::optional<Record>> loaded(static_cast<size_t>(paths.size()));
  const CentralIndex& central = index;  // only read while the threads run
  parallel_for(loaded.size(), 16, std::min(usable_cores(), 8u), [&](size_t i) {
    const QString& path = paths[static_cast<qsizetype>(i)];
    // Discovery listed only regular files; one that vanished or became unreadable since is
    // left out.
    std::optional<QString> text;
    try {
      text = read_text(path);
    } catch (const FileError&) {
      return;
    }
    const auto rel = path_relative_parts(path, state.root);
    if (!rel || rel->isEmpty()) return;
    Record r = _record(path, rel->first(), _kind(path), *text);
    r.compare = _compare_lines(r.text, central);
    loaded[i] = std::move(r);
  });
  records.reserve(records.size() + loaded.size());
  for (std::optional<Record>& r : loaded)
    if (r) records.push_back(std::move(*r));
}

}  // namespace tesmara
