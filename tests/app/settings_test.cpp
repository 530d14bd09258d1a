/*
 * Checks where the settings file is looked for, how it is read and how it is saved. The settings
 * tests build an AppFixture, put bytes, a blocking file or nothing at the settings path, call the
 * settings functions with the fixture's environment, and compare the parsed object or the raw
 * bytes. Reading has to turn unusable input into an empty object, while saving has to keep foreign
 * content. The last test stands apart and checks the resolution of the system clock.
 */
#include <gtest/gtest.h>

#include "app/instruction_root.h"
#include "app/settings.h"
#include "app_fixture.h"
#include "common/os_error.h"
#include "hostile_files.h"

using namespace tesmara;
using tesmara::testing::AppFixture;

TEST(Settings, FileLocation) {
  AppFixture f;
  EXPECT_EQ(settings_file_path(f.env), f.settings_path());
  f.env.vars.insert(QStringLiteral("APPDATA"), QString());  // set but empty: not used
#ifdef _WIN32
  EXPECT_EQ(settings_file_path(f.env), path_join(f.env.home, QStringLiteral("AppData/Roaming/CodexTesmaraAnweisungen/config.json")));
#else
  EXPECT_EQ(settings_file_path(f.env), path_join(f.env.config, QStringLiteral("CodexTesmaraAnweisungen/config.json")));
#endif
}

TEST(Settings, UnusableFilesReadAsEmpty) {
  AppFixture f;
  EXPECT_EQ(read_app_config(f.env), ordered_json::object());  // missing
  // In order: a cut-off object, an array, a string, a lone byte E4 that is not valid UTF-8, NaN,
  // which JSON does not know, and an empty file. The array and the string parse well, so the
  // reader must also check that the top level is an object.
  for (const QByteArray& bytes : {QByteArray("{\"instruction_root\": "), QByteArray("[1, 2]"),
                                  QByteArray("\"text\""), QByteArray("{\"a\": \"\xE4\"}"),
                                  QByteArray("{\"a\": NaN}"), QByteArray()}) {
    f.write_settings(bytes);
    EXPECT_EQ(read_app_config(f.env), ordered_json::object()) << bytes.toStdString();
  }
  // A UTF-8 byte order mark in front is skipped; C3 A4 is valid UTF-8, unlike the lone E4 above.
  f.write_settings("\xEF\xBB\xBF{\"a\": \"\xC3\xA4\"}");
  EXPECT_EQ(read_app_config(f.env), ordered_json::parse("{\"a\": \"\xC3\xA4\"}"));
}

// A pipe or a link to /dev/zero in place of the settings file counts as an unreadable file:
// start-up neither hangs nor runs out of memory, and saving replaces the pipe by a real file.
TEST(Settings, PipeOrDeviceInPlaceOfTheFileReadsAsEmpty) {
  for (const hostile::Kind kind : hostile::all_kinds()) {
    AppFixture f;
    hostile::plant(f.settings_path(), kind);
    const char* what = hostile::kind_name(kind);
    // Opening a pipe without a writer can block and a device of zeros has no end, so the calls run
    // under a deadline.
    hostile::within_deadline(
        [&] {
          EXPECT_EQ(read_app_config(f.env), ordered_json::object()) << what;
          EXPECT_EQ(path_from_config(f.env), std::nullopt) << what;
          if (kind == hostile::Kind::Fifo) {
            save_app_config(f.env, f.clock(), f.base());
            EXPECT_EQ(read_app_config(f.env).value("instruction_root", ""), to_std(f.base())) << what;
          }
        },
        what);
  }
}

TEST(Settings, SaveKeepsForeignKeysInTheirPlaces) {
  AppFixture f;
  // The two own keys stand among foreign ones and in the opposite order to a new file, so the
  // expected text shows that values are replaced in place.
  f.write_settings("{\"zeta\": 1, \"saved_at\": \"alt\", \"liste\": [1, {\"x\": null}], \"instruction_root\": \"/alt\", \"ä\": \"ü\"}");
  // The path is cleaned before it is stored: the double slash, the "." step and the trailing slash
  // disappear.
  save_app_config(f.env, f.clock(), QStringLiteral("/neu//Ordner/./Anweisungen/"));
  const QByteArray expected =
      "{\n"
      "  \"zeta\": 1,\n"
      "  \"saved_at\": \"2026-06-05T14:30:09\",\n"
      "  \"liste\": [\n"
      "    1,\n"
      "    {\n"
      "      \"x\": null\n"
      "    }\n"
      "  ],\n"
      "  \"instruction_root\": \"" +
      path_text(QStringLiteral("/neu/Ordner/Anweisungen")).replace(u'\\', QStringLiteral("\\\\")).toUtf8() +
      "\",\n"
      "  \"\xC3\xA4\": \"\xC3\xBC\"\n"
      "}";
  QByteArray written = f.read(f.settings_path());
  written.replace("\r\n", "\n");
  EXPECT_EQ(written, expected);
}

TEST(Settings, NewFileGetsBothKeysInOrder) {
  AppFixture f;
  save_app_config(f.env, f.clock(), QStringLiteral("/Ordner mit Ümlaut"));
  QByteArray written = f.read(f.settings_path());
#ifdef _WIN32
  // Checked before the line breaks are unified, because the comparison below would no longer
  // notice a missing "\r".
  EXPECT_TRUE(written.contains("\r\n"));
  written.replace("\r\n", "\n");
#else
  EXPECT_FALSE(written.contains('\r'));
#endif
  const QString root_text = path_text(QStringLiteral("/Ordner mit Ümlaut")).replace(u'\\', QStringLiteral("\\\\"));
  EXPECT_EQ(written, "{\n  \"instruction_root\": \"" + root_text.toUtf8() +
                         "\",\n  \"saved_at\": \"2026-06-05T14:30:09\"\n}");
}

TEST(Settings, WriteFailureThrowsAndKeepsNothingHalfDone) {
  AppFixture f;
  // A regular file where the settings folder must be created.
  f.put(QStringLiteral("appdata/CodexTesmaraAnweisungen"), "kein Ordner");
  EXPECT_THROW(save_app_config(f.env, f.clock(), QStringLiteral("/x")), FileError);
  EXPECT_EQ(f.read(f.path(QStringLiteral("appdata/CodexTesmaraAnweisungen"))), QByteArray("kein Ordner"));
  AppFixture g;
  g.put(QStringLiteral("appdata"), "auch kein Ordner");
  // EXPECT_THROW gives no access to the exception, and the message has to be looked at here.
  try {
    save_app_config(g.env, g.clock(), QStringLiteral("/x"));
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_FALSE(e.message().isEmpty());
  }
}

TEST(Settings, RefusedFileIsKeptAsideBeforeTheSave) {
  AppFixture f;
  const QString aside = f.path(QStringLiteral("appdata/CodexTesmaraAnweisungen/config-unlesbar.json"));
  const QString aside2 = f.path(QStringLiteral("appdata/CodexTesmaraAnweisungen/config-unlesbar-2.json"));
  // Valid-looking files that the JSON reader refuses: a number out of range, a lone surrogate.
  const QByteArray huge = "{\"fenster\": {\"breite\": 1e400}, \"instruction_root\": \"/alt\"}";
  const QByteArray surrogate = "{\"name\": \"\\ud800\", \"eigene\": [1, 2]}";
  f.write_settings(huge);
  save_app_config(f.env, f.clock(), QStringLiteral("/neu"));
  EXPECT_EQ(f.read(aside), huge);
  EXPECT_TRUE(f.read(f.settings_path()).contains("\"instruction_root\": \""));
  f.write_settings(surrogate);
  save_app_config(f.env, f.clock(), QStringLiteral("/neu"));
  EXPECT_EQ(f.read(aside), huge);  // an earlier copy is never replaced
  EXPECT_EQ(f.read(aside2), surrogate);

  // Nothing to keep: a missing file, an empty one, one with an empty object, a readable one.
  for (const QByteArray& bytes : {QByteArray(), QByteArray(" { }\n"), QByteArray("{\"a\": 1}")}) {
    SCOPED_TRACE(bytes.toStdString());
    AppFixture g;
    // QByteArray() is null, so no file is written: this is the missing-file case.
    if (!bytes.isNull()) g.write_settings(bytes);
    save_app_config(g.env, g.clock(), QStringLiteral("/neu"));
    EXPECT_EQ(QDir(g.path(QStringLiteral("appdata/CodexTesmaraAnweisungen"))).entryList(QDir::Files),
              QStringList{QStringLiteral("config.json")});
  }
}

TEST(SystemClockTime, KeepsTheFractionOfASecond) {
  // The retention cleanup compares with the fraction of a second; the clock must not drop it.
  const SystemClock clock;
  // Two direct readings enclose the clock's. If now() cut 12:00:05.700 down to 12:00:05.000, it
  // would lie before the first reading and fail.
  const QDateTime before = QDateTime::currentDateTime();
  const QDateTime now = clock.now();
  const QDateTime after = QDateTime::currentDateTime();
  EXPECT_LE(before, now);
  EXPECT_LE(now, after);
}
