#pragma once
// The central file catalogue, the project search constants and the instruction file name rule.
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace tesmara {

// Central file names in catalogue order, and each name with its group label.
extern const QStringList CENTRAL_FILE_NAMES;
extern const std::vector<std::pair<QString, QString>> ROOT_FILES;
extern const QStringList SEARCH_SUBDIRS;
extern const QStringList SKIP_DIRS;
constexpr qint64 MAX_BYTES = 250000;
constexpr int SEARCH_DEPTH_LIMIT = 4;

// Last extension ".md"/".txt" (any case) and a known name or "anweis" in the stem.
bool is_instruction_file(const QString& path);
// The same rule for a bare file name (no separators), for the discovery walk.
bool is_instruction_file_name(const QString& name);
// Kind label of a project file ("Projekt-AGENTS", "Arbeitsregeln", ...).
QString _kind(const QString& path);

}  // namespace tesmara
