/*
 * Places widgets from left to right and starts a new line when the next one would cross the right
 * edge. Measuring and placing share one routine: heightForWidth runs `arrange` without applying
 * and setGeometry runs it with applying, so the height announced for a width matches the lines
 * drawn at that width. Only the applying run moves items and renews the line numbers that lines()
 * returns.
 */
#include "widgets/wrap_row_layout.h"

#include <QWidget>
#include <algorithm>

namespace tesmara {

WrapRowLayout::WrapRowLayout(QWidget* parent, int hspace, int vspace)
    : EntryListLayout(parent), hspace_(hspace), vspace_(vspace) {
  setContentsMargins(0, 0, 0, 0);
}

// A negative gap counts as 0, so extra room can never pull a widget over its left neighbour.
void WrapRowLayout::add_widget(QWidget* w, int gap_before) {
  addChildWidget(w);
  entries_.push_back({new QWidgetItem(w), std::max(0, gap_before)});
  invalidate();
}

void WrapRowLayout::addItem(QLayoutItem* item) { entries_.push_back({item, 0}); }

QList<int> WrapRowLayout::lines() const { return lines_; }

QSize WrapRowLayout::sizeHint() const {
  // Everything in one line.
  int w = 0;
  int h = 0;
  bool first = true;
  for (const Entry& e : entries_) {
    // An empty item, such as a hidden widget, takes neither width nor gap; `first` stays true
    // until an item that shows, whose own gap_before is then left out.
    if (e.item->isEmpty()) continue;
    const QSize s = e.item->sizeHint();
    w += s.width() + (first ? 0 : hspace_ + e.gap_before);
    h = std::max(h, s.height());
    first = false;
  }
  const QMargins m = contentsMargins();
  return {w + m.left() + m.right(), h + m.top() + m.bottom()};
}

QSize WrapRowLayout::minimumSize() const {
  // Any width will do: the items wrap. The height is that of the widest possible wrap.
  int w = 0;
  for (const Entry& e : entries_)
    if (!e.item->isEmpty()) w = std::max(w, e.item->minimumSize().width());
  const QMargins m = contentsMargins();
  // heightForWidth expects the outer width, because `arrange` takes the margins off again.
  return {w + m.left() + m.right(), heightForWidth(w + m.left() + m.right())};
}

// The height of 0 does not matter: `arrange` reads only the position and width of the rectangle.
int WrapRowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

void WrapRowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int WrapRowLayout::arrange(const QRect& rect, bool apply) const {
  const QMargins m = contentsMargins();
  const QRect area = rect.marginsRemoved(m);
  const int right = area.x() + std::max(1, area.width());
  // First pass: which items share a line; second: place them, centred in their line's height.
  struct Placed {
    QLayoutItem* item;
    int x;
    int line;
    QSize size;
  };
  QList<Placed> placed;
  QList<int> heights;
  int x = area.x();
  int line = 0;
  bool line_empty = true;
  for (const Entry& e : entries_) {
    if (e.item->isEmpty()) {
      // Line -1 keeps one entry per added item, so the indexes of lines() still match the order of
      // adding.
      placed.push_back({e.item, 0, -1, {}});
      continue;
    }
    const QSize s = e.item->sizeHint();
    const int gap = line_empty ? 0 : hspace_ + e.gap_before;
    // An item alone in its line is never moved on, however wide. With hspace 4 and 100 pixels, a
    // 36 wide item after a 60 wide one ends at 100 and stays; a 37 wide one wraps.
    if (!line_empty && x + gap + s.width() > right) {
      ++line;
      x = area.x();
      line_empty = true;
    }
    // After a wrap the gap computed above is dropped, so lines start flush left.
    const int at = x + (line_empty ? 0 : gap);
    if (heights.size() <= line) heights.resize(line + 1, 0);
    heights[line] = std::max(heights[line], s.height());
    placed.push_back({e.item, at, line, s});
    x = at + s.width();
    line_empty = false;
  }
  QList<int> tops(heights.size(), area.y());
  // Heights 20 and 30 with vspace 2 and a top of 0 give tops 0 and 22, and 52 as the height used.
  for (qsizetype l = 1; l < heights.size(); ++l) tops[l] = tops[l - 1] + heights[l - 1] + vspace_;
  if (apply) {
    lines_.clear();
    for (const Placed& p : placed) {
      lines_.push_back(p.line);
      if (p.line < 0) continue;
      const int y = tops[p.line] + (heights[p.line] - p.size.height()) / 2;
      p.item->setGeometry(QRect(QPoint(p.x, y), p.size));
    }
  }
  const int used = heights.isEmpty() ? 0 : tops.back() + heights.back() - area.y();
  return used + m.top() + m.bottom();
}

}  // namespace tesmara
