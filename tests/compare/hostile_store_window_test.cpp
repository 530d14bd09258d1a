// The main window on a cloned folder whose store holds a pipe or a link to /dev/zero in place of
// review_status.json, korrekturen.json and config.json: it starts, loads records, shows the
// contradictions and takes a review status, without hanging or running out of memory.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileInfo>

#include "hostile_files.h"
#include "qstring_print.h"
#include "shell/gui_fixture.h"

namespace tesmara {
namespace {

TEST(HostileStoreInWindow, StartsLoadsAndStoresAReviewStatus) {
  for (const hostile::Kind kind : hostile::all_kinds()) {
    const char* what = hostile::kind_name(kind);
    testing::GuiFixture f;
    f.put_corpus();
    f.state.root = f.root;
    f.state.update_root_dependent_paths();
    for (const QString& file : {f.state.review_status_file, f.state.correction_history, f.state.correction_config})
      hostile::plant(file, kind);
    hostile::Watchdog watchdog(what);
    InstructionGui& gui = f.start_with_program_views();
    ASSERT_NE(gui.current(), nullptr) << what;
    EXPECT_EQ(gui.review_text(), "ungeprüft") << what;
    for (Record& r : gui.records()) {
      gui.load_record(r);
      EXPECT_EQ(gui.review_text(), "ungeprüft") << what << r.title.toStdString();
    }
    gui.render_contradictions();
    // Picking "geprüft" in the review box (the second drop-down of the side-by-side tab): a pipe
    // is replaced by a real file; a link is refused, as every link in the store.
    QWidget* side = gui.visible_tabs()[8].first;
    const auto boxes = side->findChildren<QComboBox*>();
    ASSERT_EQ(boxes.size(), 2);
    ASSERT_EQ(boxes[1]->itemText(1), QStringLiteral("geprüft"));
    emit boxes[1]->activated(1);
    if (kind == hostile::Kind::Fifo) {
      EXPECT_TRUE(QFileInfo(f.state.review_status_file).isFile()) << what;
      EXPECT_EQ(gui.review_text(), "geprüft") << what;
      EXPECT_TRUE(f.dialogs.calls.empty()) << what;
    } else {
      ASSERT_EQ(f.dialogs.calls.size(), 1u) << what;
      EXPECT_EQ(f.dialogs.calls[0].title, "Review-Status") << what;
    }
  }
}

}  // namespace
}  // namespace tesmara
