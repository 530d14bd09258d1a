#pragma once
// The bilingual help page of the Help tab.
#include <QString>
#include <memory>

class QTextEdit;
class QWidget;

namespace tesmara {

class GuiHost;
class TabView;

// The page source: German for "de", English otherwise.
QString help_html(const QString& lang);

// Draws the page of `lang` into `help_text` (which ends up read-only).
void render_help(QTextEdit* help_text, const QString& lang);

// Creates the help text widget of the Help tab (word wrap, object name "help_text") in
// `parent`, rendered in `lang`. The caller registers it as the tab page.
QTextEdit* build_help_text(QWidget* parent, const QString& lang);

// The Help tab's controller: in every UI build it makes the help text in the host's current
// language and registers it as the tab "Hilfe" / "Help".
std::unique_ptr<TabView> make_help_view(GuiHost& host);

}  // namespace tesmara
