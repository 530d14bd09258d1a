#pragma once
// Builds small instruction folders inside a temporary folder.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include "app/root_state.h"
#include "common/path_text.h"

namespace tesmara::testing {

class TreeFixture {
 public:
  TreeFixture() : root_(path_text(dir_.path())) {}

  const QString& root() const { return root_; }
  // Path text of a relative path below the root ("a/b" written with "/").
  QString path(const QString& rel) const { return path_join(root_, rel); }

  // Writes a file (creating its folders) and returns its path text.
  QString put(const QString& rel, const QByteArray& bytes = QByteArray("- eine Regel mit genug Zeichen\n")) const {
    const QString p = path(rel);
    QDir().mkpath(QFileInfo(p).path());
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return QString();
    f.write(bytes);
    return p;
  }
  void mkdir(const QString& rel) const { QDir().mkpath(path(rel)); }
  bool link(const QString& target_rel, const QString& link_rel) const {
    return QFile::link(path(target_rel), path(link_rel));
  }

  RootState state(bool selected = true) const {
    RootState s;
    s.root = root_;
    s.root_selected = selected;
    s.update_root_dependent_paths();
    return s;
  }

 private:
  QTemporaryDir dir_;
  QString root_;
};

}  // namespace tesmara::testing
