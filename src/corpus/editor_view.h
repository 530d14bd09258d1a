#pragma once
// The editor of the Edit tab: a plain-text editor that wraps at word boundaries.
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QPlainTextEdit;
class QWidget;

namespace tesmara {

QPlainTextEdit* make_editor(QWidget* parent);

// Replaces the whole content, then clears the undo history and the modified state, so undo
// never reaches back into the text of another file. A text of more than a million characters
// goes in right after the editor has been drawn once (so the window shows first); until then the
// editor is empty and read-only, and editor_text and fill_editor_now put it in at once.
// `read_only_after`: whether the editor is read-only once the text is in; without it the editor
// keeps the state it has (or would have once a text still waiting has gone in).
void set_editor_text(QPlainTextEdit* editor, const QString& text,
                     std::optional<bool> read_only_after = std::nullopt);
// Puts a text that waits for the event loop into the editor now (before reading its document).
void fill_editor_now(QPlainTextEdit* editor);
bool editor_fill_pending(const QPlainTextEdit* editor);

// The editor's text as the user sees it, with line feeds between its lines. Characters such
// as no-break spaces and line separators inside a line stay as they are.
QString editor_text(const QPlainTextEdit* editor);

// Looks for `needle` from the cursor on (backward: before the cursor or its selection),
// ignoring letter case, and selects the hit; without a hit up to the end (the start) it goes
// on from the start (the end). Found: a hit on the way; Wrapped: a hit after going round.
enum class FindResult { Found, Wrapped, NotFound };
FindResult find_in_editor(QPlainTextEdit* editor, const QString& needle, bool backward);

// The find bar under the editor, hidden until it is opened: "Suchen:" / "Find:", the search
// field, "Weiter" / "Next", "Zurück" / "Previous" and "Schließen" / "Close". Enter finds the
// next hit, Shift+Enter the previous one, Escape closes the bar. Each search reports through
// `status` when it went round or found nothing.
struct FindBar {
  QPointer<QWidget> bar;
  QPointer<QLineEdit> field;
};
using TrFn = std::function<QString(const QString&, const QString&)>;
FindBar make_find_bar(QWidget* parent, QPlainTextEdit* editor, TrFn tr, std::function<QString()> lang,
                      std::function<void(const QString&)> status);
// Shows the bar with the focus in its field (holding the editor's selection when that is one
// line), all of its text selected.
void open_find_bar(const FindBar& find, QPlainTextEdit* editor);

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
