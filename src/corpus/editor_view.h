#pragma once
// The editor of the Edit tab: a plain-text editor that wraps at word boundaries.
#include <QString>

class QPlainTextEdit;
class QWidget;

namespace tesmara {

QPlainTextEdit* make_editor(QWidget* parent);

// Replaces the whole content, then clears the undo history and the modified state, so undo
// never reaches back into the text of another file.
void set_editor_text(QPlainTextEdit* editor, const QString& text);

// The editor's text as the user sees it, with line feeds between its lines. Characters such
// as no-break spaces and line separators inside a line stay as they are.
QString editor_text(const QPlainTextEdit* editor);

}  // namespace tesmara
