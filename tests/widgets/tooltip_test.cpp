/*
 * Drives real widgets with synthetic enter, leave and mouse events and checks the label that
 * tip_window() returns, which is null while no tooltip is open. The texts and the language come
 * from callbacks, so a test can change or count them between two openings. The button tests cover
 * both placements, into a flow frame and into a box layout, and the tooltip attached to the new
 * button.
 */
#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QLineEdit>
#include <QTest>

#include "widgets/flow_frame.h"
#include "widgets/tooltip.h"

using tesmara::Tooltip;

namespace {

void enter(QWidget* w) {
  // The event carries the same point in local, window and screen coordinates. sendEvent delivers
  // it before it returns, so a test can check the tooltip on the next line without running the
  // event loop.
  QEnterEvent event(QPointF(2, 2), QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)));
  QCoreApplication::sendEvent(w, &event);
}

void leave(QWidget* w) {
  QEvent event(QEvent::Leave);
  QCoreApplication::sendEvent(w, &event);
}

}  // namespace

TEST(Tooltip, TextFollowsTheLanguageAtEachOpening) {
  QWidget w;
  w.resize(80, 30);
  w.show();
  QString lang = "de";
  Tooltip* t = tesmara::tip(&w, "Speichert die Datei.", "Saves the file.", [&] { return lang; });
  enter(&w);
  ASSERT_NE(t->tip_window(), nullptr);
  EXPECT_EQ(t->tip_window()->text(), "Speichert die Datei.");
  leave(&w);
  EXPECT_EQ(t->tip_window(), nullptr);
  // The callback holds lang by reference, so the same Tooltip sees the new value. The change is
  // made while the tip is closed, and the next opening has to pick it up.
  lang = "en";
  enter(&w);
  ASSERT_NE(t->tip_window(), nullptr);
  EXPECT_EQ(t->tip_window()->text(), "Saves the file.");
}

TEST(Tooltip, OpensBelowTheWidgetWithItsLook) {
  QWidget w;
  w.setGeometry(100, 50, 80, 30);
  w.show();
  int asked = 0;
  // Declared after w and so destroyed before it: a widget deletes its children, which must not
  // happen to an object on the stack.
  Tooltip t(&w, [&] {
    ++asked;
    return QString("  Hinweis \n");
  });
  t.show();
  ASSERT_NE(t.tip_window(), nullptr);
  QLabel* label = t.tip_window();
  EXPECT_EQ(label->text(), "Hinweis");  // stripped
  EXPECT_TRUE(label->windowFlags().testFlag(Qt::ToolTip));
  // 18 pixels in from the left edge and 8 below the 30-pixel-high widget: with w at (100, 50) on
  // screen, the label is at (118, 88).
  EXPECT_EQ(label->pos(), w.mapToGlobal(QPoint(0, 0)) + QPoint(18, 30 + 8));
  EXPECT_EQ(label->font().family(), "Tahoma");
  EXPECT_EQ(label->font().pointSize(), 8);
  EXPECT_TRUE(label->styleSheet().contains("#ffffe1"));
  t.show();  // already open: no second window
  EXPECT_EQ(t.tip_window(), label);
  t.hide();
  t.show();  // the text is asked anew at every opening
  // Three calls of show() but only two openings: the call made while the window was open counts
  // too.
  EXPECT_EQ(asked, 3);
}

TEST(Tooltip, LongTextWrapsAt420Pixels) {
  QWidget w;
  w.show();
  const QString text = QString("Wort ").repeated(80);
  Tooltip t(&w, [&] { return text; });
  t.show();
  ASSERT_NE(t.tip_window(), nullptr);
  EXPECT_LE(t.tip_window()->width(), 420 + 2 * 9 + 1);
  // The width limit alone would also pass for a cut-off line; more than three line heights shows
  // that the text wrapped.
  EXPECT_GT(t.tip_window()->height(), 3 * t.tip_window()->fontMetrics().height());
}

TEST(Tooltip, BlankTextOpensNothing) {
  QWidget w;
  w.show();
  Tooltip t(&w, [] { return QString(" \t\n"); });
  enter(&w);
  EXPECT_EQ(t.tip_window(), nullptr);
}

TEST(Tooltip, MousePressHidesAndItStaysClosedUntilNextEntry) {
  QWidget w;
  w.resize(80, 30);
  w.show();
  Tooltip t(&w, [] { return QString("Hilfe"); });
  enter(&w);
  ASSERT_NE(t.tip_window(), nullptr);
  QTest::mousePress(&w, Qt::RightButton, {}, QPoint(5, 5));
  EXPECT_EQ(t.tip_window(), nullptr);
  QTest::mouseRelease(&w, Qt::RightButton, {}, QPoint(5, 5));
  EXPECT_EQ(t.tip_window(), nullptr);
  // No leave event comes before this one: a new enter event is enough to open the tip again after
  // a press.
  enter(&w);
  EXPECT_NE(t.tip_window(), nullptr);
}

TEST(ButtonHelper, FlowBranchPlacesIntoTheFlowAndClickHidesTip) {
  tesmara::FlowFrame flow;
  flow.resize(400, 40);
  flow.show();
  int clicks = 0;
  QPushButton* b = tesmara::button(
      &flow, "Speichern", "Save", [&] { ++clicks; }, "Speichert.", "Saves.", [] { return QString("en"); });
  EXPECT_EQ(b->text(), "Save");
  EXPECT_EQ(b->parentWidget(), &flow);
  ASSERT_EQ(flow.flow_layout()->entries().size(), 1);
  EXPECT_EQ(flow.flow_layout()->entries()[0].padx, 3);
  EXPECT_EQ(flow.flow_layout()->entries()[0].pady, 3);
  // Adding to the flow only schedules the reflow, so the button has its cell only after the event
  // loop has run.
  QCoreApplication::processEvents();
  EXPECT_EQ(flow.cell_of(b), QPoint(0, 0));

  auto* t = b->findChild<Tooltip*>();
  ASSERT_NE(t, nullptr);
  enter(b);
  ASSERT_NE(t->tip_window(), nullptr);
  EXPECT_EQ(t->tip_window()->text(), "Saves.");
  // One click is a press and a release: the tip must close without swallowing the click the button
  // reports.
  QTest::mouseClick(b, Qt::LeftButton);
  EXPECT_EQ(t->tip_window(), nullptr);
  EXPECT_EQ(clicks, 1);
}

TEST(ButtonHelper, RowBranchAppendsWithOuterSpacing) {
  QWidget row;
  auto* box = new QHBoxLayout(&row);
  box->setContentsMargins(0, 0, 0, 0);
  // With no margins or spacing in the layout itself, the positions below come only from the
  // spacing passed to button().
  box->setSpacing(0);
  QPushButton* first = tesmara::button(&row, "Eins", "One", nullptr, "", "", [] { return QString("de"); },
                                       {3, -1});
  QPushButton* second = tesmara::button(&row, "Zwei", "Two", nullptr, "", "", [] { return QString("de"); },
                                        {3, -1});
  box->addStretch(1);
  row.resize(400, 40);
  row.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(first->text(), "Eins");
  EXPECT_EQ(box->count(), 3);
  EXPECT_EQ(first->x(), 3);
  // right() is the last pixel inside the button, hence the + 1; then come 3 pixels after the first
  // button and 3 before the second. A first button 50 wide ends at 52, so the second starts at 59.
  EXPECT_EQ(second->x(), first->geometry().right() + 1 + 3 + 3);

  QWidget bare;  // no layout yet: a row is made
  QPushButton* b = tesmara::button(&bare, "X", "X", nullptr, "", "", nullptr);
  ASSERT_NE(bare.layout(), nullptr);
  EXPECT_EQ(bare.layout()->indexOf(b), 0);
}

TEST(Tooltip, WrappedTextIsWholeOnAStyledWidget) {
  // Tab buttons carry a style sheet of their own; the tooltip window under them must still be
  // tall enough for every wrapped line of its text.
  QPushButton b("Hilfe");
  b.setStyleSheet("QPushButton { background: #ece9d8; padding: 2px 8px; }");
  b.show();
  const QString text =
      "Wechselt zum Bereich \"Hilfe\". Die Tab-Schaltflächen brechen automatisch in weitere Zeilen um und "
      "bleiben vollständig sichtbar.";
  Tooltip t(&b, [&] { return text; });
  t.show();
  ASSERT_NE(t.tip_window(), nullptr);
  QLabel* label = t.tip_window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(label));
  QCoreApplication::processEvents();
  const int line = label->fontMetrics().height();
  // The height of 1 << 20 leaves room for any number of lines, so only the width of 420 shapes the
  // result.
  const QRect wrapped = label->fontMetrics().boundingRect(QRect(0, 0, 420, 1 << 20), Qt::TextWordWrap, text);
  EXPECT_GE(wrapped.height(), 2 * line);
  // The text fits inside the padding (6 above and below) and the 1-pixel border.
  EXPECT_GE(label->height(), wrapped.height() + 2 * 7);
  EXPECT_GE(label->contentsRect().height(), wrapped.height());
  EXPECT_EQ(label->font().pointSize(), 8);
}

TEST(Tooltip, PressOnAPartOfACompositeWidgetHides) {
  // The retention field is a spin box: a click into its text field is a click on the field.
  QSpinBox spin;
  spin.show();
  Tooltip t(&spin, [] { return QString("Aufbewahrungszeit"); });
  enter(&spin);
  ASSERT_NE(t.tip_window(), nullptr);
  QLineEdit* field = spin.findChild<QLineEdit*>();
  ASSERT_NE(field, nullptr);
  // The press goes to the inner line edit, not to the spin box the Tooltip was given, so presses
  // on child widgets have to be noticed as well.
  QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(t.tip_window(), nullptr);
  // Entering the text field is still inside the spin box: it opens nothing by itself.
  enter(field);
  EXPECT_EQ(t.tip_window(), nullptr);
}
