#pragma once
// A row of controls that wraps onto further lines when its width runs out. Unlike the
// toolbar's flow, every line is laid out on its own (no columns shared between lines), so a
// wide control in one line never pushes a control of another line past the right edge: each
// control always gets the size it asks for, and only a control wider than the whole row is cut.
#include <QList>

#include "widgets/entry_list_layout.h"

namespace tesmara {

struct WrapRowEntry {
  QLayoutItem* item;
  int gap_before;
};

class WrapRowLayout final : public EntryListLayout<WrapRowEntry> {
 public:
  // `hspace`: gap between neighbours in a line; `vspace`: gap between lines.
  explicit WrapRowLayout(QWidget* parent, int hspace = 4, int vspace = 2);

  // Adds a widget with extra room before it (beside the usual gap).
  void add_widget(QWidget* w, int gap_before = 0);
  // The line (from 0) each item stands in after the last layout, in the order added.
  QList<int> lines() const;

  void addItem(QLayoutItem* item) override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  void setGeometry(const QRect& rect) override;

 private:
  // Places the items for a width; returns the height used. With `apply` false it only measures.
  int arrange(const QRect& rect, bool apply) const;

  using Entry = WrapRowEntry;
  mutable QList<int> lines_;
  int hspace_;
  int vspace_;
};

}  // namespace tesmara
