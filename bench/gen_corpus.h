#pragma once
// Writes a synthetic instruction workspace: the seven central files and many project folders
// with instruction files in the places discovery looks at, plus noise it must pass over
// (node_modules, build and hidden folders, README and source files, too-deep folders).
#include <QString>

namespace tesmara::bench {

struct WorkspaceSize {
  int projects = 1000;
  int lines_per_file = 60;
};

struct WorkspaceStats {
  int instruction_files = 0;  // files discovery should list
  int noise_files = 0;        // files it must skip
};

WorkspaceStats generate_workspace(const QString& root, const WorkspaceSize& size = {});

}  // namespace tesmara::bench
