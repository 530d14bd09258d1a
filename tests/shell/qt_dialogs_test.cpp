/*
 * Checks the message boxes and file dialogs of tesmara::QtDialogs by driving real modal Qt
 * widgets. A modal call blocks the test, so each helper first queues a zero-delay timer; the
 * dialog's own event loop then runs it, and it records what is on screen and closes the dialog.
 * The helper must therefore be called before the dialog call, and the record it fills must outlive
 * that call. The tests compare the record and the returned answer.
 */
#include <gtest/gtest.h>

#include "common/qt_print.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "shell/qt_dialogs.h"

namespace {

// What one message box showed, filled in by the timer callback. The defaults differ from what the
// tests expect, so a callback that never wrote anything fails the checks: format starts as
// AutoText while PlainText is expected.
struct Seen {
  QString title;
  QString text;
  QString yes_label;
  Qt::TextFormat format = Qt::AutoText;
  bool parented = false;
};

// Answers the next message box with `button` once it is open, and records what it showed.
void answer_next_box(QMessageBox::StandardButton button, Seen& seen, QWidget* parent) {
  QTimer::singleShot(0, [button, &seen, parent] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.format = box->textFormat();
    seen.parented = box->parentWidget() == parent;
    // A box without a Yes button, such as one that offers only Ok, leaves yes_label empty.
    if (auto* yes = box->button(QMessageBox::Yes)) seen.yes_label = yes->text();
    // The click ends the modal call, so everything is read from the box before it. The requested
    // button has to be one the box offers.
    box->button(button)->click();
  });
}

}  // namespace

TEST(QtDialogs, BoxesShowTheirTextPlainAndReturnTheAnswer) {
  QWidget parent;
  parent.show();
  tesmara::QtDialogs dialogs(&parent);
  // A path from the instruction folder that looks like markup.
  const QString text = QStringLiteral("/tmp/<b>fett</b>/AGENTS.md: Permission denied &lt;");

  Seen seen;
  answer_next_box(QMessageBox::Ok, seen, &parent);
  dialogs.error(QStringLiteral("Speichern fehlgeschlagen"), text);
  EXPECT_EQ(seen.title, QStringLiteral("Speichern fehlgeschlagen"));
  EXPECT_EQ(seen.text, text);
  EXPECT_EQ(seen.format, Qt::PlainText);
  EXPECT_TRUE(seen.parented);

  // Without this reset the PlainText recorded from the error box would satisfy the next format
  // check by itself.
  seen = {};
  answer_next_box(QMessageBox::Ok, seen, &parent);
  dialogs.information(QStringLiteral("Info"), text);
  EXPECT_EQ(seen.format, Qt::PlainText);

  const struct {
    QMessageBox::StandardButton click;
    bool expected;
  } answers[] = {{QMessageBox::Yes, true}, {QMessageBox::No, false}};
  for (const auto& a : answers) {
    seen = {};
    answer_next_box(a.click, seen, &parent);
    EXPECT_EQ(dialogs.ask_yes_no(QStringLiteral("Ungespeichert"), text), a.expected);
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.text, text);
  }
}

TEST(QtDialogs, YesNoButtonsFollowTheInterfaceLanguage) {
  QWidget parent;
  parent.show();
  QString lang = QStringLiteral("de");
  // The callback reads lang by reference, so assigning lang later changes the language of this
  // same object without building a new one.
  tesmara::QtDialogs dialogs(&parent, [&lang] { return lang; });
  // Labels are compared with their mnemonic marker: "Ja" has none, while "&Yes" includes the
  // ampersand.
  for (const auto& [code, label] : {std::pair{QStringLiteral("de"), QStringLiteral("Ja")},
                                    std::pair{QStringLiteral("en"), QStringLiteral("&Yes")}}) {
    lang = code;
    Seen seen;
    answer_next_box(QMessageBox::Yes, seen, &parent);
    EXPECT_TRUE(dialogs.ask_yes_no(QStringLiteral("Ungespeichert"), QStringLiteral("Aenderungen verwerfen?")));
    EXPECT_EQ(seen.yes_label, label) << code.toStdString();
  }
}

namespace {

// Records the texts of the next file dialog once it is open, then cancels it.
void cancel_next_file_dialog(QStringList& texts) {
  QTimer::singleShot(0, [&texts] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    // Captions are appended, not replaced, so a caller reusing its list has to clear it first.
    for (auto* b : dialog->findChildren<QPushButton*>()) texts << b->text();
    for (auto* l : dialog->findChildren<QLabel*>()) texts << l->text();
    // Rejecting is what makes choose_folder and save_as return std::nullopt in the tests.
    dialog->reject();
  });
}

}  // namespace

TEST(QtDialogs, FileDialogsSpeakTheInterfaceLanguageAndSwitchLive) {
  QWidget parent;
  parent.show();
  QString lang = QStringLiteral("de");
  tesmara::QtDialogs dialogs(&parent, [&lang] { return lang; });
  QStringList texts;
  cancel_next_file_dialog(texts);
  EXPECT_EQ(dialogs.choose_folder(QStringLiteral("Anweisungsordner wählen"), QDir::tempPath()), std::nullopt);
  EXPECT_TRUE(tesmara::qt_translations_installed());
  EXPECT_TRUE(texts.contains(QStringLiteral("Abbrechen"))) << texts.join(QStringLiteral(", ")).toStdString();
  EXPECT_FALSE(texts.contains(QStringLiteral("Cancel")));

  lang = QStringLiteral("en");
  texts.clear();
  cancel_next_file_dialog(texts);
  EXPECT_EQ(dialogs.save_as(QStringLiteral("Export"), QDir::tempPath(), QStringLiteral("a.md"), QStringLiteral(".md"),
                            {{QStringLiteral("Markdown"), QStringLiteral("*.md")}}),
            std::nullopt);
  EXPECT_FALSE(tesmara::qt_translations_installed());
  EXPECT_TRUE(texts.contains(QStringLiteral("Cancel"))) << texts.join(QStringLiteral(", ")).toStdString();
}

TEST(QtDialogs, FileDialogLeavesTheUsersHomeUntouched) {
  // A fake home before the first settings object of this process: Qt's file dialog would
  // write its QtProject.conf into HOME/.config.
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  qputenv("HOME", home.path().toLocal8Bit());
  // A set XDG_CONFIG_HOME takes precedence over HOME/.config, so settings would bypass the
  // temporary folder and the emptiness check would prove nothing.
  qunsetenv("XDG_CONFIG_HOME");
  QWidget parent;
  parent.show();
  tesmara::QtDialogs dialogs(&parent, [] { return QStringLiteral("en"); });
  // The second round covers a dialog opened after an earlier one has already closed.
  for (int run = 0; run < 2; ++run) {
    QStringList texts;
    cancel_next_file_dialog(texts);
    EXPECT_EQ(dialogs.choose_folder(QStringLiteral("Choose instruction folder"), home.path()), std::nullopt);
  }
  // Hidden is needed because .config starts with a dot. Joining the names makes a failure print
  // whatever was left behind.
  EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(QLatin1Char(' ')),
            QString());
  // fileName() only reports where these settings would be stored, so the location can be checked
  // without writing anything.
  const QString state_file = QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName();
  EXPECT_FALSE(state_file.startsWith(home.path())) << state_file.toStdString();
  EXPECT_FALSE(state_file.startsWith(QDir::homePath())) << state_file.toStdString();
}
