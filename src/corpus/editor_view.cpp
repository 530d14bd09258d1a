#include "corpus/editor_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include "widgets/tooltip.h"


namespace tesmara {

namespace {

// Above this many characters the editor is filled just after it has been drawn once: laying
// out megabytes takes a second or more, and the window should not stay blank meanwhile.
constexpr qsizetype DEFERRED_FILL_CHARS = 1'000'000;

// The text waiting to go into an editor, as a child of that editor. While it waits the editor is
// read-only and empty; the first paint of the editor starts the fill, and everything that reads
// the editor's text fills it first.
class PendingFill final : public QObject {
 public:
  PendingFill(QPlainTextEdit* editor, QString text, bool was_read_only)
      : QObject(editor),
        editor_(editor),
        viewport_(editor->viewport()),
        text_(std::move(text)),
        was_read_only_(was_read_only) {
    editor->viewport()->installEventFilter(this);
  }

 protected:
  // Only compares the watched object: the viewport may be on its way out with the editor.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched == viewport_ && !scheduled_ && !done_) {
      scheduled_ = true;
      QTimer::singleShot(0, this, [this] { fill(); });
    }
    return false;
  }

 public:
  // Puts the text in and goes; `this` is deleted afterwards.
  void fill() {
    if (done_) return;
    done_ = true;
    if (editor_ && viewport_) editor_->viewport()->removeEventFilter(this);
    if (editor_) {
      // Putting a text in sets the modified state and clears it again. The window has already
      // marked the file as loaded and unmodified, so those notifications must not reach it.
      const QSignalBlocker quiet(editor_.data());
      editor_->setPlainText(text_);
      editor_->document()->clearUndoRedoStacks();
      editor_->document()->setModified(false);
      editor_->setReadOnly(was_read_only_);
    }
    deleteLater();
  }
  // Drops the text without putting it in (a newer text replaces it).
  void cancel() {
    done_ = true;
    if (editor_ && viewport_) editor_->viewport()->removeEventFilter(this);
    if (editor_) editor_->setReadOnly(was_read_only_);
    deleteLater();
  }
  bool done() const { return done_; }
  bool was_read_only() const { return was_read_only_; }

 private:
  QPointer<QPlainTextEdit> editor_;
  QPointer<QObject> viewport_;
  QString text_;
  bool was_read_only_;
  bool scheduled_ = false;
  bool done_ = false;
};

PendingFill* pending_fill(const QPlainTextEdit* editor) {
  for (QObject* child : editor->children())
    if (auto* p = dynamic_cast<PendingFill*>(child); p && !p->done()) return p;
  return nullptr;
}

}  // namespace

QPlainTextEdit* make_editor(QWidget* parent) {
  auto* editor = new QPlainTextEdit(parent);
  editor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  editor->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  editor->setUndoRedoEnabled(true);
  return editor;
}

void set_editor_text(QPlainTextEdit* editor, const QString& text, std::optional<bool> read_only_after) {
  bool read_only = editor->isReadOnly();
  if (PendingFill* earlier = pending_fill(editor)) {
    read_only = earlier->was_read_only();
    earlier->cancel();
  }
  if (read_only_after) read_only = *read_only_after;
  if (text.size() > DEFERRED_FILL_CHARS) {
    // The scroll bar is there from the start: one that appeared after the text went in would
    // narrow the editor and lay the whole text out a second time.
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    editor->setPlainText(QString());
    editor->document()->clearUndoRedoStacks();
    editor->document()->setModified(false);
    editor->setReadOnly(true);
    new PendingFill(editor, text, read_only);
    return;
  }
  editor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  editor->setPlainText(text);
  editor->document()->clearUndoRedoStacks();
  editor->document()->setModified(false);
  editor->setReadOnly(read_only);
}

void fill_editor_now(QPlainTextEdit* editor) {
  if (PendingFill* p = pending_fill(editor)) p->fill();
}

bool editor_fill_pending(const QPlainTextEdit* editor) { return pending_fill(editor) != nullptr; }

QString editor_text(const QPlainTextEdit* editor) {
  // A text still waiting to go in is the editor's text.
  fill_editor_now(const_cast<QPlainTextEdit*>(editor));
  // toPlainText would turn no-break spaces into blanks; the raw text keeps them and only
  // separates the blocks by paragraph separators.
  QString raw = editor->document()->toRawText();
  raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return raw;
}

FindResult find_in_editor(QPlainTextEdit* editor, const QString& needle, bool backward) {
  if (!editor || needle.isEmpty()) return FindResult::NotFound;
  fill_editor_now(editor);  // a text still waiting to go in is what the user searches
  QTextDocument* doc = editor->document();
  const QTextDocument::FindFlags flags = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
  QTextCursor hit = doc->find(needle, editor->textCursor(), flags);
  FindResult result = FindResult::Found;
  if (hit.isNull()) {
    QTextCursor from(doc);
    if (backward) from.movePosition(QTextCursor::End);
    hit = doc->find(needle, from, flags);
    result = FindResult::Wrapped;
  }
  if (hit.isNull()) return FindResult::NotFound;
  editor->setTextCursor(hit);
  editor->ensureCursorVisible();
  return result;
}

namespace {

// Enter and Shift+Enter search, Escape closes: keys of the search field.
class FindKeys final : public QObject {
 public:
  FindKeys(QObject* parent, std::function<void(bool)> find, std::function<void()> close)
      : QObject(parent), find_(std::move(find)), close_(std::move(close)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        find_(key->modifiers() & Qt::ShiftModifier);
        return true;
      }
      if (key->key() == Qt::Key_Escape) {
        close_();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void(bool)> find_;
  std::function<void()> close_;
};

}  // namespace

FindBar make_find_bar(QWidget* parent, QPlainTextEdit* editor, TrFn tr, std::function<QString()> lang,
                      std::function<void(const QString&)> status) {
  FindBar out;
  auto* bar = new QWidget(parent);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 4, 0, 0);
  row->setSpacing(4);
  row->addWidget(new QLabel(tr(QStringLiteral("Suchen:"), QStringLiteral("Find:")), bar));
  auto* field = new QLineEdit(bar);
  field->setMinimumWidth(160);
  row->addWidget(field, 1);
  tip(field,
      QStringLiteral("Text, der im Editor gesucht wird; Groß- und Kleinschreibung zählen nicht. Enter sucht weiter, "
                     "Umschalt+Enter zurück, Esc schließt die Suchleiste."),
      QStringLiteral("Text to find in the editor, ignoring letter case. Enter finds the next hit, Shift+Enter the "
                     "previous one, Esc closes the find bar."),
      lang);
  QPointer<QPlainTextEdit> target(editor);
  QPointer<QLineEdit> text(field);
  QPointer<QWidget> self(bar);
  auto find = [tr, status, target, text](bool backward) {
    if (!target || !text || text->text().isEmpty()) return;
    const FindResult result = find_in_editor(target, text->text(), backward);
    const QString line = QString::number(target->textCursor().blockNumber() + 1);
    switch (result) {
      case FindResult::Found:
        status(tr(QStringLiteral("Treffer in Zeile %1."), QStringLiteral("Hit in line %1.")).arg(line));
        break;
      case FindResult::Wrapped:
        status((backward ? tr(QStringLiteral("Suche am Ende fortgesetzt: Treffer in Zeile %1."),
                              QStringLiteral("Search continued at the end: hit in line %1."))
                         : tr(QStringLiteral("Suche am Anfang fortgesetzt: Treffer in Zeile %1."),
                              QStringLiteral("Search continued at the beginning: hit in line %1.")))
                   .arg(line));
        break;
      case FindResult::NotFound:
        status(tr(QStringLiteral("Nicht gefunden: "), QStringLiteral("Not found: ")) + text->text());
        break;
    }
  };
  auto close = [target, self] {
    if (self) self->hide();
    if (target) target->setFocus(Qt::OtherFocusReason);
  };
  field->installEventFilter(new FindKeys(field, find, close));
  button(bar, QStringLiteral("Weiter"), QStringLiteral("Next"), [find] { find(false); },
         QStringLiteral("Springt zum nächsten Treffer; nach dem letzten geht die Suche am Anfang weiter."),
         QStringLiteral("Jumps to the next hit; after the last one the search goes on at the beginning."), lang);
  button(bar, QStringLiteral("Zurück"), QStringLiteral("Previous"), [find] { find(true); },
         QStringLiteral("Springt zum vorigen Treffer; vor dem ersten geht die Suche am Ende weiter."),
         QStringLiteral("Jumps to the previous hit; before the first one the search goes on at the end."), lang);
  button(bar, QStringLiteral("Schließen"), QStringLiteral("Close"), close,
         QStringLiteral("Schließt die Suchleiste."), QStringLiteral("Closes the find bar."), lang);
  bar->hide();
  out.bar = bar;
  out.field = field;
  return out;
}

void open_find_bar(const FindBar& find, QPlainTextEdit* editor) {
  if (!find.bar || !find.field) return;
  if (editor) {
    const QString selected = editor->textCursor().selectedText();
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator)) find.field->setText(selected);
  }
  find.bar->show();
  find.field->setFocus(Qt::ShortcutFocusReason);
  find.field->selectAll();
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
