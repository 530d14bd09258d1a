/*
 * Supplies the text of the help page in two languages and puts it on screen as a tab. The two
 * pages are constant HTML strings; a language code picks one, the mini HTML renderer draws it into
 * a text widget, and a small tab controller hands that widget to the host under a German and an
 * English title. The language is read from the host each time the tab is built, so a page already
 * drawn keeps its language until it is rendered again. Apart from the constant strings the only
 * state is in the controller: a reference to the host and a guarded pointer to the widget of the
 * latest build.
 */
#include "widgets/help_pages.h"

#include <QPointer>
#include <QTextEdit>

#include "corpus/gui_host.h"
#include "widgets/mini_html_renderer.h"

namespace tesmara {

namespace {

// The help pages, one block element per line. The line breaks between the tags never reach
// the page; ">" and "<" are written as character references.
const char* const HELP_HTML_DE = R"html(
<h1>Codex-Tesmara Anweisungen - Hilfe</h1>
<p><strong>Zweck:</strong> Diese GUI liest zentrale und projektlokale Anweisungsdateien aus dem gewählten Anweisungsordner. Sie zeigt Bearbeitung, Unterschiede, Widersprüche, perfekte Fassungen, Gegenüberstellungen und Vorschläge aus Erinnerungen.</p>
<h2>Erster Start und Anweisungsordner</h2>
<p>Beim ersten Start sucht die App nach einem plausiblen Ordner mit typischen Dateien wie <code>AGENTS.md</code>, <code>APP-BAUEN.md</code> oder <code>WEBSEITE-BAUEN.md</code>. Der gefundene Ordner wird als Startordner für die Auswahl verwendet. Die gewählte Auswahl wird unter <code>%APPDATA%\CodexTesmaraAnweisungen\config.json</code> gespeichert.</p>
<p>Wenn die Auswahl abgebrochen wird, bleibt die Dateiliste leer. Der Ordner kann jederzeit über <strong>Datei &gt; Anweisungsordner wählen</strong> oder über den Button <strong>Ordner</strong> gesetzt werden. Für einen einmaligen Start ist außerdem <code>--root &lt;Ordner&gt;</code> möglich.</p>
<h2>Dateibaum</h2>
<p>Links stehen die gefundenen Anweisungsdateien. Dateien im gewählten Root-Ordner werden als Tesmara behandelt. Anweisungsdateien in Unterordnern werden projektweise angezeigt und nicht mit der Tesmara vermischt.</p>
<h2>Bearbeiten</h2>
<p>Im Tab Bearbeiten wird die aktuell ausgewählte Datei direkt editiert. Beim Speichern wird vorher eine Sicherung angelegt. Nutze diesen Tab nur für echte Änderungen an den gelesenen Dateien.</p>
<h2>Unterschiede</h2>
<p>Diese Ansicht vergleicht projektlokale Anweisungszeilen mit der zentralen Regelbasis. Gleiche Zeilen sind grau, lokale Regeln bleiben sichtbar.</p>
<h2>Widersprüche</h2>
<p>Die Widerspruchsansicht zeigt zentrale Konflikte und Projektregeln, die zur Tesmara passen oder ihr widersprechen könnten. Empfehlungen sind anklickbar, werden aber erst nach einer Bestätigung ausgeführt und mit Rückgängig-Information gespeichert.</p>
<h2>Perfekte Anweisungen</h2>
<p>Hier wird eine Datei als klare Codex-Arbeitsanweisung umformuliert. Das ist eine Vorschau. Die echte Datei wird dadurch nicht geändert. Export und Vormerkung erzeugen Entwürfe oder Notizen.</p>
<h2>Gegenüberstellen</h2>
<p>Links steht der Originalinhalt, rechts die umformulierte Fassung. Leere Zellen zeigen, dass nur eine Seite Inhalt hat. Die Ampel bedeutet: grün = vollständig ohne kritische Lücken, gelb = zusätzliche Regeln rechts, rot = möglicher Bedeutungsverlust oder kritische Details prüfen.</p>
<h2>Erinnerungs-Vorschläge</h2>
<p>Dieser Tab zeigt Entwürfe, die aus gespeicherten Erinnerungen und wiederkehrenden Arbeitsmustern abgeleitet wurden. Sie sind keine verbindlichen Regeln, bis der Nutzer sie ausdrücklich annimmt.</p>
<h2>Vorschlags-Anweisung</h2>
<p>Dieser Tab liest die GUI-interne Datei <code>outputs/internal/vorschlags-anweisung.md</code>. Sie beschreibt, wie neue Vorschläge aus Erinnerungen sicher erstellt werden.</p>
<h2>Suche, Tabellen und Export</h2>
<p>Die Suchfelder helfen beim schnellen Finden von Einträgen. Tabellen lassen sich über die Kopfzeilen sortieren und ihre Spaltenbreiten können angepasst werden. Export-Buttons erzeugen Prüfberichte, CSV- und HTML-Ausgaben, soweit die jeweilige Ansicht das anbietet.</p>
<h2>Sprache</h2>
<p>Beim Start erkennt die GUI die Windows-Oberflächensprache. Deutsch wird nur bei deutschem OS automatisch gewählt, sonst Englisch. Der Umschalter in der Werkzeugleiste kann die GUI-Beschriftungen live wechseln.</p>
<h2>Tastatur</h2>
<ul>
<li><code>F3</code>: nächster Treffer in der Gegenüberstellung.</li>
<li><code>Shift+F3</code>: vorheriger Treffer.</li>
<li><code>Ctrl+E</code>: perfekte Fassung als Markdown exportieren.</li>
<li><code>Ctrl+S</code>: aktuelle Datei speichern.</li>
<li><code>Ctrl+F</code>: im Editor suchen.</li>
<li><code>Ctrl+Tab</code>: nächster Tab.</li>
<li><code>Ctrl+Shift+Tab</code>: vorheriger Tab.</li>
</ul>
)html";

// Has the same twelve sections in the same order as the German page, and nothing in the code
// checks that, so a change to one page has to be made in the other by hand. As a raw string it
// takes backslashes literally: the one in %APPDATA%\CodexTesmaraAnweisungen must stay single,
// since a doubled one would show up as two. The text may contain quotes and parentheses freely,
// but not the closing sequence of the literal, which would end the string early.
const char* const HELP_HTML_EN = R"html(
<h1>Codex Tesmara Instructions - Help</h1>
<p><strong>Purpose:</strong> This GUI reads central and project-local instruction files from the selected instruction folder. It shows editing, differences, contradictions, perfect rewrites, side-by-side comparisons, and memory-derived proposals.</p>
<h2>First start and instruction folder</h2>
<p>On first start, the app looks for a plausible folder with typical files such as <code>AGENTS.md</code>, <code>APP-BAUEN.md</code>, or <code>WEBSEITE-BAUEN.md</code>. The detected folder is used as the initial folder for the picker. The selected folder is stored under <code>%APPDATA%\CodexTesmaraAnweisungen\config.json</code>.</p>
<p>If the picker is cancelled, the file list stays empty. You can set the folder at any time via <strong>File &gt; Choose instruction folder</strong> or the <strong>Folder</strong> button. For one launch only, use <code>--root &lt;folder&gt;</code>.</p>
<h2>File tree</h2>
<p>The left pane lists the found instruction files. Files in the selected root folder are treated as the central baseline. Instruction files in subfolders are grouped by project and are not mixed into the baseline.</p>
<h2>Edit</h2>
<p>The Edit tab edits the currently selected file directly. Saving creates a backup first. Use this tab only for real changes to loaded files.</p>
<h2>Differences</h2>
<p>This view compares project-local instruction lines with the central rule baseline. Equal lines are grey; local rules remain visible.</p>
<h2>Contradictions</h2>
<p>The contradictions view shows central conflicts and project rules that may match or conflict with the baseline. Recommendations are clickable, but they require confirmation and are stored with undo information.</p>
<h2>Perfect instructions</h2>
<p>This rewrites a file into clearer Codex working instructions. It is a preview. The real file is not changed. Export and staging create drafts or notes.</p>
<h2>Side by side</h2>
<p>The left column contains the original content, the right column the rewritten version. Empty cells mean only one side has content. Traffic light: green = complete without critical gaps, yellow = added right-side rules, red = possible meaning loss or critical details to check.</p>
<h2>Memory proposals</h2>
<p>This tab shows drafts derived from stored memories and repeated working patterns. They are not binding rules until explicitly accepted by the user.</p>
<h2>Proposal instruction</h2>
<p>This tab reads the GUI-internal file <code>outputs/internal/vorschlags-anweisung.md</code>. It describes how to safely create new proposals from memories.</p>
<h2>Search, tables, and export</h2>
<p>Search fields help find entries quickly. Tables can be sorted through their headers and column widths can be adjusted. Export buttons create review reports, CSV, and HTML outputs where the current view supports them.</p>
<h2>Language</h2>
<p>At startup, the GUI detects the Windows UI language. German is selected automatically only for a German OS; otherwise English is used. The toolbar switch can change the GUI chrome live.</p>
<h2>Keyboard</h2>
<ul>
<li><code>F3</code>: next hit in side-by-side view.</li>
<li><code>Shift+F3</code>: previous hit.</li>
<li><code>Ctrl+E</code>: export perfect version as Markdown.</li>
<li><code>Ctrl+S</code>: save the current file.</li>
<li><code>Ctrl+F</code>: find in the editor.</li>
<li><code>Ctrl+Tab</code>: next tab.</li>
<li><code>Ctrl+Shift+Tab</code>: previous tab.</li>
</ul>
)html";

}  // namespace

// The comparison is exact and case-sensitive: "de" gives the German page, while "DE", "de_DE" or
// an empty string all fall through to English. There is no error path for an unknown code.
QString help_html(const QString& lang) {
  // The German text holds umlauts as plain characters, so the bytes of the literal have to be
  // UTF-8 for this decoding; with another encoding they would turn into wrong characters.
  return QString::fromUtf8(lang == QLatin1String("de") ? HELP_HTML_DE : HELP_HTML_EN);
}

// Works on an existing widget, so a page can be drawn again in another language without creating a
// new one. The pointer is passed on unchecked.
void render_help(QTextEdit* help_text, const QString& lang) { render_html_text(help_text, help_html(lang)); }

// The widget belongs to `parent` through Qt's object tree; with a null parent the caller has to
// delete it. It comes back already filled, so no further render call is needed before it is shown.
QTextEdit* build_help_text(QWidget* parent, const QString& lang) {
  auto* help_text = new QTextEdit(parent);
  // The name lets other code find the widget with findChild or address it in a style sheet, so
  // renaming it can break such lookups without a compile error.
  help_text->setObjectName(QStringLiteral("help_text"));
  help_text->setLineWrapMode(QTextEdit::WidgetWidth);
  // Lines break between words where possible and inside a word only when it is wider than the
  // widget. In a narrow window a long path such as outputs/internal/vorschlags-anweisung.md is
  // then split instead of running past the right edge.
  help_text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  render_help(help_text, lang);
  return help_text;
}

namespace {

// Lives in an unnamed namespace, so other source files can get one only through make_help_view and
// work with it as a TabView.
class HelpView : public TabView {
 public:
  // Only stores the reference; no widget exists until build runs.
  explicit HelpView(GuiHost& host) : host_(host) {}
  void build(QWidget* parent) override {
    // Each call creates a new widget and overwrites the pointer to the previous one without
    // deleting it; removing an old page is left to its Qt parent or other owner.
    help_text_ = build_help_text(parent, host_.lang());
    // Both titles are handed over, so the choice between them is not made here, unlike the page
    // text, which is already fixed to one language by now.
    host_.add_visible_tab(help_text_, QStringLiteral("Hilfe"), QStringLiteral("Help"));
  }

 private:
  // Held by reference and not owned: the host must outlive this view.
  GuiHost& host_;
  // QPointer turns null by itself when Qt deletes the widget, for example together with its
  // parent, so no dangling address stays behind between two builds.
  QPointer<QTextEdit> help_text_;
};

}  // namespace

// Ownership passes to the caller, while `host` stays merely borrowed. Since the object is later
// destroyed through a TabView pointer, that base class needs a virtual destructor.
std::unique_ptr<TabView> make_help_view(GuiHost& host) { return std::make_unique<HelpView>(host); }

}  // namespace tesmara
