#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/clock.h"
#include "common/dialogs.h"
#include "common/environment.h"
#include "common/path_text.h"
#include "common/text_io.h"
#include "compare/audit_report.h"
#include "compare/compare_actions.h"
#include "compare/contrast.h"
#include "compare/review_status.h"
#include "corpus/headless_host.h"
#include "hostile_files.h"
#include "qstring_print.h"

using namespace tesmara;

namespace {

// A file that cannot be opened gives "<missing>" rather than an empty array, so a comparison can
// tell it from an empty file.
QByteArray read_bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Missing parent folders are made first. An existing file is truncated and rewritten in place, not
// replaced, which the cache test relies on. A failing ASSERT leaves only this helper; the calling
// test carries on.
void put_bytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(path_parent(path));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// The title is the last part of the path, "AGENTS.md" for "Demo/AGENTS.md". The full path is also
// the key under which a review status is stored.
Record make_record(const QString& path, const QString& project, const QString& text) {
  Record r;
  r.path = path;
  r.title = path_name(path);
  r.project = project;
  r.group = QStringLiteral("Anweisung");
  r.text = text;
  return r;
}

// An instruction folder in a temporary directory with three records: an empty central file, a
// project file whose title holds HTML specials and quotes, and one in a folder with a semicolon.
struct AuditCorpus {
  // Owns the folder, which is deleted together with this object. The paths in state and records
  // are of use only as long as the corpus lives.
  QTemporaryDir dir;
  RootState state;
  std::vector<Record> records;

  AuditCorpus() {
    state.root = dir.path();
    state.root_selected = true;
    state.update_root_dependent_paths();
    const QString root = state.root;
    // The records exist in memory only; no instruction file is written. An empty text gives no
    // original rows, the case where coverage has nothing to divide by.
    records.push_back(make_record(path_join(root, "AGENTS.md"), "Tesmara", ""));
    // The name needs escaping in each format: quotes for CSV and JSON, and "&", "<", ">" and both
    // kinds of quote for HTML. The text "***" counts as one original row that is not covered.
    records.push_back(make_record(path_join(root, "Demo/R&D <neu> \"x\" 'y'.md"), "Demo", "***\n"));
    records.push_back(make_record(path_join(root, "Demo;B/x;y.md"), "Demo;B",
                                  "# Regeln\n\n- Nutze `--root` fuer den Ordner.\n1. Schritt eins\nKurz\n```\nformat\n```\n"));
  }
  // Works on a copy because replace() changes the string it is called on.
  QString rel(const QString& path) const { return QString(path).replace(state.root, "ROOT"); }
};

}  // namespace

TEST(ReviewStatus, DisplayMapping) {
  struct Case {
    const char* stored;
    const char* canonical;
    const char* de;
  };
  // Case is ignored and words of both languages are understood whatever the display language.
  // Nothing is trimmed or transliterated: " reviewed" and "geprueft" are unknown words, and an
  // unknown word counts as unreviewed.
  const Case cases[] = {
      {"unreviewed", "unreviewed", "ungeprüft"}, {"reviewed", "reviewed", "geprüft"},
      {"accepted", "accepted", "angenommen"},    {"rejected", "rejected", "verworfen"},
      {"ungeprüft", "unreviewed", "ungeprüft"}, {"Geprüft", "reviewed", "geprüft"},
      {"ANGENOMMEN", "accepted", "angenommen"}, {"Verworfen", "rejected", "verworfen"},
      {"ACCEPTED", "accepted", "angenommen"},   {"Reviewed", "reviewed", "geprüft"},
      {"", "unreviewed", "ungeprüft"},          {"geprueft", "unreviewed", "ungeprüft"},
      {" reviewed", "unreviewed", "ungeprüft"}, {"5", "unreviewed", "ungeprüft"},
  };
  for (const Case& c : cases) {
    const QString stored = QString::fromUtf8(c.stored);
    EXPECT_EQ(review_from_display(stored), c.canonical) << c.stored;
    // The English display words are the canonical words themselves, so the same expectation serves
    // both checks.
    EXPECT_EQ(review_to_display(stored, "en"), c.canonical) << c.stored;
    EXPECT_EQ(review_to_display(stored, "de"), QString::fromUtf8(c.de)) << c.stored;
  }
  // The order matters: the drop-down in the window is driven by index, and index 1 has to be
  // "geprüft".
  EXPECT_EQ(review_display_texts("de"), (QStringList{"ungeprüft", "geprüft", "angenommen", "verworfen"}));
  EXPECT_EQ(review_display_texts("en"), (QStringList{"unreviewed", "reviewed", "accepted", "rejected"}));
}

TEST(ReviewStatus, FileRoundTripKeepsMemberOrder) {
  QTemporaryDir dir;
  const QString file = path_join(dir.path(), "versionierung/tesmara-korrekturen/review_status.json");
  // The key "a" occurs twice and one value is not a string. The first occurrence fixes the
  // position and the last one the value, so three entries remain, in the order z, a, m.
  put_bytes(file, "{\"z\": \"accepted\", \"a\": 7, \"m\": \"Geprüft\", \"a\": [1, {\"b\": null}]}");
  ReviewStatuses s = load_review_statuses(file);
  ASSERT_EQ(s.entries.size(), 3u);
  EXPECT_EQ(s.entries[1].first, "a");
  EXPECT_EQ(s.entries[1].second, "[1,{\"b\":null}]");  // the last duplicate, as compact JSON text
  // A value that is not a status word is kept in the list but shown as unreviewed.
  EXPECT_EQ(review_to_display(*s.value("a"), "de"), "ungeprüft");
  // Setting a known key changes its value in place, while a new key goes to the end. Saving
  // therefore keeps the order in which the file listed its members.
  s.set("m", "rejected");
  s.set("ä/neu", "reviewed");
  save_review_statuses(file, s);
  // The array comes back as a JSON string holding its compact text, not as an array. "ä" is
  // written as plain UTF-8 and no line break ends the file. Reading the result gives the same
  // entries again, so a second save would change nothing more.
  EXPECT_EQ(read_bytes(file), QByteArray("{\n  \"z\": \"accepted\",\n  \"a\": \"[1,{\\\"b\\\":null}]\",\n"
                                         "  \"m\": \"rejected\",\n  \"ä/neu\": \"reviewed\"\n}"));
  const ReviewStatuses again = load_review_statuses(file);
  EXPECT_EQ(again.entries, s.entries);

  // The folder is made on the first save.
  const QString fresh = path_join(dir.path(), "neu/a/b/review_status.json");
  ReviewStatuses one;
  one.set("x", "accepted");
  save_review_statuses(fresh, one);
  EXPECT_EQ(read_bytes(fresh), QByteArray("{\n  \"x\": \"accepted\"\n}"));
}

TEST(ReviewStatus, MissingOrMalformedFilesAreEmpty) {
  QTemporaryDir dir;
  const QString file = path_join(dir.path(), "review_status.json");
  EXPECT_TRUE(load_review_statuses(file).empty());
  // In turn: cut off, a list or a string at the top instead of an object, two number words JSON
  // does not have, and bytes that are not UTF-8. One bad value voids the whole file; no part of it
  // is kept.
  for (const QByteArray& bad : {QByteArray("{\"a\": "), QByteArray("[\"a\"]"), QByteArray("\"text\""),
                                QByteArray("{\"a\": NaN}"), QByteArray("{\"a\": Infinity}"), QByteArray("\xff\xfe{")}) {
    put_bytes(file, bad);
    EXPECT_TRUE(load_review_statuses(file).empty()) << bad.constData();
  }
  // A folder in the file's place counts as empty as well.
  QDir().mkpath(path_join(dir.path(), "folder.json"));
  EXPECT_TRUE(load_review_statuses(path_join(dir.path(), "folder.json")).empty());
}

TEST(ReviewStatus, StoreThroughHost) {
  QTemporaryDir dir;
  RootState state;
  state.root = dir.path();
  state.root_selected = true;
  state.update_root_dependent_paths();
  ScriptedDialogs dialogs;
  FixedClock clock(QDateTime(QDate(2026, 6, 5), QTime(14, 3, 9)));
  FakeEnvironment env;
  HeadlessHost host(state, dialogs, clock, env, "de");

  // Without a current record nothing is written, and no box appears either, as the empty call list
  // further down confirms.
  EXPECT_FALSE(store_review_status(host, "geprüft"));  // no current record
  EXPECT_FALSE(QFile::exists(state.review_status_file));

  host.records().push_back(make_record(path_join(state.root, "Demo/AGENTS.md"), "Demo", "x"));
  host.records().push_back(make_record(path_join(state.root, "AGENTS.md"), "Tesmara", "y"));
  host.set_current(0);
  EXPECT_EQ(review_status_for(host), "ungeprüft");
  // The display word goes in, but the file gets the canonical one: "geprüft" is stored as
  // "reviewed".
  ASSERT_TRUE(store_review_status(host, "geprüft"));
  EXPECT_EQ(host.status(), "Review-Status gespeichert: geprüft");
  host.set_current(1);
  // An English word in any case is accepted although the host's language is German.
  ASSERT_TRUE(store_review_status(host, "Rejected"));
  host.set_current(0);
  // The first record gets a second status. Its entry is overwritten at its old place, so two
  // entries remain and this record stays first.
  ASSERT_TRUE(store_review_status(host, "angenommen"));
  const ReviewStatuses s = load_review_statuses(state);
  ASSERT_EQ(s.entries.size(), 2u);
  EXPECT_EQ(s.entries[0], std::make_pair(host.records()[0].path, QString("accepted")));
  EXPECT_EQ(s.entries[1], std::make_pair(host.records()[1].path, QString("rejected")));
  // Only the display changes with the language. The file holds canonical words, so it needs no
  // rewriting.
  host.set_lang("en");
  EXPECT_EQ(review_status_for(host), "accepted");
  // A record passed in takes the place of the current one, which is still index 0.
  EXPECT_EQ(review_status_for(host, &host.records()[1]), "rejected");
  EXPECT_TRUE(dialogs.calls.empty());

  // A malformed file is replaced by one holding only the new entry.
  put_bytes(state.review_status_file, "{broken");
  ASSERT_TRUE(store_review_status(host, "reviewed"));
  // The two earlier entries are gone: an unreadable file is taken as empty, and the save then
  // writes just the new entry over it.
  EXPECT_EQ(load_review_statuses(state).entries.size(), 1u);
}

TEST(ReviewStatus, StoreFailureShowsErrorAndKeepsStatus) {
  QTemporaryDir dir;
  RootState state;
  state.root = dir.path();
  state.root_selected = true;
  state.update_root_dependent_paths();
  // A regular file bears the name of the store's upper folder, so the folder cannot be made and
  // the save has to fail.
  put_bytes(path_join(dir.path(), "versionierung"), "a file where the store folder must go");
  ScriptedDialogs dialogs;
  FixedClock clock(QDateTime(QDate(2026, 6, 5), QTime(14, 3, 9)));
  FakeEnvironment env;
  HeadlessHost host(state, dialogs, clock, env, "en");
  host.records().push_back(make_record(path_join(state.root, "AGENTS.md"), "Tesmara", ""));
  host.set_current(0);
  host.set_status("before");
  EXPECT_FALSE(store_review_status(host, "reviewed"));
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].kind, "error");
  EXPECT_EQ(dialogs.calls[0].title, "Review-Status");
  EXPECT_FALSE(dialogs.calls[0].text.isEmpty());
  // The status line reports success only; a failure goes to the error box and leaves the line as
  // it was.
  EXPECT_EQ(host.status(), "before");
}

TEST(ReviewStatus, StoreRefusesLinksPlantedInTheStore) {
  // A cloned instruction folder may carry links in its store; a status change must not write
  // through them to a file outside the folder.
  QTemporaryDir dir, outside;
  const QString target = path_join(outside.path(), "victim.txt");
  put_bytes(target, "keep me");
  struct Case {
    const char* link;    // relative to the instruction folder
    const char* points;  // the link's target, relative to the outside folder ("" for the file)
  };
  // The link sits at the file itself, at its folder, or one level higher. Checking only the last
  // part of the path would miss the latter two.
  const Case cases[] = {
      {"versionierung/tesmara-korrekturen/review_status.json", ""},
      {"versionierung/tesmara-korrekturen", "."},
      {"versionierung", "."},
  };
  // Each case gets a fresh root, so no link is left over from the one before. The outside folder
  // is shared.
  for (const Case& c : cases) {
    QTemporaryDir root;
    RootState state;
    state.root = root.path();
    state.root_selected = true;
    state.update_root_dependent_paths();
    const QString link = path_join(state.root, QString::fromLatin1(c.link));
    // Makes only the folders above the link, since the link's own name must still be free.
    QDir().mkpath(path_parent(link));
    // An empty entry stands for the file itself, and "." for the folder around it.
    const QString points = *c.points ? path_join(outside.path(), QString::fromLatin1(c.points)) : target;
    ASSERT_TRUE(QFile::link(points, link)) << c.link;
    ScriptedDialogs dialogs;
    FixedClock clock(QDateTime(QDate(2026, 6, 5), QTime(14, 3, 9)));
    FakeEnvironment env;
    HeadlessHost host(state, dialogs, clock, env, "de");
    host.records().push_back(make_record(path_join(state.root, "AGENTS.md"), "Tesmara", ""));
    host.set_current(0);
    host.set_status("vorher");
    EXPECT_FALSE(store_review_status(host, "geprüft")) << c.link;
    EXPECT_EQ(read_bytes(target), QByteArray("keep me")) << c.link;
    // With a linked folder a write would create a new file beside the target and leave the
    // target's bytes alone, so the folder's listing is checked as well.
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"victim.txt"})
        << c.link;
    ASSERT_EQ(dialogs.calls.size(), 1u) << c.link;
    EXPECT_EQ(dialogs.calls[0].title, "Review-Status");
    EXPECT_EQ(host.status(), "vorher");
  }
}

// A cloned folder can carry a pipe or a link to /dev/zero where review_status.json belongs:
// reading it must neither hang nor run out of memory; it counts as an unreadable file.
TEST(ReviewStatus, PipeOrDeviceInPlaceOfTheFileCountsAsUnreadable) {
  for (const hostile::Kind kind : hostile::all_kinds()) {
    QTemporaryDir dir;
    RootState state;
    state.root = dir.path();
    state.root_selected = true;
    state.update_root_dependent_paths();
    ScriptedDialogs dialogs;
    FixedClock clock(QDateTime(QDate(2026, 6, 5), QTime(14, 3, 9)));
    FakeEnvironment env;
    HeadlessHost host(state, dialogs, clock, env, "de");
    host.records().push_back(make_record(path_join(state.root, "AGENTS.md"), "Tesmara", "x"));
    host.set_current(0);
    // Planted before the first read, so no earlier good content can be in a cache.
    hostile::plant(state.review_status_file, kind);
    const char* what = hostile::kind_name(kind);
    // Opening a pipe without a writer blocks, and /dev/zero never ends, so a plain read would not
    // come back. The time limit turns such a hang into a failure with the kind's name. An ASSERT
    // in the lambda leaves only the lambda.
    hostile::within_deadline(
        [&] {
          EXPECT_TRUE(load_review_statuses(state).empty()) << what;
          EXPECT_EQ(review_status_for(host), "ungeprüft") << what;
          // at(0) checks its index, so a missing row throws instead of reading past the end.
          EXPECT_EQ(audit_rows(host).at(0).review, "ungeprüft") << what;
          // A status change replaces a pipe by a real file; a link is refused, as every link in the store.
          const bool stored = store_review_status(host, "geprüft");
          if (kind == hostile::Kind::Fifo) {
            EXPECT_TRUE(stored);
            EXPECT_EQ(review_status_for(host), "geprüft");
            // isFile() is false for a pipe, so this shows that the name now belongs to a regular
            // file.
            EXPECT_TRUE(QFileInfo(state.review_status_file).isFile());
          } else {
            EXPECT_FALSE(stored);
            // Exactly one box, so the three reads above reported nothing and only the refused save
            // did.
            ASSERT_EQ(dialogs.calls.size(), 1u);
            EXPECT_EQ(dialogs.calls[0].title, "Review-Status");
          }
        },
        what);
  }
}

// The window asks for the status on every record load; an unchanged file is not parsed again,
// a changed one is.
TEST(ReviewStatus, RecordLoadsReuseAnUnchangedFile) {
  QTemporaryDir dir;
  const QString file = path_join(dir.path(), "review_status.json");
  const Record record = make_record(path_join(dir.path(), "AGENTS.md"), "Tesmara", "x");
  const QByteArray key = record.path.toUtf8();
  // An hour back, because a file changed just now is read on every call and would never show the
  // reuse.
  const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
  // The time is set after the write, which would otherwise move it to now. ReadWrite opens the
  // file without truncating it, so the new content survives.
  const auto put_at = [&](const char* status, const QDateTime& time) {
    put_bytes(file, "{\"" + key + "\": \"" + status + "\"}");  // rewritten in place: same inode
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
  };
  put_at("accepted", old);
  EXPECT_EQ(review_status_for(&record, file, "en"), "accepted");
  // Same inode, size and time: the content is taken as unchanged (this is how the test sees that
  // the file was not read again).
  put_at("rejected", old);
  // Both words have eight letters, so the size is the same as well. The stale answer is the proof
  // that nothing was read.
  EXPECT_EQ(review_status_for(&record, file, "en"), "accepted");
  EXPECT_EQ(cached_review_statuses(file), cached_review_statuses(file));
  // A new time, size or file is a change.
  put_at("rejected", old.addSecs(1));
  // One second more with the same size: the time alone is enough to cause a new read.
  EXPECT_EQ(review_status_for(&record, file, "en"), "rejected");
  put_at("Reviewed ", old.addSecs(1));  // one byte more
  // The time is unchanged here, so the size alone gives the change away. The trailing blank makes
  // the word unknown, hence unreviewed.
  EXPECT_EQ(review_status_for(&record, file, "en"), "unreviewed");
  ReviewStatuses s;
  s.set(record.path, "accepted");
  save_review_statuses(file, s);  // a new file under the name, with a time of now
  EXPECT_EQ(review_status_for(&record, file, "en"), "accepted");
  QFile::remove(file);
  // A removed file counts as empty; the content remembered from before must not be served.
  EXPECT_EQ(review_status_for(&record, file, "en"), "unreviewed");
}

// A file changed just now may change again within the file system's time resolution without a
// new size or time, so it is read on every call.
TEST(ReviewStatus, FreshlyChangedFileIsReadEveryTime) {
  QTemporaryDir dir;
  const QString file = path_join(dir.path(), "review_status.json");
  const Record record = make_record(path_join(dir.path(), "AGENTS.md"), "Tesmara", "x");
  const QByteArray key = record.path.toUtf8();
  // Taken once before the loop, so all three rounds carry the same time. The words are equally
  // long too, which leaves the content as the only difference; reuse would show the previous word.
  const QDateTime now = QDateTime::currentDateTime();
  for (const char* status : {"accepted", "rejected", "accepted"}) {
    put_bytes(file, "{\"" + key + "\": \"" + status + "\"}");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(now, QFileDevice::FileModificationTime));
    // Closed before the status is read, since the object would otherwise hold the file open until
    // the end of the round.
    f.close();
    EXPECT_EQ(review_status_for(&record, file, "en"), status);
  }
}

TEST(AuditReport, RowsFollowMetricsAndStoredStatus) {
  AuditCorpus c;
  ReviewStatuses s;
  // Record 0 gets no entry on purpose and must appear as unreviewed. The other two are stored in
  // odd spellings that audit_rows has to normalise.
  s.set(c.records[1].path, "ACCEPTED");
  s.set(c.records[2].path, "Geprüft");
  save_review_statuses(c.state, s);
  const auto rows = audit_rows(c.records, c.state.review_status_file, "de");
  ASSERT_EQ(rows.size(), 3u);
  for (size_t k = 0; k < rows.size(); ++k) {
    // The metrics are computed again from the same record, so this pins that they are passed on
    // unchanged and that rows keep the record order. The numbers themselves are pinned in the next
    // test.
    const ContrastMetrics m = contrast_metrics(semantic_contrast_rows(c.records[k]));
    EXPECT_EQ(rows[k].ampel, m.ampel);
    EXPECT_EQ(rows[k].coverage, m.coverage);
    EXPECT_EQ(rows[k].critical, m.critical);
    EXPECT_EQ(rows[k].right_only, m.right_only);
    EXPECT_EQ(rows[k].source, c.records[k].project);
  }
  EXPECT_EQ(rows[0].review, "ungeprüft");
  EXPECT_EQ(rows[1].review, "angenommen");
  // The same stored word "Geprüft" appears in English once the report's language is English.
  EXPECT_EQ(audit_rows(c.records, c.state.review_status_file, "en")[2].review, "reviewed");
}

TEST(AuditReport, ThreeFormatsByteForByte) {
  AuditCorpus c;
  ReviewStatuses s;
  s.set(c.records[1].path, "ACCEPTED");
  s.set(c.records[2].path, "Geprüft");
  save_review_statuses(c.state, s);
  std::vector<AuditRow> rows = audit_rows(c.records, c.state.review_status_file, "de");
  for (auto& r : rows) r.path = c.rel(r.path);  // fixed bytes whatever the temporary folder

  // Fields are separated by semicolons and lines end in CRLF. Only fields holding a semicolon or a
  // quote are quoted, with inner quotes doubled; "&" and "<" stay. No original rows count as
  // coverage 100. Coverage alone does not decide the ampel: the last row has 5 of 5 covered and is
  // still "rot", with one critical row.
  EXPECT_EQ(audit_report_csv(rows),
            QByteArray("source;project;title;path;review;ampel;coverage;original;covered;critical;left_only;right_only;"
                       "code_rows\r\n"
                       "Tesmara;Tesmara;AGENTS.md;ROOT/AGENTS.md;ungeprüft;gelb;100;0;0;0;0;15;0\r\n"
                       "Demo;Demo;\"R&D <neu> \"\"x\"\" 'y'.md\";\"ROOT/Demo/R&D <neu> \"\"x\"\" 'y'.md\";angenommen;rot;"
                       "0;1;0;1;1;15;0\r\n"
                       "\"Demo;B\";\"Demo;B\";\"x;y.md\";\"ROOT/Demo;B/x;y.md\";geprüft;rot;100;5;5;1;0;14;1\r\n"));

  // Counts are numbers, not strings, quotes are escaped with a backslash, and no line break
  // follows the closing bracket.
  EXPECT_EQ(audit_report_json({rows[1]}),
            QByteArray("[\n  {\n    \"source\": \"Demo\",\n    \"project\": \"Demo\",\n"
                       "    \"title\": \"R&D <neu> \\\"x\\\" 'y'.md\",\n"
                       "    \"path\": \"ROOT/Demo/R&D <neu> \\\"x\\\" 'y'.md\",\n"
                       "    \"review\": \"angenommen\",\n    \"ampel\": \"rot\",\n    \"coverage\": 0,\n"
                       "    \"original\": 1,\n    \"covered\": 0,\n    \"critical\": 1,\n    \"left_only\": 1,\n"
                       "    \"right_only\": 15,\n    \"code_rows\": 0\n  }\n]"));

  // The HTML table has nine columns against thirteen in the CSV: original, covered, left_only and
  // code_rows are left out, and the path moves to the end. The style is part of the page, so the
  // report is a single file.
  const QByteArray head_de =
      "<!doctype html><html lang=\"de\"><meta charset=\"utf-8\"><title>Codex-Tesmara Prüfbericht</title><style>"
      "body{font:14px Tahoma,Arial,sans-serif;margin:24px}table{border-collapse:collapse;width:100%;table-layout:"
      "fixed}th,td{border:1px solid #999;padding:6px;vertical-align:top;overflow-wrap:anywhere}th{position:sticky;"
      "top:0;background:#d6d3ce}</style><h1>Codex-Tesmara Prüfbericht</h1><table><thead><tr><th>Quelle</th>"
      "<th>Projekt</th><th>Datei</th><th>Review</th><th>Ampel</th><th>Abdeckung</th><th>Kritisch</th><th>Zusätze</th>"
      "<th>Pfad</th></tr></thead><tbody>";
  // "&" has to be escaped before the other characters, or the "&" of "&lt;" would be escaped
  // again. LF stands between rows only, with none after the last.
  EXPECT_EQ(audit_report_html(rows, "de"),
            head_de +
                "<tr><td>Tesmara</td><td>Tesmara</td><td>AGENTS.md</td><td>ungeprüft</td><td>gelb</td><td>100</td>"
                "<td>0</td><td>15</td><td>ROOT/AGENTS.md</td></tr>\n"
                "<tr><td>Demo</td><td>Demo</td><td>R&amp;D &lt;neu&gt; &quot;x&quot; &#x27;y&#x27;.md</td>"
                "<td>angenommen</td><td>rot</td><td>0</td><td>1</td><td>15</td>"
                "<td>ROOT/Demo/R&amp;D &lt;neu&gt; &quot;x&quot; &#x27;y&#x27;.md</td></tr>\n"
                "<tr><td>Demo;B</td><td>Demo;B</td><td>x;y.md</td><td>geprüft</td><td>rot</td><td>100</td><td>1</td>"
                "<td>14</td><td>ROOT/Demo;B/x;y.md</td></tr>"
                "</tbody></table></html>");

  // Without records.
  EXPECT_EQ(audit_report_json({}), QByteArray("[]"));
  // The header line is written even without rows, so an empty report still has its columns.
  EXPECT_EQ(audit_report_csv({}), QByteArray("source;project;title;path;review;ampel;coverage;original;covered;"
                                             "critical;left_only;right_only;code_rows\r\n"));
  const QByteArray empty_en = audit_report_html({}, "en");
  EXPECT_TRUE(empty_en.startsWith("<!doctype html><html lang=\"en\"><meta charset=\"utf-8\"><title>Codex Tesmara "
                                  "audit report</title>"));
  EXPECT_TRUE(empty_en.endsWith("<th>Source</th><th>Project</th><th>File</th><th>Review</th><th>Traffic light</th>"
                                "<th>Coverage</th><th>Critical</th><th>Additions</th><th>Path</th></tr></thead><tbody>"
                                "</tbody></table></html>"));
  // LF only joins rows, so without rows there is none.
  EXPECT_FALSE(empty_en.contains('\n'));

  // The file bytes: CSV unchanged everywhere; JSON and HTML with the platform's line break.
  EXPECT_EQ(audit_report_bytes(rows, "csv", "de"), audit_report_csv(rows));
  // The replacement touches layout only, because a line break inside a JSON string is written as
  // an escape. CSV is left out of it: its lines already end in CRLF, and changing their LF again
  // would double the CR where the platform uses CRLF.
  EXPECT_EQ(audit_report_bytes(rows, "json", "de"),
            audit_report_json(rows).replace("\n", QByteArray(platform_line_break())));
  // An unknown format gives empty bytes, not an exception.
  EXPECT_TRUE(audit_report_bytes(rows, "pdf", "de").isEmpty());
}

TEST(AuditReport, ExportThroughHost) {
  AuditCorpus c;
  ScriptedDialogs dialogs;
  FixedClock clock(QDateTime(QDate(2026, 6, 5), QTime(14, 3, 9)));
  FakeEnvironment env;
  HeadlessHost host(c.state, dialogs, clock, env, "en");
  // Copies the records, so the host works on its own list and the corpus keeps its own.
  host.records() = c.records;
  host.set_status("before");

  // Cancelled: nothing written, status unchanged.
  EXPECT_FALSE(export_audit_report(host, "csv"));
  // With no answer queued the save dialog counts as cancelled, and the one call recorded is that
  // dialog itself.
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].title, "Export audit report");
  // The proposed name is the same in both languages; only the dialog's title is translated.
  EXPECT_EQ(dialogs.calls[0].text, "tesmara-pruefbericht.csv");
  EXPECT_EQ(host.status(), "before");

  for (const QString format : {"json", "csv", "html"}) {
    const QString target = path_join(c.dir.path(), "out/report." + format);
    // The folder is made here because the test does not count on the export to make it.
    QDir().mkpath(path_parent(target));
    dialogs.save_answers.push_back(target);
    ASSERT_TRUE(export_audit_report(host, format));
    // The expected bytes come from the same host's rows, so this pins that the file holds exactly
    // what audit_report_bytes returns, in the host's language.
    EXPECT_EQ(read_bytes(target), audit_report_bytes(audit_rows(host), format, "en")) << format.toStdString();
    EXPECT_EQ(host.status(), "Audit report exported: " + target);
  }

  // A regular file where the folder must be: error box with the system's message, no status.
  put_bytes(path_join(c.dir.path(), "blocker"), "x");
  // Switching the language on a live host shows that the titles below follow the current setting,
  // not the one at construction.
  host.set_lang("de");
  host.set_status("before");
  // Cleared so that the count below covers this attempt only: the save dialog first, then the
  // error box.
  dialogs.calls.clear();
  dialogs.save_answers.push_back(path_join(c.dir.path(), "blocker/report.html"));
  EXPECT_FALSE(export_audit_report(host, "html"));
  ASSERT_EQ(dialogs.calls.size(), 2u);
  EXPECT_EQ(dialogs.calls[0].title, "Prüfbericht exportieren");
  EXPECT_EQ(dialogs.calls[1].kind, "error");
  EXPECT_EQ(dialogs.calls[1].title, "Prüfbericht");
  EXPECT_FALSE(dialogs.calls[1].text.isEmpty());
  EXPECT_EQ(host.status(), "before");
}
