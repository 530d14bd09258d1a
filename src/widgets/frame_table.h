#pragma once
// Pieces of the tables built from frames (side by side, contradictions, proposals): a header
// row of labels over a canvas that scrolls a body of row frames.
#include <QColor>
#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <algorithm>

#include "widgets/wrap_label.h"

namespace tesmara {

// Fills a widget's background with `colour`, black text.
void fill_background(QWidget* w, const QColor& colour);

// A header cell: Tahoma 9 bold, left-aligned, on a raised 1-pixel panel with inner padding
// 6 x 4, filled with `background`; its width comes from the header grid's column weights.
QLabel* table_header_label(const QString& text, QWidget* parent, const QColor& background);

// The canvas: no frame of its own, no focus border, a vertical scroll bar always shown, rows at
// the top left, the viewport filled with `background`. The caller sets the body widget.
QScrollArea* table_canvas(QWidget* parent, const QColor& background);

// A wrapping table cell: its text wraps at word boundaries and, inside a word longer than the
// cell, anywhere, so every cell shows its whole text. Layouts ask a wrapping cell for its
// height at many widths, and each answer lays the text out again; with thousands of cells that
// is most of a rendering. The cell gives a cheap size hint (its width comes from the column
// weights anyway) and remembers its height for the last width and text asked.
class WrapCell : public WrapLabel {
 public:
  using WrapLabel::WrapLabel;

  QSize sizeHint() const override {
    return {std::max(1, minimumWidth()), fontMetrics().height() + vertical_extra()};
  }
  QSize minimumSizeHint() const override { return sizeHint(); }
  int heightForWidth(int width) const override {
    if (width != hfw_width_ || !hfw_text_.isSharedWith(text())) {
      hfw_height_ = WrapLabel::heightForWidth(width);
      hfw_width_ = width;
      hfw_text_ = text();
    }
    return hfw_height_;
  }

 protected:
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) hfw_width_ = -1;
    WrapLabel::changeEvent(event);
  }

 private:
  mutable int hfw_width_ = -1;
  mutable int hfw_height_ = 0;
  mutable QString hfw_text_;
};

}  // namespace tesmara
