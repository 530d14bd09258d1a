#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <unistd.h>

#include "common/bounded_read.h"
#include "common/json_io.h"
#include "hostile_files.h"
#include "test_files.h"

using namespace tesmara;
using tesmara::test_files::put_file;

namespace {

const char* status_name(BoundedRead s) {
  switch (s) {
    case BoundedRead::Ok: return "Ok";
    case BoundedRead::Missing: return "Missing";
    case BoundedRead::NotRegular: return "NotRegular";
    case BoundedRead::TooLarge: return "TooLarge";
    case BoundedRead::Failed: return "Failed";
  }
  return "?";
}

}  // namespace

TEST(BoundedRead, ReadsOnlyRegularFilesUpToTheLimit) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath("a.json");
  put_file(file, "0123456789");
  ASSERT_TRUE(QFile::link(file, dir.filePath("link.json")));
  ASSERT_TRUE(QFile::link(dir.filePath("weg.json"), dir.filePath("dangling.json")));
  QDir().mkpath(dir.filePath("folder.json"));
  put_file(dir.filePath("empty.json"), "");

  struct Case {
    const char* name;
    qint64 limit;
    BoundedRead status;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"a.json", 10, BoundedRead::Ok, "0123456789"},  // exactly the limit
      {"a.json", 9, BoundedRead::TooLarge, ""},
      {"link.json", 10, BoundedRead::Ok, "0123456789"},  // a link to a regular file is followed
      {"empty.json", 10, BoundedRead::Ok, ""},
      {"fehlt.json", 10, BoundedRead::Missing, ""},
      {"dangling.json", 10, BoundedRead::Missing, ""},
      {"folder.json", 10, BoundedRead::NotRegular, ""},
      {"fehlt/a.json", 10, BoundedRead::Missing, ""},
      {"a.json/x", 10, BoundedRead::Missing, ""},  // a file where a folder belongs
  };
  for (const Case& c : cases) {
    const BoundedFile got = read_bounded(dir.filePath(c.name), c.limit);
    EXPECT_STREQ(status_name(got.status), status_name(c.status)) << c.name << " limit " << c.limit;
    EXPECT_EQ(got.bytes, c.bytes) << c.name;
  }
  EXPECT_EQ(read_bounded(QString()).status, BoundedRead::Missing);

  // The stamp is that of the file a link points to, and changes when the file is replaced.
  const auto stamp = regular_file_stamp(file);
  ASSERT_TRUE(stamp.has_value());
  EXPECT_EQ(read_bounded(dir.filePath("link.json")).stamp, *stamp);
  EXPECT_EQ(stamp->size, 10);
  put_file(dir.filePath("b.json"), "0123456789");
  ASSERT_EQ(::rename(QFile::encodeName(dir.filePath("b.json")).constData(), QFile::encodeName(file).constData()), 0);
  EXPECT_NE(regular_file_stamp(file), stamp);
  EXPECT_FALSE(regular_file_stamp(dir.filePath("folder.json")).has_value());

  // A file the user may not read (root may read anything, so only for other users).
  if (::geteuid() != 0) {
    put_file(dir.filePath("secret.json"), "{}");
    QFile::setPermissions(dir.filePath("secret.json"), QFileDevice::WriteOwner);
    EXPECT_EQ(read_bounded(dir.filePath("secret.json")).status, BoundedRead::Failed);
  }
}

// A pipe blocks a reader that opens it; /dev/zero never ends. Both are "not a regular file",
// at once, for the raw reader and for the JSON reader of every store file.
TEST(BoundedRead, PipesAndDevicesNeitherHangNorExhaustMemory) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const hostile::Kind kind : hostile::all_kinds()) {
    const QString path = dir.filePath("review_status.json");
    hostile::plant(path, kind);
    hostile::within_deadline(
        [&] {
          EXPECT_EQ(read_bounded(path).status, BoundedRead::NotRegular) << hostile::kind_name(kind);
          EXPECT_FALSE(read_json_file(path).has_value()) << hostile::kind_name(kind);
          EXPECT_FALSE(regular_file_stamp(path).has_value()) << hostile::kind_name(kind);
        },
        hostile::kind_name(kind));
  }
  // A store file larger than the limit is not read either.
  const QString big = dir.filePath("korrekturen.json");
  {
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(MAX_STORE_FILE_BYTES + 1));  // sparse: costs no disk space
  }
  EXPECT_EQ(read_bounded(big).status, BoundedRead::TooLarge);
  EXPECT_FALSE(read_json_file(big).has_value());
}
