// The help page's tokenizer and renderer on any source: tag names are lower-case and start with
// a letter, text tokens are never empty; the rendered page is exactly what the
// stack and line-break rules give for the tokens (a model below), with the same open-tag
// stack at the end; the widget ends read-only.
#include <QApplication>
#include <QTextEdit>

#include "common/text.h"
#include "fuzz_support.h"
#include "widgets/mini_html_renderer.h"

using namespace tesmara;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(*argc, *argv);
  return 0;
}

namespace {

bool is_line_end(QChar c) { return c == QLatin1Char('\n') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator; }

struct Model {
  QString page;
  QStringList stack;

  void newline(int count) {
    int have = 0;
    for (qsizetype i = page.size() - 1; i >= 0 && have < count && is_line_end(page.at(i)); --i) ++have;
    for (; have < count; ++have) page += QLatin1Char('\n');
  }
  void start(const QString& tag) {
    if (tag == u"p" || tag == u"h3" || tag == u"ol" || tag == u"ul") newline(1);
    else if (tag == u"h1" || tag == u"h2") newline(2);
    else if (tag == u"li") {
      newline(1);
      page += QStringLiteral("  - ");
    }
    stack.push_back(tag);
  }
  void end(const QString& tag) {
    const qsizetype at = stack.lastIndexOf(tag);
    if (at >= 0) stack.erase(stack.begin() + at, stack.end());
    if (tag == u"h1" || tag == u"h2" || tag == u"h3") newline(2);
    else if (tag == u"p" || tag == u"li") newline(1);
  }
  void text(const QString& data) {
    QString collapsed;
    bool in_space = false;
    for (const char32_t c : to_u32(data)) {
      if (is_space(c)) {
        if (!in_space) collapsed += QLatin1Char(' ');
        in_space = true;
      } else {
        collapsed += from_u32(std::u32string(1, c));
        in_space = false;
      }
    }
    if (!strip(collapsed).isEmpty()) page += collapsed;
  }
};

// The plain text a QTextDocument reports for the model's characters.
QString as_plain_text(QString s) {
  for (QChar& c : s) {
    if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
      c = QLatin1Char('\n');
    else if (c == QChar::Nbsp)
      c = QLatin1Char(' ');
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;
  static QTextEdit* edit = new QTextEdit;
  const QString source = fuzz::utf8(data, size);
  const QVector<HtmlToken> tokens = tokenize_html(source);
  Model model;
  for (qsizetype k = 0; k < tokens.size(); ++k) {
    const HtmlToken& t = tokens[k];
    if (t.kind == HtmlToken::Kind::Text) {
      FUZZ_CHECK(!t.text.isEmpty(), fuzz::show(source));
      model.text(t.text);
    } else {
      FUZZ_CHECK(!t.name.isEmpty() && t.name == t.name.toLower(), fuzz::show(source));
      const QChar first = t.name.front();
      FUZZ_CHECK(first >= QLatin1Char('a') && first <= QLatin1Char('z'), fuzz::show(source));
      FUZZ_CHECK(!t.name.contains(QLatin1Char('>')) && !t.name.contains(QLatin1Char('/')), fuzz::show(source));
      if (t.kind == HtmlToken::Kind::StartTag) model.start(t.name);
      else model.end(t.name);
    }
  }
  // Text without any "<" or "&" is one text token of itself.
  if (!source.contains(QLatin1Char('<')) && !source.contains(QLatin1Char('&')) && !source.isEmpty())
    FUZZ_CHECK(tokens.size() == 1 && tokens[0].text == source, fuzz::show(source));

  render_html_text(edit, source);
  FUZZ_CHECK(edit->isReadOnly(), fuzz::show(source));
  const QString page = edit->toPlainText();
  // U+FDD0 and U+FDD1 are the document's own frame marks, which it treats in its own way; only
  // a page without them (every real help page) is held against the model.
  const bool frame_marks = model.page.contains(QChar(0xFDD0)) || model.page.contains(QChar(0xFDD1));
  if (!frame_marks)
    FUZZ_CHECK(page == as_plain_text(model.page),
             fuzz::show(source) + "\n--- page ---\n" + fuzz::show(page) + "\n--- model ---\n" + fuzz::show(model.page));

  MiniHtmlRenderer renderer(edit);
  renderer.feed(source);
  FUZZ_CHECK(renderer.stack() == model.stack, fuzz::show(source));
  return 0;
}
