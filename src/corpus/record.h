#pragma once
// One loaded instruction file and its compare lines.
#include <QSet>
#include <QString>
#include <vector>

namespace tesmara {

// The project label of the central files.
inline const QString CENTRAL_PROJECT = QStringLiteral("Tesmara");

// A meaningful line of a record, marked as repeating a central line or not.
struct CompareLine {
  bool same = false;
  int number = 0;
  QString text;
};

struct Record {
  QString path;     // path text: the instruction folder joined with the names as found
  QString title;    // file name
  QString project;  // "Tesmara" for a central file, else the project folder name
  QString group;    // group label (central) or kind label (project)
  QString text;     // content as read_text returned it
  std::vector<CompareLine> compare;
  QString node;     // identifier of the file's tree item
};

inline bool is_central(const Record& r) { return r.project == CENTRAL_PROJECT; }

// The normalised meaningful lines of the central files.
using CentralIndex = QSet<QString>;

}  // namespace tesmara
