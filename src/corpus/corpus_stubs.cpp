// Temporary definitions so that the library links until the loader lands.
#include "corpus/loader.h"

namespace tesmara {

Record _record(const QString& path, const QString& project, const QString& group, const QString& text) {
  Record r;
  r.path = path;
  r.project = project;
  r.group = group;
  r.text = text;
  return r;
}

void _build_data(const RootState&, std::vector<Record>&, CentralIndex&) {}

}  // namespace tesmara
