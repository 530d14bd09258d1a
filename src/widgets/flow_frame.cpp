#include "widgets/flow_frame.h"

#include <QResizeEvent>
#include <QTimer>
#include <QWidgetItem>
#include <algorithm>
#include <limits>

namespace tesmara {

// --- FlowLayout ---------------------------------------------------------------------------

FlowLayout::FlowLayout(QWidget* parent) : EntryListLayout(parent) {
  setContentsMargins(0, 0, 0, 0);
  setSpacing(0);
}

void FlowLayout::add_entry(QWidget* w, int padx, int pady, Qt::Alignment sticky) {
  addChildWidget(w);
  Entry e;
  e.item = new QWidgetItem(w);
  e.padx = std::max(0, padx);
  e.pady = std::max(0, pady);
  e.sticky = sticky;
  entries_.push_back(e);
  invalidate();
}

void FlowLayout::addItem(QLayoutItem* item) {
  Entry e;
  e.item = item;
  entries_.push_back(e);
  invalidate();
}

QSize FlowLayout::entry_size(const Entry& e, int limit) const {
  const QSize hint = e.item->sizeHint();
  QSize size(hint.width() + 2 * e.padx, hint.height() + 2 * e.pady);
  // An item that can wrap its text (a label with a height for its width) is narrowed to the
  // frame instead of running past its edge, and grows in height instead.
  if (size.width() > limit && e.item->hasHeightForWidth()) {
    const int inner = std::max(1, limit - 2 * e.padx);
    size = QSize(inner + 2 * e.padx, e.item->heightForWidth(inner) + 2 * e.pady);
  }
  return size;
}

QVector<FlowLayout::Cell> FlowLayout::compute_cells(int width) const {
  const int limit = std::max(1, width);
  // Rows share their columns, so an item of a later row can widen a column of an earlier row
  // and push that row past the right edge. Then the rows get one column less, until the shared
  // grid fits (one column always fits, unless a single item is wider than the frame).
  int columns_cap = std::numeric_limits<int>::max();
  for (;;) {
    const QVector<Cell> cells = compute_cells(limit, columns_cap);
    int columns = 0;
    for (const Cell& c : cells) columns = std::max(columns, c.column + 1);
    if (columns <= 1 || grid_size(cells, limit).width() <= limit) return cells;
    columns_cap = columns - 1;
  }
}

QVector<FlowLayout::Cell> FlowLayout::compute_cells(int limit, int columns_cap) const {
  QVector<Cell> cells(entries_.size(), Cell{-1, -1});
  int row = 0;
  int column = 0;
  int used = 0;
  for (qsizetype i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (e.item->isEmpty()) continue;  // hidden widgets take no cell
    const int required = entry_size(e, limit).width();
    // The first item of a row is always placed, however wide it is.
    if (used > 0 && (used + required > limit || column >= columns_cap)) {
      ++row;
      column = 0;
      used = 0;
    }
    cells[i] = Cell{row, column};
    used += required;
    ++column;
  }
  return cells;
}

QSize FlowLayout::grid_size(const QVector<Cell>& cells, int limit) const {
  QVector<int> widths;
  QVector<int> heights;
  for (qsizetype i = 0; i < entries_.size(); ++i) {
    const Cell c = cells[i];
    if (c.row < 0) continue;
    if (widths.size() <= c.column) widths.resize(c.column + 1, 0);
    if (heights.size() <= c.row) heights.resize(c.row + 1, 0);
    const QSize s = entry_size(entries_[i], limit);
    widths[c.column] = std::max(widths[c.column], s.width());
    heights[c.row] = std::max(heights[c.row], s.height());
  }
  int w = 0;
  int h = 0;
  for (int v : widths) w += v;
  for (int v : heights) h += v;
  return {w, h};
}

bool FlowLayout::assign_cells(int width) {
  assigned_width_ = std::max(1, width);
  const QVector<Cell> cells = compute_cells(width);
  bool changed = false;
  for (qsizetype i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (e.row != cells[i].row || e.column != cells[i].column) changed = true;
    e.row = cells[i].row;
    e.column = cells[i].column;
  }
  return changed;
}

int FlowLayout::row_count() const {
  int rows = 0;
  for (const Entry& e : entries_) rows = std::max(rows, e.row + 1);
  return rows;
}


QSize FlowLayout::sizeHint() const {
  // The grid as the last reflow left it; before the first reflow, everything in one row.
  QVector<Cell> cells;
  bool any_placed = false;
  for (const Entry& e : entries_) {
    cells.push_back(Cell{e.row, e.column});
    any_placed = any_placed || e.row >= 0;
  }
  if (!any_placed) cells = compute_cells(QWIDGETSIZE_MAX);
  const QMargins m = contentsMargins();
  return grid_size(cells, any_placed ? assigned_width_ : QWIDGETSIZE_MAX) +
         QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::minimumSize() const {
  // Any width will do (items past the right edge are cut off); the rows placed now must fit.
  QVector<Cell> cells;
  for (const Entry& e : entries_) cells.push_back(Cell{e.row, e.column});
  const QMargins m = contentsMargins();
  return {m.left() + m.right(), grid_size(cells, assigned_width_).height() + m.top() + m.bottom()};
}

Qt::Orientations FlowLayout::expandingDirections() const { return {}; }

bool FlowLayout::hasHeightForWidth() const { return true; }

int FlowLayout::heightForWidth(int width) const {
  const QMargins m = contentsMargins();
  const int inner = width - m.left() - m.right();
  return grid_size(compute_cells(inner), std::max(1, inner)).height() + m.top() + m.bottom();
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const QRect area = rect.marginsRemoved(contentsMargins());
  QVector<int> widths;
  QVector<int> heights;
  for (const Entry& e : entries_) {
    if (e.row < 0 || e.item->isEmpty()) continue;
    if (widths.size() <= e.column) widths.resize(e.column + 1, 0);
    if (heights.size() <= e.row) heights.resize(e.row + 1, 0);
    const QSize s = entry_size(e, assigned_width_);
    widths[e.column] = std::max(widths[e.column], s.width());
    heights[e.row] = std::max(heights[e.row], s.height());
  }
  QVector<int> xs(widths.size() + 1, area.x());
  for (qsizetype c = 0; c < widths.size(); ++c) xs[c + 1] = xs[c] + widths[c];
  QVector<int> ys(heights.size() + 1, area.y());
  for (qsizetype r = 0; r < heights.size(); ++r) ys[r + 1] = ys[r] + heights[r];

  for (const Entry& e : entries_) {
    if (e.row < 0 || e.item->isEmpty()) {
      // Not placed yet: keep it out of sight until the next reflow gives it a cell.
      if (e.item->widget() && e.row < 0) e.item->setGeometry(QRect(area.topLeft(), QSize(0, 0)));
      continue;
    }
    const QRect cell(xs[e.column] + e.padx, ys[e.row] + e.pady, widths[e.column] - 2 * e.padx,
                     heights[e.row] - 2 * e.pady);
    const QSize own = entry_size(e, assigned_width_) - QSize(2 * e.padx, 2 * e.pady);
    int w = std::min(own.width(), cell.width());
    int h = std::min(own.height(), cell.height());
    const bool left = e.sticky.testFlag(Qt::AlignLeft);
    const bool right = e.sticky.testFlag(Qt::AlignRight);
    const bool top = e.sticky.testFlag(Qt::AlignTop);
    const bool bottom = e.sticky.testFlag(Qt::AlignBottom);
    if (left && right) w = cell.width();
    if (top && bottom) h = cell.height();
    int x = cell.x() + (cell.width() - w) / 2;
    if (left) x = cell.x();
    else if (right) x = cell.right() + 1 - w;
    int y = cell.y() + (cell.height() - h) / 2;
    if (top) y = cell.y();
    else if (bottom) y = cell.bottom() + 1 - h;
    e.item->setGeometry(QRect(x, y, w, h));
  }
}

// --- FlowFrame ----------------------------------------------------------------------------

FlowFrame::FlowFrame(QWidget* parent) : QFrame(parent), layout_(new FlowLayout(this)), flow_job_(new QTimer(this)) {
  flow_job_->setSingleShot(true);
  flow_job_->setInterval(0);
  connect(flow_job_, &QTimer::timeout, this, &FlowFrame::reflow);
}

void FlowFrame::flow_add(QWidget* w, int padx, int pady, Qt::Alignment sticky) {
  if (w == nullptr) return;
  layout_->add_entry(w, padx, pady, sticky);
  schedule_reflow();
}

void FlowFrame::schedule_reflow() {
  // QTimer::start restarts a pending timer, which cancels the earlier request.
  flow_job_->start();
}

bool FlowFrame::reflow_pending() const { return flow_job_->isActive(); }

void FlowFrame::reflow() {
  flow_job_->stop();
  int width = std::max(1, this->width());
  if (width <= 1) {
    // Not laid out yet: the top-level window's width is the best guess.
    QWidget* top = window();
    width = std::max(1, (top != nullptr ? top->width() : 0) - 32);
  }
  // Only the space inside the frame's border is available to the items.
  const QMargins frame = contentsMargins();
  const int inner = std::max(1, width - frame.left() - frame.right());
  const bool changed = layout_->assign_cells(inner);
  layout_->invalidate();
  layout_->activate();
  layout_->setGeometry(contentsRect());
  if (changed) updateGeometry();
  emit reflowed();
}

QPoint FlowFrame::cell_of(const QWidget* w) const {
  for (const FlowLayout::Entry& e : layout_->entries()) {
    if (e.item->widget() == w) return {e.column, e.row};
  }
  return {-1, -1};
}

int FlowFrame::row_count() const { return layout_->row_count(); }

void FlowFrame::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  schedule_reflow();
}

}  // namespace tesmara
