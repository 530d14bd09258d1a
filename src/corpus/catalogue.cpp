/*
 * Holds the fixed name lists of the corpus and classifies files by name. Whether a file counts as
 * an instruction file is decided from its name alone, without opening it: the extension has to fit
 * first, then a known name or a word in the stem settles it. The kind label is worked out
 * separately and does not check that rule, so every path gets one.
 */
#include "corpus/catalogue.h"

#include "common/path_text.h"
#include "common/text.h"

namespace tesmara {

// ROOT_FILES repeats these names in the same order, and nothing ties the two lists together, so a
// change to one has to be made in the other by hand.
const QStringList CENTRAL_FILE_NAMES = {
    QStringLiteral("AGENTS.md"),
    QStringLiteral("APP-BAUEN.md"),
    QStringLiteral("WEBSEITE-BAUEN.md"),
    QStringLiteral("FUERALLE.MD"),
    QStringLiteral("TRAY_WIN32_TK_DEBUGGING.md"),
    QStringLiteral("feldrin_drift_setup_anweisung.txt"),
    QStringLiteral("versionen.txt"),
};

const std::vector<std::pair<QString, QString>> ROOT_FILES = {
    {QStringLiteral("AGENTS.md"), QStringLiteral("Globale Arbeitsregeln")},
    {QStringLiteral("APP-BAUEN.md"), QStringLiteral("Windows-App und Release")},
    {QStringLiteral("WEBSEITE-BAUEN.md"), QStringLiteral("Oeffentliche Webseiten")},
    {QStringLiteral("FUERALLE.MD"), QStringLiteral("Allgemeine Restfaelle")},
    {QStringLiteral("TRAY_WIN32_TK_DEBUGGING.md"), QStringLiteral("Tray/Tk/Win32")},
    {QStringLiteral("feldrin_drift_setup_anweisung.txt"), QStringLiteral("Feldrin Setup")},
    {QStringLiteral("versionen.txt"), QStringLiteral("Versionen")},
};

const QStringList SEARCH_SUBDIRS = {
    QStringLiteral("internal"), QStringLiteral("Internal"), QStringLiteral("_internal"),
    QStringLiteral("docs"), QStringLiteral("Docs"),
};

// The entries are all lower case, so an exact comparison finds "build" but not "Build".
const QStringList SKIP_DIRS = {
    QStringLiteral(".git"),         QStringLiteral(".venv"),       QStringLiteral("backup-vorher"),
    QStringLiteral("dist"),         QStringLiteral("runs"),        QStringLiteral("venv"),
    QStringLiteral("build"),        QStringLiteral("cache"),       QStringLiteral("posts"),
    QStringLiteral("backup"),       QStringLiteral("backups"),     QStringLiteral("exports"),
    QStringLiteral("notused"),      QStringLiteral("release"),     QStringLiteral("__pycache__"),
    QStringLiteral("alteversion"),  QStringLiteral("local_state"), QStringLiteral("node_modules"),
    QStringLiteral("versionierung"),
};

namespace {

// Expects a name already in lower case, because these comparisons are case-sensitive.
bool is_known_instruction_name(const QString& lower_name) {
  return lower_name == u"fueralle.md" || lower_name == u"app-bauen.md" ||
         lower_name == u"webseite-bauen.md" || lower_name == u"agents.md" ||
         lower_name == u"arbeitsregeln.md";
}

}  // namespace

bool is_instruction_file_name(const QString& name) {
  const QString suffix = lower(path_suffix(name));
  if (suffix != u".md" && suffix != u".txt") return false;
  const QString low = lower(name);
  if (is_known_instruction_name(low)) return true;
  // The known names all end in ".md", so a ".txt" file can only qualify here:
  // "feldrin_drift_setup_anweisung.txt" passes, "versionen.txt" does not.
  return low.left(low.size() - suffix.size()).contains(u"anweis");
}

bool is_instruction_file(const QString& path) { return is_instruction_file_name(path_name(path)); }

QString _kind(const QString& path) {
  const QString name = lower(path_name(path));
  const QString stem = lower(path_stem(path_name(path)));
  if (name == u"agents.md") return QStringLiteral("Projekt-AGENTS");
  if (name == u"arbeitsregeln.md") return QStringLiteral("Arbeitsregeln");
  // From here the first match wins: "webseite-archiv.md" becomes "Website-Anweisung", not
  // "Archivierungs-Anweisung", while "APP-BAUEN.md" matches nothing and ends at "Anweisung".
  if (stem.contains(u"website") || stem.contains(u"webseite")) return QStringLiteral("Website-Anweisung");
  if (stem.contains(u"archiv")) return QStringLiteral("Archivierungs-Anweisung");
  if (stem.contains(u"codex")) return QStringLiteral("Codex-Anweisung");
  return QStringLiteral("Anweisung");
}

}  // namespace tesmara
