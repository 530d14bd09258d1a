/*
 * Checks reading and writing of JSON, from strings, from raw bytes and through files, and the time
 * stamp formats. The parser is held both to fixed texts and to the results of ordered_json's own
 * parser, so a change in grammar, member order or number kind shows up. Parsed values are dumped
 * again because the text reveals differences that comparing values can hide. The file test writes,
 * reads back and then overwrites one path, so its steps depend on their order.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "common/json_io.h"
#include "common/qt_print.h"
#include "common/text_io.h"
#include "common/time_stamps.h"

using namespace tesmara;

TEST(Json, DumpMatchesPythonForm) {
  // Expected texts are json.dumps(json.loads(input), indent=2, ensure_ascii=False / True).
  struct Case {
    const char* input;
    const char* plain;
    // Null where the ASCII form equals the plain one; the loop then compares against plain.
    const char* ascii;
  };
  // Doubles print with the fewest digits that read back as the same value: near 1234567890123456.7
  // they lie 0.25 apart, so the stored value is ...456.75 and prints as ...456.8. Exponent form
  // starts at 1e16 and, for small values, at 1e-05. The plain form keeps 0x7F as a raw byte; the
  // ASCII form escapes it.
  const Case cases[] = {
      {"{}", "{}", "{}"},
      {"[]", "[]", "[]"},
      {R"({"b": 1, "a": [], "c": {}})", "{\n  \"b\": 1,\n  \"a\": [],\n  \"c\": {}\n}",
       "{\n  \"b\": 1,\n  \"a\": [],\n  \"c\": {}\n}"},
      {R"([[1, [true, null]], {"x": {"y": "z"}}])",
       "[\n  [\n    1,\n    [\n      true,\n      null\n    ]\n  ],\n  {\n    \"x\": {\n      \"y\": \"z\"\n    }\n  }\n]",
       "[\n  [\n    1,\n    [\n      true,\n      null\n    ]\n  ],\n  {\n    \"x\": {\n      \"y\": \"z\"\n    }\n  }\n]"},
      {R"("\u0000\u0001\b\t\n\f\r\u001f \"\\/\u007f")", R"("\u0000\u0001\b\t\n\f\r\u001f \"\\/)" "\x7f\"",
       R"("\u0000\u0001\b\t\n\f\r\u001f \"\\/\u007f")"},
      {"\"\xC3\xA4\xE2\x82\xAC\xE2\x80\xA8\xEF\xBB\xBF\xF0\x9F\x98\x80\"",
       "\"\xC3\xA4\xE2\x82\xAC\xE2\x80\xA8\xEF\xBB\xBF\xF0\x9F\x98\x80\"",
       R"("\u00e4\u20ac\u2028\ufeff\ud83d\ude00")"},
      {R"({"\u00c4": "\udbff\udfff"})", "{\n  \"\xC3\x84\": \"\xF4\x8F\xBF\xBF\"\n}",
       "{\n  \"\\u00c4\": \"\\udbff\\udfff\"\n}"},
      {"[0, -1, 9223372036854775807, -9223372036854775808, 18446744073709551615]",
       "[\n  0,\n  -1,\n  9223372036854775807,\n  -9223372036854775808,\n  18446744073709551615\n]", nullptr},
      {"[1.0, -0.0, 0.1, 2.5, 123.456, 1e15, 1e16, 1234567890123456.7, 0.0001, 1e-05, 1.5e-07, 5e-324, 1.7976931348623157e308]",
       "[\n  1.0,\n  -0.0,\n  0.1,\n  2.5,\n  123.456,\n  1000000000000000.0,\n  1e+16,\n  1234567890123456.8,\n"
       "  0.0001,\n  1e-05,\n  1.5e-07,\n  5e-324,\n  1.7976931348623157e+308\n]", nullptr},
      {R"({"a": 1, "b": 2, "a": 3})", "{\n  \"a\": 3,\n  \"b\": 2\n}", nullptr},  // last value, first place
  };
  for (const Case& c : cases) {
    const auto v = parse_json(QString::fromUtf8(c.input));
    // The assertion must come before *v is used, since a refused input leaves nothing to dump.
    ASSERT_TRUE(v.has_value()) << c.input;
    EXPECT_EQ(dump_json(*v), QString::fromUtf8(c.plain)) << c.input;
    EXPECT_EQ(dump_json(*v, true), QString::fromUtf8(c.ascii ? c.ascii : c.plain)) << c.input;
  }
  // Values built in code that JSON cannot carry stay readable.
  EXPECT_EQ(dump_json(ordered_json::array({std::nan(""), HUGE_VAL})), QStringLiteral("[\n  null,\n  null\n]"));
}

TEST(Json, ParseRejectsWhatIsNotJson) {
  // Beyond plain syntax errors, the list holds 1e400, which no finite double can represent, a lone
  // surrogate escape, a raw tab inside a string and a number with a leading zero.
  for (const char* bad : {"", "NaN", "[NaN]", "{\"a\": Infinity}", "[-Infinity]", "[1,]",
                          "{\"a\": 1,}", "// c\n{}", "{'a': 1}", "[1e400]", "\"\\ud800\"",
                          "\"tab\there\"", "{} x", "[01]"}) {
    EXPECT_FALSE(parse_json(QString::fromUtf8(bad)).has_value()) << bad;
  }
  EXPECT_TRUE(parse_json(QStringLiteral(" \n{\"x\" : [ ] } \n")).has_value());
  // The escaped quote must not end the string, and the bracket after it is text, not the start of
  // an array.
  EXPECT_EQ(*parse_json(QStringLiteral("\"\\\"[\"")), ordered_json("\"["));

  // Deep nesting is refused instead of exhausting the stack; ordinary depth is fine.
  const QString deep = QString(100000, u'[') + QString(100000, u']');
  EXPECT_FALSE(parse_json(deep).has_value());
  const QString fine = QString(200, u'[') + QString(200, u']');
  ASSERT_TRUE(parse_json(fine).has_value());
  // Writing is tested at this depth too: each level adds two spaces, so the third bracket follows
  // four.
  EXPECT_TRUE(dump_json(*parse_json(fine)).startsWith(QStringLiteral("[\n  [\n    [")));
}

// Objects keep their members in the order read; a repeated key keeps its first place and takes
// the last value. The same holds for small objects and for objects of thousands of members.
TEST(Json, ObjectsKeepOrderAndTheLastDuplicate) {
  struct Case {
    const char* input;
    // Expected result of dump() without an indent: one line without spaces, in member order.
    const char* compact;
  };
  // In the first row b is stored as 1, then a as 2, and the second b changes the 1 to 3 without
  // moving behind a. The second row repeats k2 and k1 after many other keys, and the repeated k2
  // changes from a number to an object that has a duplicate of its own.
  const Case cases[] = {
      {R"({"b": 1, "a": 2, "b": 3})", R"({"b":3,"a":2})"},
      {R"({"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9,"k2":{"x":1,"x":[2]},"k10":10,"k1":0})",
       R"({"k1":0,"k2":{"x":[2]},"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9,"k10":10})"},
      {R"([{"z": null, "a": true, "z": false}, {}, []])", R"([{"z":false,"a":true},{},[]])"},
      {R"({"": 1, "a": 2, "a": 3})", R"({"":1,"a":3})"},
  };
  for (const Case& c : cases) {
    const auto v = parse_json(QString::fromUtf8(c.input));
    ASSERT_TRUE(v.has_value()) << c.input;
    EXPECT_EQ(v->dump(), c.compact) << c.input;
    // ordered_json compares objects as sequences, so members in another order would fail here as
    // well.
    EXPECT_EQ(*v, ordered_json::parse(c.input)) << c.input;  // the library's own reading
  }

  // 5,000 members, every tenth key written twice: the second value at the first place.
  std::string text = "{";
  for (int i = 0; i < 5000; ++i) text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ",";
  for (int i = 0; i < 5000; i += 10) text += "\"k" + std::to_string(i) + "\": -1,";
  // Replaces the trailing comma left by the loops, which would otherwise make the text invalid.
  text.back() = '}';
  const auto big = parse_json(QString::fromStdString(text));
  ASSERT_TRUE(big.has_value());
  // The 500 repeated keys must not add members.
  ASSERT_EQ(big->size(), 5000u);
  int k = 0;
  for (const auto& [key, value] : big->items()) {
    EXPECT_EQ(key, std::string("k").append(std::to_string(k)));
    // Keys 0, 10, 20 and so on were written again with -1; k11, for example, keeps 11.
    EXPECT_EQ(value.get<int>(), k % 10 == 0 ? -1 : k);
    ++k;
  }
  EXPECT_EQ(*big, ordered_json::parse(text));
}

// The reader accepts and rejects what the library's own parser does, and reads the same values
// (numbers keep their kind: integer, unsigned, double).
TEST(Json, ReadsWhatTheLibraryReads) {
  // Valid and invalid texts are mixed without a verdict, since the library supplies it. Several
  // sit at numeric limits: 18446744073709551616 is one above the unsigned 64-bit maximum and
  // becomes a double, 1e-400 underflows to zero and is accepted, while 1.7976931348623159e308
  // rounds beyond the largest double and is refused.
  const char* const inputs[] = {
      "0", "-0", "1.5", "-0.0", "0.1e1", "1E+2", "1e-2", "-12e0", "1e-400", "-1e-400", "0e999999999999",
      "18446744073709551615", "18446744073709551616", "-9223372036854775808", "-9223372036854775809",
      "123456789012345678901234567890", "4.9e-324", "2.2250738585072014e-308", "1.7976931348623157e308",
      "1.7976931348623159e308", "1e309", "-1e400", "00", "-01", "1.", ".5", "+1", "-", "1e", "1e+", "0x10",
      "1.5e3.2", "--1", "\"\\u00e4\\u00C4\"", "\"\\ud83d\\ude00\"", "\"\\u0000\"", "\"\\uDC00\"",
      "\"\\ud800\\u0041\"", "\"\\ud800\"", "\"\\ud800x\"", "\"\\/\\b\\f\\n\\r\\t\\\"\\\\\"", "\"\\a\"", "\"\\u12\"",
      "\"\\u12g4\"", "\"\x7f\"", "\"a\x01\"", "\"open", "  true  ", "true false", "nul", "nulll", "tru", "[1,2",
      "[1,,2]", "[,1]", "[]]", "{\"a\" 1}", "{,}", "{\"a\":1,}", "{\"a\":}", "{1:2}", "{\"a\":1 \"b\":2}",
      "\xEF\xBB\xBF[1]", " \xEF\xBB\xBF[1]", "[1]\xEF\xBB\xBF", "\t\r\n [ \t\r\n1\t\r\n ] \t", "\f[1]", "[1]\v",
      "{\"\xC3\xA4\": [\"\xE2\x82\xAC\", {\"x\": [[], {}]}]}", "[1] [2]", "",
  };
  for (const char* input : inputs) {
    const auto mine = parse_json(QString::fromUtf8(input));
    // Without exceptions the library marks a syntax error by returning a discarded value, which
    // the next line compares with an empty result.
    const ordered_json theirs = ordered_json::parse(input, nullptr, /*allow_exceptions=*/false);
    ASSERT_EQ(mine.has_value(), !theirs.is_discarded()) << input;
    if (mine) {
      // Compares texts because == treats 1 and 1.0 as equal, while their dumps differ.
      EXPECT_EQ(mine->dump(), theirs.dump()) << input;
    }
  }
}

// Bytes decode as read_text decodes them: UTF-8 with or without a byte order mark, else
// Windows-1252.
TEST(Json, ParseBytesDecodesLikeReadText) {
  EXPECT_EQ(parse_json_bytes("\xEF\xBB\xBF{\"\xC3\xA4\": 1}"), ordered_json::parse("{\"\xC3\xA4\": 1}"));
  // 0xE4 followed by 0x80 and a quote is not valid UTF-8, so the whole input is read as
  // Windows-1252, where the two bytes are ä and €.
  EXPECT_EQ(parse_json_bytes("{\"\xE4\x80\": 1}"), ordered_json::parse("{\"\xC3\xA4\xE2\x82\xAC\": 1}"));
  EXPECT_EQ(parse_json_bytes("\r\n{\"a\":\r[1,\r\n2]}\r"), ordered_json::parse("{\"a\": [1, 2]}"));
  // A line break inside a string is a raw control character, which JSON forbids, whether it is CR
  // or LF. A lone byte order mark leaves no value to read.
  for (const QByteArray& bad : {QByteArray("{\"a\r\": 1}"), QByteArray("\xEF\xBB\xBF"), QByteArray("")})
    EXPECT_FALSE(parse_json_bytes(bad).has_value()) << bad.toStdString();
}

TEST(Json, Files) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("korrekturen.json"));
  EXPECT_FALSE(read_json_file(path).has_value());  // missing

  ordered_json v = ordered_json::object();
  v["zeit"] = "2026-06-05T07:08:09";
  v["titel"] = "Änderung";
  write_json_file(path, v);
  // Pins the file form: two-space indent, umlauts unescaped, no line break at the end.
  EXPECT_EQ(read_text(path), QStringLiteral("{\n  \"zeit\": \"2026-06-05T07:08:09\",\n  \"titel\": \"Änderung\"\n}"));
  EXPECT_EQ(read_json_file(path), v);
  EXPECT_EQ(json_string(v, "titel"), QStringLiteral("Änderung"));
  EXPECT_EQ(json_string(v, "fehlt", QStringLiteral("x")), QStringLiteral("x"));
  // A value that is not an object yields the fallback, just like a missing key.
  EXPECT_EQ(json_string(ordered_json::array(), "titel", QStringLiteral("x")), QStringLiteral("x"));

  // Broken content gives an empty result, the same answer as for the missing file above.
  write_text(path, QStringLiteral("{\"a\": NaN}"));
  EXPECT_FALSE(read_json_file(path).has_value());
  EXPECT_FALSE(read_json_file(dir.path()).has_value());  // a folder

  QFile bom(path);
  ASSERT_TRUE(bom.open(QIODevice::WriteOnly));
  bom.write("\xEF\xBB\xBF{\"a\": 1}");
  bom.close();
  EXPECT_EQ(read_json_file(path), ordered_json::parse("{\"a\": 1}"));
}

TEST(TimeStamps, FormatAndParse) {
  const QDateTime t(QDate(2026, 6, 5), QTime(7, 8, 9));
  EXPECT_EQ(iso_stamp(t), QStringLiteral("2026-06-05T07:08:09"));
  EXPECT_EQ(compact_stamp(t), QStringLiteral("20260605-070809"));
  // Fractions are cut off, not rounded; rounding 23:59:59.999 up would move the stamp into the
  // next year.
  EXPECT_EQ(iso_stamp(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999))), QStringLiteral("2026-12-31T23:59:59"));

  struct Case {
    const char* text;
    std::optional<QDateTime> time;
  };
  // A missing time means midnight and missing seconds mean zero. Impossible dates, hour 24,
  // single-digit fields and trailing characters are refused instead of being adjusted to a nearby
  // time.
  const Case cases[] = {
      {"2026-06-05T07:08:09", t},
      {"2026-06-05 07:08:09", t},
      {"2026-06-05T07:08:09.250", QDateTime(QDate(2026, 6, 5), QTime(7, 8, 9, 250))},
      {"2026-06-05T07:08", QDateTime(QDate(2026, 6, 5), QTime(7, 8))},
      {"2026-06-05", QDateTime(QDate(2026, 6, 5), QTime(0, 0))},
      {"", std::nullopt},
      {"gestern", std::nullopt},
      {"2026-13-01T00:00:00", std::nullopt},
      {"2026-02-30", std::nullopt},
      {"2026-06-05T24:00:00", std::nullopt},
      {"2026-6-5", std::nullopt},
      {"2026-06-05T07:08:09x", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_iso_stamp(QString::fromUtf8(c.text)), c.time) << c.text;
  // The round trip is exact only because t has no milliseconds; iso_stamp would drop them.
  EXPECT_EQ(parse_iso_stamp(iso_stamp(t)), t);
}
