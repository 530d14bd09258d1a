#pragma once
// A label whose plain text wraps at word boundaries and, where a single word (a long path, a
// long identifier) is wider than the label, anywhere inside the word: the whole text always
// shows, on as many lines as it needs. QLabel's own word wrap never breaks a word, so a long
// path in a narrow cell or line would be cut off at the right.
#include <QLabel>
#include <QSize>
#include <QString>

class QFont;
class QPainter;
class QTextLayout;

namespace tesmara {

// Lays `text` out in `layout` for lines `width` pixels wide (at least 1), wrapping at word
// boundaries or, inside a word that does not fit, anywhere. Line feeds start new lines.
// Returns the size of the laid-out text (the widest line, the sum of the line heights).
QSize lay_out_wrapped(QTextLayout& layout, const QString& text, const QFont& font, int width,
                      Qt::Alignment alignment = Qt::AlignLeft);

class WrapLabel : public QLabel {
 public:
  explicit WrapLabel(QWidget* parent = nullptr);
  explicit WrapLabel(const QString& text, QWidget* parent = nullptr);

  // The rectangle the text is drawn in: inside the frame, the contents margins, the margin and
  // the indent of the aligned side, as QLabel places its text.
  QRect text_rect() const;
  // The rectangle `text_rect` would be for a label `width` pixels wide.
  QRect text_rect_for_width(int width) const;
  // The size the text takes when laid out in a text rectangle `text_width` pixels wide.
  QSize text_size(int text_width) const;

  // One line high; as wide as the text on one line (layouts that give the width by weight or
  // an ignored size policy never ask for it).
  QSize sizeHint() const override;
  // One character wide and one line high: the label wraps to any width.
  QSize minimumSizeHint() const override;
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

  // Vertical room outside the text rectangle (frame, contents margins, margin).
  int vertical_extra() const;
  int effective_indent() const;
};

}  // namespace tesmara
