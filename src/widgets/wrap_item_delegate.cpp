#include "widgets/wrap_item_delegate.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QTextLayout>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

#include "widgets/wrap_label.h"

namespace tesmara {

namespace {

// The room the style leaves left and right of an entry's text.
int text_margin(const QWidget* widget) {
  const QStyle* style = widget ? widget->style() : QApplication::style();
  return style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
}

// Lays the rows of a view out again once, after the width changes of one event round.
class RelayoutOnWidth final : public QObject {
 public:
  explicit RelayoutOnWidth(QTreeView* view) : QObject(view), view_(view) {
    view->viewport()->installEventFilter(this);
    connect(view->header(), &QHeaderView::sectionResized, this, [this](int, int, int) { schedule(); });
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize && view_ && watched == view_->viewport()) {
      const int width = view_->viewport()->width();
      if (width != width_) {
        width_ = width;
        schedule();
      }
    }
    return false;
  }

 private:
  void schedule() {
    if (pending_) return;
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
      pending_ = false;
      if (view_) view_->doItemsLayout();
    });
  }

  QPointer<QTreeView> view_;
  int width_ = -1;
  bool pending_ = false;
};

}  // namespace

WrapItemDelegate::WrapItemDelegate(QTreeView* view) : QStyledItemDelegate(view), view_(view) {}

int WrapItemDelegate::cell_width(const QModelIndex& index) const {
  // A row whose first column is spanned reads across all columns.
  const bool spanned = index.column() == 0 && view_->isFirstColumnSpanned(index.row(), index.parent());
  int width = spanned ? view_->header()->length() : view_->header()->sectionSize(index.column());
  if (index.column() == view_->header()->logicalIndex(view_->treePosition() < 0 ? 0 : view_->treePosition())) {
    int depth = view_->rootIsDecorated() ? 1 : 0;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) ++depth;
    width -= depth * view_->indentation();
  }
  return width;
}

QSize WrapItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // A view of many rows asks for every row: the style is asked once per font for the height of
  // one line, and only a text wider than its cell is laid out.
  QFont font = option.font;
  if (const QVariant f = index.data(Qt::FontRole); f.isValid()) font = qvariant_cast<QFont>(f).resolve(font);
  const QString key = font.key();
  if (key != line_font_) {
    widths_.clear();
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.features &= ~QStyleOptionViewItem::WrapText;
    opt.text = QStringLiteral("X");
    line_height_ = QStyledItemDelegate::sizeHint(opt, index).height();
    line_font_ = key;
  }
  // The view asks without a cell rectangle while it lays its rows out.
  const int width = std::max(1, option.rect.width() > 0 ? option.rect.width() : cell_width(index));
  const QSize size{width, line_height_};
  const QString text = index.data(Qt::DisplayRole).toString();
  const int text_width = std::max(1, width - 2 * text_margin(view_));
  if (text.isEmpty() || (!text.contains(QLatin1Char('\n')) && natural_width(text, font) <= text_width)) return size;
  QTextLayout layout;
  const int single = lay_out_wrapped(layout, QStringLiteral("X"), font, text_width).height();
  const QVariant align = index.data(Qt::TextAlignmentRole);
  const Qt::Alignment alignment = align.isValid() ? Qt::Alignment(align.toInt()) : Qt::AlignLeft;
  const QSize wrapped = lay_out_wrapped(layout, text, font, text_width, alignment);
  return {width, line_height_ + std::max(0, wrapped.height() - single)};
}

int WrapItemDelegate::natural_width(const QString& text, const QFont& font) const {
  const auto found = widths_.constFind(text);
  if (found != widths_.cend()) return *found;
  // The texts of a long file fill the cache once; beyond that, older entries are not worth keeping.
  if (widths_.size() > 200'000) widths_.clear();
  const int width = QFontMetrics(font).horizontalAdvance(text);
  widths_.insert(text, width);
  return width;
}

void WrapItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const QWidget* widget = opt.widget ? opt.widget : view_;
  const QStyle* style = widget->style();
  const QRect text_area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
  const QString text = opt.text;
  // Background, selection, focus and icon as the style draws them; the text is drawn here.
  opt.text.clear();
  style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
  if (text.isEmpty()) return;

  const int margin = text_margin(widget);
  const QRect area = text_area.adjusted(margin, 0, -margin, 0);
  QTextLayout layout;
  const QSize size = lay_out_wrapped(layout, text, opt.font, area.width(), opt.displayAlignment);
  int y = area.top();
  if (opt.displayAlignment & Qt::AlignVCenter) y += std::max(0, (area.height() - size.height()) / 2);
  else if (opt.displayAlignment & Qt::AlignBottom) y += std::max(0, area.height() - size.height());

  painter->save();
  const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                     : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                          : QPalette::Inactive;
  painter->setPen(opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                 : QPalette::Text));
  painter->setClipRect(opt.rect);
  layout.draw(painter, QPointF(area.left(), y));
  painter->restore();
}

void wrap_view_entries(QTreeView* view, bool tall_rows) {
  view->setItemDelegate(new WrapItemDelegate(view));
  view->setUniformRowHeights(false);
  view->setWordWrap(true);
  view->setTextElideMode(Qt::ElideNone);
  // A row taller than the view is scrolled through, not jumped over. This makes the view
  // measure every row for its scroll range, so only views whose rows can grow that tall do it.
  if (tall_rows) view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  new RelayoutOnWidth(view);
}

}  // namespace tesmara
