/*
 * Builds the About dialog in code and shows it without blocking the caller. show_info stacks the
 * title, version, contact, link and help note in one column, puts the OK button below them and
 * returns while the dialog is still open. Whatever a later click needs must therefore be held by
 * the widgets themselves, as the link label does with its action. The version text comes from the
 * application's constants when that header can be found at compile time, otherwise from a built-in
 * text.
 */
#include "widgets/about_dialog.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/product_info.h"
#include "widgets/tooltip.h"

#if __has_include("app/constants.h")
#include "app/constants.h"
#define TESMARA_HAS_APP_CONSTANTS 1
#endif

namespace tesmara {

namespace {

#ifdef TESMARA_HAS_APP_CONSTANTS
const QString& about_version() { return APP_VERSION; }
#else
// The static string outlives the call, so the returned reference stays valid; both variants have
// the same signature and the caller need not know which one was built.
const QString& about_version() {
  static const QString version = QStringLiteral("2026.06.05.1");
  return version;
}
#endif

constexpr const char* kPanel = "#ece9d8";

// A label that runs an action when the first mouse button is pressed on it.
class LinkLabel : public QLabel {
 public:
  LinkLabel(const QString& text, std::function<void()> action, QWidget* parent)
      : QLabel(text, parent), action_(std::move(action)) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // Calling an empty std::function throws, hence the test. The action runs on the press, not on
    // the release.
    if (event->button() == Qt::LeftButton && action_) action_();
    QLabel::mousePressEvent(event);
  }

 private:
  std::function<void()> action_;
};

QLabel* plain_label(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // Without this QLabel guesses the format, and text that looks like markup would be rendered
  // instead of shown as written.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return label;
}

}  // namespace

QDialog* show_info(QWidget* main_window, const QString& lang, UrlOpener open_url) {
  const auto tr = [&](const char* de, const char* en) {
    return pick_language(lang, QString::fromUtf8(de), QString::fromUtf8(en));
  };
  // Has to happen before the link copies open_url below, or a click would do nothing useful with
  // an empty opener.
  if (!open_url) open_url = [](const QUrl& url) { QDesktopServices::openUrl(url); };

  auto* dialog = new QDialog(main_window);
  dialog->setObjectName(QStringLiteral("about_dialog"));
  // Closing the dialog, also through OK, deletes it, so the returned pointer must not be used
  // after that.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(tr("Info", "About"));
  if (main_window != nullptr) dialog->setWindowIcon(main_window->window()->windowIcon());
  // The selectors go by object name, which keeps the background off the OK button.
  dialog->setStyleSheet(QStringLiteral("QDialog#about_dialog, QFrame#about_body, QFrame#about_body QLabel "
                                       "{ background: %1; }")
                            .arg(QLatin1String(kPanel)));

  auto* outer = new QVBoxLayout(dialog);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSizeConstraint(QLayout::SetFixedSize);  // takes the size of its content, not resizable

  auto* body = new QFrame(dialog);
  body->setObjectName(QStringLiteral("about_body"));
  outer->addWidget(body);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(18, 14, 18, 14);
  // With no automatic spacing the gaps are exactly the addSpacing calls between the rows.
  column->setSpacing(0);

  QLabel* title = plain_label(tr("Codex-Tesmara Anweisungen", "Codex Tesmara Instructions"), body);
  title->setObjectName(QStringLiteral("about_title"));
  QFont title_font(QStringLiteral("Tahoma"), 10);
  title_font.setBold(true);
  title->setFont(title_font);
  title->setStyleSheet(QStringLiteral("color: #003c74;"));
  column->addWidget(title);

  column->addSpacing(8);
  column->addWidget(plain_label(QStringLiteral("Version: %1").arg(about_version()), body));
  column->addWidget(plain_label(QStringLiteral("Kontakt: %1").arg(CONTACT_EMAIL), body));

  // The opener is captured by value because show_info has returned, and its parameters are gone,
  // by the time of a click.
  auto* link = new LinkLabel(WEBSITE_URL, [open_url]() { open_url(QUrl(WEBSITE_URL)); }, body);
  link->setObjectName(QStringLiteral("about_link"));
  link->setTextFormat(Qt::PlainText);
  link->setStyleSheet(QStringLiteral("color: #0000cc;"));
  link->setCursor(Qt::PointingHandCursor);
  column->addSpacing(6);
  column->addWidget(link);
  column->addSpacing(8);

  column->addWidget(plain_label(tr("Die ausführliche Hilfe wird intern im Tab Hilfe angezeigt.",
                                   "The detailed help is shown internally in the Help tab."),
                                body));

  column->addSpacing(12);
  auto* buttons = new QHBoxLayout();
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->addStretch(1);
  auto* ok = new QPushButton(QStringLiteral("OK"), body);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  buttons->addWidget(ok);
  column->addLayout(buttons);

  // Modality must be set before show(); on a visible window it takes no effect until the window is
  // hidden and shown again.
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->show();
  return dialog;
}

}  // namespace tesmara
