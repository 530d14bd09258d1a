/*
 * Shows contrast rows as a two-column table whose row heights follow the wrapped text of both
 * cells. The model supplies texts, colours and line spans, and the delegate paints them at the one
 * text width the view gives it. New rows, a resize, a show and a font or style change all lead to
 * update_geometry_for_width, which sizes columns and rows but leaves a hidden table unmeasured
 * until it is shown. A jump marks a row and scrolls to it again after each new layout, until the
 * user scrolls or new rows arrive.
 */
#include "compare/contrast_table.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <qdrawutil.h>

#include "compare/side_by_side_view.h"
#include "widgets/frame_table.h"
#include "widgets/wrap_label.h"

namespace tesmara {

namespace {

// Horizontal and vertical room a cell takes around its text: border and padding on both sides.
constexpr int CHROME_X = 2 * (ContrastCellDelegate::FRAME + ContrastCellDelegate::PAD_X);
constexpr int CHROME_Y = 2 * (ContrastCellDelegate::FRAME + ContrastCellDelegate::PAD_Y);
// The colour of the row a jump went to (the window's title colour).
constexpr QRgb MARK_COLOUR = 0x003c74;

}  // namespace

// ---- Model ----

ContrastTableModel::ContrastTableModel(QString more_note, QObject* parent)
    : QAbstractTableModel(parent), more_note_(std::move(more_note)) {}

void ContrastTableModel::set_rows(std::vector<ContrastRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

int ContrastTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ContrastTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QString ContrastTableModel::cell_text(int row, int column) const {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
  return _cell_text(rows_[static_cast<size_t>(row)], column == 0 ? QStringLiteral("left") : QStringLiteral("right"));
}

// The string that is both painted and measured: cell_height takes it from here and the delegate
// through DisplayRole, so a shortened cell gets the height of its shortened text plus the note.
// The uncut text stays available through FullTextRole.
QString ContrastTableModel::display_text(int row, int column) const {
  QString text = cell_text(row, column);
  if (text.size() > MAX_CELL_CHARS) {
    // Cut at a line end near the limit where there is one, never inside a surrogate pair.
    qsizetype cut = MAX_CELL_CHARS;
    const qsizetype line_end = text.lastIndexOf(QLatin1Char('\n'), cut);
    // The search runs backwards from the limit, so only a line end less than 2,000 characters
    // before it is taken. With a limit of L, one at L - 1,500 ends the text there, while one at L
    // - 2,500 is passed over and the cut stays at L.
    if (line_end > cut - 2'000) cut = line_end;
    if (cut > 0 && text.at(cut - 1).isHighSurrogate()) --cut;
    // Taken before truncate, while size() is still the full length. It counts UTF-16 units, so a
    // surrogate pair adds two.
    const qsizetype left_out = text.size() - cut;
    text.truncate(cut);
    text += QLatin1Char('\n') + more_note_.arg(left_out);
  }
  // A line feed would be drawn as a glyph; the line separator breaks the line.
  text.replace(QLatin1Char('\n'), QChar::LineSeparator);
  return text;
}

QColor ContrastTableModel::background(int row, int column) const {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
  const ContrastRow& r = rows_[static_cast<size_t>(row)];
  if ((column == 0 ? r.left : r.right).isEmpty()) return QColor(QString::fromLatin1(EMPTY_CELL_BG));
  return QColor(_contrast_bg(r.status));
}

QVariant ContrastTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
  switch (role) {
    case Qt::DisplayRole:
      return display_text(index.row(), index.column());
    case FullTextRole:
      return cell_text(index.row(), index.column());
    case Qt::BackgroundRole:
      return background(index.row(), index.column());
    // Only the left column answers with a span, which is how the view's mouse handlers tell a
    // clickable cell from the others.
    case LeftLineRole:
      return index.column() == 0 ? rows_[static_cast<size_t>(index.row())].left_line : QString();
    default:
      return {};
  }
}

// ---- Delegate ----

QSize ContrastCellDelegate::lay_out(QTextLayout& layout, int width) {
  // Kept after the layout: the paint draws it right away.
  layout.setCacheEnabled(true);
  // Word boundaries first; a word longer than the line (a long path) breaks anywhere.
  return lay_out_wrapped(layout, layout.text(), layout.font(), width, Qt::AlignLeft);
}

// Never less than one line, so a row with short or empty texts keeps a readable height. The
// padding and border are not included; callers add CHROME_Y.
int ContrastCellDelegate::text_height(const QString& text, const QFont& font, int width) {
  const int one_line = QFontMetrics(font).lineSpacing();
  if (text.isEmpty()) return one_line;
  QTextLayout layout(text, font);
  return std::max(one_line, lay_out(layout, width).height());
}

// Takes off on each side half of what CHROME_X and CHROME_Y add, so the area matches the measured
// text when the cell has the size the view gave it.
QRect ContrastCellDelegate::text_rect(const QRect& cell) {
  return cell.adjusted(FRAME + PAD_X, FRAME + PAD_Y, -(FRAME + PAD_X), -(FRAME + PAD_Y));
}

void ContrastCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  painter->save();
  const QRect cell = option.rect;
  painter->setClipRect(cell);
  painter->fillRect(cell, index.data(Qt::BackgroundRole).value<QColor>());
  // The groove of a sunken one-pixel box, as a framed label draws it.
  qDrawShadeRect(painter, cell, option.palette, true, 1, 0);
  if (index.row() == marked_row_) {
    QPen pen{QColor(MARK_COLOUR)};
    pen.setWidth(2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // The two-pixel pen is centred on its path, so moving the path in by one pixel keeps the whole
    // stroke within the cell's clip.
    painter->drawRect(QRectF(cell).adjusted(1, 1, -1, -1));
  }
  const QString text = index.data(Qt::DisplayRole).toString();
  if (!text.isEmpty()) {
    const QRect area = text_rect(cell);
    QTextLayout layout(text, option.font);
    // Wraps at the width the heights were measured with, not at the cell's own width, which can be
    // a pixel larger. Another width could give more lines than the row has room for.
    lay_out(layout, text_width_);
    painter->setPen(QColor(0, 0, 0));
    layout.draw(painter, area.topLeft(), {}, area.intersected(option.rect));
  }
  painter->restore();
}

QSize ContrastCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  return {text_width_ + CHROME_X, text_height(index.data(Qt::DisplayRole).toString(), option.font, text_width_) + CHROME_Y};
}

// ---- View ----

ContrastTable::ContrastTable(const QString& more_note, QWidget* parent)
    : QTableView(parent), model_(new ContrastTableModel(more_note, this)), delegate_(new ContrastCellDelegate(this)) {
  setModel(model_);
  setItemDelegate(delegate_);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  horizontalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setMinimumSectionSize(1);
  // Fixed sections cannot be dragged by the user, so their sizes change only through the calls in
  // update_geometry_for_width.
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  setShowGrid(false);
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFocusPolicy(Qt::NoFocus);
  setTabKeyNavigation(false);
  setAutoScroll(false);
  setCornerButtonEnabled(false);
  setWordWrap(true);
  setFrameShape(QFrame::NoFrame);
  // Scroll bar values are then pixels, which lets scroll_to_mark use a row's pixel position as the
  // value.
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // A bar that came and went with the content would change the viewport width, and with it the
  // wrapping and the row heights.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
  fill_background(viewport(), QColor(0xf0, 0xf0, 0xf0));
  verticalScrollBar()->setSingleStep(20);
  // Scrolling by hand ends the hold of a jump on its row; the mark stays until the next jump.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    // Value changes during a layout are not the user's, and scroll_to_mark stores its target
    // before setting it, so neither ends the hold.
    if (!relayout_ && value != jump_scroll_) jump_scroll_ = -1;
  });
}

int ContrastTable::wrap_width() const { return contrast_wrap_width(std::max(1, viewport()->width())); }

int ContrastTable::row_top(int row) const { return verticalHeader()->sectionPosition(row); }

void ContrastTable::set_rows(std::vector<ContrastRow> rows) {
  // The hold and the mark refer to rows of the old list, so both go before the layout below, which
  // would otherwise scroll to the held row.
  jump_scroll_ = -1;
  delegate_->set_marked_row(-1);
  model_->set_rows(std::move(rows));
  update_geometry_for_width(true);
  verticalScrollBar()->setValue(0);
}

// Heights are cached by text alone, so equal texts are laid out once and entries survive new rows.
// They hold only for one font and one text width; whoever changes either must clear the cache.
int ContrastTable::cell_height(int row, int column) {
  const QString text = model_->display_text(row, column);
  const auto found = heights_.constFind(text);
  if (found != heights_.cend()) return *found;
  const int height = ContrastCellDelegate::text_height(text, font(), delegate_->text_width()) + CHROME_Y;
  // Texts of a long file fill the cache once; beyond that, older entries are not worth keeping.
  if (heights_.size() > 200'000) heights_.clear();
  heights_.insert(text, height);
  return height;
}

void ContrastTable::update_geometry_for_width(bool force) {
  const int width = std::max(1, viewport()->width());
  // Heights are laid out only for a table in sight; a hidden one measures when it is shown,
  // so loading a big file into the window does not wait for a tab nobody looks at.
  if (!isVisible()) {
    // Marks the layout as stale, so that showEvent or the next jump measures again.
    laid_width_ = -1;
    return;
  }
  // A change of height alone leaves the wrapping as it is. New rows or a new font need the forced
  // call, since the width may be the same.
  if (!force && width == laid_width_) return;
  laid_width_ = width;
  const int wrap = contrast_wrap_width(width);
  const int first = std::max(wrap + CHROME_X, width / 2);
  const int second = std::max(wrap + CHROME_X, width - width / 2);
  // The right column takes the odd pixel: a width of 801 splits into 400 and 401, and both cells
  // wrap at 400 - CHROME_X. When the minimum wrap width is larger, both columns take it and may
  // reach past the viewport.
  const int text_width = std::min(first, second) - CHROME_X;
  if (text_width != delegate_->text_width()) {
    heights_.clear();
    delegate_->set_text_width(text_width);
  }
  relayout_ = true;
  setColumnWidth(0, first);
  setColumnWidth(1, second);
  QHeaderView* rows = verticalHeader();
  const int count = model_->rowCount();
  for (int r = 0; r < count; ++r) {
    const int h = std::max(cell_height(r, 0), cell_height(r, 1));
    if (rows->sectionSize(r) != h) rows->resizeSection(r, h);
  }
  // Brings the scroll range up to date with the new heights while relayout_ is still set;
  // scroll_to_mark below clamps against that range.
  updateGeometries();
  relayout_ = false;
  if (jump_scroll_ >= 0) scroll_to_mark();
  viewport()->update();
}

void ContrastTable::scroll_to_mark() {
  const int row = delegate_->marked_row();
  if (row < 0 || row >= model_->rowCount()) return;
  QScrollBar* bar = verticalScrollBar();
  // Rows near the end cannot reach the top: with a row top of 5000 and a maximum of 4700, the
  // table stops at 4700.
  const int value = std::clamp(row_top(row), 0, std::max(0, bar->maximum()));
  jump_scroll_ = value;
  bar->setValue(value);
}

void ContrastTable::jump_to_row(int row) {
  delegate_->set_marked_row(row);
  // Any value from 0 up means a jump is being held; 0 stands in until scroll_to_mark stores the
  // real position. For a hidden table it makes the layout on show perform the scroll.
  jump_scroll_ = row >= 0 ? 0 : -1;
  if (row >= 0) {
    // A hidden table scrolls when it is laid out on being shown.
    if (laid_width_ < 0) update_geometry_for_width(true);
    if (laid_width_ >= 0) scroll_to_mark();
  }
  viewport()->update();
}

void ContrastTable::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  update_geometry_for_width(false);
}

void ContrastTable::showEvent(QShowEvent* event) {
  QTableView::showEvent(event);
  if (laid_width_ < 0) update_geometry_for_width(true);
}

void ContrastTable::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // Outside the cells the index is invalid and its data is empty, so the press goes on to the
    // base class, as it does for a left cell without a span.
    const QModelIndex index = indexAt(event->position().toPoint());
    const QString span = index.data(ContrastTableModel::LeftLineRole).toString();
    if (index.isValid() && index.column() == 0 && !span.isEmpty()) {
      event->accept();
      emit left_cell_clicked(span);
      return;
    }
  }
  QTableView::mousePressEvent(event);
}

void ContrastTable::mouseMoveEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  const bool link = index.isValid() && !index.data(ContrastTableModel::LeftLineRole).toString().isEmpty();
  if (link)
    viewport()->setCursor(Qt::PointingHandCursor);
  else
    viewport()->unsetCursor();
  QTableView::mouseMoveEvent(event);
}

void ContrastTable::changeEvent(QEvent* event) {
  QTableView::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    // The cached heights belong to the old font or style, and the layout clears them itself only
    // when the text width changes.
    heights_.clear();
    laid_width_ = -1;
    update_geometry_for_width(true);
  }
}

}  // namespace tesmara
