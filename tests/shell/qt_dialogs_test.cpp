#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "shell/qt_dialogs.h"

namespace {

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
    if (auto* yes = box->button(QMessageBox::Yes)) seen.yes_label = yes->text();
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
  tesmara::QtDialogs dialogs(&parent, [&lang] { return lang; });
  for (const auto& [code, label] : {std::pair{QStringLiteral("de"), QStringLiteral("Ja")},
                                    std::pair{QStringLiteral("en"), QStringLiteral("&Yes")}}) {
    lang = code;
    Seen seen;
    answer_next_box(QMessageBox::Yes, seen, &parent);
    EXPECT_TRUE(dialogs.ask_yes_no(QStringLiteral("Ungespeichert"), QStringLiteral("Aenderungen verwerfen?")));
    EXPECT_EQ(seen.yes_label, label) << code.toStdString();
  }
}
