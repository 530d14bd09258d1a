/*
 * Searches the lower-cased texts of the records for fixed phrases and turns each hit into an Issue
 * with evidence lines, a recommendation and the data for a later action. The central rules run
 * first, on central files fetched by name; then the project records are walked once, each tested
 * against phrases found anywhere in the central texts. Raw and lowered forms are kept side by
 * side: the lowered one is searched, the raw one is quoted. An issue gets its identifier last,
 * from its finished fields, and selected_issue later finds it again by that identifier.
 */
#include "corrections/contradiction_rules.h"

#include "common/path_text.h"
#include "common/text.h"
#include "corpus/app_host.h"

namespace tesmara {

namespace {

// Full lower-casing, with a fast path for the common pure-ASCII text (same result there).
QString fold(const QString& s) {
  // A QChar is one 16-bit unit, so the text can be scanned as char16_t. A single unit from 0x80 up
  // sends the whole string to lower().
  const char16_t* p = reinterpret_cast<const char16_t*>(s.constData());
  const qsizetype n = s.size();
  for (qsizetype i = 0; i < n; ++i)
    if (p[i] >= 0x80) return lower(s);
  // The buffer starts uninitialised, so the loop below has to write all n units. ASCII capitals
  // lie 32 below their small letters: 'A' (65) becomes 'a' (97).
  QString out(n, Qt::Uninitialized);
  char16_t* o = reinterpret_cast<char16_t*>(out.data());
  for (qsizetype i = 0; i < n; ++i) o[i] = (p[i] >= u'A' && p[i] <= u'Z') ? char16_t(p[i] + 32) : p[i];
  return out;
}

// Plain case-sensitive substring search, so `pattern` must be lower-case already. Word borders do
// not count: "ue" is also found in "neue".
bool has(const QString& lowered, const QString& pattern) { return lowered.contains(pattern); }

// Leaves the sides, the action and the target paths empty for each central rule to fill in.
Issue central_issue() {
  Issue i;
  i.kind = QStringLiteral("central");
  i.scope = CENTRAL_PROJECT;
  return i;
}

// Presets what the project rules share: the examined file is side A and the only target, and the
// action is a note.
Issue project_issue(const Record& r) {
  Issue i;
  i.kind = QStringLiteral("project");
  i.scope = r.project;
  i.side_a = r.path;
  i.action = QStringLiteral("create_note");
  i.target_paths = QStringList{r.path};
  return i;
}

// Must run after the title and target paths are set, because the identifier is built from them; a
// later change to those fields would leave a stale one.
void finish(std::vector<Issue>& out, Issue issue) {
  issue.id = issue_identifier(issue);
  out.push_back(std::move(issue));
}

}  // namespace

QString _central_text(const std::vector<Record>& records, const QString& name) {
  const QString wanted = lower(name);
  for (const Record& r : records) {
    if (is_central(r) && lower(r.title) == wanted) return r.text;
  }
  // No match gives the same empty text as an empty file, so a rule that needs this file finds no
  // phrase in it and stays silent.
  return QString();
}

namespace {

// The evidence search on a text whose lower-cased form is already at hand. Lower-casing never
// adds or removes a line break, so the lines of both texts correspond one to one.
QStringList find_lines_lowered(const QString& text, const QString& lowered, const QStringList& patterns, int limit) {
  QStringList found;
  // The loop checks the limit only after a line may have been added, so a limit of 0 could
  // otherwise still return one line.
  if (limit <= 0) return found;
  const QStringList lines = split_lines(text);
  QStringList low_lines = split_lines(lowered);
  // Should the line counts differ, each line is folded on its own, so that low_lines.at(n) stays
  // in range and belongs to lines.at(n).
  if (low_lines.size() != lines.size()) {
    low_lines.clear();
    for (const QString& line : lines) low_lines << fold(line);
  }
  for (qsizetype n = 0; n < lines.size(); ++n) {
    const QString& low = low_lines.at(n);
    // An empty pattern list leaves this true, so each non-blank line would then count as a match.
    bool all = true;
    for (const QString& p : patterns) {
      if (!low.contains(p)) {
        all = false;
        break;
      }
    }
    if (all) {
      const QString stripped = strip(lines.at(n));
      // Numbers start at 1 and blank lines are counted though not listed. The number is filled in
      // first and the line last, so a marker such as %1 inside the quoted line is not taken for a
      // placeholder.
      if (!stripped.isEmpty()) found << QStringLiteral("Zeile %1: %2").arg(n + 1).arg(stripped);
    }
    if (found.size() >= limit) break;
  }
  return found;
}

}  // namespace

// Folds the whole text on each call. The project rules call find_lines_lowered directly, because
// they already hold the folded text.
QStringList _find_lines(const QString& text, const QStringList& patterns, int limit) {
  return find_lines_lowered(text, fold(text), patterns, limit);
}

QString combined_central_text(const std::vector<Record>& records) {
  QStringList texts;
  for (const Record& r : records)
    if (is_central(r)) texts << r.text;
  // The line feed between the texts keeps a phrase from matching across the end of one file and
  // the start of the next.
  return texts.join(u'\n');
}

// Two files of one project that break the same rule have the same kind, scope and title; only the
// target path keeps their identifiers apart.
QString issue_identifier(const Issue& issue) {
  QStringList parts{issue.kind, issue.scope, issue.title};
  parts << issue.target_paths;
  return slugify(parts.join(u'|'), 80);
}

std::vector<Issue> build_contradiction_issues(const std::vector<Record>& records, const QString& root) {
  std::vector<Issue> out;
  if (records.empty()) return out;

  const QString agents_raw = _central_text(records, QStringLiteral("AGENTS.md"));
  const QString app_raw = _central_text(records, QStringLiteral("APP-BAUEN.md"));
  const QString web_raw = _central_text(records, QStringLiteral("WEBSEITE-BAUEN.md"));
  const QString fuer_raw = _central_text(records, QStringLiteral("FUERALLE.MD"));
  const QString feldrin_raw = _central_text(records, QStringLiteral("feldrin_drift_setup_anweisung.txt"));
  const QString agents = fold(agents_raw);
  const QString app = fold(app_raw);
  const QString web = fold(web_raw);
  const QString fuer = fold(fuer_raw);
  const QString feldrin = fold(feldrin_raw);
  // The project rules look in this joined text, so a phrase counts whichever central file holds
  // it.
  const QString central_all = fold(combined_central_text(records));
  const QString agents_path = path_join(root, QStringLiteral("AGENTS.md"));

  // C1: Codex artefacts vs. app runtime.
  if (has(agents, QStringLiteral("localappdata")) && has(app, QStringLiteral("localappdata"))) {
    // The bare word is enough in both files, with or without percent signs.
    Issue i = central_issue();
    i.title = QStringLiteral("Zentral: Codex-Artefakte auf E: vs. App-Runtime in %LOCALAPPDATA%");
    i.side_a = QStringLiteral("AGENTS.md verbietet Codex-Projektdaten dauerhaft in C:-User-/Temp-Pfaden.");
    i.side_b = QStringLiteral("APP-BAUEN.md legt installierte App-Runtime unter %LOCALAPPDATA% ab.");
    // At most four lines from each file, so eight in all, those of AGENTS.md first.
    i.evidence = _find_lines(agents_raw, {QStringLiteral("localappdata")}) +
                 _find_lines(app_raw, {QStringLiteral("localappdata")});
    i.recommendation = QStringLiteral(
        "Explizit trennen: Codex-Arbeitsdaten nach E:\\codex; installierte Endnutzer-App-Runtime darf "
        "nach Windows-Standard in %LOCALAPPDATA%.");
    i.action = QStringLiteral("append_section");
    i.target_paths = QStringList{agents_path};
    i.section_heading = QStringLiteral("Abgrenzung zu App-Laufzeitdaten");
    i.section_body = QStringLiteral(
        "Codex-created Arbeits-, Build-, Diagnose-, Reparatur-, Log-, Report- und Handoff-Artefakte "
        "gehoeren in den aktiven E:\\codex-Projektordner. Davon getrennt duerfen installierte "
        "Endnutzer-Apps ihre normale Laufzeitkonfiguration nach Windows-Standard unter "
        "%LOCALAPPDATA%\\<AppName> und HKCU\\Software\\KestrowSoftware\\<AppName> ablegen, sofern die "
        "Projektanweisung nichts Abweichendes verlangt.");
    finish(out, std::move(i));
  }

  // C2: real umlauts vs. ASCII transliterations.
  if (has(web, QStringLiteral("echte deutsche umlaute")) &&
      (has(agents, QStringLiteral("fuer")) || has(agents, QStringLiteral("ue")))) {
    Issue i = central_issue();
    i.title = QStringLiteral("Zentral: Echte Umlaute auf Webseiten vs. ASCII-Umschreibungen in Zentraldateien");
    i.side_a = QStringLiteral("WEBSEITE-BAUEN.md verlangt echte deutsche Umlaute auf deutschsprachigen Webseiten.");
    i.side_b = QStringLiteral("Zentrale Markdown-Dateien enthalten teils ASCII-Umschreibungen.");
    // The search words differ from the trigger: any line with "umlaute" is quoted from the web
    // file, and only lines with "fuer" from AGENTS.md, even if "ue" in another word fired the
    // rule.
    i.evidence = _find_lines(web_raw, {QStringLiteral("umlaute")}) +
                 _find_lines(agents_raw, {QStringLiteral("fuer")});
    i.recommendation = QStringLiteral(
        "Sichtbare Webseiten immer echte Umlaute; zentrale Textanweisungen kuenftig UTF-8 mit echten "
        "Umlauten, ASCII nur fuer Code/Batch/alte technische Kontexte.");
    i.action = QStringLiteral("append_section");
    i.target_paths = QStringList{agents_path};
    i.section_heading = QStringLiteral("Zeichensatz und deutsche Umlaute");
    i.section_body = QStringLiteral(
        "Zentrale Markdown- und Textanweisungen werden als UTF-8 gepflegt. In sichtbaren deutschen Web- "
        "und GUI-Texten werden echte deutsche Umlaute verwendet. ASCII-Umschreibungen wie ae, oe, ue und "
        "ss bleiben fuer Code, Batch-/Shell-Kontexte, alte Toolchains oder absichtlich ASCII-only "
        "gehaltene Dateien erlaubt.");
    finish(out, std::move(i));
  }

  // C3: a project rule in the root.
  if (has(feldrin, QStringLiteral("feldrin drift scan"))) {
    Issue i = central_issue();
    i.title = QStringLiteral("Zentral: Projektregel im Root");
    i.side_a = QStringLiteral("Root-Tesmara soll allgemeine Regeln tragen.");
    i.side_b = QStringLiteral("feldrin_drift_setup_anweisung.txt ist konkret projektspezifisch.");
    i.evidence = _find_lines(feldrin_raw, {QStringLiteral("feldrin drift scan")});
    i.recommendation = QStringLiteral(
        "Feldrin-Regel ins Feldrin-Projekt verschieben oder dort duplizieren; nur die allgemeine "
        "Setup-Regel in APP-BAUEN.md lassen.");
    i.action = QStringLiteral("create_note");
    // This issue carries a note text but no target path, so its identifier rests on kind, scope
    // and title alone.
    i.note_body = QStringLiteral(
        "Die Feldrin-Drift-Scan-Regel liegt derzeit als konkrete Projektregel im Root von E:\\codex. "
        "Empfehlung: Zielprojekt klaeren, Regel dort ablegen oder dort duplizieren; in APP-BAUEN.md nur "
        "die allgemeine Setup-/Build-Regel aufnehmen.");
    finish(out, std::move(i));
  }

  // C4: export duties of GUI apps vs. HTML pages.
  if (has(agents, QStringLiteral("csv")) && has(fuer, QStringLiteral("html-tabellen")) &&
      !has(agents, QStringLiteral("tabellen-exportpflicht"))) {
    // The word "tabellen-exportpflicht" anywhere in AGENTS.md silences this rule, whatever the
    // other two tests find.
    Issue i = central_issue();
    i.title = QStringLiteral("Zentral: Exportpflichten GUI vs. HTML");
    i.side_a = QStringLiteral("AGENTS.md fordert Export/Kopieren als CSV, TXT, JSON, XML, ODS, XLS.");
    i.side_b = QStringLiteral(
        "FUERALLE.MD/WEBSEITE-BAUEN.md regeln HTML-Tabellen vor allem als sortierbar, anklickbar und "
        "kopierbar.");
    i.evidence = _find_lines(agents_raw, {QStringLiteral("csv")}) +
                 _find_lines(fuer_raw, {QStringLiteral("html-tabellen")});
    i.recommendation = QStringLiteral(
        "GUI-Datentabellen voller Export; HTML-Datentabellen mindestens CSV/JSON-Link; reine "
        "Inhaltsseiten ohne Datentabelle ohne XLS/ODS-Pflicht.");
    i.action = QStringLiteral("append_section");
    i.target_paths = QStringList{agents_path};
    i.section_heading = QStringLiteral("Geltung der Export-Regeln");
    i.section_body = QStringLiteral(
        "Exportpflichten werden nach Oberflaeche gestaffelt: GUI-Apps mit Datentabellen bieten "
        "vollstaendige Export-/Kopierwege fuer CSV, TXT, JSON, XML, ODS und XLS, soweit fachlich "
        "sinnvoll. HTML-Berichte und Webseiten mit Datentabellen bieten mindestens gut erreichbare CSV- "
        "oder JSON-Datenlinks beziehungsweise kopierbare Tabellen. Reine Inhalts-, Hilfe- oder "
        "Marketingseiten ohne Datentabelle brauchen keinen XLS-/ODS-Export.");
    finish(out, std::move(i));
  }

  // Worked out once, since they do not depend on the project record. The percent signs belong to
  // the phrase here: a central text that says only "localappdata" does not count.
  const bool central_localappdata = has(central_all, QStringLiteral("%localappdata%"));
  const bool central_rueckfragen = has(central_all, QStringLiteral("rueckfragen nur"));
  const bool central_no_powershell = has(central_all, QStringLiteral("keine powershell"));

  for (const Record& r : records) {
    // Central records are what the others are measured against; they are not examined here
    // themselves.
    if (is_central(r)) continue;
    // Folded once per record and shared by the three rules, for their tests as well as for the
    // evidence search.
    const QString text = fold(r.text);

    // P1: %APPDATA% vs. %LOCALAPPDATA%.
    if (has(text, QStringLiteral("%appdata%")) && central_localappdata) {
      // The leading percent sign matters: "%localappdata%" does not contain "%appdata%", so a
      // project that uses only the local folder is not reported.
      Issue i = project_issue(r);
      i.title = r.project + QStringLiteral(": %APPDATA% vs. %LOCALAPPDATA%");
      i.side_b = QStringLiteral("APP-BAUEN.md nennt %LOCALAPPDATA% als stabilen Runtime-Ort.");
      // Without percent signs the search is wider than the test, so lines that mention
      // %LOCALAPPDATA% are quoted too.
      i.evidence = find_lines_lowered(r.text, text, {QStringLiteral("appdata")}, 4);
      i.recommendation = QStringLiteral(
          "Pruefen, ob %APPDATA% bewusst fuer Secrets/Kompatibilitaet genutzt wird oder harmonisiert "
          "werden soll.");
      i.note_body = QStringLiteral(
          "Projektanweisung nutzt %APPDATA%, waehrend die Tesmara %LOCALAPPDATA% als normalen "
          "Runtime-Ort nennt. Bitte pruefen, ob %APPDATA% wegen Secrets, Kompatibilitaet oder "
          "Altbestand bewusst bleibt.");
      finish(out, std::move(i));
    }

    // P2: no questions vs. questions on risk.
    if (has(text, QStringLiteral("keine nachfragen")) && central_rueckfragen) {
      // The three tests are independent, not alternatives: one record can yield up to three
      // issues.
      Issue i = project_issue(r);
      i.title = r.project + QStringLiteral(": keine Nachfragen vs. Rueckfragen bei Risiko");
      i.side_b = QStringLiteral(
          "Tesmara erlaubt Rueckfragen bei gefaehrlichen oder fachlich nicht ableitbaren Entscheidungen.");
      i.evidence = find_lines_lowered(r.text, text, {QStringLiteral("keine nachfragen")}, 4);
      i.recommendation = QStringLiteral(
          "Projektregel fuer normale Arbeit priorisieren; Sicherheits-/Release-/Loeschrisiken weiter "
          "abfragen.");
      i.note_body = QStringLiteral(
          "Projektregel fordert keine Nachfragen. Empfehlung: fuer normale Arbeit priorisieren, aber "
          "Sicherheits-, Release-, Loesch- und fachlich nicht ableitbare Risiken weiterhin rueckfragen.");
      finish(out, std::move(i));
    }

    // P3: PowerShell mention vs. installer ban.
    if (has(text, QStringLiteral("powershell")) && central_no_powershell) {
      // A mere mention in the project text is enough, whatever the sentence around it says; the
      // central side needs the full phrase "keine powershell".
      Issue i = project_issue(r);
      i.title = r.project + QStringLiteral(": PowerShell-Erwaehnung vs. Installer-Verbot");
      i.side_b = QStringLiteral("APP-BAUEN.md verbietet PowerShell/CMD im oeffentlichen Installer und Startpfad.");
      i.evidence = find_lines_lowered(r.text, text, {QStringLiteral("powershell")}, 4);
      i.recommendation = QStringLiteral(
          "PowerShell als interne Buildhilfe ist ok; ausgelieferte Installer/App-Startpfade vermeiden.");
      i.note_body = QStringLiteral(
          "Projekttext erwaehnt PowerShell. Empfehlung: interne Buildhilfe ist ok; ausgelieferte "
          "Installer, Deinstaller, Startmenue- und App-Startpfade sollen ohne PowerShell/CMD auskommen.");
      finish(out, std::move(i));
    }
  }
  return out;
}

// Works on the records the host holds at this moment and asks for no reload.
std::vector<Issue> build_contradiction_issues(AppHost& host) {
  return build_contradiction_issues(host.records(), host.root_state().root);
}

// The result points into `issues`, so it is valid only while that vector lives unchanged. Of
// several issues with one identifier, the later ones cannot be reached this way.
const Issue* selected_issue(const std::vector<Issue>& issues, const QString& id) {
  if (id.isEmpty()) return nullptr;
  for (const Issue& i : issues)
    if (i.id == id) return &i;
  return nullptr;
}

}  // namespace tesmara
