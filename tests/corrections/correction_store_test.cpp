/*
 * Checks the correction store against real files: retention setting, history, expiry, section
 * appending, backups, identifiers and review notes. A test that touches the disk builds its own
 * CorrectionFixture, so nothing carries over between tests; within one, the calls share the paths
 * in f.state, the settable clock and the scripted dialogs. The usual path is to plant bytes, call
 * a store function, then compare raw bytes or the history read back from disk. JSON layout, file
 * names and German messages are compared literally, so changing one of them in the store means
 * changing it here too.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "common/bounded_read.h"
#include "common/os_error.h"
#include "common/qt_print.h"
#include "common/text.h"
#include "common/text_io.h"
#include "common/fs_util.h"
#include "corrections/correction_store.h"
#include "correction_fixture.h"
#include "file_size_limit.h"
#include "hostile_files.h"

using namespace tesmara;
using tesmara::testing::CorrectionFixture;
using tesmara::testing::FileSizeLimit;
using tesmara::testing::file_bytes;
using tesmara::testing::put_file;

namespace {

// Writes `retention_days` only when a value is passed. A record without it follows the configured
// setting at cleanup, while one with it keeps its own period; CleanupExpiryBoundary depends on
// that difference.
ordered_json record(const char* id, const QString& created, std::optional<int> retention = std::nullopt,
                    const QString& backup_dir = QString()) {
  ordered_json r = ordered_json::object();
  r["id"] = id;
  r["created_at"] = to_std(created);
  r["status"] = "applied";
  r["title"] = "T";
  r["backup_dir"] = to_std(backup_dir);
  if (retention) r["retention_days"] = *retention;
  return r;
}

}  // namespace

// Typed text is trimmed, read as a whole number and clamped to 1..365, so "-3" gives 1 and "400"
// gives 365. Anything else gives nullopt instead of a default, which lets a caller tell bad input
// from a number out of range.
TEST(CorrectionStore, RetentionTextAndConfig) {
  // The long row of nines does not fit a signed 64-bit integer and still has to end at 365:
  // overflow counts as a large number, not as bad input.
  const std::vector<std::pair<QString, std::optional<int>>> texts = {
      {"0", 1}, {"400", 365}, {" 12 ", 12}, {"+5", 5}, {"-3", 1}, {"99999999999999999999", 365},
      {"12.5", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt}, {"1 2", std::nullopt}};
  for (const auto& [text, expected] : texts) EXPECT_EQ(parse_retention_text(text), expected) << text.toStdString();

  // The config file is read more leniently than typed text: the JSON number 12.9 is cut to 12,
  // whereas typed "12.5" is refused. A number inside a string counts, the same limits apply, and
  // broken JSON, a non-object or an unusable member falls back to 7.
  const std::vector<std::pair<QByteArray, int>> configs = {
      {"", 7}, {"[]", 7}, {"{", 7}, {"{\"retention_days\": 30}", 30}, {"{\"retention_days\": \" 30 \"}", 30},
      {"{\"retention_days\": 12.9}", 12}, {"{\"retention_days\": 0}", 1}, {"{\"retention_days\": 1000}", 365},
      {"{\"retention_days\": \"abc\"}", 7}, {"{\"retention_days\": null}", 7}, {"{\"other\": 3}", 7}};
  for (const auto& [bytes, expected] : configs) {
    CorrectionFixture f;
    // An entry without bytes leaves the file unwritten, so it stands for a missing config, not an
    // empty one.
    if (!bytes.isEmpty()) put_file(f.state.correction_config, bytes);
    EXPECT_EQ(load_retention_days(f.state), expected) << bytes.toStdString();
  }
}

// Covers both ways out: refused text shows an error dialog and touches neither the config nor the
// callback, while accepted text is stored after clamping, triggers the cleanup, calls the callback
// once and sets the status line.
TEST(CorrectionStore, SaveRetentionDays) {
  CorrectionFixture f;
  put_file(f.state.correction_config, "{\n  \"retention_days\": 30\n}");
  int redraws = 0;
  for (const char* bad : {"12.5", "abc"}) {
    EXPECT_EQ(save_retention_days(f.host, QString::fromLatin1(bad), [&] { ++redraws; }), std::nullopt);
    // back() on an empty vector is undefined, so the test has to stop here if no dialog came up.
    ASSERT_FALSE(f.dialogs.calls.empty());
    EXPECT_EQ(f.dialogs.calls.back().kind, QStringLiteral("error"));
    EXPECT_EQ(f.dialogs.calls.back().title, QStringLiteral("Speicherzeit"));
    EXPECT_EQ(f.dialogs.calls.back().text, QStringLiteral("Bitte eine ganze Zahl zwischen 1 und 365 eingeben."));
  }
  EXPECT_EQ(file_bytes(f.state.correction_config), QByteArray("{\n  \"retention_days\": 30\n}"));
  EXPECT_EQ(redraws, 0);

  // An old record goes at once when the setting shrinks.
  f.clock.set(QDateTime(QDate(2026, 6, 10), QTime(12, 0)));
  save_history(f.state, {record("old", "2026-06-05T14:03:09")});
  // " 0 " is trimmed and clamped to 1 day. At noon on 10 June the record from 5 June is nearly
  // five days old: past the new limit, though the earlier 30 days would have kept it.
  EXPECT_EQ(save_retention_days(f.host, QStringLiteral(" 0 "), [&] { ++redraws; }), 1);
  EXPECT_EQ(file_bytes(f.state.correction_config), QByteArray("{\n  \"retention_days\": 1\n}"));
  EXPECT_EQ(f.history().size(), 0u);
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(f.host.status(), QStringLiteral("Speicherzeit fuer Korrekturen: 1 Tage."));
}

// A plain file takes the place of the folder the config has to be written into. The value 12 is
// valid, so the dialog can only come from the write; the status line must stay empty, as nothing
// was stored.
TEST(CorrectionStore, SaveRetentionDaysReportsWriteFailure) {
  CorrectionFixture f;
  f.put("versionierung", "ein Ordner gehoert hierher");
  EXPECT_EQ(save_retention_days(f.host, QStringLiteral("12")), std::nullopt);
  ASSERT_EQ(f.dialogs.calls.size(), 1u);
  EXPECT_EQ(f.dialogs.calls[0].title, QStringLiteral("Speicherzeit"));
  // Leaving out the first letter accepts both "Not a directory" and "not a directory".
  EXPECT_TRUE(f.dialogs.calls[0].text.contains(QStringLiteral("ot a directory"))) << f.dialogs.calls[0].text.toStdString();
  EXPECT_TRUE(f.host.status().isEmpty());
}

// Loading and then saving must give back the same bytes, including unknown members, null,
// non-ASCII text and entries that are not objects. "zeta" stands before "id" and "b" before "a",
// so a JSON type that sorts its keys would fail here.
TEST(CorrectionStore, HistoryKeepsEveryMemberInOrder) {
  CorrectionFixture f;
  const QByteArray text =
      "[\n  {\n    \"zeta\": 1,\n    \"id\": \"a\",\n    \"title\": \"Prüfung ü\",\n    \"nested\": {\n      \"b\": [\n"
      "        1,\n        2\n      ],\n      \"a\": null\n    }\n  },\n  \"kein Objekt\"\n]";
  put_file(f.state.correction_history, text);
  const auto history = load_history(f.state);
  ASSERT_EQ(history.size(), 2u);
  save_history(f.state, history);
  EXPECT_EQ(file_bytes(f.state.correction_history), text);

  // Not an array, or broken: empty.
  put_file(f.state.correction_history, "{\"id\": \"a\"}");
  EXPECT_TRUE(load_history(f.state).empty());
  put_file(f.state.correction_history, "[{\"id\": ");
  EXPECT_TRUE(load_history(f.state).empty());

  // The next write holds only the new record; the unreadable file is kept aside, not lost.
  save_history(f.state, {record("neu", "2026-06-05T14:03:09")});
  EXPECT_EQ(f.history().size(), 1u);
  EXPECT_EQ(file_bytes(path_join(f.state.correction_dir, "korrekturen-unlesbar.json")), QByteArray("[{\"id\": "));
  // Valid JSON that is not an array counts as unreadable too. The first aside name is already
  // taken by the step before, so this file gets the suffix -2 instead of replacing the earlier
  // one. Saving no records still writes an empty array.
  put_file(f.state.correction_history, "{}");
  save_history(f.state, {});
  EXPECT_EQ(file_bytes(path_join(f.state.correction_dir, "korrekturen-unlesbar-2.json")), QByteArray("{}"));
  EXPECT_EQ(file_bytes(f.state.correction_history), QByteArray("[]"));
}

// A cloned folder can carry a pipe or a link to /dev/zero where korrekturen.json or config.json
// belongs. Reading neither hangs nor runs out of memory: they count as unreadable (empty history,
// retention 7). The next history write keeps a pipe aside, as every unreadable history, and
// refuses a link.
TEST(CorrectionStore, PipeOrDeviceInPlaceOfStoreFilesCountsAsUnreadable) {
  for (const hostile::Kind kind : hostile::all_kinds()) {
    CorrectionFixture f;
    f.clock.set(QDateTime(QDate(2026, 6, 20), QTime(12, 0)));
    hostile::plant(f.state.correction_history, kind);
    hostile::plant(f.state.correction_config, kind);
    const char* what = hostile::kind_name(kind);
    // Opening a pipe for reading normally blocks until a writer appears, and /dev/zero never
    // reaches an end, so the calls below need a deadline to count as a failure instead of stalling
    // the whole run.
    hostile::within_deadline(
        [&] {
          EXPECT_TRUE(load_history(f.state).empty()) << what;
          EXPECT_TRUE(history_rows(f.state).empty()) << what;
          EXPECT_EQ(load_retention_days(f.state), DEFAULT_RETENTION_DAYS) << what;
          EXPECT_EQ(cleanup_old_corrections(f.state, f.clock), 0) << what;
          // An unreadable history must not stop new corrections, so an identifier is still handed
          // out.
          EXPECT_FALSE(new_correction_id(f.state, f.clock, QStringLiteral("T")).isEmpty()) << what;
          if (kind == hostile::Kind::Fifo) {
            save_history(f.state, {record("neu", "2026-06-05T14:03:09")});
            EXPECT_EQ(f.history().size(), 1u) << what;
            const QFileInfo aside(path_join(f.state.correction_dir, "korrekturen-unlesbar.json"));
            EXPECT_TRUE(aside.exists() && !aside.isFile()) << what;  // the pipe itself, moved
          } else {
            EXPECT_THROW(save_history(f.state, {record("neu", "2026-06-05T14:03:09")}), FileError) << what;
          }
        },
        what);
  }
}

// A history above the size limit is not read, and a write keeps it aside whole, without
// reading it into memory.
TEST(CorrectionStore, OversizedHistoryIsKeptAsideUnread) {
  CorrectionFixture f;
  QDir().mkpath(f.state.correction_dir);
  {
    // The inner scope destroys the QFile before the history is loaded, which flushes the buffered
    // "[" and closes the handle.
    QFile big(f.state.correction_history);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write("[");
    ASSERT_TRUE(big.resize(MAX_STORE_FILE_BYTES + 10));  // sparse
  }
  EXPECT_TRUE(load_history(f.state).empty());
  save_history(f.state, {record("neu", "2026-06-05T14:03:09")});
  EXPECT_EQ(f.history().size(), 1u);
  // Comparing the size is enough to recognise the moved file and avoids reading all of it into
  // memory.
  EXPECT_EQ(QFileInfo(path_join(f.state.correction_dir, "korrekturen-unlesbar.json")).size(), MAX_STORE_FILE_BYTES + 10);
}

// The file holds a, a plain string, then b; the rows come back as b, a. An entry that is not an
// object yields no row, and the time loses its fraction: 14:03:10.123 becomes 14:03:10.
TEST(CorrectionStore, HistoryRowsNewestFirst) {
  CorrectionFixture f;
  ordered_json undone = record("b", "2026-06-05T14:03:10.123");
  undone["status"] = "undone";
  save_history(f.state, {record("a", "2026-06-05T14:03:09"), "kaputt", undone});
  const auto rows = history_rows(f.state);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].id, QStringLiteral("b"));
  EXPECT_EQ(rows[0].time, QStringLiteral("2026-06-05T14:03:10"));
  EXPECT_EQ(rows[0].status, QStringLiteral("undone"));
  EXPECT_EQ(rows[1].id, QStringLiteral("a"));
}

// A record stays while now is not later than its creation time plus its retention.
TEST(CorrectionStore, CleanupExpiryBoundary) {
  CorrectionFixture f;
  const QString backups = f.state.correction_backups;
  put_file(path_join(backups, "old/AGENTS.md"), "x");
  put_file(path_join(backups, "proposal/AGENTS.md"), "x");
  // With the default of 7 days, "old" reaches its limit at the very second the clock shows.
  // "proposal" carries its own 7 days and lasts until midnight on 8 June. The entries with an
  // unreadable time, with a zone offset or without an object stay through each cleanup below, even
  // though the zoned one is months old.
  save_history(f.state, {
                            record("old", "2026-05-29T14:03:09", std::nullopt, path_join(backups, "old")),
                            record("proposal", "2026-06-01T00:00:00", 7, path_join(backups, "proposal")),
                            record("date-only", "2026-06-04", std::nullopt),
                            record("no-time", "gestern", std::nullopt),
                            record("zoned", "2026-01-01T00:00:00+02:00", std::nullopt),
                            "kein Objekt",
                        });
  EXPECT_EQ(cleanup_old_corrections(f.state, f.clock), 0);  // exactly 7 days: kept
  f.clock.advance_seconds(1);
  // One second past the limit the record goes, and its backup folder goes with it. The result
  // counts removed records, so five of the six entries remain.
  EXPECT_EQ(cleanup_old_corrections(f.state, f.clock), 1);
  EXPECT_FALSE(QFileInfo::exists(path_join(backups, "old")));
  auto h = f.history();
  ASSERT_EQ(h.size(), 5u);
  EXPECT_EQ(h[0]["id"], "proposal");

  // Retention 1: the date-only record (midnight on 4 June) goes, the proposal keeps its 7 days.
  write_retention_days(f.state, 1);
  // Midnight on 4 June plus 1 day is midnight on 5 June, which has passed at 14:03:10. The setting
  // is applied as it stands at cleanup time, so shortening it also affects records made earlier.
  EXPECT_EQ(cleanup_old_corrections(f.state, f.clock), 1);
  h = f.history();
  ASSERT_EQ(h.size(), 4u);
  EXPECT_EQ(h[0]["id"], "proposal");
  EXPECT_EQ(h[1]["id"], "no-time");
  EXPECT_EQ(h[2]["id"], "zoned");
  EXPECT_TRUE(QFileInfo::exists(path_join(backups, "proposal/AGENTS.md")));
}

// A heading is one to six # at the very start of a line, whitespace, then the title without regard
// to case, with only whitespace after it.
TEST(CorrectionStore, HeadingDetection) {
  const QString h = QStringLiteral("Abgrenzung zu App-Laufzeitdaten");
  // In the third case the # signs and the title stand on separate lines and still match, because
  // the whitespace between them may include a line break. Seven # signs, indentation, a missing
  // gap or extra words after the title do not match.
  const std::vector<std::pair<QString, bool>> cases = {
      {"# ABGRENZUNG ZU APP-LAUFZEITDATEN  \n", true},
      {"Text\n###### Abgrenzung zu App-Laufzeitdaten", true},
      {"##\nAbgrenzung zu App-Laufzeitdaten\n", true},
      {"##\t abgrenzung zu app-laufzeitdaten\t\n", true},
      {"####### Abgrenzung zu App-Laufzeitdaten\n", false},
      {"  ## Abgrenzung zu App-Laufzeitdaten\n", false},
      {"##Abgrenzung zu App-Laufzeitdaten\n", false},
      {"## Abgrenzung zu App-Laufzeitdaten (alt)\n", false},
      {"Abgrenzung zu App-Laufzeitdaten\n", false},
      {"- ## Abgrenzung zu App-Laufzeitdaten\n", false},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(has_section_heading(text, h), expected) << text.toStdString();
  // The heading is matched literally.
  EXPECT_TRUE(has_section_heading(QStringLiteral("## Regel (a+b)?\n"), QStringLiteral("Regel (a+b)?")));
  // Read as a regular expression, "Regel (a+b)?" would match "Regel aab", so this fails if the
  // title ever goes into a pattern unescaped.
  EXPECT_FALSE(has_section_heading(QStringLiteral("## Regel aab\n"), QStringLiteral("Regel (a+b)?")));
}

TEST(CorrectionStore, AppendSectionIfMissing) {
  CorrectionFixture f;
  const QString empty = f.put("leer.md", "");
  // The section always starts with two line breaks, even in an empty file, which is why the result
  // begins with blank lines. The body is trimmed and ends with one break.
  EXPECT_TRUE(append_section_if_missing(empty, QStringLiteral("Titel"), QStringLiteral("  Inhalt \n\n")));
  EXPECT_EQ(f.read("leer.md"), QByteArray("\n\n## Titel\nInhalt\n"));
  // "titel" finds the existing "## Titel" because case is ignored, so the call returns false and
  // the differing body is not added. This makes repeating an append harmless.
  EXPECT_FALSE(append_section_if_missing(empty, QStringLiteral("titel"), QStringLiteral("anders")));
  EXPECT_EQ(f.read("leer.md"), QByteArray("\n\n## Titel\nInhalt\n"));

  // Windows-1252 with CR LF becomes UTF-8 with the platform's breaks.
  const QString cp = f.put("cp.md", "Stra\xdf" "e\r\n\r\n  \r\n");
  // The byte 0xDF followed by "e" is not valid UTF-8, so the text has to be read as Windows-1252,
  // where it is ß. The blank lines at the end of the file are dropped before the section is added,
  // leaving one empty line between them.
  EXPECT_TRUE(append_section_if_missing(cp, QStringLiteral("Größe"), QStringLiteral("Maß")));
  EXPECT_EQ(f.read("cp.md"), QStringLiteral("Straße\n\n## Größe\nMaß\n").toUtf8().replace("\n", platform_line_break()));

  // A file that is gone fails with the system's message, nothing is created.
  EXPECT_THROW(append_section_if_missing(f.path("fehlt.md"), QStringLiteral("T"), QStringLiteral("B")), FileError);
  EXPECT_FALSE(QFileInfo::exists(f.path("fehlt.md")));
}

// Below the folder for the identifier, a backup keeps the file's path relative to the root. A file
// outside the root has no such path, so a slug of its parent folder takes its place and keeps
// files of the same name from different folders apart.
TEST(CorrectionStore, BackupCopyPlacesAndMetadata) {
  CorrectionFixture f;
  const QString central = f.put("AGENTS.md", "zentral");
  const QString nested = f.put("Demo/docs/anweisung.md", "projekt");
  QFile::setPermissions(nested, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
  const QDateTime old(QDate(2020, 1, 2), QTime(3, 4, 5));
  {
    // setFileTime needs an open file, and ReadWrite is used because WriteOnly alone would truncate
    // it. A date in 2020 cannot come from a fresh write, so finding it on the backup shows that it
    // was carried over.
    QFile file(nested);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
  }
  QTemporaryDir outside_dir;
  const QString outside = path_join(path_text(outside_dir.path()), "notes/ANWEISUNG.md");
  put_file(outside, "draussen");

  const QString id = QStringLiteral("20260605-140309-x");
  const QString b1 = make_correction_backup(f.state, id, central);
  const QString b2 = make_correction_backup(f.state, id, nested);
  const QString b3 = make_correction_backup(f.state, id, outside);
  EXPECT_EQ(b1, path_join(f.state.correction_backups, id + "/AGENTS.md"));
  EXPECT_EQ(b2, path_join(f.state.correction_backups, id + "/Demo/docs/anweisung.md"));
  EXPECT_EQ(b3, path_join(f.state.correction_backups,
                          QStringList{id, slugify(path_parent(outside), 80), QStringLiteral("ANWEISUNG.md")}));
  EXPECT_EQ(file_bytes(b1), QByteArray("zentral"));
  EXPECT_EQ(file_bytes(b3), QByteArray("draussen"));
  EXPECT_EQ(QFileInfo(b2).lastModified(), old);
  EXPECT_EQ(QFile::permissions(b2), QFile::permissions(nested));

  // An existing copy is replaced; a missing file fails before anything is written.
  put_file(nested, "neu");
  // Under the same identifier the second backup takes the place of the first, so a correction that
  // backs up a file twice keeps only the later state.
  make_correction_backup(f.state, id, nested);
  EXPECT_EQ(file_bytes(b2), QByteArray("neu"));
  // Read-only files are copied with their bits, and a copy restores over a writable target.
  const QString ro = f.put("Demo/nur-lesen.md", "alt");
  const auto read_only = QFileDevice::ReadOwner | QFileDevice::ReadGroup;
  QFile::setPermissions(ro, read_only);
  const QString ro_backup = make_correction_backup(f.state, id, ro);
  EXPECT_EQ(QFile::permissions(ro_backup), QFile::permissions(ro));
  // put_file needs the write bit to change the content to "neu", so that the restore has something
  // to undo.
  QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  put_file(ro, "neu");
  // Restoring carries over the permissions as well as the content, so the target is read-only
  // again after this call.
  copy_file_with_metadata(ro_backup, ro);
  EXPECT_EQ(file_bytes(ro), QByteArray("alt"));
  EXPECT_EQ(QFile::permissions(ro), QFile::permissions(ro_backup));
  // A target the user made read-only is the user's protection: the copy is refused with the
  // system's message and the file stays as it is. (Root may write any file, so this holds for
  // every other user.)
  if (!QFileInfo(ro).isWritable()) {
    // The restore above left the file read-only, so the write bit is added for put_file, removed
    // for the refused copy and given back at the end. The backup holds "alt", so finding "neu"
    // shows the target was not touched.
    QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    put_file(ro, "neu");
    QFile::setPermissions(ro, read_only);
    EXPECT_THROW(copy_file_with_metadata(ro_backup, ro), FileError);
    QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(file_bytes(ro), QByteArray("neu"));
  }

  EXPECT_THROW(make_correction_backup(f.state, "other", f.path("fehlt.md")), FileError);
  EXPECT_FALSE(QFileInfo::exists(path_join(f.state.correction_backups, "other/fehlt.md")));

  // A copy cut off half way leaves neither a partial backup nor its temporary file.
  const QString big = f.put("Demo/gross.md", QByteArray(64 * 1024, 'x'));
  {
    // The source has 64 KiB and the limit is 16 KiB, so the write fails after the copy has
    // started, not when the file is opened.
    FileSizeLimit limit(16 * 1024);
    EXPECT_THROW(make_correction_backup(f.state, "cut", big), FileError);
  }
  // Hidden entries are listed as well, because a temporary file left behind would be hidden and
  // otherwise go unnoticed.
  EXPECT_EQ(QDir(path_join(f.state.correction_backups, "cut/Demo")).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A second process writes backups in a loop, the editor's kind (a new name each time) and the
// correction kind (replacing the last copy), and is killed at random moments: every backup
// that exists afterwards is whole; cut-off copies leave at most a hidden temporary file.
TEST(CorrectionStore, BackupsAreWholeOrAbsentAfterAKill) {
  CorrectionFixture f;
  QByteArray text;
  // Numbered lines make the parts of the text differ, so a shortened or mixed copy cannot equal
  // it. Half a megabyte gives a kill a fair chance of landing inside a copy.
  for (int i = 0; text.size() < 512 * 1024; ++i) text += "- Regel " + QByteArray::number(i) + " mit etwas Text.\n";
  const QString source = f.put("AGENTS.md", text);
  const QString editor_folder = f.path("versionierung");
  QDir().mkpath(editor_folder);
  for (int kill = 0; kill < 200; ++kill) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child must not leave this block by any way but the kill or _exit: otherwise it would go
    // on as a second test run, and the destructor of its fixture would delete the temporary folder
    // the parent still uses.
    if (child == 0) {
      for (int n = 0;; ++n) {
        try {
          // Round and counter together make each name new, so Refuse meets no earlier backup.
          copy_file_atomic(source, path_join(editor_folder, QStringLiteral("AGENTS-%1-%2.md.bak").arg(kill).arg(n)),
                           CopyOverwrite::Refuse);
          make_correction_backup(f.state, QStringLiteral("id"), source);
        } catch (const FileError&) {
          _exit(3);
        }
      }
    }
    // A pause of 0 to 7999 microseconds lets the kills hit different stages of the two copies.
    usleep(static_cast<useconds_t>(QRandomGenerator::global()->bounded(8000)));
    ::kill(child, SIGKILL);
    int status = 0;
    // Waiting reaps the child and makes sure that it has stopped writing before the next round
    // starts.
    waitpid(child, &status, 0);
    // If a copy failed with FileError, the child left through _exit(3) and was not ended by a
    // signal, so the round would prove nothing about kills.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";
  }
  // The pattern and the missing Hidden flag leave out temporary files, which may remain; anything
  // under a final name has to be complete.
  for (const QString& name : QDir(editor_folder).entryList(QStringList{"*.bak"}, QDir::Files))
    ASSERT_EQ(file_bytes(path_join(editor_folder, name)), text) << name.toStdString();
  const QString correction_backup = path_join(f.state.correction_backups, "id/AGENTS.md");
  // The kills may come before any correction copy is finished, so a missing file is accepted, but
  // a partial one is not.
  if (QFileInfo::exists(correction_backup)) EXPECT_EQ(file_bytes(correction_backup), text);
  EXPECT_EQ(file_bytes(source), text);
}

// Identifiers and note names never repeat an earlier one within the same second.
TEST(CorrectionStore, DistinctIdentifiersAndNoteNames) {
  CorrectionFixture f;
  const QString title = QStringLiteral("Zentral: Codex-Artefakte auf E: vs. App-Runtime in %LOCALAPPDATA%");
  // The prefix is the clock's date and time to the second. The title's slug is shortened at a word
  // boundary, here after "vs", so titles that differ only further on share the same base.
  const QString base = QStringLiteral("20260605-140309-zentral-codex-artefakte-auf-e-vs");
  EXPECT_EQ(new_correction_id(f.state, f.clock, title), base);
  save_history(f.state, {record(to_std(base).c_str(), "2026-06-05T14:03:09")});
  EXPECT_EQ(new_correction_id(f.state, f.clock, title), base + "-2");
  // This identifier exists only as a backup folder, without a history record, and still counts as
  // taken. Otherwise a new correction could write its backups into the folder of an earlier one.
  put_file(path_join(f.state.correction_backups, base + "-2/AGENTS.md"), "x");
  EXPECT_EQ(new_correction_id(f.state, f.clock, title), base + "-3");
  f.clock.advance_seconds(1);
  // The suffix is needed only within one second; with a new time the plain form is free again.
  EXPECT_EQ(new_correction_id(f.state, f.clock, title), QStringLiteral("20260605-140310-zentral-codex-artefakte-auf-e-vs"));

  Issue issue;
  issue.kind = QStringLiteral("central");
  issue.title = QStringLiteral("Zentral: Projektregel im Root");
  const QString first = create_review_note(f.state, f.clock, QStringLiteral("id-1"), issue);
  // Same second and same title: the note already on disk blocks its name, so the second gets -2
  // and the first keeps its own text, as the identifiers checked below show.
  const QString second = create_review_note(f.state, f.clock, QStringLiteral("id-2"), issue);
  EXPECT_EQ(first, path_join(f.state.correction_notes, "20260605-140310-zentral-projektregel-im-root.md"));
  EXPECT_EQ(second, path_join(f.state.correction_notes, "20260605-140310-zentral-projektregel-im-root-2.md"));
  EXPECT_TRUE(file_bytes(first).contains("Korrektur-ID: id-1"));
  EXPECT_TRUE(file_bytes(second).contains("Korrektur-ID: id-2"));
}

TEST(CorrectionStore, ReviewNoteTextAndFolder) {
  CorrectionFixture f;
  Issue p;
  p.kind = QStringLiteral("project");
  p.title = QStringLiteral("Demo: keine Nachfragen vs. Rueckfragen bei Risiko");
  p.recommendation = QStringLiteral("Empfehlung X");
  p.evidence = QStringList{"Zeile 3: keine Nachfragen"};
  p.note_body = QStringLiteral("Notiztext");
  p.target_paths = QStringList{f.path("Demo/sub/AGENTS.md")};
  EXPECT_EQ(review_note_text("ID", p),
            QStringLiteral("# Tesmara-Korrektur Pruefnotiz\n\nKorrektur-ID: ID\n\n## Widerspruch\n"
                           "Demo: keine Nachfragen vs. Rueckfragen bei Risiko\n\n## Ziel\n- ") +
                f.path("Demo/sub/AGENTS.md") +
                QStringLiteral("\n\n## Empfehlung\nEmpfehlung X\n\n## Fundstellen\n- Zeile 3: keine Nachfragen\n\n"
                               "## Notiz\nNotiztext\n"));
  // The project is the first folder below the root, so Demo/sub/AGENTS.md leads to Demo and not to
  // Demo/sub. Asking for the folder also creates it, so a caller can write the note straight away.
  EXPECT_EQ(note_folder_for_issue(f.state, p), f.path("Demo/versionierung/tesmara-korrekturen"));
  EXPECT_TRUE(QFileInfo(f.path("Demo/versionierung/tesmara-korrekturen")).isDir());

  // A project file outside the folder and a central issue both use the notes folder.
  p.target_paths = QStringList{QStringLiteral("/anderswo/Demo/AGENTS.md")};
  // A folder called Demo in the path is not enough; the target has to lie below the root to count
  // as a project file there.
  EXPECT_EQ(note_folder_for_issue(f.state, p), f.state.correction_notes);
  Issue c;
  c.kind = QStringLiteral("central");
  c.title = QStringLiteral("Zentral: Projektregel im Root");
  // Only kind and title are set, so the sections for target, evidence and note must show their
  // fixed fallback texts instead of staying empty.
  const QString text = review_note_text("ID", c);
  EXPECT_TRUE(text.contains(QStringLiteral("## Ziel\n- E:\\codex Root\n\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("## Fundstellen\n- Keine konkrete Zeile erkannt.\n\n")));
  EXPECT_TRUE(text.endsWith(QStringLiteral(
      "## Notiz\nBitte fachlich pruefen und danach gezielt in den betroffenen Anweisungen umsetzen.\n")));
}
