/*
 * Checks how decode_html_references turns named and numeric character references into text and
 * passes other text through unchanged. The two table tests feed pairs of input and expected text
 * to a shared helper, which decodes the input and compares whole strings. A last test covers input
 * without references.
 */
#include <gtest/gtest.h>

#include "common/html_entities.h"
#include "common/qt_print.h"

using namespace tesmara;

namespace {

struct Case {
  const char16_t* input;
  const char16_t* expected;
};

QString q(const char16_t* s) { return QStringView(s).toString(); }

// A mismatch is recorded without stopping the loop, so one run shows the failing rows of a table
// together.
void expect_cases(std::initializer_list<Case> cases) {
  for (const Case& c : cases)
    EXPECT_EQ(decode_html_references(q(c.input)), q(c.expected)) << "input: " << q(c.input).toStdString();
}

}  // namespace

TEST(HtmlReferences, NamedLongestMatch) {
  // The longest known name wins: "&notin;" is one sign, but "&notit;" matches only the legacy name
  // "not", so "it;" stays behind as text.
  expect_cases({
      {u"&#228;nderung &auml;&szlig; &lt;b&gt;fett&lt;/b&gt;", u"änderung äß <b>fett</b>"},
      {u"Regeln &amp; Co", u"Regeln & Co"},
      {u"&AMP;&Auml;&auml;", u"&Ää"},  // names are case-sensitive
      {u"&notin; &notit; &not", u"∉ ¬it; ¬"},
      {u"&ampx; &ampx &amp", u"&x; &x &"},   // legacy names match without ";"
      {u"&copy2026 &auml1", u"©2026 ä1"},
      {u"&hellip &hellip;", u"&hellip …"},     // a modern name needs its ";"
      {u"&NotEqualTilde; &nGt;", u"\u2242\u0338 \u226B\u20D2"},  // two code points
      {u"&CounterClockwiseContourIntegral;", u"\u2233"},         // the longest name
      {u"&Aopf; &Copf; &fjlig;", u"\U0001D538 \u2102 fj"},
      {u"&foo; &Amp; & amp; &; &", u"&foo; &Amp; & amp; &; &"},  // not references
      {u"&&amp;&", u"&&&"},
      {u"&ä; &amp\u00e4", u"&ä; &\u00e4"},
      {u"&aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa;", u"&aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa;"},
      {u"&ltltltltltltltltltltltltltltltltltltltltlt;", u"<ltltltltltltltltltltltltltltltltltltltlt;"},
  });
}

TEST(HtmlReferences, NumericRules) {
  // Decimal 150 is 0x96, which Windows-1252 maps to an en dash; 0x81 has no such mapping and stays
  // a control character. The very long numbers must end as U+FFFD, not wrap around to a valid code
  // point.
  expect_cases({
      {u"&#228; &#xE4; &#XE4; &#xe4", u"ä ä ä ä"},
      {u"&#228x &#0000000228;", u"äx ä"},
      {u"&#x1F600; &#128512;", u"\U0001F600 \U0001F600"},
      {u"&#0; &#x0;", u"\uFFFD \uFFFD"},                         // zero
      {u"&#xD800; &#xDFFF; &#55296;", u"\uFFFD \uFFFD \uFFFD"},  // surrogates
      {u"&#x10FFFF; &#x110000; &#1114112;", u"\U0010FFFF \uFFFD \uFFFD"},
      {u"&#99999999999999999999999999999999; &#xFFFFFFFFFFFFFFFFFFFFFFFF1;", u"\uFFFD \uFFFD"},
      {u"&#x80; &#150; &#x9F;", u"€ – Ÿ"},  // Windows-1252
      {u"&#x81;&#x8D;&#x8F;&#x90;&#x9D;", u"\u0081\u008D\u008F\u0090\u009D"},
      {u"&#1; &#x7F; &#xB; &#13; &#xFFFF; &#xFDD0; &#x1FFFE;", u"\u0001 \u007F \u000B \r \uFFFF \uFDD0 \U0001FFFE"},
      {u"&#; &#x; &#xg; &#-1; &# 1;", u"&#; &#x; &#xg; &#-1; &# 1;"},  // no digits: not a reference
      {u"&#x41&#65&#", u"AA&#"},
  });
}

TEST(HtmlReferences, TextWithoutReferencesIsReturnedAsIs) {
  const QString plain = QStringLiteral("keine Referenz hier, nur Text");
  EXPECT_EQ(decode_html_references(plain), plain);
  // Qt treats null and empty strings as equal, so this does not tell which of them comes back.
  EXPECT_EQ(decode_html_references(QString()), QString());
}
