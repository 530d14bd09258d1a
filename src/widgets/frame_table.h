#pragma once
// Pieces of the tables built from frames (side by side, contradictions, proposals): a header
// row of labels over a canvas that scrolls a body of row frames.
#include <QColor>
#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <algorithm>
#include <array>
#include <utility>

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
    // Layouts ask in turns for a few widths (probes and the real one): the last few answers
    // for the current text are kept.
    if (!hfw_valid_ || !hfw_text_.isSharedWith(text())) {
      hfw_text_ = text();
      hfw_.fill({-1, 0});
      hfw_valid_ = true;
    }
    for (const auto& [w, h] : hfw_)
      if (w == width) return h;
    const int height = WrapLabel::heightForWidth(width);
    hfw_[hfw_next_] = {width, height};
    hfw_next_ = (hfw_next_ + 1) % hfw_.size();
    return height;
  }

 protected:
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) hfw_valid_ = false;
    WrapLabel::changeEvent(event);
  }

 private:
  mutable std::array<std::pair<int, int>, 4> hfw_{};  // (width, height), width -1 when empty
  mutable bool hfw_valid_ = false;
  mutable size_t hfw_next_ = 0;
  mutable QString hfw_text_;
};

}  // namespace tesmara
