#pragma once
// Entries of list and tree views that wrap instead of being shortened with "…": the text of a
// cell breaks at word boundaries and, inside a word wider than the cell (a long path), anywhere,
// and the row grows to the lines it needs. Qt's own word wrap in item views never breaks a word
// and lays rows out without knowing the column width, so a long entry would still be cut.
#include <QHash>
#include <QString>
#include <QStyledItemDelegate>

class QTreeView;

namespace tesmara {

class WrapItemDelegate final : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit WrapItemDelegate(QTreeView* view);

  // As wide as the cell, as tall as its text wrapped at the cell's width. The entries have no
  // icons.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  // The width a cell of this index gets in the view: its column, less the indentation of the
  // tree column.
  int cell_width(const QModelIndex& index) const;

  // The width of a text on one line, remembered: a view asks for every row again on each new
  // layout, and most entries fit their cell.
  int natural_width(const QString& text, const QFont& font) const;

  QTreeView* view_;
  mutable QHash<QString, int> widths_;  // for the font of line_font_
  // The height of a one-line entry in the font of that key.
  mutable QString line_font_;
  mutable int line_height_ = 0;
};

// Gives `view` wrapping entries: installs the delegate, lets rows differ in height and, since a
// column that follows the view's width changes the lines, lays the rows out again whenever the
// viewport or a column changes its width. With `tall_rows` (an entry can be taller than the
// view) the view scrolls by pixels, so that such a row is scrolled through.
void wrap_view_entries(QTreeView* view, bool tall_rows = true);

}  // namespace tesmara
