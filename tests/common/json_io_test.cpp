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
    const char* ascii;
  };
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
    ASSERT_TRUE(v.has_value()) << c.input;
    EXPECT_EQ(dump_json(*v), QString::fromUtf8(c.plain)) << c.input;
    EXPECT_EQ(dump_json(*v, true), QString::fromUtf8(c.ascii ? c.ascii : c.plain)) << c.input;
  }
  // Values built in code that JSON cannot carry stay readable.
  EXPECT_EQ(dump_json(ordered_json::array({std::nan(""), HUGE_VAL})), QStringLiteral("[\n  null,\n  null\n]"));
}

TEST(Json, ParseRejectsWhatIsNotJson) {
  for (const char* bad : {"", "NaN", "[NaN]", "{\"a\": Infinity}", "[-Infinity]", "[1,]",
                          "{\"a\": 1,}", "// c\n{}", "{'a': 1}", "[1e400]", "\"\\ud800\"",
                          "\"tab\there\"", "{} x", "[01]"}) {
    EXPECT_FALSE(parse_json(QString::fromUtf8(bad)).has_value()) << bad;
  }
  EXPECT_TRUE(parse_json(QStringLiteral(" \n{\"x\" : [ ] } \n")).has_value());
  EXPECT_EQ(*parse_json(QStringLiteral("\"\\\"[\"")), ordered_json("\"["));

  // Deep nesting is refused instead of exhausting the stack; ordinary depth is fine.
  const QString deep = QString(100000, u'[') + QString(100000, u']');
  EXPECT_FALSE(parse_json(deep).has_value());
  const QString fine = QString(200, u'[') + QString(200, u']');
  ASSERT_TRUE(parse_json(fine).has_value());
  EXPECT_TRUE(dump_json(*parse_json(fine)).startsWith(QStringLiteral("[\n  [\n    [")));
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
  EXPECT_EQ(read_text(path), QStringLiteral("{\n  \"zeit\": \"2026-06-05T07:08:09\",\n  \"titel\": \"Änderung\"\n}"));
  EXPECT_EQ(read_json_file(path), v);
  EXPECT_EQ(json_string(v, "titel"), QStringLiteral("Änderung"));
  EXPECT_EQ(json_string(v, "fehlt", QStringLiteral("x")), QStringLiteral("x"));
  EXPECT_EQ(json_string(ordered_json::array(), "titel", QStringLiteral("x")), QStringLiteral("x"));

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
  EXPECT_EQ(iso_stamp(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999))), QStringLiteral("2026-12-31T23:59:59"));

  struct Case {
    const char* text;
    std::optional<QDateTime> time;
  };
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
  EXPECT_EQ(parse_iso_stamp(iso_stamp(t)), t);
}
