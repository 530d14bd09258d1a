#pragma once
// The editor of the Edit tab: a plain-text editor that wraps at word boundaries.
#include <QString>

class QPlainTextEdit;
class QWidget;

namespace tesmara {

QPlainTextEdit* make_editor(QWidget* parent);

// Replaces the whole content, then clears the undo history and the modified state, so undo
// never reaches back into the text of another file. A text of more than a million characters
// goes in right after the editor has been drawn once (so the window shows first); until then the
// editor is empty and read-only, and editor_text and fill_editor_now put it in at once.
void set_editor_text(QPlainTextEdit* editor, const QString& text);
// Puts a text that waits for the event loop into the editor now (before reading its document).
void fill_editor_now(QPlainTextEdit* editor);
bool editor_fill_pending(const QPlainTextEdit* editor);

// The editor's text as the user sees it, with line feeds between its lines. Characters such
// as no-break spaces and line separators inside a line stay as they are.
QString editor_text(const QPlainTextEdit* editor);

}  // namespace tesmara
