/*
 * Holds the built-in memory proposals in German and English and turns an entry into what its users
 * need: a text for display, the files it applies to, and the section to append. The table is
 * constant, and the functions keep no state beyond a lookup table and a regular expression built
 * on first use. For an acceptance, proposal_target_paths picks the file names out of the target
 * text and proposal_section supplies heading and body; whether a target exists is left to the
 * caller.
 */
#include "proposals/proposal_catalogue.h"

#include <QHash>
#include <QRegularExpression>

#include "common/path_text.h"
#include "common/text.h"
#include "common/time_stamps.h"
#include "corpus/catalogue.h"

namespace tesmara {

// The position of an entry is part of stored data: an acceptance writes it into the history as
// issue_id, for example memory-proposal:2 for the third entry. Reordering would make older records
// point at another proposal, so new entries belong at the end. The titles matter as well, since
// they form the heading by which a repeated acceptance finds its section; a changed title leads to
// a second section beside the old one. Each entry is thirteen strings told apart by position, so
// two swapped strings still compile.
const std::vector<MemoryProposal> MEMORY_PROPOSAL_SETS = {
    MemoryProposal{
        QStringLiteral("Arbeitsweise für E:\\codex-Projekte"),
        QStringLiteral("Working style for E:\\codex projects"),
        QStringLiteral("Allgemeine Codex-Arbeit"),
        QStringLiteral("General Codex work"),
        QStringLiteral("AGENTS.md"),
        QStringLiteral("Erinnerung: E:-Workspace, End-to-End-Arbeit, konkrete Verifikation."),
        QStringLiteral("Memory: E: workspace, end-to-end execution, concrete verification."),
        QStringLiteral("Diese Regel bündelt wiederkehrende Erwartungen an Speicherort, Prüfung und Abschluss."),
        QStringLiteral("This rule bundles recurring expectations for storage location, verification, and closeout."),
        QStringLiteral("Arbeite in E:\\codex-Projekten end-to-end: Kontext lesen, Änderung umsetzen, gegen reale Dateien/Prozesse/URLs prüfen und konkrete Ergebnisse melden. Codex-erzeugte Projektartefakte wie Logs, Reports, Diagnosen, Builds und Übergaben gehören in den aktiven E:-Projektordner, nicht dauerhaft nach C:\\Users."),
        QStringLiteral("For E:\\codex projects, work end to end: read context, implement the change, verify against real files/processes/URLs, and report concrete results. Codex-created project artifacts such as logs, reports, diagnostics, builds, and handoffs belong in the active E: project folder, not permanently under C:\\Users."),
        QStringLiteral("Zu breit, wenn ein Installer oder eine echte App-Runtime absichtlich %LOCALAPPDATA% nutzen muss."),
        QStringLiteral("Too broad if an installer or real app runtime intentionally needs %LOCALAPPDATA%."),
    },
    MemoryProposal{
        QStringLiteral("Windows-App, Setup und Release"),
        QStringLiteral("Windows app, setup, and release"),
        QStringLiteral("App-Bau"),
        QStringLiteral("App build"),
        QStringLiteral("APP-BAUEN.md"),
        QStringLiteral("Erinnerung: native GUI-Installer, keine ausgelieferten PowerShell-Startpfade, reale Smoke-Tests."),
        QStringLiteral("Memory: native GUI installers, no shipped PowerShell launch paths, real smoke tests."),
        QStringLiteral("Die Regel verhindert scheinbare Releases, die nur lokal gebaut, aber nicht real geprüft wurden."),
        QStringLiteral("The rule prevents apparent releases that were built locally but not really tested."),
        QStringLiteral("Für öffentliche Windows-Apps sind native EXE-/Setup-Pfade zu bevorzugen. PowerShell, CMD, VBS oder ExecutionPolicy-Umgehungen dürfen nicht Teil des ausgelieferten Start-, Setup- oder Autostart-Pfads sein, solange es eine vernünftige native Alternative gibt. Nach Setup-Änderungen ist ein echter Installations- oder Start-Smoke-Test Pflicht."),
        QStringLiteral("For public Windows apps, prefer native EXE/setup paths. PowerShell, CMD, VBS, or ExecutionPolicy bypasses must not be part of the shipped launch, setup, or autostart path while a reasonable native alternative exists. After setup changes, a real install or launch smoke test is required."),
        QStringLiteral("Build-Hilfen dürfen intern weiterhin PowerShell nutzen; die Regel betrifft die ausgelieferte App."),
        QStringLiteral("Internal build helpers may still use PowerShell; the rule targets the shipped app."),
    },
    MemoryProposal{
        QStringLiteral("Webseiten, Berichte und Tabellen"),
        QStringLiteral("Websites, reports, and tables"),
        QStringLiteral("Website/HTML"),
        QStringLiteral("Website/HTML"),
        QStringLiteral("WEBSEITE-BAUEN.md"),
        QStringLiteral("Erinnerung: UTF-8, echte Umlaute, sortierbare Tabellen, kein unnötiger localhost."),
        QStringLiteral("Memory: UTF-8, real German umlauts, sortable tables, avoid unnecessary localhost."),
        QStringLiteral("Die Regel macht HTML-Berichte schneller prüfbar und näher an den bestehenden Konventionen."),
        QStringLiteral("The rule makes HTML reports easier to inspect and closer to existing conventions."),
        QStringLiteral("HTML-Berichte und Webseiten werden als UTF-8 mit meta charset erstellt. Tabellen sind sortierbar, lesbar umbrechend, mit sichtbaren/klickbaren Pfaden oder URLs und ohne unnötige innere horizontale Slider. Wenn eine statische HTML-Datei direkt geöffnet werden kann, wird kein lokaler Server gestartet, außer eine Browserprüfung über localhost ist fachlich nötig."),
        QStringLiteral("HTML reports and websites are created as UTF-8 with a meta charset. Tables are sortable, wrap readable content, expose visible/clickable paths or URLs, and avoid unnecessary inner horizontal sliders. If a static HTML file can be opened directly, do not start a local server unless a localhost browser check is needed."),
        QStringLiteral("Interaktive Apps können trotzdem einen Server brauchen."),
        QStringLiteral("Interactive apps may still need a server."),
    },
    MemoryProposal{
        QStringLiteral("Exportpflichten abgestuft anwenden"),
        QStringLiteral("Apply export requirements by surface"),
        QStringLiteral("Datenexport"),
        QStringLiteral("Data export"),
        QStringLiteral("APP-BAUEN.md / WEBSEITE-BAUEN.md"),
        QStringLiteral("Erinnerung: angenommene Staffelung für GUI-Apps, HTML-Berichte und Inhaltsseiten."),
        QStringLiteral("Memory: accepted tiering for GUI apps, HTML reports, and content-only pages."),
        QStringLiteral("Damit Exportpflichten nicht zu schwer oder zu schwach ausgelegt werden."),
        QStringLiteral("This keeps export requirements from becoming either too heavy or too weak."),
        QStringLiteral("GUI-Apps mit Datentabellen bieten vollständige Export- oder Kopierwege für CSV, TXT, JSON, XML, ODS und XLS, soweit fachlich sinnvoll. HTML-Berichte und Webseiten mit Datentabellen bieten mindestens gut erreichbare CSV-/JSON-Links oder gut kopierbare sortierbare Tabellen. Reine Inhaltsseiten ohne echte Datentabelle haben keine XLS-/ODS-Pflicht."),
        QStringLiteral("GUI apps with data tables provide full export or copy paths for CSV, TXT, JSON, XML, ODS, and XLS where that makes domain sense. HTML reports and websites with data tables provide at least reachable CSV/JSON links or easily copyable sortable tables. Pure content pages without real data tables do not require XLS/ODS."),
        QStringLiteral("Einzelne Projekte können fachlich mehr oder weniger Formate brauchen."),
        QStringLiteral("Specific projects may need more or fewer formats for domain reasons."),
    },
    MemoryProposal{
        QStringLiteral("Logo zuerst bei neuen Apps und Webseiten"),
        QStringLiteral("Logo first for new apps and websites"),
        QStringLiteral("Produktidentität"),
        QStringLiteral("Product identity"),
        QStringLiteral("AGENTS.md / APP-BAUEN.md / WEBSEITE-BAUEN.md"),
        QStringLiteral("Erinnerung: Logo-first wurde mehrfach als fehlende Regel angemahnt."),
        QStringLiteral("Memory: logo-first was repeatedly called out as a missing rule."),
        QStringLiteral("Die Regel verhindert neutrale Werkzeugoberflächen ohne Produktidentität."),
        QStringLiteral("The rule prevents neutral tool surfaces without product identity."),
        QStringLiteral("Neue Apps, Webseiten und Hilfen erhalten früh ein selbst entwickeltes, thematisch passendes Logo, das als App-Icon, Favicon, Hilfe-Grafik, Website-Marke und Setup-/Release-Signal wiederverwendbar ist."),
        QStringLiteral("New apps, websites, and help surfaces get an early custom, topic-matching logo that can be reused as app icon, favicon, help graphic, website brand mark, and setup/release signal."),
        QStringLiteral("Bei reinen internen Diagnose-Skripten kann ein Logo überflüssig sein."),
        QStringLiteral("A logo may be unnecessary for purely internal diagnostic scripts."),
    },
    MemoryProposal{
        QStringLiteral("Sitzungsabschluss: Beende alles"),
        QStringLiteral("Closeout: finish everything"),
        QStringLiteral("Arbeitsabschluss"),
        QStringLiteral("Closeout"),
        QStringLiteral("AGENTS.md"),
        QStringLiteral("Erinnerung: Beende alles bedeutet Wiedereinstieg, Stand, Prüfstatus und offene Punkte sichern."),
        QStringLiteral("Memory: finish everything means saving restart notes, state, verification status, and open points."),
        QStringLiteral("Damit ein späterer Chat ohne erneutes Suchen fortsetzen kann."),
        QStringLiteral("This lets a later chat resume without rediscovering the state."),
        QStringLiteral("Wenn der Nutzer 'Beende alles' oder sinngleich schreibt, erstelle oder aktualisiere eine lokale Wiedereinstiegsnotiz im Projekt, halte Build-/Test-/Git-/Publish-Status fest und nenne konkrete offene Punkte."),
        QStringLiteral("When the user says 'finish everything' or equivalent, create or update a local restart note in the project, record build/test/git/publish status, and list concrete remaining items."),
        QStringLiteral("Nicht als automatisches Veröffentlichen oder Committen verstehen."),
        QStringLiteral("Do not interpret this as automatic publishing or committing."),
    },
};

// Looks the field up through a table of pointers to members, so callers can choose a column by
// name at run time. The table is built on the first call and kept. A new field of the struct can
// be reached only after it gets a line here; an unknown or misspelt key gives a null string, not
// an error.
QString proposal_field(const MemoryProposal& e, const QString& key) {
  static const QHash<QString, QString MemoryProposal::*> fields = {
      {QStringLiteral("title_de"), &MemoryProposal::title_de},
      {QStringLiteral("title_en"), &MemoryProposal::title_en},
      {QStringLiteral("area_de"), &MemoryProposal::area_de},
      {QStringLiteral("area_en"), &MemoryProposal::area_en},
      {QStringLiteral("target"), &MemoryProposal::target},
      {QStringLiteral("source_de"), &MemoryProposal::source_de},
      {QStringLiteral("source_en"), &MemoryProposal::source_en},
      {QStringLiteral("why_de"), &MemoryProposal::why_de},
      {QStringLiteral("why_en"), &MemoryProposal::why_en},
      {QStringLiteral("rule_de"), &MemoryProposal::rule_de},
      {QStringLiteral("rule_en"), &MemoryProposal::rule_en},
      {QStringLiteral("risk_de"), &MemoryProposal::risk_de},
      {QStringLiteral("risk_en"), &MemoryProposal::risk_en},
  };
  const auto it = fields.constFind(key);
  return it == fields.constEnd() ? QString() : e.*(it.value());
}

// Joins key and language into a field name: title and en become title_en. The target has no
// language variant, so asking for it here looks up target_de and yields an empty string;
// proposal_field takes that key directly. A language other than de or en gives an empty string
// too, unlike proposal_section, which falls back to German.
QString proposal_label(const MemoryProposal& entry, const QString& key, const QString& lang) {
  return proposal_field(entry, key + u'_' + lang);
}

// Compares two paths after path_text has been applied to both. On Windows letter case is ignored,
// so AGENTS.md and agents.md count as one file; elsewhere they are two. The duplicate test below
// and the unsaved-changes check of the acceptance both rest on it.
bool same_path_text(const QString& a, const QString& b) {
#ifdef _WIN32
  return path_text(a).compare(path_text(b), Qt::CaseInsensitive) == 0;
#else
  return path_text(a) == path_text(b);
#endif
}

// Finds the .md names in the target text and returns their paths in the order of first mention. In
// APP-BAUEN.md / WEBSEITE-BAUEN.md the slash and the blanks match nothing, so two names remain and
// two paths come back. A text without such a name gives an empty list, which the acceptance
// reports as no valid target.
QStringList proposal_target_paths(const MemoryProposal& entry, const QString& root) {
  QHash<QString, QString> central;
  // Keyed by the lower-case name so that a target is found in any letter case; the value keeps the
  // spelling of ROOT_FILES, which matters where file names are case-sensitive.
  for (const auto& [name, group] : ROOT_FILES) central.insert(lower(name), path_join(root, name));
  // The hyphen in the set keeps APP-BAUEN.md in one piece. Blanks, slashes and umlauts cannot be
  // part of a name, so a folder in front is dropped: docs/AGENTS.md would yield AGENTS.md in the
  // root. New targets have to stay within this set.
  static const QRegularExpression re(QStringLiteral("[A-Za-z0-9_-]+\\.md"),
                                     QRegularExpression::CaseInsensitiveOption);
  QStringList out;
  auto it = re.globalMatch(entry.target);
  while (it.hasNext()) {
    const QString name = it.next().captured(0);
    // A name that is not in ROOT_FILES is still accepted and joined to the root as it was written.
    const QString path = central.value(lower(name), path_join(root, name));
    // The test runs on the finished paths, so two spellings that map to the same central file are
    // one target, and that file is backed up and extended once.
    bool seen = false;
    for (const QString& p : out) seen = seen || same_path_text(p, path);
    if (!seen) out << path;
  }
  return out;
}

// The heading carries no ## mark, since append_section_if_missing adds it, and no time: a stamp in
// it would make each acceptance look new, and the section would be appended again. The time
// therefore stands in the body.
std::pair<QString, QString> proposal_section(const MemoryProposal& e, const QString& lang, const QDateTime& now) {
  const QString time = iso_stamp(now);
  QStringList lines;
  QString heading;
  if (lang == QStringLiteral("en")) {
    heading = QStringLiteral("Memory proposal: ") + e.title_en;
    // The plus binds tighter than the shift operator, so a label and its value form one list item.
    // The empty strings become blank lines that set the instruction and the review note apart.
    lines << QStringLiteral("Status: accepted from the Codex Tesmara GUI memory proposals.")
          << QStringLiteral("Accepted at: ") + time << QStringLiteral("Source/origin: ") + e.source_en
          << QStringLiteral("Reason: ") + e.why_en << QString() << QStringLiteral("Instruction:") << e.rule_en
          << QString() << QStringLiteral("Review note:") << e.risk_en;
  } else {
    heading = QStringLiteral("Vorschlag aus Erinnerungen: ") + e.title_de;
    // The same ten items in the same order as in the English branch; a line added to one belongs
    // in the other too.
    lines << QStringLiteral("Status: aus den Erinnerungsvorschlägen der Codex-Tesmara-GUI übernommen.")
          << QStringLiteral("Übernommen am: ") + time << QStringLiteral("Quelle/Herkunft: ") + e.source_de
          << QStringLiteral("Warum: ") + e.why_de << QString() << QStringLiteral("Anweisung:") << e.rule_de
          << QString() << QStringLiteral("Prüfhinweis:") << e.risk_de;
  }
  // join puts line feeds only between the items, so the last one is added here and the body ends
  // with a complete line.
  return {heading, lines.join(u'\n') + u'\n'};
}

}  // namespace tesmara
