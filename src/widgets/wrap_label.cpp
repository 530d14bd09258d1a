#include "widgets/wrap_label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace tesmara {

QSize lay_out_wrapped(QTextLayout& layout, const QString& text, const QFont& font, int width,
                      Qt::Alignment alignment) {
  QString shown = text;
  if (shown.contains(QLatin1Char('\n'))) shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
  layout.setText(shown);
  layout.setFont(font);
  QTextOption option(alignment & Qt::AlignHorizontal_Mask);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  const qreal line_width = std::max(1, width);
  qreal height = 0;
  qreal widest = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(line_width);
    line.setPosition(QPointF(0, height));
    height += line.height();
    widest = std::max(widest, line.naturalTextWidth());
  }
  layout.endLayout();
  if (shown.isEmpty()) height = QFontMetrics(font).height();
  return {static_cast<int>(std::ceil(widest)), static_cast<int>(std::ceil(height))};
}

WrapLabel::WrapLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  // The word wrap flag gives the label a height that depends on its width in every layout;
  // the lines themselves are laid out here.
  setWordWrap(true);
}

WrapLabel::WrapLabel(const QString& text, QWidget* parent) : WrapLabel(parent) { setText(text); }

int WrapLabel::effective_indent() const {
  int m = indent();
  if (m < 0 && frameWidth() > 0) m = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin();
  return std::max(0, m);
}

int WrapLabel::vertical_extra() const {
  const QMargins cm = contentsMargins();
  return 2 * frameWidth() + cm.top() + cm.bottom() + 2 * margin();
}

QRect WrapLabel::text_rect_for_width(int width) const {
  QRect r(0, 0, width, height());
  const QMargins cm = contentsMargins();
  const int fw = frameWidth();
  r.adjust(fw + cm.left() + margin(), fw + cm.top() + margin(), -(fw + cm.right() + margin()),
           -(fw + cm.bottom() + margin()));
  const int m = effective_indent();
  const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
  if (m > 0) {
    if (align & Qt::AlignLeft) r.setLeft(r.left() + m);
    else if (align & Qt::AlignRight) r.setRight(r.right() - m);
  }
  return r;
}

QRect WrapLabel::text_rect() const { return text_rect_for_width(width()); }

namespace {

constexpr int WORD_WRAP = Qt::TextWordWrap | Qt::TextExpandTabs;

// The text wrapped at word boundaries only, as QLabel and QPainter::drawText wrap it; wider
// than `width` when a word does not fit.
QRect word_wrapped(const QFontMetrics& fm, const QString& text, int width, Qt::Alignment alignment) {
  return fm.boundingRect(QRect(0, 0, std::max(1, width), 1 << 20),
                         WORD_WRAP | static_cast<int>(alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop, text);
}

}  // namespace

QSize WrapLabel::text_size(int text_width) const {
  // Wrapping at word boundaries is the common case and the cheap one; only a word wider than
  // the line needs the layout that breaks inside words.
  const QFontMetrics fm = fontMetrics();
  const QRect words = word_wrapped(fm, text(), text_width, alignment());
  if (words.width() <= std::max(1, text_width)) return words.size();
  // Layouts probe widths of a few pixels that no cell keeps; breaking every character onto a
  // line of its own there would cost much and tell nothing.
  if (text_width < 4 * fm.averageCharWidth()) return words.size();
  QTextLayout layout;
  return lay_out_wrapped(layout, text(), font(), text_width, alignment());
}

QSize WrapLabel::sizeHint() const {
  const QRect inner = text_rect_for_width(1000);
  const int horizontal = 1000 - inner.width();
  const QFontMetrics fm(font());
  int widest = 0;
  for (const QString& line : text().split(QLatin1Char('\n'))) widest = std::max(widest, fm.horizontalAdvance(line));
  return {widest + horizontal + 1, fm.height() + vertical_extra()};
}

QSize WrapLabel::minimumSizeHint() const {
  const QRect inner = text_rect_for_width(1000);
  const QFontMetrics fm(font());
  return {1000 - inner.width() + fm.averageCharWidth(), fm.height() + vertical_extra()};
}

int WrapLabel::heightForWidth(int width) const {
  return text_size(text_rect_for_width(width).width()).height() + vertical_extra();
}

void WrapLabel::paintEvent(QPaintEvent* event) {
  // The frame as QFrame draws it; the text wrapped for the label's width.
  QFrame::paintEvent(event);
  const QRect r = text_rect();
  QPainter painter(this);
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
  painter.setClipRect(contentsRect());
  const QRect words = word_wrapped(fontMetrics(), text(), r.width(), alignment());
  if (words.width() <= std::max(1, r.width()) || r.width() < 4 * fontMetrics().averageCharWidth()) {
    painter.drawText(r, WORD_WRAP | static_cast<int>(alignment()), text());
    return;
  }
  QTextLayout layout;
  const QSize size = lay_out_wrapped(layout, text(), font(), r.width(), alignment());
  int y = r.top();
  if (alignment() & Qt::AlignVCenter) y += (r.height() - size.height()) / 2;
  else if (alignment() & Qt::AlignBottom) y = r.bottom() + 1 - size.height();
  layout.draw(&painter, QPointF(r.left(), y));
}

}  // namespace tesmara
