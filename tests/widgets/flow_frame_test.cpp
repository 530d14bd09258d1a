#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWidget>
#include <vector>

#include "widgets/flow_frame.h"
#include "widgets/wrap_label.h"

using tesmara::FlowFrame;

namespace {

QWidget* fixed_item(FlowFrame* frame, int width, int height = 20) {
  auto* w = new QWidget(frame);
  w->setFixedSize(width, height);
  return w;
}

struct WrapCase {
  const char* name;
  int frame_width;
  std::vector<int> item_widths;  // each placed with padx 3, so it needs width + 6
  std::vector<QPoint> cells;     // (column, row)
};

}  // namespace

TEST(FlowFrame, WrapsItemsIntoRowsForTheFrameWidth) {
  const std::vector<WrapCase> cases = {
      {"all fit in one row", 200, {40, 40, 40}, {{0, 0}, {1, 0}, {2, 0}}},
      {"exact fit stays in the row", 138, {40, 40, 40}, {{0, 0}, {1, 0}, {2, 0}}},
      {"one pixel short wraps the last", 137, {40, 40, 40}, {{0, 0}, {1, 0}, {0, 1}}},
      {"first item wider than the frame stands alone", 100, {150, 20}, {{0, 0}, {0, 1}}},
      {"wide item in the middle gets its own row", 100, {20, 150, 20}, {{0, 0}, {0, 1}, {0, 2}}},
      {"every row counts only its own items", 100, {60, 60, 25, 60}, {{0, 0}, {0, 1}, {1, 1}, {0, 2}}},
      // Greedy rows would be [40 40] [90 40]: the shared columns (96 + 46) pass the 120-pixel
      // edge, so every row takes one item.
      {"shared columns past the edge take one column less", 120, {40, 40, 90, 40},
       {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
      // Nine tab buttons: greedy rows of five and four would pass the edge through the shared
      // widths (96 + 66 + 96 + 36 + 66 = 360); four columns fit (66 + 96 + 66 + 96 = 324).
      {"as many shared columns as fit", 330, {60, 30, 60, 30, 60, 90, 60, 90, 30},
       {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {0, 2}}},
  };
  for (const WrapCase& c : cases) {
    FlowFrame frame;
    frame.resize(c.frame_width, 40);
    std::vector<QWidget*> items;
    for (int w : c.item_widths) {
      items.push_back(fixed_item(&frame, w));
      frame.flow_add(items.back());
    }
    frame.reflow();
    for (size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(frame.cell_of(items[i]), c.cells[i]) << c.name << ", item " << i;
    }
  }
}

TEST(FlowFrame, UnlaidFrameUsesTopLevelWidthMinus32) {
  QWidget top;
  top.resize(200, 100);
  auto* frame = new FlowFrame(&top);
  frame->resize(1, 1);
  // Limit 168: two items of 80 + 6 = 172 do not fit, one does.
  QWidget* a = fixed_item(frame, 80);
  QWidget* b = fixed_item(frame, 80);
  frame->flow_add(a);
  frame->flow_add(b);
  frame->reflow();
  EXPECT_EQ(frame->cell_of(b), QPoint(0, 1));

  top.resize(210, 100);  // limit 178 now holds both
  frame->reflow();
  EXPECT_EQ(frame->cell_of(b), QPoint(1, 0));
}

TEST(FlowFrame, RowsShareColumnsAndKeepSpacing) {
  FlowFrame frame;
  frame.resize(160, 100);
  QWidget* a = fixed_item(&frame, 40);
  QWidget* b = fixed_item(&frame, 40);
  QWidget* wide = fixed_item(&frame, 100, 30);
  frame.flow_add(a);
  frame.flow_add(b, 5, 2);
  frame.flow_add(wide);
  frame.reflow();
  ASSERT_EQ(frame.cell_of(wide), QPoint(0, 1));
  // Column 0 is as wide as the widest item in it (100 + 6), so b starts behind it.
  EXPECT_EQ(a->geometry(), QRect(3, 3, 40, 20));
  EXPECT_EQ(b->geometry().left(), 106 + 5);
  EXPECT_EQ(wide->geometry().topLeft(), QPoint(3, 26 + 3));
  // The layout's height for its width follows the rows the items take.
  EXPECT_EQ(frame.flow_layout()->heightForWidth(160), 26 + 36);
  // Narrower, the shared column 0 (106) and b (50) no longer fit side by side: three rows.
  EXPECT_EQ(frame.flow_layout()->heightForWidth(130), 26 + 24 + 36);
  EXPECT_EQ(frame.flow_layout()->heightForWidth(1000), 36);
}

TEST(FlowFrame, WrappingLabelWiderThanTheFrameIsNarrowedToIt) {
  FlowFrame frame;
  frame.resize(200, 100);
  QWidget* button = fixed_item(&frame, 60);
  auto* label = new tesmara::WrapLabel(QStringLiteral("Ausgewählt: ein Titel, der breiter ist als der ganze Rahmen"), &frame);
  frame.flow_add(button);
  frame.flow_add(label);
  frame.reflow();
  ASSERT_EQ(frame.cell_of(label), QPoint(0, 1));
  // Inside the frame with its spacing, and as high as its wrapped lines.
  EXPECT_EQ(label->geometry().left(), 3);
  EXPECT_EQ(label->geometry().right(), 200 - 3 - 1);
  EXPECT_GE(label->height(), label->heightForWidth(label->width()));
  EXPECT_GE(label->height(), 2 * label->fontMetrics().height());
}

TEST(FlowFrame, StickyAlignsInsideTheCell) {
  FlowFrame frame;
  frame.resize(500, 100);
  QWidget* tall = fixed_item(&frame, 40, 40);
  QWidget* left = fixed_item(&frame, 20, 10);
  QWidget* top_right = fixed_item(&frame, 20, 10);
  frame.flow_add(tall, 0, 0);
  frame.flow_add(left, 0, 0);
  frame.flow_add(top_right, 0, 0, Qt::AlignRight | Qt::AlignTop);
  frame.reflow();
  EXPECT_EQ(left->geometry(), QRect(40, 15, 20, 10));  // default: left edge, vertically centred
  EXPECT_EQ(top_right->geometry(), QRect(60, 0, 20, 10));
}

TEST(FlowFrame, ManyAddsAndResizesLeadToOneDeferredReflow) {
  FlowFrame frame;
  frame.resize(300, 40);
  QSignalSpy spy(&frame, &FlowFrame::reflowed);
  std::vector<QWidget*> items;
  for (int i = 0; i < 12; ++i) {
    items.push_back(fixed_item(&frame, 30));
    frame.flow_add(items.back());
    if (i % 4 == 0) frame.resize(300 + i, 40);
  }
  EXPECT_TRUE(frame.reflow_pending());
  EXPECT_EQ(spy.count(), 0);
  EXPECT_EQ(frame.cell_of(items[0]), QPoint(-1, -1));
  QCoreApplication::processEvents();
  EXPECT_EQ(spy.count(), 1);
  EXPECT_FALSE(frame.reflow_pending());
  EXPECT_EQ(frame.cell_of(items[0]), QPoint(0, 0));
}

TEST(FlowFrame, WindowResizeWrapsAndUnwrapsAndGrowsTheFrame) {
  QWidget top;
  auto* box = new QVBoxLayout(&top);
  box->setContentsMargins(0, 0, 0, 0);
  auto* frame = new FlowFrame(&top);
  frame->setFrameShape(QFrame::Panel);
  frame->setFrameShadow(QFrame::Raised);
  frame->setLineWidth(1);
  box->addWidget(frame);
  box->addStretch(1);
  std::vector<QWidget*> items;
  for (int i = 0; i < 6; ++i) {
    items.push_back(fixed_item(frame, 50));
    frame->flow_add(items.back());
  }
  top.resize(600, 300);
  top.show();
  auto settle = [] {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  };
  settle();
  EXPECT_EQ(frame->row_count(), 1);
  const int one_row_height = frame->height();
  EXPECT_EQ(items[0]->geometry().topLeft(), QPoint(1 + 3, 1 + 3));  // inside the 1 px border

  top.resize(200, 300);  // 198 inside the border: three items of 56 per row
  settle();
  EXPECT_EQ(frame->row_count(), 2);
  EXPECT_EQ(frame->cell_of(items[3]), QPoint(0, 1));
  EXPECT_GT(frame->height(), one_row_height);
  EXPECT_TRUE(items[5]->geometry().bottom() < frame->height());

  top.resize(600, 300);
  settle();
  EXPECT_EQ(frame->row_count(), 1);
  EXPECT_EQ(frame->height(), one_row_height);
}
