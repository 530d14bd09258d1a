#pragma once
// A wrapping table cell for the frame-built tables (side by side, contradictions). Layouts ask a
// wrapping label for its height at many widths, and each answer lays the text out again; with
// thousands of cells that is most of a rendering. The cell gives a cheap size hint (its width
// comes from the column weights anyway) and remembers its height for the last width asked.
#include <QEvent>
#include <QLabel>
#include <algorithm>

namespace tesmara {

class WrapCell : public QLabel {
 public:
  using QLabel::QLabel;

  QSize sizeHint() const override {
    const QMargins m = contentsMargins();
    return {std::max(1, minimumWidth()), fontMetrics().lineSpacing() + 2 * margin() + m.top() + m.bottom()};
  }
  QSize minimumSizeHint() const override { return sizeHint(); }
  int heightForWidth(int width) const override {
    if (width != hfw_width_) {
      hfw_height_ = QLabel::heightForWidth(width);
      hfw_width_ = width;
    }
    return hfw_height_;
  }

 protected:
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) hfw_width_ = -1;
    QLabel::changeEvent(event);
  }

 private:
  mutable int hfw_width_ = -1;
  mutable int hfw_height_ = 0;
};

}  // namespace tesmara
