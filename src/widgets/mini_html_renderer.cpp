/*
 * Turns a string of simple HTML into formatted blocks inside a QTextEdit's document. The text
 * first becomes a flat list of tokens, and the renderer then walks that list once. Tag tokens
 * change the stack of open tags and the line breaks at the end of the document, while text tokens
 * read the stack to choose style names. Those names are resolved against a fixed style table, and
 * the result is written at the document's end. The next output depends on two things: the stack,
 * and what the document currently ends with.
 */
#include "widgets/mini_html_renderer.h"

#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <optional>

#include "common/html_entities.h"
#include "common/text.h"

namespace tesmara {

// --- tokenizer ----------------------------------------------------------------------------

namespace {

bool is_ascii_letter(QChar c) {
  return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool is_tag_space(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
         c == QLatin1Char('\f');
}

// Index of the ">" that ends a tag whose attributes start at `from`; quoted values may hold
// ">". -1 when the tag never ends.
qsizetype tag_end(const QString& s, qsizetype from) {
  // A null QChar means "outside quotes". Only the character that opened a value closes it, so the
  // apostrophe in title="it's > that" is plain content and the ">" after it does not end the tag.
  QChar quote;
  for (qsizetype i = from; i < s.size(); ++i) {
    const QChar c = s[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      quote = c;
    } else if (c == QLatin1Char('>')) {
      return i;
    }
  }
  return -1;
}

}  // namespace

QVector<HtmlToken> tokenize_html(const QString& s) {
  QVector<HtmlToken> tokens;
  QString pending;  // raw text not yet reported
  // Text is gathered in `pending` and decoded in one go when a tag, comment or declaration
  // interrupts it. A lone "<" does not flush: for "a < b" the buffer grows from "a " to "a <" to
  // "a < b" and comes out as one token.
  auto flush_text = [&]() {
    if (pending.isEmpty()) return;
    tokens.push_back({HtmlToken::Kind::Text, QString(), decode_html_references(pending)});
    pending.clear();
  };

  qsizetype i = 0;
  const qsizetype n = s.size();
  while (i < n) {
    const qsizetype lt = s.indexOf(QLatin1Char('<'), i);
    if (lt < 0) {
      pending += QStringView(s).mid(i);
      break;
    }
    pending += QStringView(s).mid(i, lt - i);
    const QChar next = lt + 1 < n ? s[lt + 1] : QChar();

    if (s.mid(lt, 4) == QLatin1String("<!--")) {
      const qsizetype end = s.indexOf(QLatin1String("-->"), lt + 4);
      if (end < 0) {  // an unfinished comment swallows the rest
        // Text gathered before the comment is still in `pending`; the flush after the loop reports
        // it.
        i = n;
        break;
      }
      flush_text();
      i = end + 3;
      continue;
    }
    if (next == QLatin1Char('!') || next == QLatin1Char('?')) {
      const qsizetype end = s.indexOf(QLatin1Char('>'), lt + 2);
      flush_text();
      // Without a closing ">" the declaration takes the rest of the source with it, like an
      // unfinished comment.
      i = end < 0 ? n : end + 1;
      continue;
    }
    const bool closing = next == QLatin1Char('/');
    const qsizetype name_start = lt + (closing ? 2 : 1);
    if (name_start >= n || !is_ascii_letter(s[name_start])) {
      pending += QLatin1Char('<');  // not a tag: plain text
      // Resumes right behind the "<", so the characters after it are scanned again and may start a
      // real tag: "<<b>" gives the text "<" and then a start tag.
      i = lt + 1;
      continue;
    }
    qsizetype name_end = name_start;
    while (name_end < n && !is_tag_space(s[name_end]) && s[name_end] != QLatin1Char('/') &&
           s[name_end] != QLatin1Char('>')) {
      ++name_end;
    }
    const qsizetype end = tag_end(s, name_end);
    if (end < 0) {  // a tag that never closes is text
      // Takes everything from this "<" to the end, including anything later that looks like a tag.
      pending += QStringView(s).mid(lt);
      break;
    }
    flush_text();
    const QString name = s.mid(name_start, name_end - name_start).toLower();
    if (closing) {
      tokens.push_back({HtmlToken::Kind::EndTag, name, QString()});
    } else {
      tokens.push_back({HtmlToken::Kind::StartTag, name, QString()});
      // For "<br/>" the name ends at index 3 and the ">" is at 4, so the character before it is
      // the slash and the end tag follows at once.
      if (end > name_end && s[end - 1] == QLatin1Char('/')) {
        tokens.push_back({HtmlToken::Kind::EndTag, name, QString()});
      }
    }
    i = end + 1;
  }
  flush_text();
  return tokens;
}

// --- styles -------------------------------------------------------------------------------

namespace {

// An empty field means the style leaves that property alone; it does not reset it to a default.
struct Style {
  std::optional<QFont> font;
  std::optional<QColor> foreground;
  std::optional<QColor> background;
  std::optional<int> left_margin;
  std::optional<int> space_above;
  std::optional<int> space_below;
};

QFont tahoma(int points, bool bold) {
  QFont f(QStringLiteral("Tahoma"));
  f.setPointSize(points);
  f.setBold(bold);
  return f;
}

// In table order: where two styles of a piece of text set the same property, the later wins.
const QVector<QPair<QString, Style>>& style_table() {
  static const QVector<QPair<QString, Style>> table = {
      {QStringLiteral("body"), {tahoma(10, false), QColor("#1f1f1f"), std::nullopt, 18, 4, 5}},
      {QStringLiteral("h1"), {tahoma(17, true), QColor("#ffffff"), QColor("#003c74"), 10, 8, 10}},
      {QStringLiteral("h2"), {tahoma(12, true), QColor("#003c74"), QColor("#e7eef8"), 10, 10, 6}},
      {QStringLiteral("h3"), {tahoma(10, true), QColor("#003c74"), std::nullopt, 14, 6, 4}},
      {QStringLiteral("bold"), {tahoma(9, true), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
      {QStringLiteral("code"), {tahoma(9, false), QColor("#003c74"), QColor("#fffce8"), std::nullopt, std::nullopt,
                                std::nullopt}},
  };
  return table;
}

// The order of `names` does not matter, since the loop follows the table. For body, h1 and bold,
// the font ends as 9 point bold from "bold", while white on #003c74 and the margins 10, 8 and 10
// stay from "h1". A font is replaced as a whole, so code inside bold text is drawn without bold.
// Names missing from the table are ignored.
Style merged(const QStringList& names) {
  Style out;
  for (const auto& [name, style] : style_table()) {
    if (!names.contains(name)) continue;
    if (style.font) out.font = style.font;
    if (style.foreground) out.foreground = style.foreground;
    if (style.background) out.background = style.background;
    if (style.left_margin) out.left_margin = style.left_margin;
    if (style.space_above) out.space_above = style.space_above;
    if (style.space_below) out.space_below = style.space_below;
  }
  return out;
}

// The character that ends a line inside a QTextDocument.
bool is_line_end(QChar c) {
  return c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == QLatin1Char('\n');
}

}  // namespace

// --- renderer -----------------------------------------------------------------------------

MiniHtmlRenderer::MiniHtmlRenderer(QTextEdit* text) : text_(text) {}

// Each call tokenizes its source on its own, so a tag split over two calls is not joined. The
// stack does carry over: tags left open by one call still style the text of the next.
void MiniHtmlRenderer::feed(const QString& source) {
  for (const HtmlToken& t : tokenize_html(source)) {
    switch (t.kind) {
      case HtmlToken::Kind::StartTag:
        handle_starttag(t.name);
        break;
      case HtmlToken::Kind::EndTag:
        handle_endtag(t.name);
        break;
      case HtmlToken::Kind::Text:
        handle_data(t.text);
        break;
    }
  }
}

// Breaks and the list dash are written before the tag is pushed, so they belong to the state
// outside it. Every start tag is pushed, known or not; one without an end tag stays until the end
// tag of an enclosing element cuts it off.
void MiniHtmlRenderer::handle_starttag(const QString& tag) {
  if (tag == QLatin1String("p") || tag == QLatin1String("h3") || tag == QLatin1String("ol") ||
      tag == QLatin1String("ul")) {
    _newline(1);
  } else if (tag == QLatin1String("h1") || tag == QLatin1String("h2")) {
    _newline(2);
  } else if (tag == QLatin1String("li")) {
    _newline(1);
    insert(QStringLiteral("  - "), {QStringLiteral("body")});
  }
  stack_.push_back(tag);
}

void MiniHtmlRenderer::handle_endtag(const QString& tag) {
  const qsizetype at = stack_.lastIndexOf(tag);
  // Closes the innermost match and everything opened after it: with b and i open, "</b>" removes
  // both. An end tag without a match leaves the stack alone but still gets its line breaks below.
  if (at >= 0) stack_.erase(stack_.begin() + at, stack_.end());
  if (tag == QLatin1String("h1") || tag == QLatin1String("h2") || tag == QLatin1String("h3")) {
    _newline(2);
  } else if (tag == QLatin1String("p") || tag == QLatin1String("li")) {
    _newline(1);
  }
}

void MiniHtmlRenderer::handle_data(const QString& data) {
  // Every run of white space becomes one space; a text of nothing but white space is dropped.
  QString collapsed;
  collapsed.reserve(data.size());
  bool in_space = false;
  for (char32_t c : to_u32(data)) {
    if (is_space(c)) {
      // Space at the edges survives as one blank, which keeps "one <b>two</b>" from running
      // together.
      if (!in_space) collapsed += QLatin1Char(' ');
      in_space = true;
    } else {
      collapsed += from_u32(std::u32string(1, c));
      in_space = false;
    }
  }
  // Without this, the line breaks and indentation between block tags would be inserted as text and
  // settle the margins of the next line before its real text arrives.
  if (strip(collapsed).isEmpty()) return;

  QStringList styles{QStringLiteral("body")};
  // One heading style at most applies; with nested headings the larger one wins, whatever the
  // nesting order. Bold and code are added on top of it.
  if (stack_.contains(QLatin1String("h1"))) styles << QStringLiteral("h1");
  else if (stack_.contains(QLatin1String("h2"))) styles << QStringLiteral("h2");
  else if (stack_.contains(QLatin1String("h3"))) styles << QStringLiteral("h3");
  if (stack_.contains(QLatin1String("strong")) || stack_.contains(QLatin1String("b"))) styles << QStringLiteral("bold");
  if (stack_.contains(QLatin1String("code"))) styles << QStringLiteral("code");
  insert(collapsed, styles);
}

// Counts the breaks already at the end and adds the missing ones, so neighbouring block tags do
// not pile up space: after "</h1>" has made two, a following "<p>" adds none. In an empty document
// nothing is found and all `count` breaks are inserted.
void MiniHtmlRenderer::_newline(int count) {
  QTextDocument* doc = text_->document();
  // characterCount includes the paragraph end the document always keeps; it is not counted.
  int have = 0;
  // The last character sits at characterCount() - 1 and is the permanent paragraph end, hence the
  // - 2. For "abc" the count is 4 and the scan starts at position 2, the "c".
  for (int pos = doc->characterCount() - 2; pos >= 0 && have < count; --pos) {
    if (!is_line_end(doc->characterAt(pos))) break;
    ++have;
  }
  QTextCursor cursor(doc);
  cursor.movePosition(QTextCursor::End);
  for (; have < count; ++have) {
    // Line breaks carry no style: the new line starts with plain block and character formats.
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
  }
}

void MiniHtmlRenderer::insert(const QString& text, const QStringList& styles) {
  const Style style = merged(styles);
  QTextCursor cursor(text_->document());
  cursor.movePosition(QTextCursor::End);
  // A block's length includes its separator, so 1 means an empty line. Later pieces on the same
  // line change only character formats; a list item therefore keeps the body margins set by its
  // dash.
  if (cursor.block().length() <= 1) {
    // The first text of a line decides the line's margins and spacing.
    QTextBlockFormat block;
    if (style.left_margin) block.setLeftMargin(*style.left_margin);
    if (style.space_above) block.setTopMargin(*style.space_above);
    if (style.space_below) block.setBottomMargin(*style.space_below);
    cursor.setBlockFormat(block);
  }
  QTextCharFormat chars;
  if (style.font) chars.setFont(*style.font, QTextCharFormat::FontPropertiesAll);
  if (style.foreground) chars.setForeground(*style.foreground);
  if (style.background) chars.setBackground(*style.background);
  cursor.insertText(text, chars);
}

void render_html_text(QTextEdit* text, const QString& source) {
  text->setReadOnly(false);
  text->setFrameShape(QFrame::NoFrame);
  text->setStyleSheet(QStringLiteral("QTextEdit { background: #f8f6ed; border: none; }"));
  text->setUndoRedoEnabled(false);
  text->clear();
  // Inner margins: 14 pixels left and right, 12 above and below.
  QTextFrameFormat page = text->document()->rootFrame()->frameFormat();
  // setMargin also overwrites the four single sides, so it has to come before them.
  page.setMargin(0);
  page.setLeftMargin(14);
  page.setRightMargin(14);
  page.setTopMargin(12);
  page.setBottomMargin(12);
  text->document()->rootFrame()->setFrameFormat(page);
  MiniHtmlRenderer renderer(text);
  renderer.feed(source);
  // Brings the view back to the top of the text.
  text->moveCursor(QTextCursor::Start);
  text->setReadOnly(true);
}

}  // namespace tesmara
