/*
 * Stages the perfect version of a loaded record and checks what that leaves on disk: a note, a
 * backup of the source and a history entry, with the source itself unchanged. The fixture supplies
 * a host whose current record is a small AGENTS.md, and stage_perfect_record() works on that
 * record. Undoing then removes the notes again by way of the history. The failure cases block one
 * step after another and so pin down the order: history check, backup, note, history entry.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include "common/qt_print.h"
#include "compare/perfect_version.h"
#include "corrections/correction_actions.h"
#include "corrections/correction_store.h"
#include "corrections/perfect_staging.h"
#include "correction_fixture.h"

using namespace tesmara;
using tesmara::testing::CorrectionFixture;
using tesmara::testing::file_bytes;

namespace {

const QByteArray AGENTS = "# Regeln\n- Immer UTF-8 ohne BOM schreiben.\n";

// The order matters: the file must exist before load() reads the folder, and index 0 can only be
// made current once a record is loaded.
struct Staging : CorrectionFixture {
  Staging() {
    put("AGENTS.md", AGENTS);
    load();
    host.set_current(0);
  }
};

}  // namespace

TEST(PerfectStaging, StageThenUndo) {
  Staging f;
  int redraws = 0;
  const auto note = stage_perfect_record(f.host, [&] { ++redraws; });
  ASSERT_TRUE(note.has_value());
  // Time stamp plus the file name in lower case with the dot turned into a hyphen: AGENTS.md at
  // 14:03:09 gives 20260605-140309-agents-md. Note, backup folder and history entry all share this
  // identifier.
  const QString id = QStringLiteral("20260605-140309-agents-md");
  EXPECT_EQ(*note, path_join(f.state.correction_notes, id + "-perfekte-fassung.md"));
  const Record& r = *f.host.current();
  EXPECT_EQ(file_bytes(*note), (QStringLiteral("# Perfekte Fassung vorgemerkt\n\nQuelle: ") + r.path +
                                QStringLiteral("\n\nStatus: Vorschau/Vormerkung. Die Originaldatei wurde nicht geaendert.\n\n"
                                               "## Perfekte Fassung\n\n") +
                                perfect_instruction_text(r))
                                   .toUtf8());
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(f.host.status(), QStringLiteral("Perfekte Fassung vorgemerkt: ") + id);
  EXPECT_EQ(f.dialogs.calls.back().title, QStringLiteral("Vorgemerkt"));
  EXPECT_EQ(f.dialogs.calls.back().text, QStringLiteral("Die perfekte Fassung wurde als Vorschlag gespeichert.\n\n") + *note);

  const auto h = f.history();
  ASSERT_EQ(h.size(), 1u);
  const QString backup = path_join(f.state.correction_backups, id + "/AGENTS.md");
  // The comparison below is between dumped texts, and ordered_json keeps insertion order. The keys
  // must therefore be set in exactly the order in which the entry is stored.
  ordered_json expected = ordered_json::object();
  expected["id"] = to_std(id);
  expected["created_at"] = "2026-06-05T14:03:09";
  expected["status"] = "applied";
  expected["title"] = "Perfekte Fassung: AGENTS.md";
  expected["recommendation"] = "Perfekte Fassung als Aenderungsvorschlag vorgemerkt.";
  expected["issue_id"] = to_std("perfect:" + r.path);
  expected["backup_dir"] = to_std(path_join(f.state.correction_backups, id));
  // The operation records a backup without a change to the target. The note is listed under
  // created_files, separate from the operations.
  expected["operations"] = ordered_json::array(
      {ordered_json({{"type", "backup_only"}, {"target", to_std(r.path)}, {"backup", to_std(backup)}, {"changed", false}})});
  expected["created_files"] = ordered_json::array({to_std(*note)});
  EXPECT_EQ(h[0].dump(), expected.dump());
  EXPECT_EQ(file_bytes(backup), AGENTS);
  EXPECT_EQ(f.read("AGENTS.md"), AGENTS);

  // A second staging in the same second gets its own identifier and note.
  const auto second = stage_perfect_record(f.host);
  // The clock stands still, so the identifier would repeat. The suffix -2 keeps the second note
  // from replacing the first, which must still exist.
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(*second, path_join(f.state.correction_notes, id + "-2-perfekte-fassung.md"));
  EXPECT_TRUE(QFileInfo::exists(*note));

  // Each undo uses up one yes and takes back one staging, so two calls are needed before both
  // notes are gone.
  f.dialogs.yes_no_answers = {true, true};
  ASSERT_TRUE(undo_last_correction(f.host));
  ASSERT_TRUE(undo_last_correction(f.host));
  EXPECT_FALSE(QFileInfo::exists(*note));
  EXPECT_FALSE(QFileInfo::exists(*second));
  EXPECT_EQ(f.read("AGENTS.md"), AGENTS);
}

TEST(PerfectStaging, NothingWithoutRecordAndFailures) {
  {
    Staging f;
    // Index -1 means that no record is current. The call then returns without a value, shows no
    // dialog and does not even create the correction folder.
    f.host.set_current(-1);
    EXPECT_FALSE(stage_perfect_record(f.host).has_value());
    EXPECT_TRUE(f.dialogs.calls.empty());
    EXPECT_FALSE(QFileInfo::exists(f.state.correction_dir));
  }
  {  // The source vanished since loading: the backup fails.
    Staging f;
    // The record is still in memory, so the staging starts and fails only when it has to copy the
    // file. No history is written.
    QFile::remove(f.path("AGENTS.md"));
    EXPECT_FALSE(stage_perfect_record(f.host).has_value());
    EXPECT_EQ(f.dialogs.calls.back().kind, QStringLiteral("error"));
    EXPECT_EQ(f.dialogs.calls.back().title, QStringLiteral("Vormerken fehlgeschlagen"));
    EXPECT_FALSE(f.dialogs.calls.back().text.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(f.state.correction_history));
  }
  {  // A history that cannot be read stops the staging before its first change.
    Staging f;
    // A folder at the path of the history file makes it unreadable. Neither backups nor notes
    // exist afterwards, which proves that the history is checked first.
    QDir().mkpath(f.state.correction_history);
    EXPECT_FALSE(stage_perfect_record(f.host).has_value());
    EXPECT_EQ(f.dialogs.calls.back().title, QStringLiteral("Vormerken fehlgeschlagen"));
    EXPECT_TRUE(f.dialogs.calls.back().text.contains(f.state.correction_history));
    EXPECT_FALSE(QFileInfo::exists(f.state.correction_backups));
    EXPECT_FALSE(QFileInfo::exists(f.state.correction_notes));
  }
  {  // The notes folder is blocked by a file: the backup stays, no record.
    Staging f;
    // A plain file where the notes folder belongs makes creating that folder fail, after the
    // backup has already been written.
    f.put("versionierung/tesmara-korrekturen/notizen", "kein Ordner");
    EXPECT_FALSE(stage_perfect_record(f.host).has_value());
    EXPECT_EQ(f.dialogs.calls.back().title, QStringLiteral("Vormerken fehlgeschlagen"));
    // The first letter is left out so that both "Not a directory" and "not a directory" match.
    EXPECT_TRUE(f.dialogs.calls.back().text.contains(QStringLiteral("ot a directory")));
    EXPECT_TRUE(QFileInfo::exists(path_join(f.state.correction_backups, "20260605-140309-agents-md/AGENTS.md")));
    EXPECT_FALSE(QFileInfo::exists(f.state.correction_history));
    EXPECT_TRUE(f.host.status().isEmpty());
  }
}
