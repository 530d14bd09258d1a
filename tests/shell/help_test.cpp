/*
 * Checks the built-in help from the bottom up: HTML source to tokens, tokens to laid-out text, the
 * finished page, then the page inside the running window. The renderer tests compare plain text
 * and the stack of open tags, while the page tests build a help widget and look at its lines by
 * index and its formats by searching for a known phrase. The dialog tests replace link opening
 * with a callback and follow the dialog from showing to deletion. The last test uses GuiFixture,
 * so it covers the language switch that rebuilds the widgets.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QUrl>
#include <memory>

#include "widgets/about_dialog.h"
#include "widgets/help_pages.h"
#include "widgets/mini_html_renderer.h"
#include "widgets/product_info.h"
#include "shell/gui_fixture.h"

// Readable failure output.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tesmara {
// Must stay in the namespace of HtmlToken: gtest finds PrintTo through argument-dependent lookup,
// which is also why the QString overload above is global. The kind is printed as its enum number.
inline void PrintTo(const HtmlToken& t, std::ostream* os) {
  *os << static_cast<int>(t.kind) << ':' << t.name.toStdString() << ':' << t.text.toStdString();
}
}  // namespace tesmara

using tesmara::HtmlToken;
using Kind = tesmara::HtmlToken::Kind;

namespace {

// Expected tag tokens hold a name and no attributes, so a tag with class and id is expected to
// give the same token as a bare one.
HtmlToken start(const char* name) { return {Kind::StartTag, name, {}}; }
HtmlToken end(const char* name) { return {Kind::EndTag, name, {}}; }
HtmlToken text(const QString& t) { return {Kind::Text, {}, t}; }

// The split keeps empty parts, so a blank line takes up an index and text ending in a line break
// yields one empty last entry. The fixed indexes in the page tests count on both.
QStringList rendered_lines(QTextEdit* edit) { return edit->toPlainText().split(QLatin1Char('\n')); }

// Each call gets a new editor, so no text or open tag carries over from one case to the next.
QString render(const QString& source) {
  QTextEdit edit;
  tesmara::render_html_text(&edit, source);
  return edit.toPlainText();
}

// Character format of the first occurrence of `needle`.
QTextCharFormat format_of(QTextEdit* edit, const QString& needle) {
  // The search starts at the top and ignores case, so a needle has to occur first at the place
  // whose style is meant, not in some earlier sentence.
  QTextCursor c = edit->document()->find(needle);
  // A fatal assertion cannot be used in a function that returns a value, so a miss is recorded
  // here and the helper runs on.
  EXPECT_FALSE(c.isNull()) << needle.toStdString();
  QTextCursor one(edit->document());
  // Without a selection, charFormat() describes the character before the cursor. For a match
  // starting at 5 the cursor goes to 6 and so reads character 5, the first of the match.
  one.setPosition(c.selectionStart() + 1);
  return one.charFormat();
}

// Margins belong to the paragraph block, not to its characters, hence a second lookup beside
// format_of.
QTextBlockFormat block_of(QTextEdit* edit, const QString& needle) {
  return edit->document()->find(needle).block().blockFormat();
}

}  // namespace

TEST(HtmlTokenizer, ReportsTagsLowerCasedAndTextDecoded) {
  struct Case {
    const char* source;
    QVector<HtmlToken> tokens;
  };
  // The edge cases: a ">" inside quotes does not end the tag, and entities are decoded once, so
  // "&amp;lt;" becomes "&lt;" and not "<". A self-closing tag reports both a start and an end.
  // Comments, doctype and processing instructions are dropped but still split the text around
  // them. A "<" that opens no complete tag stays part of the surrounding text.
  const QVector<Case> cases = {
      {"<P>Hi</P>", {start("p"), text("Hi"), end("p")}},
      {"<p class=\"x>y\" id='a'>t</p >", {start("p"), text("t"), end("p")}},
      {"a &gt; b &lt;c&gt; &amp;lt;", {text("a > b <c> &lt;")}},
      {"x<br/>y", {text("x"), start("br"), end("br"), text("y")}},
      {"<!-- <p> -->x<!DOCTYPE html><?xml?>y", {text("x"), text("y")}},
      {"1 < 2 <3", {text("1 < 2 <3")}},
      {"ok<p unclosed", {text("ok<p unclosed")}},
      {"<strong>Zweck:</strong> Diese", {start("strong"), text("Zweck:"), end("strong"), text(" Diese")}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tesmara::tokenize_html(QString::fromUtf8(c.source)), c.tokens) << c.source;
  }
}

TEST(MiniHtmlRenderer, LineBreaksTakeTheLargerRequestNeverTheSum) {
  struct Case {
    const char* source;
    const char* plain;
  };
  // Neighbouring requests for line breaks merge into the larger one. In the second case the end of
  // the paragraph asks for one break and the start of h2 for two, so "a" and "S" are two breaks
  // apart, not three. The same holds at the top of the document, where h1 gives two leading breaks
  // and p gives one.
  const QVector<Case> cases = {
      {"<h1>T</h1>\n  <p>a</p>\n<p>b</p>", "\n\nT\n\na\nb\n"},
      {"<p>a</p><h2>S</h2><p>b</p>", "\na\n\nS\n\nb\n"},
      {"<h3>x</h3>y", "\nx\n\ny"},
      {"<ul>\n<li>one</li>\n<li>two</li>\n</ul>", "\n  - one\n  - two\n"},
      {"<ol><li>a</li></ol>", "\n  - a\n"},
      {"a</p>b</h1>c", "a\nb\n\nc"},                 // end tags without a start still break
      {"<span>a</span><div>b</div><em>c</em>", "abc"},  // other tags add nothing
      {"<p><b>x</b>\n   y \t z</p>", "\nx y z\n"},    // white space runs become one space
      {"<p>  \n  </p>", "\n"},                         // blank text is dropped
  };
  for (const Case& c : cases) {
    EXPECT_EQ(render(QString::fromUtf8(c.source)), QString::fromUtf8(c.plain)) << c.source;
  }
}

TEST(MiniHtmlRenderer, EndTagPopsDownToItsMostRecentStart) {
  QTextEdit edit;
  tesmara::MiniHtmlRenderer r(&edit);
  r.feed("<div><b><code>x</p>");
  EXPECT_EQ(r.stack(), QStringList({"div", "b", "code"}));  // "p" was never opened
  // The inner pair closes itself; the outer "b" below "code" has to survive, as the search for the
  // start runs from the top of the stack.
  r.feed("<b></b>");
  EXPECT_EQ(r.stack(), QStringList({"div", "b", "code"}));
  // Now the most recent "b" is the outer one, so "code", opened inside it and still open, goes
  // with it and just "div" is left.
  r.feed("</b>");
  EXPECT_EQ(r.stack(), QStringList({"div"}));
  // The stack lives across feed() calls, so these tags land on top of the "div" from the first
  // one.
  r.feed("<h2><strong>y");  // never closed: stays open
  EXPECT_EQ(r.stack(), QStringList({"div", "h2", "strong"}));
}

TEST(HelpPage, GermanPageLineStructure) {
  std::unique_ptr<QTextEdit> help(tesmara::build_help_text(nullptr, "de"));
  const QStringList lines = rendered_lines(help.get());
  // Fatal, because the checks below read up to index 11 and would run past the end of a shorter
  // page.
  ASSERT_GE(lines.size(), 12);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "Codex-Tesmara Anweisungen - Hilfe");
  EXPECT_EQ(lines[3], "");
  EXPECT_TRUE(lines[4].startsWith("Zweck: Diese GUI liest zentrale")) << lines[4].toStdString();
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(lines[6], "Erster Start und Anweisungsordner");
  EXPECT_EQ(lines[7], "");
  EXPECT_TRUE(lines[8].endsWith("gespeichert.")) << lines[8].toStdString();
  EXPECT_TRUE(lines[8].contains("unter %APPDATA%\\CodexTesmaraAnweisungen\\config.json gespeichert."));
  EXPECT_TRUE(lines[9].startsWith("Wenn die Auswahl abgebrochen wird,")) << lines[9].toStdString();
  EXPECT_TRUE(lines[9].contains(QString::fromUtf8("über Datei > Anweisungsordner wählen oder")));
  EXPECT_TRUE(lines[9].endsWith(QString::fromUtf8("außerdem --root <Ordner> möglich.")));
  EXPECT_EQ(lines[10], "");
  EXPECT_EQ(lines[11], "Dateibaum");

  // The last list item ends with a line break, so the tenth of these lines is empty.
  const QStringList tail = lines.mid(lines.size() - 10);
  EXPECT_EQ(tail, QStringList({"Tastatur", "", QString::fromUtf8("  - F3: nächster Treffer in der Gegenüberstellung."),
                               "  - Shift+F3: vorheriger Treffer.",
                               "  - Ctrl+E: perfekte Fassung als Markdown exportieren.",
                               "  - Ctrl+S: aktuelle Datei speichern.", "  - Ctrl+F: im Editor suchen.",
                               QString::fromUtf8("  - Ctrl+Tab: nächster Tab."),
                               "  - Ctrl+Shift+Tab: vorheriger Tab.", ""}));
  // 1 heading, 13 section headings with their paragraphs, 7 list items.
  EXPECT_EQ(lines.count(QString()) + 33, lines.size());
}

TEST(HelpPage, EnglishPageAndLanguageChoice) {
  // A language code without a page of its own gets the English text.
  EXPECT_EQ(tesmara::help_html("en"), tesmara::help_html("fr"));
  EXPECT_NE(tesmara::help_html("de"), tesmara::help_html("en"));
  std::unique_ptr<QTextEdit> help(tesmara::build_help_text(nullptr, "en"));
  const QStringList lines = rendered_lines(help.get());
  ASSERT_GE(lines.size(), 10);
  EXPECT_EQ(lines[2], "Codex Tesmara Instructions - Help");
  EXPECT_TRUE(lines[9].contains("via File > Choose instruction folder or the Folder button."));
  EXPECT_TRUE(lines[9].endsWith("use --root <folder>."));
  // Starts eight lines from the end and takes seven, which leaves out the empty line after the
  // last list item.
  const QStringList tail = lines.mid(lines.size() - 8, 7);
  EXPECT_EQ(tail, QStringList({"  - F3: next hit in side-by-side view.", "  - Shift+F3: previous hit.",
                               "  - Ctrl+E: export perfect version as Markdown.", "  - Ctrl+S: save the current file.",
                               "  - Ctrl+F: find in the editor.", "  - Ctrl+Tab: next tab.",
                               "  - Ctrl+Shift+Tab: previous tab."}));
  // Exactly 33 lines carry text, as on the German page, so a paragraph or key missing from one
  // translation shows up here.
  EXPECT_EQ(lines.count(QString()) + 33, lines.size());
}

TEST(HelpPage, StylesOfHeadingsBoldAndCode) {
  std::unique_ptr<QTextEdit> help(tesmara::build_help_text(nullptr, "de"));
  QTextEdit* h = help.get();

  const QTextCharFormat h1 = format_of(h, "Codex-Tesmara Anweisungen - Hilfe");
  EXPECT_EQ(h1.font().family(), "Tahoma");
  EXPECT_EQ(h1.font().pointSize(), 17);
  EXPECT_TRUE(h1.font().bold());
  EXPECT_EQ(h1.foreground().color(), QColor("#ffffff"));
  EXPECT_EQ(h1.background().color(), QColor("#003c74"));
  const QTextBlockFormat h1_block = block_of(h, "Codex-Tesmara Anweisungen - Hilfe");
  EXPECT_EQ(h1_block.leftMargin(), 10);
  EXPECT_EQ(h1_block.topMargin(), 8);
  EXPECT_EQ(h1_block.bottomMargin(), 10);

  const QTextCharFormat h2 = format_of(h, "Dateibaum");
  EXPECT_EQ(h2.font().pointSize(), 12);
  EXPECT_EQ(h2.foreground().color(), QColor("#003c74"));
  EXPECT_EQ(h2.background().color(), QColor("#e7eef8"));

  // Nested styles combine: size 9 and bold come from the inner tag, while the colour it does not
  // set shines through from the paragraph.
  const QTextCharFormat bold = format_of(h, "Zweck:");
  EXPECT_EQ(bold.font().pointSize(), 9);
  EXPECT_TRUE(bold.font().bold());
  EXPECT_EQ(bold.foreground().color(), QColor("#1f1f1f"));  // colour from the paragraph

  const QTextCharFormat body = format_of(h, "Diese GUI liest");
  EXPECT_EQ(body.font().pointSize(), 10);
  EXPECT_FALSE(body.font().bold());
  // Asks whether a background is set at all, since an unset brush still reports some colour.
  EXPECT_FALSE(body.hasProperty(QTextFormat::BackgroundBrush));
  const QTextBlockFormat body_block = block_of(h, "Diese GUI liest");
  EXPECT_EQ(body_block.leftMargin(), 18);
  EXPECT_EQ(body_block.topMargin(), 4);
  EXPECT_EQ(body_block.bottomMargin(), 5);

  // The last entry contains angle brackets, so finding it also shows that its entities were
  // decoded before the text went in.
  for (const char* key : {"F3", "Shift+F3", "Ctrl+E", "Ctrl+S", "Ctrl+F", "Ctrl+Shift+Tab", "--root <Ordner>"}) {
    const QTextCharFormat code = format_of(h, key);
    EXPECT_EQ(code.font().pointSize(), 9) << key;
    EXPECT_FALSE(code.font().bold()) << key;
    EXPECT_EQ(code.foreground().color(), QColor("#003c74")) << key;
    EXPECT_EQ(code.background().color(), QColor("#fffce8")) << key;
  }
  // The needle begins with the indent, so this reads the format of the list marker, which keeps
  // the body size 10 although the key after it is code in size 9.
  const QTextCharFormat dash = format_of(h, "  - F3");
  EXPECT_EQ(dash.font().pointSize(), 10);

  // The outer page margins sit on the root frame and add to the block margins checked above.
  const QTextFrameFormat page = h->document()->rootFrame()->frameFormat();
  EXPECT_EQ(page.leftMargin(), 14);
  EXPECT_EQ(page.rightMargin(), 14);
  EXPECT_EQ(page.topMargin(), 12);
  EXPECT_EQ(page.bottomMargin(), 12);

  // The inserted line breaks carry no style: empty lines have no margins or spacing.
  const QTextBlock first = h->document()->firstBlock();
  // This empty block comes from the breaks before the h1; margins other than 0 would mean the
  // heading's block format had spread to it.
  EXPECT_EQ(first.text(), "");
  EXPECT_EQ(first.blockFormat().topMargin(), 0);
  EXPECT_EQ(first.blockFormat().leftMargin(), 0);
}

TEST(HelpPage, IsReadOnly) {
  std::unique_ptr<QTextEdit> help(tesmara::build_help_text(nullptr, "de"));
  help->show();
  const QString before = help->toPlainText();
  EXPECT_TRUE(help->isReadOnly());
  QTest::keyClicks(help.get(), "abc");
  // Deleting is tried apart from typing, as either one alone could change the text.
  QTest::keyClick(help.get(), Qt::Key_Backspace);
  EXPECT_EQ(help->toPlainText(), before);
  // Rendering again replaces the content instead of appending.
  tesmara::render_help(help.get(), "de");
  // Appending would show up as the page twice over.
  EXPECT_EQ(help->toPlainText(), before);
}

TEST(AboutDialog, ContentLinkAndModality) {
  QWidget main_window;
  main_window.show();
  // Collects the links instead of opening a browser.
  QList<QUrl> opened;
  // The QPointer turns null once the dialog is destroyed, which the end of this test relies on.
  // The call has to return while the dialog is still open, or the clicks below would not be
  // reached.
  QPointer<QDialog> dialog = tesmara::show_info(&main_window, "en", [&](const QUrl& u) { opened << u; });
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "About");
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
  EXPECT_EQ(QApplication::activeModalWidget(), dialog.data());
  EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());  // not resizable

  QStringList texts;
  for (QLabel* l : dialog->findChildren<QLabel*>()) texts << l->text();
  // findChildren lists the labels in child order, so this pins their sequence as well as their
  // wording.
  EXPECT_EQ(texts, QStringList({"Codex Tesmara Instructions", "Version: 2026.06.05.1",
                                "Kontakt: " + tesmara::CONTACT_EMAIL, tesmara::WEBSITE_URL,
                                "The detailed help is shown internally in the Help tab."}));

  auto* link = dialog->findChild<QLabel*>("about_link");
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseClick(link, Qt::RightButton);
  EXPECT_TRUE(opened.isEmpty());
  QTest::mouseClick(link, Qt::LeftButton);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0], QUrl(tesmara::WEBSITE_URL));
  EXPECT_TRUE(dialog->isVisible());  // following the link leaves the dialog open

  auto* ok = dialog->findChild<QPushButton*>();
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->text(), "OK");
  QTest::mouseClick(ok, Qt::LeftButton);
  // No event loop runs in the test, so a deletion put off with deleteLater() happens only when its
  // event is delivered by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dialog.isNull());
}

TEST(AboutDialog, GermanTexts) {
  QWidget main_window;
  QPointer<QDialog> dialog = tesmara::show_info(&main_window, "de", [](const QUrl&) {});
  EXPECT_EQ(dialog->windowTitle(), "Info");
  EXPECT_EQ(dialog->findChild<QLabel*>("about_title")->text(), "Codex-Tesmara Anweisungen");
  bool has_note = false;
  for (QLabel* l : dialog->findChildren<QLabel*>()) {
    has_note = has_note || l->text() == QString::fromUtf8("Die ausführliche Hilfe wird intern im Tab Hilfe angezeigt.");
  }
  EXPECT_TRUE(has_note);
  dialog->close();
}

TEST(HelpTab, FollowsTheLanguageSwitchAndIsBroughtForward) {
  tesmara::testing::GuiFixture f;
  f.put_corpus();
  tesmara::InstructionGui& gui = f.start("de");
  // Looks the page up anew on each call, because a language switch replaces the widgets and a
  // stored pointer would dangle.
  auto help_page = [&] { return gui.main_window()->findChild<QTextEdit*>("help_text"); };
  ASSERT_NE(help_page(), nullptr);
  EXPECT_TRUE(help_page()->toPlainText().contains("Codex-Tesmara Anweisungen - Hilfe"));
  EXPECT_FALSE(help_page()->isVisible());  // the Edit tab is in front after a build

  f.switch_language("en");
  ASSERT_NE(help_page(), nullptr);
  // Two hits would mean that the old page outlived the switch; switch_language delivers the
  // pending deletions before this count.
  EXPECT_EQ(gui.main_window()->findChildren<QTextEdit*>("help_text").size(), 1);
  EXPECT_TRUE(help_page()->toPlainText().contains("Codex Tesmara Instructions - Help"));
  EXPECT_TRUE(help_page()->isReadOnly());

  // isVisible() is true only if the ancestors are shown too, so the window must be up before the
  // tab check means anything.
  gui.main_window()->show();
  gui.show_help();
  EXPECT_TRUE(help_page()->isVisible());
}
