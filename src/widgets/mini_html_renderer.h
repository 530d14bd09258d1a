#pragma once
// Draws a small HTML source (headings, paragraphs, lists, bold and code) into a styled,
// read-only QTextEdit. The source is split by a tolerant tokenizer into start tags, end tags
// and text; the renderer keeps a stack of open tags and appends styled text at the end.
#include <QString>
#include <QStringList>
#include <QVector>

class QTextEdit;

namespace tesmara {

struct HtmlToken {
  enum class Kind { StartTag, EndTag, Text };
  Kind kind = Kind::Text;
  QString name;  // lower-cased tag name (tags only)
  QString text;  // text between tags, character references decoded (text only)
  bool operator==(const HtmlToken&) const = default;
};

// Tolerant tokenizer: tag names are lower-cased, attributes are skipped, a self-closing tag
// yields a start and an end tag, comments and declarations are dropped, a "<" that starts no
// tag is text, adjacent text is reported as one token (text on the two sides of a comment or
// declaration is two tokens).
QVector<HtmlToken> tokenize_html(const QString& source);

class MiniHtmlRenderer {
 public:
  explicit MiniHtmlRenderer(QTextEdit* text);

  // Tokenizes the whole source and hands every token to the handlers below.
  void feed(const QString& source);

  void handle_starttag(const QString& tag);
  void handle_endtag(const QString& tag);
  void handle_data(const QString& data);

  const QStringList& stack() const { return stack_; }

 private:
  // Makes the rendered text end with at least `count` line breaks; never removes any.
  void _newline(int count);
  void insert(const QString& text, const QStringList& styles);

  QTextEdit* text_;
  QStringList stack_;
};

// Prepares the widget (editable, background #f8f6ed, flat, inner margins 14/12), deletes its
// content, draws `source` into it and makes it read-only.
void render_html_text(QTextEdit* text, const QString& source);

}  // namespace tesmara
