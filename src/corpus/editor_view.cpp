#include "corpus/editor_view.h"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace tesmara {

QPlainTextEdit* make_editor(QWidget* parent) {
  auto* editor = new QPlainTextEdit(parent);
  editor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  editor->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  editor->setUndoRedoEnabled(true);
  return editor;
}

void set_editor_text(QPlainTextEdit* editor, const QString& text) {
  editor->setPlainText(text);
  editor->document()->clearUndoRedoStacks();
  editor->document()->setModified(false);
}

QString editor_text(const QPlainTextEdit* editor) {
  // toPlainText would turn no-break spaces into blanks; the raw text keeps them and only
  // separates the blocks by paragraph separators.
  QString raw = editor->document()->toRawText();
  raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return raw;
}

}  // namespace tesmara
