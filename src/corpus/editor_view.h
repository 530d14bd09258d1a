#pragma once
// The editor of the Edit tab: a plain-text editor that wraps at word boundaries.
#include <QString>
#include <optional>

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

// A character that the editor cannot keep: its text document turns U+2029, U+FDD0, U+FDD1
// and CR into line breaks, so saving would change it although nobody edited it.
struct UnkeptCharacter {
  char32_t code_point = 0;
  int line = 0;  // counted from 1 by line feeds, as other editors count the file's lines
  // "U+2029"
  QString name() const;
};
// The first such character of a text, or none.
std::optional<UnkeptCharacter> first_unkept_character(const QString& text);

}  // namespace tesmara
