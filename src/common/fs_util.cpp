#include "common/fs_util.h"

#include "common/os_error.h"
#include "common/path_text.h"

namespace tesmara {

void make_folders(const QString& path) {
  std::error_code ec;
  const std::filesystem::path p = to_fs_path(path);
  std::filesystem::create_directories(p, ec);
  if (ec) throw_file_error(ec, path);
  if (!std::filesystem::is_directory(p, ec))
    throw_file_error(std::make_error_code(std::errc::not_a_directory), path);
}

void refuse_links_below(const QString& base, const QString& path) {
  const QString b = path_lexically_normal(base);
  const auto rel = path_relative_parts(path_lexically_normal(path), b);
  if (!rel) return;
  QString current = b;
  for (const QString& part : *rel) {
    current = path_join(current, part);
    std::error_code ec;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(to_fs_path(current), ec)))
      throw_file_error(std::make_error_code(std::errc::too_many_symbolic_link_levels), current);
  }
}

}  // namespace tesmara
