#pragma once
// The grid of the side-by-side tab as a model and a view: one model row per displayed contrast
// row, the file's cell in column 0 and the perfect version's in column 1. A delegate paints
// each cell as a boxed, wrapping label (status colour, groove border, padding 6 x 4), and the
// view gives every row the height its taller cell needs at the current column width. Only the
// rows in sight are painted, so a render costs one text layout per cell for the heights and no
// widget per cell.
#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextLayout>
#include <vector>

#include "compare/contrast.h"

namespace tesmara {

// Cells longer than this show their start and a note how much more the editor holds: laying
// out megabytes of text for one cell would hold the window for seconds.
inline constexpr int MAX_CELL_CHARS = 20'000;

class ContrastTableModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  // Roles beside the display text and the background.
  enum Role { LeftLineRole = Qt::UserRole + 1, FullTextRole };

  // `more_note` is the note under a shortened cell, with %1 for the number of characters left
  // out ("… %1 weitere Zeichen ...").
  explicit ContrastTableModel(QString more_note, QObject* parent = nullptr);

  void set_rows(std::vector<ContrastRow> rows);
  const std::vector<ContrastRow>& rows() const { return rows_; }

  // The cell text of the row (`_cell_text`), whole.
  QString cell_text(int row, int column) const;
  // The text as painted: the cell text with line feeds as line separators, shortened when it is
  // longer than MAX_CELL_CHARS.
  QString display_text(int row, int column) const;
  // Background: the row's status colour, or the empty-cell colour for a cell without text.
  QColor background(int row, int column) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<ContrastRow> rows_;
  QString more_note_;
};

// Paints a cell and measures its text. The text is laid out at the width the view gives
// (`text_width`), wrapping at word boundaries and inside a word that is longer than the line.
class ContrastCellDelegate final : public QStyledItemDelegate {
  Q_OBJECT
 public:
  // Border (groove of 2 x 1 pixel) and inner padding of a cell.
  static constexpr int FRAME = 2;
  static constexpr int PAD_X = 6;
  static constexpr int PAD_Y = 4;

  using QStyledItemDelegate::QStyledItemDelegate;

  // The lines of the layout's text laid out at `width` (positions relative to the text's top
  // left); returns the size they take.
  static QSize lay_out(QTextLayout& layout, int width);
  // Height of `text` laid out at `width` (at least one line).
  static int text_height(const QString& text, const QFont& font, int width);
  // Where the text of a cell with the rectangle `cell` stands.
  static QRect text_rect(const QRect& cell);

  void set_text_width(int width) { text_width_ = width; }
  int text_width() const { return text_width_; }
  void set_marked_row(int row) { marked_row_ = row; }
  int marked_row() const { return marked_row_; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  int text_width_ = 180;
  int marked_row_ = -1;
};

class ContrastTable final : public QTableView {
  Q_OBJECT
 public:
  explicit ContrastTable(const QString& more_note, QWidget* parent = nullptr);

  ContrastTableModel* contrast_model() const { return model_; }
  ContrastCellDelegate* cell_delegate() const { return delegate_; }

  // Shows these rows from the top; the jump mark goes.
  void set_rows(std::vector<ContrastRow> rows);
  // The wrap width of the cells for the current viewport width (`contrast_wrap_width`).
  int wrap_width() const;
  // Scrolls so that the row stands at the top of the view (as far as the scroll range allows)
  // and marks it; -1 only removes the mark.
  void jump_to_row(int row);
  int marked_row() const { return delegate_->marked_row(); }
  // Rectangle of a cell in viewport coordinates (empty when the row is not laid out).
  QRect cell_rect(int row, int column) const { return visualRect(model_->index(row, column)); }
  // Top of a row in the whole grid, in pixels from the grid's top.
  int row_top(int row) const;

 signals:
  // A click with the first mouse button on a left cell that has a line span.
  void left_cell_clicked(const QString& span);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Column widths and row heights for the current viewport width; keeps a jump target in place.
  void update_geometry_for_width(bool force);
  int cell_height(int row, int column);
  void scroll_to_mark();

  ContrastTableModel* model_;
  ContrastCellDelegate* delegate_;
  int laid_width_ = -1;
  // Heights of cell texts at the current text width: a search keystroke shows rows that were
  // measured before, so only new texts are laid out. Emptied when the width or font changes.
  QHash<QString, int> heights_;
  // The scroll position a jump set; while it holds, a new layout scrolls to the marked row again.
  int jump_scroll_ = -1;
  bool relayout_ = false;
};

}  // namespace tesmara
