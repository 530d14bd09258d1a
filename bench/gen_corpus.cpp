/*
 * Builds a workspace on disk from fixed text templates, so that equal sizes give equal files. The
 * central files come first, then one folder per project with four to six instruction files and a
 * larger set of files to be passed over. Two small lambdas tie each project file to its counter,
 * so the returned stats count the writes requested and leave the central files out. A new kind of
 * file should go through one of them, or the stats no longer match the folder.
 */
#include "gen_corpus.h"

#include <QDir>
#include <QStringList>

#include "common/path_text.h"
#include "common/text_io.h"
#include "corpus/catalogue.h"

namespace tesmara::bench {

namespace {

// The central files hold all of these rules and the project files repeat some word for word, which
// gives the two sides text in common.
const QStringList kCentralRules = {
    QStringLiteral("- Dateien immer als UTF-8 ohne BOM speichern."),
    QStringLiteral("- Rueckfragen nur bei gefaehrlichen oder fachlich nicht ableitbaren Entscheidungen."),
    QStringLiteral("- Jede Datentabelle bietet Export und Kopieren als CSV, TXT, JSON, XML, ODS und XLS."),
    QStringLiteral("- Keine Dateien ausserhalb des Projektordners loeschen."),
    QStringLiteral("- Installierte App-Runtime liegt unter %LOCALAPPDATA%\\<AppName>."),
    QStringLiteral("- Keine PowerShell und kein CMD im oeffentlichen Installer oder Startpfad."),
    QStringLiteral("- HTML-Tabellen sind sortierbar und ihre Zellen lassen sich kopieren."),
    QStringLiteral("- Deutschsprachige Webseiten verwenden echte deutsche Umlaute (ä, ö, ü, ß)."),
};

// A file of `lines` lines: headings, bullets that repeat central rules, local rules with
// paths and options, numbered steps, prose, a code block and HTML references.
QString instruction_text(int project, int file, int lines) {
  QString t;
  t += QStringLiteral("# Anweisung %1 fuer Projekt %2\n\nStand: 2026-06-05\n\n").arg(file).arg(project);
  // `lines` counts passes, not line breaks: the code block takes three lines and the head four, so
  // 60 passes give 60 + 6 * 2 + 4 = 76 line breaks.
  for (int i = 0; i < lines; ++i) {
    switch (i % 10) {
      case 0: t += QStringLiteral("## Abschnitt %1: Regeln fuer `AGENTS.md` &amp; Co\n").arg(i); break;
      // The index moves by 10 modulo 8 between bullets, so one file meets only every second rule:
      // project 0 takes rules 1, 3, 5, 7 and then 1 again (i = 1, 11, 21, 31, 41), project 1 takes
      // 2, 4, 6, 0.
      case 1: t += kCentralRules.at((project + i) % kCentralRules.size()) + u'\n'; break;
      // One arg call replaces both places of %1, so the rule number and the log name agree.
      case 2: t += QStringLiteral("- Lokale Regel %1: Ausgaben nach E:\\codex\\projekt%2\\runs\\%1.log schreiben.\n").arg(i).arg(project); break;
      case 3: t += QStringLiteral("%1. Schritt: `python tools\\pruefen.py --projekt %2 --streng` ausfuehren.\n").arg(i).arg(project); break;
      case 4: t += QStringLiteral("Ein laengerer Absatz ohne Aufzaehlung, der trotzdem als Regel zaehlt, weil er lang genug ist (%1).\n").arg(i); break;
      case 5: t += QStringLiteral("```powershell\npwsh -File tools\\build.ps1 -Release -Projekt %1\n```\n").arg(project); break;
      // arg replaces only a percent sign followed by a digit, so %APPDATA% stays as it is.
      case 6: t += QStringLiteral("* **Wichtig:** &auml;ltere Dateien unter %APPDATA%\\Projekt%1 nicht l&ouml;schen!\n").arg(project); break;
      case 7: t += QStringLiteral("Siehe [Hilfe](https://example.org/hilfe/%1) und docs\\hinweise.md.\n").arg(i); break;
      case 8: t += QStringLiteral("- Kurz\n"); break;
      default: t += u'\n'; break;
    }
  }
  return t;
}

void put(const QString& root, const QString& rel, const QString& text) {
  const QString path = path_join(root, rel);
  // Many relative paths lie several folders deep, so the folders are made before the file is
  // written.
  QDir().mkpath(path_parent(path));
  write_text(path, text);
}

}  // namespace

WorkspaceStats generate_workspace(const QString& root, const WorkspaceSize& size) {
  WorkspaceStats stats;
  for (const QString& name : CENTRAL_FILE_NAMES) {
    QString t = QStringLiteral("# %1\n\n").arg(name);
    for (const QString& rule : kCentralRules) t += rule + u'\n';
    // Project 0 and file 0 for each name: the central files differ only in their first heading.
    t += instruction_text(0, 0, size.lines_per_file);
    put(root, name, t);
  }
  // The sentence is the same in all skipped files, so finding it in loaded text shows that
  // discovery read too much.
  const QString noise = QStringLiteral("- Diese Datei darf nicht gelesen werden.\n");
  for (int p = 0; p < size.projects; ++p) {
    // Padding to four digits keeps name order equal to number order up to projekt-9999.
    const QString dir = QStringLiteral("projekt-%1").arg(p, 4, 10, QChar(u'0'));
    auto instruction = [&](const QString& rel, int file) {
      put(root, dir + u'/' + rel, instruction_text(p, file, size.lines_per_file));
      ++stats.instruction_files;
    };
    auto skipped = [&](const QString& rel) {
      put(root, dir + u'/' + rel, noise);
      ++stats.noise_files;
    };
    instruction(QStringLiteral("AGENTS.md"), 1);
    instruction(QStringLiteral("internal/codex-anweisung.md"), 2);
    instruction(QStringLiteral("docs/webseite-anweisung.md"), 3);
    instruction(QStringLiteral("internal/handbuch/teil-a/release-anweisung.md"), 4);
    // On top of the four fixed files, 1000 projects get 500 of these and 334 of the next, 4834
    // instruction files in all.
    if (p % 2 == 0) instruction(QStringLiteral("arbeitsregeln.md"), 5);
    if (p % 3 == 0) instruction(QStringLiteral("docs/chatarchiv-anweisung.txt"), 6);

    skipped(QStringLiteral("README.md"));
    skipped(QStringLiteral("src/main.py"));
    skipped(QStringLiteral("src/ui/anweisung.md"));  // not below a search folder
    skipped(QStringLiteral("node_modules/paket/anweisung.md"));
    skipped(QStringLiteral("internal/node_modules/paket/lib/anweisung.md"));
    skipped(QStringLiteral("internal/build/anweisung.md"));
    skipped(QStringLiteral("internal/.cache/anweisung.md"));
    skipped(QStringLiteral("docs/versionierung/20260605-120000/AGENTS.md"));
    // Four folders below internal, against two for the release file above, which discovery should
    // still find.
    skipped(QStringLiteral("internal/a/b/c/d/zu-tief-anweisung.md"));
    skipped(QStringLiteral(".git/anweisung.md"));
    // Ten skipped files per project plus 20 in every tenth one: 1000 projects give 10000 + 2000 =
    // 12000.
    if (p % 10 == 0) {
      for (int n = 0; n < 20; ++n) skipped(QStringLiteral("internal/node_modules/m%1/index.js").arg(n));
    }
  }
  return stats;
}

}  // namespace tesmara::bench
