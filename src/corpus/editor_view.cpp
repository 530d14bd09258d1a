#include "corpus/editor_view.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QTimer>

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

void set_editor_text(QPlainTextEdit* editor, const QString& text) {
  bool read_only = editor->isReadOnly();
  if (PendingFill* earlier = pending_fill(editor)) {
    read_only = earlier->was_read_only();
    earlier->cancel();
  }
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

}  // namespace tesmara
