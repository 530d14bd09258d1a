// Wrapping labels and table cells: the whole text fits its rectangle at any width a cell
// keeps, breaking at word boundaries first and inside a word only where the word does not fit.
#include <gtest/gtest.h>

#include <QFontMetrics>

#include "common/qt_print.h"
#include "widgets/frame_table.h"
#include "widgets/wrap_label.h"

using tesmara::WrapCell;
using tesmara::WrapLabel;

TEST(WrapLabel, WholeTextFitsItsWidthAtWordsFirstThenInsideWords) {
  const struct {
    const char* name;
    const char* text;
    int chars_wide;   // the text rectangle, in average character widths
    int min_lines;    // at least this many lines
    bool words_only;  // no word is wider than the line: wrapped as QLabel wraps
  } cases[] = {
      {"short text on one line", "Datenexport", 30, 1, true},
      {"sentence at word boundaries", "Exportpflichten abgestuft anwenden und pruefen", 20, 2, true},
      {"one word longer than the cell", "Produktidentitaet", 6, 2, false},
      {"a path without break points", "E:\\codex\\csv\\ausgabe\\tabellen\\monatswerte.csv", 10, 3, false},
      {"line feeds start lines", "erste Zeile\nzweite\ndritte", 40, 3, true},
  };
  for (const auto& c : cases) {
    WrapLabel label(QString::fromUtf8(c.text));
    label.setMargin(4);
    label.setIndent(2);
    const QFontMetrics fm = label.fontMetrics();
    const int text_width = c.chars_wide * fm.averageCharWidth();
    const QSize needed = label.text_size(text_width);
    EXPECT_LE(needed.width(), text_width) << c.name;
    EXPECT_GE(needed.height(), c.min_lines * fm.height()) << c.name;
    if (c.words_only) {
      const QRect words = fm.boundingRect(QRect(0, 0, text_width, 10000), Qt::TextWordWrap, label.text());
      EXPECT_EQ(needed.height(), words.height()) << c.name;
    }
    // The label's height for a width holds the text laid out in its text rectangle.
    const int outer = text_width + 2 * 4 + 2;
    label.resize(outer, label.heightForWidth(outer));
    EXPECT_EQ(label.text_rect().width(), text_width) << c.name;
    EXPECT_GE(label.text_rect().height(), needed.height()) << c.name;
  }
}

TEST(WrapCell, HeightFollowsTheTextAndTheWidth) {
  WrapCell cell;
  cell.setText(QStringLiteral("kurz"));
  const int one_line = cell.heightForWidth(300);
  EXPECT_EQ(cell.heightForWidth(300), one_line);
  // A new text at the same width is measured again, not answered from the old text's height.
  cell.setText(QStringLiteral("ein viel laengerer Text, der bei dieser Breite auf mehrere Zeilen umbrechen muss"));
  EXPECT_GT(cell.heightForWidth(300), one_line);
  const int narrow = cell.heightForWidth(120);
  EXPECT_GT(narrow, cell.heightForWidth(300));
  EXPECT_EQ(cell.heightForWidth(120), narrow);
  QFont big = cell.font();
  big.setPointSize(big.pointSize() * 2);
  cell.setFont(big);
  EXPECT_GT(cell.heightForWidth(120), narrow);
}
