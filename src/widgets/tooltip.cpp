/*
 * Shows hover texts for widgets and builds buttons that carry them. A Tooltip listens to its
 * widget through an event filter: entering creates a label window, while leaving, pressing or
 * hiding the widget discards it. The text is fetched anew at each opening, which lets the language
 * change while the widget lives. The button helper picks a label, connects the command, places the
 * button in its parent's layout and finally attaches such a tooltip.
 */
#include "widgets/tooltip.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QWidgetItem>
#include <algorithm>

#include "common/text.h"
#include "widgets/flow_frame.h"

namespace tesmara {

namespace {

constexpr int kWrapLength = 420;
// These paddings and the border repeat the values in the label's style sheet; show() adds them to
// the measured text, so both places must change together.
constexpr int kPadX = 8;
constexpr int kPadY = 6;
constexpr int kBorder = 1;

// A widget in a box layout with outer spacing around it.
class PaddedWidgetItem : public QWidgetItem {
 public:
  PaddedWidgetItem(QWidget* w, int padx, int pady) : QWidgetItem(w), padx_(padx), pady_(pady) {}

  QSize sizeHint() const override { return grow(QWidgetItem::sizeHint()); }
  QSize minimumSize() const override { return grow(QWidgetItem::minimumSize()); }
  QSize maximumSize() const override {
    const QSize m = QWidgetItem::maximumSize();
    // An unlimited maximum stays at Qt's limit instead of growing past it.
    return {std::min(QWIDGETSIZE_MAX, m.width() + 2 * padx_), std::min(QWIDGETSIZE_MAX, m.height() + 2 * pady_)};
  }
  int heightForWidth(int w) const override {
    // The widget is asked about the width left inside the padding: 94 for a cell of 100 with padx
    // 3. A negative answer means the height does not depend on the width and is passed on without
    // padding.
    const int h = QWidgetItem::heightForWidth(w - 2 * padx_);
    return h < 0 ? h : h + 2 * pady_;
  }
  void setGeometry(const QRect& r) override { QWidgetItem::setGeometry(r.adjusted(padx_, pady_, -padx_, -pady_)); }
  // Undoes the inset of setGeometry, so the layout reads back the outer rectangle.
  QRect geometry() const override { return QWidgetItem::geometry().adjusted(-padx_, -pady_, padx_, pady_); }

 private:
  QSize grow(const QSize& s) const {
    // A hidden widget makes the item empty; its padding must then take no room either.
    if (isEmpty()) return s;
    return {s.width() + 2 * padx_, s.height() + 2 * pady_};
  }
  int padx_;
  int pady_;
};

}  // namespace

Tooltip::Tooltip(QWidget* widget, std::function<QString()> text_getter)
    : QObject(widget), widget_(widget), text_getter_(std::move(text_getter)) {
  if (widget == nullptr) return;
  widget->installEventFilter(this);
  // A press on a part of a composite widget (the text field of a spin box) is a press on the
  // widget too.
  for (QWidget* part : widget->findChildren<QWidget*>()) part->installEventFilter(this);
}

// The label is a child of the widget, not of this object. If it has already been destroyed, the
// QPointer is null and the delete does nothing.
Tooltip::~Tooltip() { delete tip_window_.data(); }

void Tooltip::show() {
  if (widget_ == nullptr || !text_getter_) return;
  const QString text = strip(text_getter_());
  if (text.isEmpty() || tip_window_ != nullptr) return;

  const QPoint origin = widget_->mapToGlobal(QPoint(0, 0));
  const QPoint at(origin.x() + 18, origin.y() + widget_->height() + 8);

  auto* label = new QLabel(widget_, Qt::ToolTip | Qt::FramelessWindowHint);
  label->setObjectName(QStringLiteral("tesmara_tooltip"));
  label->setAttribute(Qt::WA_ShowWithoutActivating);
  label->setTextFormat(Qt::PlainText);  // the text may quote file content; never interpret it
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setWordWrap(true);
  QFont font(QStringLiteral("Tahoma"), 8);
  label->setFont(font);
  label->setStyleSheet(QStringLiteral(
      "QLabel#tesmara_tooltip { background: #ffffe1; color: #000000; border: 1px solid #000000;"
      " padding: 6px 8px; }"));
  label->setText(text);
  // Under a widget with a style sheet of its own (the tab buttons) the label's padding only
  // takes effect once it is polished; measure after that, or the window cuts off lines.
  label->ensurePolished();
  // Lines wrap at 420 pixels; a shorter text keeps its own width.
  const QFontMetrics metrics(label->font());
  const QRect bounds = metrics.boundingRect(QRect(0, 0, kWrapLength, 1 << 20),
                                            Qt::AlignLeft | Qt::TextWordWrap, text);
  // Text 100 pixels wide gives 100 + 2 * (8 + 1) + 1 = 119.
  const int width = bounds.width() + 2 * (kPadX + kBorder) + 1;
  label->setFixedWidth(width);
  const int hfw = label->heightForWidth(width);
  // Takes the larger of the label's own height and the measured text plus 14 pixels of padding and
  // border, so neither estimate can cut off a line.
  label->resize(width, std::max(hfw, bounds.height() + 2 * (kPadY + kBorder)));
  label->move(at);
  tip_window_ = label;
  label->show();
}

void Tooltip::hide() {
  if (tip_window_ == nullptr) return;
  QLabel* window = tip_window_;
  // Cleared before the window goes, so that show() can open a new one while the old label still
  // waits for deleteLater.
  tip_window_ = nullptr;
  window->hide();
  window->deleteLater();
}

bool Tooltip::eventFilter(QObject* watched, QEvent* event) {
  // Inner parts react to presses only. Their Enter and Leave events are ignored, since opening and
  // closing follow the outer widget.
  if (watched != widget_ && watched != tip_window_ && watched->isWidgetType()) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) hide();
    return false;
  }
  if (watched == widget_) {
    switch (event->type()) {
      case QEvent::Enter:
        show();
        break;
      case QEvent::Leave:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::Hide:  // a widget that disappears (tab change, rebuild) takes its tooltip along
        hide();
        break;
      default:
        break;
    }
  }
  return false;  // the widget's own handling always runs
}

QString pick_language(const QString& lang, const QString& de, const QString& en) {
  return lang == QLatin1String("de") ? de : en;
}

Tooltip* tip(QWidget* w, std::function<QString()> text_getter) {
  if (w == nullptr) return nullptr;
  return new Tooltip(w, std::move(text_getter));
}

Tooltip* tip(QWidget* w, const QString& de, const QString& en, LanguageSource lang) {
  // The texts and the language source are captured by value because the tooltip outlives this
  // call. Without a language source the English text is used.
  return tip(w, [de, en, lang = std::move(lang)]() {
    return pick_language(lang ? lang() : QString(), de, en);
  });
}

QPushButton* button(QWidget* parent, const QString& de, const QString& en, std::function<void()> command,
                    const QString& tip_de, const QString& tip_en, LanguageSource lang,
                    ButtonPlacement placement) {
  // The label is chosen once, here; unlike the tooltip it does not follow a later language change.
  const QString label = pick_language(lang ? lang() : QString(), de, en);
  auto* b = new QPushButton(label, parent);
  if (command) QObject::connect(b, &QPushButton::clicked, b, [command]() { command(); });

  if (auto* flow = qobject_cast<FlowFrame*>(parent)) {
    flow->flow_add(b, placement.padx < 0 ? 3 : placement.padx, placement.pady < 0 ? 3 : placement.pady,
                   Qt::AlignLeft);
  } else if (parent != nullptr) {
    QLayout* row = parent->layout();
    if (row == nullptr) {
      auto* box = new QHBoxLayout(parent);
      // With no margins or spacing in the row, the padding of each item is the only distance
      // between buttons.
      box->setContentsMargins(0, 0, 0, 0);
      box->setSpacing(0);
      row = box;
    }
    row->addItem(new PaddedWidgetItem(b, std::max(0, placement.padx), std::max(0, placement.pady)));
    // Qt does not show a child created under an already visible parent by itself.
    if (parent->isVisible()) b->show();
  }
  // `lang` is moved away here, so this must stay after its use for the label.
  tip(b, tip_de, tip_en, std::move(lang));
  return b;
}

}  // namespace tesmara
