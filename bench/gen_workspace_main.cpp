// Writes the benchmark workspace into a folder, for trying the program on a large corpus:
//   gen_corpus <folder> [projects]
#include <QCoreApplication>
#include <QDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "gen_corpus.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: gen_corpus <folder> [projects]\n");
    return 2;
  }
  const QString root = QString::fromLocal8Bit(argv[1]);
  if (QDir(root).exists() && !QDir(root).isEmpty()) {
    std::fprintf(stderr, "folder is not empty: %s\n", argv[1]);
    return 2;
  }
  tesmara::bench::WorkspaceSize size;
  if (argc > 2) size.projects = std::max(1, std::atoi(argv[2]));
  const auto stats = tesmara::bench::generate_workspace(root, size);
  std::printf("%d instruction files, %d noise files\n", stats.instruction_files, stats.noise_files);
  return 0;
}
