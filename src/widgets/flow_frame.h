#pragma once
// A frame that lays its children out left to right and wraps them into further rows when its
// width runs out. Rows share grid columns: the k-th item of every row stands in column k, and a
// column is as wide as the widest item (with its spacing) any row puts there. When the shared
// columns would carry a row past the right edge, the rows take fewer items, so every item stays
// whole inside the frame. Re-layouts are coalesced: any number of additions and size changes in
// a row lead to one deferred pass.
#include <QFrame>
#include <QList>
#include <QPoint>
#include <QVector>

#include "widgets/entry_list_layout.h"

class QTimer;

namespace tesmara {

// One item of a FlowLayout with its spacing, alignment and cell.
struct FlowEntry {
  QLayoutItem* item = nullptr;
  int padx = 3;
  int pady = 3;
  Qt::Alignment sticky = Qt::AlignLeft;
  int row = -1;  // -1 until the first reflow placed it
  int column = -1;
};

// The layout behind FlowFrame. It places the items in the cells that the last
// FlowFrame::reflow assigned (assign_cells); heightForWidth answers for any width.
class FlowLayout : public EntryListLayout<FlowEntry> {
 public:
  using Entry = FlowEntry;

  explicit FlowLayout(QWidget* parent);

  void add_entry(QWidget* w, int padx, int pady, Qt::Alignment sticky);
  // Assigns rows and columns for the width `width` (the fit test of the reflow) and returns
  // whether any cell changed.
  bool assign_cells(int width);
  // Cells as the last assignment left them, in the order the items were added.
  const QList<Entry>& entries() const { return entries_; }
  int row_count() const;

  // QLayout
  void addItem(QLayoutItem* item) override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  Qt::Orientations expandingDirections() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;
  void setGeometry(const QRect& rect) override;

 private:
  struct Cell {
    int row;
    int column;
  };
  // Row and column of every entry for an inner width (hidden items get -1): rows filled from
  // the left as far as the width allows, with as many shared columns as fit.
  QVector<Cell> compute_cells(int width) const;
  // The same with at most `columns_cap` items per row.
  QVector<Cell> compute_cells(int limit, int columns_cap) const;
  // Total size of the grid the cells span (without the layout's margins).
  QSize grid_size(const QVector<Cell>& cells, int limit) const;
  // The room an entry takes with its spacing in a frame `limit` pixels wide.
  QSize entry_size(const Entry& e, int limit) const;

  int assigned_width_ = QWIDGETSIZE_MAX;  // the width of the last assignment
};

class FlowFrame : public QFrame {
  Q_OBJECT
 public:
  explicit FlowFrame(QWidget* parent = nullptr);

  // Appends `w` to the flow (it becomes a child of this frame if it is not one yet) with its
  // horizontal and vertical outer spacing and its alignment in the cell, and schedules a
  // re-layout. Default alignment: the left edge, vertically centred.
  void flow_add(QWidget* w, int padx = 3, int pady = 3, Qt::Alignment sticky = Qt::AlignLeft);

  // Requests one re-layout at the next idle moment; a pending one is cancelled first.
  void schedule_reflow();
  // Lays the items out now: wraps them into rows for the current width.
  void reflow();
  bool reflow_pending() const;

  // Grid cell (x = column, y = row) of a flow item after the last reflow; (-1, -1) when the
  // widget is not in the flow or has not been placed yet.
  QPoint cell_of(const QWidget* w) const;
  int row_count() const;
  FlowLayout* flow_layout() const { return layout_; }

 signals:
  // Emitted at the end of every reflow.
  void reflowed();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  FlowLayout* layout_;
  QTimer* flow_job_;
};

}  // namespace tesmara
