#pragma once
// A tab page that tells its view when it is shown, so that a render put off while the page was
// hidden is done before the page is painted.
#include <QShowEvent>
#include <QWidget>
#include <functional>

namespace tesmara {

class ShownPage final : public QWidget {
 public:
  using QWidget::QWidget;
  std::function<void()> shown;

 protected:
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    if (shown) shown();
  }
};

}  // namespace tesmara
