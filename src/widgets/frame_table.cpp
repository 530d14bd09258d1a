#include "widgets/frame_table.h"

#include <QFont>
#include <QPalette>
#include <QScrollBar>

#include "widgets/wrap_label.h"

namespace tesmara {

void fill_background(QWidget* w, const QColor& colour) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, colour);
  p.setColor(QPalette::WindowText, QColor(0, 0, 0));
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

QLabel* table_header_label(const QString& text, QWidget* parent, const QColor& background) {
  // A header wraps like the cells below it when its column is narrower than its text.
  auto* label = new WrapLabel(text, parent);
  QFont font(QStringLiteral("Tahoma"), 9);
  font.setBold(true);
  label->setFont(font);
  label->setFrameShape(QFrame::Panel);
  label->setFrameShadow(QFrame::Raised);
  label->setLineWidth(1);
  // A frame's contents margins would move the border inwards, so the padding is the label's
  // margin (all sides) plus its indent (the left side, where the text is aligned).
  label->setMargin(4);
  label->setIndent(2);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QSizePolicy policy = label->sizePolicy();  // keeps the height that follows the width
  policy.setHorizontalPolicy(QSizePolicy::Ignored);
  label->setSizePolicy(policy);
  fill_background(label, background);
  return label;
}

QScrollArea* table_canvas(QWidget* parent, const QColor& background) {
  auto* canvas = new QScrollArea(parent);
  canvas->setFrameShape(QFrame::NoFrame);
  canvas->setFocusPolicy(Qt::NoFocus);
  canvas->setWidgetResizable(true);
  canvas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  canvas->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  canvas->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  fill_background(canvas->viewport(), background);
  return canvas;
}

}  // namespace tesmara
