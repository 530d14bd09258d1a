/*
 * Checks how text files are decoded, how line breaks change between disk and memory, which errors
 * reach the caller, and what a write leaves behind. Two helpers read and write raw bytes past the
 * functions under test, so the disk content is judged independently of them. Failures are expected
 * as FileError with a message, and on other systems than Windows the message must match the
 * system's own. The tests work in temporary folders of their own.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>

#include "common/os_error.h"
#include "common/qt_print.h"
#include "common/text_io.h"
#include "hostile_files.h"

using namespace tesmara;

namespace {

QByteArray file_bytes(const QString& path) {
  // Opened without Qt's text mode, so line breaks arrive as stored. EXPECT is used because ASSERT
  // returns without a value and does not compile in a function that returns one.
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  return f.readAll();
}

void put_bytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // A failed ASSERT leaves only this helper; the calling test goes on, with the failure recorded.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  ASSERT_EQ(f.write(bytes), bytes.size());
}

}  // namespace

TEST(TextIo, ReadTextDecodingSteps) {
  struct Case {
    QByteArray bytes;
    const char16_t* text;
    TextEncoding encoding;
  };
  // The order is UTF-8, then Windows-1252, then UTF-8 with replacements. The last step needs a
  // byte that Windows-1252 lacks, such as 0x81 or 0x9D. F0 9F 81 is the start of a valid sequence
  // and gives one U+FFFD, but ED A0 80 can start none, so its bytes give one each. Some literals
  // are split because a hex escape would otherwise take in a following letter such as "e".
  const Case cases[] = {
      {QByteArray(), u"", TextEncoding::Utf8},
      {"Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80", u"Grüße \U0001F600", TextEncoding::Utf8},
      {"\xEF\xBB\xBFHallo", u"Hallo", TextEncoding::Utf8WithBom},             // BOM dropped
      {"\xEF\xBB\xBF\xEF\xBB\xBFx", u"\uFEFFx", TextEncoding::Utf8WithBom},  // only one
      {"\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF", u"\uFEFF\uFEFF", TextEncoding::Utf8WithBom},
      {"Gr\xFC\xDF" "e \xC4\xD6\xDC \x80\x84\x9F", u"Grüße ÄÖÜ €„Ÿ", TextEncoding::Windows1252},
      // A BOM is dropped by the UTF-8 step only; here Windows-1252 takes the bytes as they are.
      {"\xEF\xBB\xBF\xE4", u"ï»¿ä", TextEncoding::Windows1252},
      // Invalid UTF-8 plus a byte Windows-1252 lacks: one U+FFFD per maximal ill-formed part.
      {"a\xC3\xA4\x81" "b\xFF", u"aä\uFFFDb\uFFFD", TextEncoding::Utf8Replaced},
      {"\xF0\x9F\x81" "A\x8D", u"\uFFFDA\uFFFD", TextEncoding::Utf8Replaced},
      {"\xE2\x82" "A\x90", u"\uFFFDA\uFFFD", TextEncoding::Utf8Replaced},
      {"\xED\xA0\x80\x9D", u"\uFFFD\uFFFD\uFFFD\uFFFD", TextEncoding::Utf8Replaced},  // surrogate
      {"\xC0\xAF\x8F", u"\uFFFD\uFFFD\uFFFD", TextEncoding::Utf8Replaced},            // overlong
      {"\xF4\x90\x80\x80\x81", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", TextEncoding::Utf8Replaced},
      {"\xEF\xBB\xBF\x81", u"\uFEFF\uFFFD", TextEncoding::Utf8Replaced},  // BOM kept as U+FEFF
      {"x\x9D\xE4\xB8", u"x\uFFFD\uFFFD", TextEncoding::Utf8Replaced},  // truncated at the end
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  int n = 0;
  for (const Case& c : cases) {
    // A new file for each row keeps a row from seeing bytes of the one before.
    const QString path = dir.filePath(QStringLiteral("f%1.md").arg(n++));
    put_bytes(path, c.bytes);
    TextEncoding used{};
    EXPECT_EQ(read_text(path, &used), QStringView(c.text).toString()) << c.bytes.toHex().toStdString();
    EXPECT_EQ(used, c.encoding) << c.bytes.toHex().toStdString();
  }
}

TEST(TextIo, LineBreaksOnRead) {
  struct Case {
    QByteArray bytes;
    const char16_t* text;
  };
  // CR LF counts as one break and a lone CR as another: in "a\r\r\n\r" the first CR, the pair and
  // the last CR make three.
  const Case cases[] = {
      {"a\r\nb\rc\n", u"a\nb\nc\n"},
      {"a\r\r\n\r", u"a\n\n\n"},
      {"\r\n\r\n", u"\n\n"},
      {"a\x0b" "b\x0c" "c\xC2\x85" "d\xE2\x80\xA8" "e", u"a\x0b" u"b\x0c" u"c\u0085d\u2028e"},  // kept
      {"Gr\xFC\xDF" "e\r\n\r", u"Grüße\n\n"},  // also in the Windows-1252 step
      {"\x81\r\n", u"\uFFFD\n"},              // and in the replacing step
  };
  for (const Case& c : cases) EXPECT_EQ(decode_text(c.bytes), QStringView(c.text).toString()) << c.bytes.toHex().toStdString();
}

TEST(TextIo, ReadTextErrorsCarryTheSystemMessage) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  try {
    read_text(dir.filePath(QStringLiteral("fehlt.md")));
    // FAIL returns from the test instead of throwing, so the handler below cannot swallow it.
    FAIL() << "no error for a missing file";
  } catch (const FileError& e) {
#ifndef _WIN32
    // Comparing with the text for ENOENT shows that the cause survives up to the exception, not
    // just that something failed.
    EXPECT_EQ(e.message(), os_error_text(ENOENT));
#endif
    EXPECT_FALSE(e.message().isEmpty());
  }
  try {
    read_text(dir.path());
    FAIL() << "no error for a folder";
  } catch (const FileError& e) {
#ifndef _WIN32
    EXPECT_EQ(e.message(), os_error_text(EISDIR));
#endif
  }
#ifndef _WIN32
  // A named pipe or a link to /dev/zero in place of an instruction file (an agent swapped it in,
  // or a cloned folder carries one): refused at once, never a wait for a writer that never comes
  // or a read without end.
  for (const hostile::Kind kind : hostile::all_kinds()) {
    const QString planted = dir.filePath(QStringLiteral("AGENTS.md"));
    hostile::plant(planted, kind);
    // Runs under a deadline because the regression guarded against here is a read that does not
    // return, which a plain expectation could not report.
    hostile::within_deadline(
        [&] {
          try {
            read_text(planted);
            ADD_FAILURE() << "no error for a " << hostile::kind_name(kind);
          } catch (const FileError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Not a regular file: ") + planted);
          }
        },
        hostile::kind_name(kind));
  }
#endif
}

TEST(TextIo, WriteTextForm) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("AGENTS.md"));
  // The old content has a byte order mark and is longer than the new text, so a kept mark or a
  // leftover tail would show in the comparison below.
  put_bytes(path, "\xEF\xBB\xBFold content that is much longer than the new one\r\n");

  write_text(path, QStringLiteral("ä\n\nb\n"));
  const QByteArray br = platform_line_break();
  // Both adjacent breaks take the platform's form; the empty line between them must not be lost.
  EXPECT_EQ(file_bytes(path), QByteArray("\xC3\xA4") + br + br + "b" + br);  // no BOM, truncated
  EXPECT_EQ(read_text(path), QStringLiteral("ä\n\nb\n"));

  write_text(path, QString());
  EXPECT_EQ(file_bytes(path), QByteArray());

  // Raw bytes are stored as given: the LF here is not turned into the platform's line break.
  write_bytes(path, "a\nb");
  EXPECT_EQ(file_bytes(path), QByteArray("a\nb"));

  // Stray temporary files of the atomic write never stay behind.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"AGENTS.md"});
}

TEST(TextIo, WriteTextFailures) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A regular file where a folder must be.
  put_bytes(dir.filePath(QStringLiteral("blocker")), "keep");
  try {
    write_text(dir.filePath(QStringLiteral("blocker/note.md")), QStringLiteral("x"));
    FAIL() << "no error when the folder is a file";
  } catch (const FileError& e) {
#ifndef _WIN32
    EXPECT_EQ(e.message(), os_error_text(ENOTDIR));
#endif
    EXPECT_FALSE(e.message().isEmpty());
  }
  // The failed write must leave the file that blocks the path unchanged.
  EXPECT_EQ(file_bytes(dir.filePath(QStringLiteral("blocker"))), QByteArray("keep"));

  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
  try {
    write_text(dir.filePath(QStringLiteral("folder")), QStringLiteral("x"));
    FAIL() << "no error for a folder";
  } catch (const FileError& e) {
#ifndef _WIN32
    EXPECT_EQ(e.message(), os_error_text(EISDIR));
#endif
  }
  // The folder must still be there after the refused write, not replaced by a file of that name.
  EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("folder"))).isDir());
}

#ifndef _WIN32
TEST(TextIo, WriteTextKeepsALinkALink) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString target = dir.filePath(QStringLiteral("real.md"));
  const QString link = dir.filePath(QStringLiteral("link.md"));
  put_bytes(target, "old");
  ASSERT_TRUE(QFile::link(target, link));
  // Renaming a finished temporary file onto the link's own path would replace the link with a
  // regular file and leave real.md at "old". The two checks below cover both halves: the link is
  // still a link, and the new text is in its target.
  write_text(link, QStringLiteral("new"));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(file_bytes(target), QByteArray("new"));
}
#endif
