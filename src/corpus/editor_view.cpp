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

QString UnkeptCharacter::name() const {
  return QStringLiteral("U+%1").arg(static_cast<uint>(code_point), 4, 16, QLatin1Char('0')).toUpper();
}

std::optional<UnkeptCharacter> first_unkept_character(const QString& text) {
  int line = 1;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u'\n') {
      ++line;
    } else if (u == u'\r' || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1) {
      return UnkeptCharacter{u, line};
    }
  }
  return std::nullopt;
}

}  // namespace tesmara
