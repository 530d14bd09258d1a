// The perfect version tab: the text area, copy, export through the save-as dialog, the preview
// window and staging.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "common/text_io.h"
#include "compare/perfect_version.h"
#include "qstring_print.h"
#include "view_test_host.h"

namespace tesmara {
namespace {

using test::ViewTestHost;

// The name is a lower-case short form of the title, cut to 60 characters, then ".perfect" and the
// extension. An empty title and a title of which nothing usable remains have different fallbacks:
// "codex-anweisung" and "eintrag".
TEST(PerfectViewLogic, ExportNameAndPreviewText) {
  EXPECT_EQ(perfect_export_file_name(QStringLiteral("AGENTS.md"), QStringLiteral(".md")), "agents-md.perfect.md");
  EXPECT_EQ(perfect_export_file_name(QStringLiteral("AGENTS.md"), QStringLiteral(".txt")), "agents-md.perfect.txt");
  EXPECT_EQ(perfect_export_file_name(QString(), QStringLiteral(".md")), "codex-anweisung.perfect.md");
  EXPECT_EQ(perfect_export_file_name(QStringLiteral("äöü"), QStringLiteral(".md")), "eintrag.perfect.md");
  EXPECT_EQ(perfect_export_file_name(QString(70, QLatin1Char('a')), QStringLiteral(".md")),
            QString(60, QLatin1Char('a')) + ".perfect.md");
  // The first text keeps its own LF and two more follow, so two blank lines stand before the
  // second heading. Each underline is as long as its heading, 8 and 16 characters.
  EXPECT_EQ(perfect_preview_text("a\n", "b\n"), "ORIGINAL\n========\n\na\n\n\nPERFEKTE FASSUNG\n================\n\nb\n");
}

// With no record loaded, the actions must end in at most an information box and leave no window,
// no store folder and no status text behind.
TEST(PerfectView, WithoutRecordEveryActionOnlyInforms) {
  ViewTestHost host;
  PerfectView& v = host.perfect;
  EXPECT_EQ(host.tab_titles[1], QStringLiteral("Perfekte Anweisungen"));
  EXPECT_TRUE(v.text_area()->isReadOnly());
  EXPECT_EQ(v.text_area()->toPlainText(), "");

  v.copy_perfect_text();
  v.export_perfect_text(QStringLiteral(".md"));
  v.export_perfect_text(QStringLiteral(".txt"));
  v.preview_stage_perfect();
  v.stage_current();
  const auto& calls = host.dialogs_.calls;
  // Five actions give only four boxes: preview_stage_perfect and stage_current together account
  // for the single "Vormerken" box, so one of them stays silent.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].title, "Kopieren");
  EXPECT_EQ(calls[0].text, "Keine perfekte Fassung ausgewaehlt.");
  EXPECT_EQ(calls[1].title, "Export");
  EXPECT_EQ(calls[1].text, "Keine Datei ausgewaehlt.");
  EXPECT_EQ(calls[2].title, "Export");
  EXPECT_EQ(calls[3].title, "Vormerken");
  EXPECT_EQ(calls[3].text, "Keine Datei ausgewaehlt.");
  for (const auto& c : calls) EXPECT_EQ(c.kind, "information");
  EXPECT_TRUE(v.preview_windows().empty());
  EXPECT_FALSE(QFileInfo::exists(host.root_state().correction_dir));
  EXPECT_EQ(host.status(), "");
}

TEST(PerfectView, ShowsAndCopiesTheStoredTextOnly) {
  ViewTestHost host;
  // Room is reserved before the first add so that the record behind the returned reference does
  // not move when more are added.
  host.records().reserve(4);
  Record& r = host.add_file(QStringLiteral("AGENTS.md"), QStringLiteral("# Regeln\n- Eins\n"));
  host.load_record(r);
  // The expected text is taken from the record before the editor is changed, so it stands for the
  // stored text.
  const QString perfect = perfect_instruction_text(r);
  EXPECT_EQ(host.perfect.text_area()->toPlainText(), perfect);

  // Unsaved editor changes reach neither the text area nor the clipboard.
  host.editor()->setPlainText(QStringLiteral("- ungespeichert\n"));
  host.perfect.copy_perfect_text();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), perfect);
  EXPECT_EQ(host.status(), "Perfekte Fassung in die Zwischenablage kopiert.");
  EXPECT_EQ(host.perfect.text_area()->toPlainText(), perfect);
  EXPECT_TRUE(host.dialogs_.calls.empty());
}

// A record load while the tab is hidden leaves the text area alone; showing the tab puts in the
// perfect version of the record that is current then, and a load while it is shown fills it at once.
TEST(PerfectView, HiddenTabRendersWhenShown) {
  ViewTestHost host;
  host.records().reserve(4);
  Record& first = host.add_file(QStringLiteral("AGENTS.md"), QStringLiteral("# Regeln\n- Eins\n"));
  Record& second = host.add_file(QStringLiteral("APP.md"), QStringLiteral("# App\n- Zwei\n"));
  host.window()->show();
  // Qt reports widgets as not visible until their window is shown, so the hidden and shown states
  // of a tab need a window that is really on screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(host.window()));
  ASSERT_EQ(host.notebook()->currentIndex(), 0);  // the editor
  // The widget itself, not text_area(), which would do the render.
  auto* text = host.perfect.page()->findChild<QPlainTextEdit*>();
  ASSERT_NE(text, nullptr);

  host.load_record(first);
  EXPECT_TRUE(host.perfect.render_pending());
  EXPECT_EQ(text->toPlainText(), "");
  // The second load replaces the first as the one to be rendered; nothing is drawn for either
  // while the tab stays hidden.
  host.load_record(second);
  EXPECT_EQ(text->toPlainText(), "");

  // Switching to the tab does the waiting render and clears the flag. Only the record current at
  // this moment is used, so "first" never reaches the widget here.
  host.select_visible_tab(host.perfect.page());
  EXPECT_FALSE(host.perfect.render_pending());
  EXPECT_EQ(text->toPlainText(), perfect_instruction_text(second));

  host.load_record(first);
  EXPECT_FALSE(host.perfect.render_pending());
  EXPECT_EQ(text->toPlainText(), perfect_instruction_text(first));

  // Hidden again: a load waits, and a caller that asks for the text area gets the current text.
  host.select_visible_tab(host.editor());
  host.load_record(second);
  // The old text is still in the widget. This check has to come before the next line, because
  // calling text_area() does the waiting render.
  EXPECT_EQ(text->toPlainText(), perfect_instruction_text(first));
  EXPECT_EQ(host.perfect.text_area()->toPlainText(), perfect_instruction_text(second));
  EXPECT_FALSE(host.perfect.render_pending());
}

TEST(PerfectView, ExportThroughTheSaveAsDialog) {
  ViewTestHost host;
  host.records().reserve(4);
  Record& r = host.add_file(QStringLiteral("AGENTS.md"), QStringLiteral("- Eins\n"));
  host.load_record(r);
  const QString target = QDir(host.root_state().root).filePath(QStringLiteral("out.md"));

  // Cancelled: nothing written, status unchanged.
  host.set_status(QStringLiteral("vorher"));
  // No answer is queued in save_answers, which the scripted dialog treats as a cancelled choice.
  host.perfect.export_perfect_text(QStringLiteral(".md"));
  ASSERT_EQ(host.dialogs_.calls.size(), 1u);
  EXPECT_EQ(host.dialogs_.calls[0].kind, "save_as");
  EXPECT_EQ(host.dialogs_.calls[0].title, "Perfekte Fassung exportieren");
  // For a save_as call the text field holds the proposed file name.
  EXPECT_EQ(host.dialogs_.calls[0].text, "agents-md.perfect.md");
  EXPECT_EQ(host.status(), "vorher");

  host.dialogs_.save_answers.push_back(target);
  // The extension passed in shapes only the proposed name. The chosen path ends in ".md" and is
  // used as given, with the same content.
  host.perfect.export_perfect_text(QStringLiteral(".txt"));
  EXPECT_EQ(host.dialogs_.calls[1].text, "agents-md.perfect.txt");
  EXPECT_EQ(read_text(target), perfect_instruction_text(r));
  EXPECT_EQ(host.status(), "Perfekte Fassung exportiert: " + target);

  // A regular file where a folder of the chosen path must be: the system's message.
  const QString blocked = QDir(host.root_state().root).filePath(QStringLiteral("AGENTS.md/x.md"));
  // AGENTS.md was made as a regular file by add_file, so no file can be created beneath it.
  host.dialogs_.save_answers.push_back(blocked);
  host.set_status(QStringLiteral("vorher"));
  host.perfect.export_perfect_text(QStringLiteral(".md"));
  // Filtering by kind skips the three save_as calls that are recorded in the same list.
  const auto errors = host.dialogs_.of_kind(QStringLiteral("error"));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].title, "Export fehlgeschlagen");
  // The wording comes from the system and differs between platforms, so only its presence is
  // checked.
  EXPECT_FALSE(errors[0].text.isEmpty());
  EXPECT_EQ(host.status(), "vorher");
}

TEST(PerfectView, PreviewThenStage) {
  ViewTestHost host;
  host.records().reserve(4);
  Record& r = host.add_file(QStringLiteral("AGENTS.md"), QStringLiteral("- Eins\n"));
  host.load_record(r);

  host.perfect.preview_stage_perfect();
  host.perfect.preview_stage_perfect();
  ASSERT_EQ(host.perfect.preview_windows().size(), 2u);  // not modal: several can be open
  QWidget* preview = host.perfect.preview_windows()[0];
  EXPECT_EQ(preview->windowTitle(), "Perfekte Fassung pruefen und vormerken");
  EXPECT_EQ(preview->size(), QSize(900, 650));
  EXPECT_FALSE(preview->isModal());
  auto* text = preview->findChild<QPlainTextEdit*>();
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->isReadOnly());
  // The preview shows the record's text and the text to be staged, in the same form as
  // perfect_preview_text gives.
  EXPECT_EQ(text->toPlainText(), perfect_preview_text(r.text, perfect_instruction_text(r)));

  // "Abbrechen" closes without staging.
  QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("cancel")), Qt::LeftButton);
  // A closed window is deleted through a deferred event, which a simulated click does not process.
  // Sending those events here makes the deletion happen now, and from then on the old preview
  // pointer is invalid.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(host.perfect.preview_windows().size(), 1u);
  EXPECT_FALSE(QFileInfo::exists(host.root_state().correction_history));

  // The first window is gone, so index 0 now names the second one. The pointer has to be fetched
  // again.
  preview = host.perfect.preview_windows()[0];
  QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("stage")), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(host.perfect.preview_windows().empty());
  // The id is the time as yyyyMMdd-HHmmss plus the short form of the title; the note's name adds a
  // suffix. The exact name holds only with a host clock that stands still.
  const QString note =
      QDir(host.root_state().correction_notes).filePath(QStringLiteral("20260605-140309-agents-md-perfekte-fassung.md"));
  ASSERT_TRUE(QFileInfo::exists(note));
  // Only the end is compared, since the note may carry a head of its own before the text.
  EXPECT_TRUE(read_text(note).endsWith(perfect_instruction_text(r)));
  const QString history = read_text(host.root_state().correction_history);
  EXPECT_TRUE(history.contains(QStringLiteral("\"20260605-140309-agents-md\""))) << history.toStdString();
  EXPECT_EQ(host.status(), "Perfekte Fassung vorgemerkt: 20260605-140309-agents-md");
  const auto infos = host.dialogs_.of_kind(QStringLiteral("information"));
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0].title, "Vorgemerkt");
  // A lower bound, so further renders are allowed; what matters is that the contradictions were
  // rendered at all.
  EXPECT_GE(host.contradiction_renders, 1);
  // Staging records a proposal in the store; it does not apply it to the file.
  EXPECT_EQ(read_text(r.path), "- Eins\n");  // the instruction file is untouched
}

}  // namespace
}  // namespace tesmara
