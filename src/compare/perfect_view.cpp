/*
 * Shows the rewritten form of the host's current record in a tab and lets the user copy, export or
 * stage it. A render request fills the text area at once or, while the page is hidden, sets
 * `pending_`, which is worked off when the page is shown or text_area() is called. Copy and export
 * compute the text from the current record instead of reading the text area, so a waiting render
 * does not affect them. Widgets are held through QPointer, which turns null when Qt deletes them.
 */
#include "compare/perfect_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>

#include "common/os_error.h"
#include "common/text.h"
#include "common/text_io.h"
#include "compare/perfect_version.h"
#include "corrections/perfect_staging.h"
#include "widgets/shown_page.h"
#include "widgets/tooltip.h"

namespace tesmara {

QString perfect_export_file_name(const QString& title, const QString& suffix) {
  // The limit of 60 goes to slugify only; ".perfect" and the suffix come on top of it.
  const QString base = slugify(title.isEmpty() ? QStringLiteral("codex-anweisung") : title, 60);
  return base + QStringLiteral(".perfect") + suffix;
}

QString perfect_preview_text(const QString& original, const QString& perfect) {
  // The rules of 8 and 16 signs are as long as the headings "ORIGINAL" and "PERFEKTE FASSUNG"
  // above them.
  return QStringLiteral("ORIGINAL\n") + QString(8, QLatin1Char('=')) + QStringLiteral("\n\n") + original +
         QStringLiteral("\n\nPERFEKTE FASSUNG\n") + QString(16, QLatin1Char('=')) + QStringLiteral("\n\n") + perfect;
}

// Only the reference is kept, so the host must outlive the view. No widget exists before build().
PerfectView::PerfectView(GuiHost& host) : host_(host) {}

PerfectView::~PerfectView() {
  // The preview windows are children of the main window, not of this view, and would otherwise
  // stay open with a stage button that no longer does anything. Those already closed are null
  // here.
  for (const QPointer<QWidget>& w : previews_)
    if (w) delete w.data();
}

void PerfectView::build(QWidget* parent) {
  // A render that waited for an earlier page is forgotten; the new text area stays empty until the
  // next render.
  pending_ = false;
  auto* page = new ShownPage(parent);
  // Counterpart of the early return in render_perfect(): without it a text area marked as out of
  // date would stay so when the user opens the tab.
  page->shown = [this] { flush_render(); };
  page_ = page;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* tools = new QWidget(page);
  auto* row = new QHBoxLayout(tools);
  row->setContentsMargins(4, 4, 4, 4);
  row->setSpacing(0);
  const LanguageSource lang = host_.language_source();
  const ButtonPlacement side_left{3, 0};
  button(tools, QStringLiteral("Kopieren"), QStringLiteral("Copy"), [this] { copy_perfect_text(); },
         QStringLiteral("Kopiert die aktuell angezeigte perfekte Fassung in die Zwischenablage. Die Originaldatei "
                        "wird nicht geändert."),
         QStringLiteral("Copies the currently displayed perfect version to the clipboard. The original file is not "
                        "changed."),
         lang, side_left);
  // Both exports write the same text; the suffix only changes what the save dialog is given.
  button(tools, QStringLiteral("Export MD"), QStringLiteral("Export MD"),
         [this] { export_perfect_text(QStringLiteral(".md")); },
         QStringLiteral("Speichert die perfekte Fassung als Markdown-Entwurf an einem von Dir gewählten Ort."),
         QStringLiteral("Saves the perfect version as a Markdown draft to a location you choose."), lang, side_left);
  button(tools, QStringLiteral("Export TXT"), QStringLiteral("Export TXT"),
         [this] { export_perfect_text(QStringLiteral(".txt")); },
         QStringLiteral("Speichert die perfekte Fassung als reine Textdatei, ohne die echte Anweisungsdatei "
                        "anzufassen."),
         QStringLiteral("Saves the perfect version as plain text without touching the real instruction file."), lang,
         side_left);
  button(tools, QStringLiteral("Vorschau/Vormerken"), QStringLiteral("Preview/Stage"), [this] { preview_stage_perfect(); },
         QStringLiteral("Zeigt Original und perfekte Fassung gemeinsam an. Erst nach Bestätigung wird eine "
                        "Vormerknotiz mit Sicherungseintrag gespeichert."),
         QStringLiteral("Shows original and perfect version together. Only after confirmation is a staged note with "
                        "backup record saved."),
         lang, side_left);
  // button() appends to the row; the stretch keeps the buttons at the left.
  qobject_cast<QHBoxLayout*>(tools->layout())->addStretch(1);
  column->addWidget(tools);

  auto* text = new QPlainTextEdit(page);
  text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  text->setReadOnly(true);
  // Room for eight lines of text. Frame and document margin count twice, for top and bottom;
  // without them the eighth line would be cut.
  text->setMinimumHeight(text->fontMetrics().lineSpacing() * 8 + 2 * text->frameWidth() +
                         static_cast<int>(2 * text->document()->documentMargin()));
  text_ = text;
  column->addWidget(text, 1);

  host_.add_visible_tab(page, QStringLiteral("Perfekte Anweisungen"), QStringLiteral("Perfect instructions"));
}

void PerfectView::render_perfect() {
  // Before build() a request is dropped, not remembered.
  if (!text_) return;
  // The perfect version of a big file takes seconds to make and lay out, and nobody reads
  // the text of a hidden tab.
  if (page_ && !page_->isVisible()) {
    // Several requests while hidden cost one rewrite, made from the record that is current when
    // the tab is shown.
    pending_ = true;
    return;
  }
  render_now();
}

void PerfectView::flush_render() {
  // Without a waiting render the text is left alone, so coming back to the tab keeps the reader's
  // scroll position.
  if (pending_) render_now();
}

void PerfectView::render_now() {
  pending_ = false;
  if (!text_) return;
  // Without a current record the text is empty, which clears what the previous record left.
  text_->setPlainText(current_perfect_text());
}

QPlainTextEdit* PerfectView::text_area() {
  // Callers get the up-to-date text even from a hidden tab. The result is null before build().
  flush_render();
  return text_;
}

QString PerfectView::current_perfect_text() {
  const Record* record = host_.current();
  return record ? perfect_instruction_text(*record) : QString();
}

void PerfectView::copy_perfect_text() {
  const QString text = current_perfect_text();
  // Empty only without a record: the rewrite of an empty text still has its header and closing
  // section.
  if (text.isEmpty()) {
    host_.dialogs().information(QStringLiteral("Kopieren"), QStringLiteral("Keine perfekte Fassung ausgewaehlt."));
    return;
  }
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  clipboard->setText(text);
  host_.set_status(QStringLiteral("Perfekte Fassung in die Zwischenablage kopiert."));
}

void PerfectView::export_perfect_text(const QString& suffix) {
  const Record* record = host_.current();
  if (!record) {
    host_.dialogs().information(QStringLiteral("Export"), QStringLiteral("Keine Datei ausgewaehlt."));
    return;
  }
  const std::optional<QString> path = host_.dialogs().save_as(
      QStringLiteral("Perfekte Fassung exportieren"), QString(), perfect_export_file_name(record->title, suffix),
      suffix,
      {FileType{QStringLiteral("Markdown/Text"), QStringLiteral("*") + suffix},
       FileType{QStringLiteral("Alle Dateien"), QStringLiteral("*.*")}});
  // Leaving the dialog without a path ends the export silently, with no message and the old
  // status.
  if (!path || path->isEmpty()) return;
  try {
    // The text is taken from the host again after the dialog; `record` served only for the check
    // and the proposed name.
    write_text(*path, current_perfect_text());
  } catch (const FileError& e) {
    host_.dialogs().error(QStringLiteral("Export fehlgeschlagen"), e.message());
    // Returns here so that the success status below is not set after a failed write.
    return;
  }
  host_.set_status(QStringLiteral("Perfekte Fassung exportiert: %1").arg(*path));
}

void PerfectView::preview_stage_perfect() {
  const Record* record = host_.current();
  if (!record) {
    host_.dialogs().information(QStringLiteral("Vormerken"), QStringLiteral("Keine Datei ausgewaehlt."));
    return;
  }
  // Qt::Window makes it a window of its own although it has a parent; the parent deletes it if it
  // is still open at the end.
  auto* window = new QWidget(host_.main_window(), Qt::Window);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(QStringLiteral("Perfekte Fassung pruefen und vormerken"));
  window->resize(900, 650);

  auto* column = new QVBoxLayout(window);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* text = new QPlainTextEdit(window);
  text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Both texts are copied in now, so the window does not follow a later change of the current
  // record.
  text->setPlainText(perfect_preview_text(record->text, perfect_instruction_text(*record)));
  text->setReadOnly(true);
  auto* text_box = new QVBoxLayout;
  text_box->setContentsMargins(8, 8, 8, 8);
  text_box->addWidget(text);
  column->addLayout(text_box, 1);

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(8, 0, 8, 8);
  buttons->setSpacing(8);
  buttons->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), window);
  auto* stage = new QPushButton(QStringLiteral("Vormerken"), window);
  // Object names let the buttons be found without relying on their captions.
  cancel->setObjectName(QStringLiteral("cancel"));
  stage->setObjectName(QStringLiteral("stage"));
  buttons->addWidget(cancel);
  buttons->addWidget(stage);
  buttons->addSpacing(4);
  column->addLayout(buttons);

  QObject::connect(cancel, &QPushButton::clicked, window, &QWidget::close);
  // With `this` as context the connection ends with the view. The raw `window` pointer is valid in
  // the handler because the button is its child, and closing deletes the window only later, from
  // the event loop. Closing first takes the preview off the screen before staging starts.
  QObject::connect(stage, &QPushButton::clicked, this, [this, window] {
    window->close();
    stage_current();
  });

  // Entries are not removed when a window closes; they turn null, and each reader of the list
  // skips them.
  previews_.emplace_back(window);
  window->show();
}

void PerfectView::stage_current() {
  // The history is redrawn through the callback, so stage_perfect_record decides when that
  // happens.
  stage_perfect_record(host_, [this] { host_.render_history(); });
}

std::vector<QWidget*> PerfectView::preview_windows() const {
  std::vector<QWidget*> out;
  // Windows are appended as they open, so skipping the null entries keeps the order from oldest to
  // newest.
  for (const QPointer<QWidget>& w : previews_)
    if (w) out.push_back(w.data());
  return out;
}

}  // namespace tesmara
