/*
 * Shows the current record as a two-column comparison with a legend, entry search, filter, metrics
 * line and review box. Free functions decide which rows match, what a cell says and which colours
 * are used; the class connects them to the widgets. render_contrast() renders at once when the
 * page is visible and otherwise only sets pending_; flush_render() catches up when the page is
 * shown or a getter or a jump needs the rows. Search, filter and jump index live in the host's
 * view state and the review text in the host, so handlers write there first and render afterwards.
 */
#include "compare/side_by_side_view.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <functional>

#include "common/text.h"
#include "compare/compare_actions.h"
#include "compare/review_status.h"
#include "widgets/wrap_row_layout.h"
#include "corpus/editor_view.h"
#include "widgets/shown_page.h"
#include "widgets/tooltip.h"
#include "widgets/frame_table.h"

namespace tesmara {

namespace {

// Marks the editor highlight this view owns among the editor's extra selections.
constexpr int LINE_JUMP_PROPERTY = QTextFormat::UserProperty + 0x3a4;

QPalette colored_palette(const QString& background, const QString& foreground = QStringLiteral("#000000")) {
  QPalette p;
  p.setColor(QPalette::Window, QColor(background));
  p.setColor(QPalette::WindowText, QColor(foreground));
  return p;
}

// A label with a groove border, inner padding and a filled background.
QLabel* boxed_label(const QString& text, QWidget* parent, const QPalette& palette, int padx, int pady,
                    QFrame::Shape shape = QFrame::Box, QFrame::Shadow shadow = QFrame::Sunken) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->setFrameShape(shape);
  label->setFrameShadow(shadow);
  label->setLineWidth(1);
  label->setMidLineWidth(0);
  // A frame's contents margins would move the border inwards, so the padding is the label's
  // margin (all sides) plus its indent (the left side, where the text is aligned).
  label->setMargin(pady);
  // With padx 6 and pady 2, as in the legend, margin 2 and indent 4 give 6 pixels on the left. A
  // padx smaller than pady falls back to the margin alone.
  label->setIndent(std::max(0, padx - pady));
  // Without this the label would not paint the palette's window colour.
  label->setAutoFillBackground(true);
  label->setPalette(palette);
  return label;
}

}  // namespace

// ---- View logic ----

const QStringList& contrast_filter_values() {
  // These texts are both the entries of the filter box and the keys compared in
  // _contrast_filter_match(), so a change here needs the same change there.
  static const QStringList values{QStringLiteral("all"),        QStringLiteral("reworded"),
                                  QStringLiteral("left-only"),  QStringLiteral("right-only"),
                                  QStringLiteral("code"),       QStringLiteral("gaps")};
  return values;
}

// "all" has no branch of its own: it and every unknown value reach the last line and accept the
// row. "gaps" compares the check text literally, so it depends on the exact spelling stored in the
// row.
bool _contrast_filter_match(const ContrastRow& row, const QString& filter) {
  if (filter == QLatin1String("reworded")) return row.status == QLatin1String("reworded");
  if (filter == QLatin1String("left-only")) return row.status == QLatin1String("left-only");
  if (filter == QLatin1String("right-only")) return row.status == QLatin1String("right-only");
  if (filter == QLatin1String("code")) return row.kind == QLatin1String("code");
  if (filter == QLatin1String("gaps"))
    return row.status == QLatin1String("left-only") || row.check == QStringLiteral("kritische Details prüfen");
  return true;
}

// Puts a line with the span, and on the right side also the check, above the text. A right cell
// with span "7" and check "x" starts with "Zeile 7 | x". An empty text gives an empty cell even if
// a span or check exists, and any side other than "left" counts as the right one.
QString _cell_text(const ContrastRow& row, const QString& side) {
  const bool left = side == QLatin1String("left");
  const QString& text = left ? row.left : row.right;
  if (text.isEmpty()) return {};
  QStringList prefix;
  const QString& span = left ? row.left_line : row.right_line;
  if (!span.isEmpty()) prefix << QStringLiteral("Zeile ") + span;
  if (!left && !row.check.isEmpty()) prefix << row.check;
  if (prefix.isEmpty()) return text;
  return prefix.join(QStringLiteral(" | ")) + QLatin1Char('\n') + text;
}

// The legend takes its colours from here too, looked up by status, so a colour changed here
// changes there as well. An unknown status gives white.
QString _contrast_bg(const QString& status) {
  if (status == QLatin1String("equal")) return QStringLiteral("#f7fbf7");
  if (status == QLatin1String("reworded")) return QStringLiteral("#fffdf5");
  if (status == QLatin1String("left-only")) return QStringLiteral("#f2efe4");
  if (status == QLatin1String("right-only")) return QStringLiteral("#e7eef8");
  return QStringLiteral("#ffffff");
}

// The keys are matched exactly; any other value gives black on white.
AmpelColors ampel_colors(const QString& ampel) {
  if (ampel == QLatin1String("gruen")) return {QStringLiteral("#dff0d8"), QStringLiteral("#1b5e20")};
  if (ampel == QLatin1String("gelb")) return {QStringLiteral("#fff4c2"), QStringLiteral("#6b4d00")};
  if (ampel == QLatin1String("rot")) return {QStringLiteral("#f2dede"), QStringLiteral("#7a1f1f")};
  return {QStringLiteral("#ffffff"), QStringLiteral("#000000")};
}

// A single arg() call with all values fills the markers in one pass, so a percent sign followed by
// a digit inside the review text is not taken for a marker.
QString contrast_metrics_text(const ContrastMetrics& m, const QString& review) {
  return QStringLiteral(
             "Ampel: %1 | Review: %2 | Original abgedeckt: %3% | Original-Eintraege: %4 | kritisch: %5 | "
             "Zusaetze rechts: %6 | Code/Formate: %7 | Scroll: gemeinsame Zeilen")
      .arg(m.ampel, review, QString::number(m.coverage), QString::number(m.original),
           QString::number(m.critical), QString::number(m.right_only), QString::number(m.code_rows));
}

// Carries a message instead of a comparison result, so the table has a row to show when no file is
// selected or nothing matches.
ContrastRow placeholder_contrast_row(const QString& left) {
  ContrastRow row;
  row.left = left;
  row.status = QStringLiteral("left-only");
  return row;
}

// The search covers status, check and line spans besides both texts, so "reworded" finds rows by
// their status. The result is in lower case, and the search word must be too.
QString contrast_search_text(const ContrastRow& row) {
  const QStringList parts{row.left, row.right, row.status, row.check, row.left_line, row.right_line};
  return lower(parts.join(QLatin1Char(' ')));
}

// The filter runs first and the search works on what it leaves. With 10 rows, 4 of them passing
// the filter and 2 of those containing the word, the count is "4/10 Eintraege" without a search
// and "2/4 Treffer" with it.
ContrastSelection select_contrast_rows(const std::vector<ContrastRow>& rows, const QString& filter,
                                       const QString& search) {
  ContrastSelection out;
  std::vector<ContrastRow> filtered;
  filtered.reserve(rows.size());
  for (const ContrastRow& row : rows)
    if (_contrast_filter_match(row, filter)) filtered.push_back(row);

  const QString needle = lower(strip(search));
  if (needle.isEmpty()) {
    // The count has to be formed before filtered is moved into the result.
    out.count_text = QStringLiteral("%1/%2 Eintraege").arg(filtered.size()).arg(rows.size());
    out.rows = std::move(filtered);
  } else {
    for (const ContrastRow& row : filtered)
      if (contrast_search_text(row).contains(needle)) out.rows.push_back(row);
    out.count_text = QStringLiteral("%1/%2 Treffer").arg(out.rows.size()).arg(filtered.size());
  }
  // The placeholder is added after the count text, so the count still says 0 and callers get at
  // least one row.
  if (out.rows.empty())
    out.rows.push_back(placeholder_contrast_row(QStringLiteral("Keine passenden Eintraege gefunden.")));
  return out;
}

// Each column gets half of what remains after 48 pixels: a width of 1000 gives 476, while 300
// would give 126 and is raised to 180.
int contrast_wrap_width(int canvas_width) { return std::max(180, (canvas_width - 48) / 2); }

int next_jump_index(int index, int step, int count) {
  if (count <= 0) return -1;
  // The remainder of a negative number is zero or negative in C++, hence the correction below.
  // With 5 rows, one step back from row 0 gives -1 and then 4, and one step on from row 4 gives 0.
  // From the reset value -1, a step forward lands on row 0.
  const int next = (index + step) % count;
  return next < 0 ? next + count : next;
}

// Takes the number before the first hyphen: "12-15" gives 12 and "+7" gives 7. An empty head, as
// in "-5", or any character that is not a digit gives no value.
std::optional<int> editor_line_of_span(const QString& span) {
  if (span.isEmpty()) return std::nullopt;
  QString head = strip(span.section(QLatin1Char('-'), 0, 0));
  if (head.startsWith(QLatin1Char('+'))) head.remove(0, 1);
  if (head.isEmpty()) return std::nullopt;
  qint64 value = 0;
  for (const QChar c : head) {
    const int d = c.digitValue();
    if (d < 0) return std::nullopt;
    // The cap keeps a very long digit string from overflowing and lets the result fit an int. The
    // jump later limits the line to the document anyway.
    value = std::min<qint64>(value * 10 + d, 1'000'000'000);
  }
  return static_cast<int>(value);
}

// ---- The tab ----

SideBySideView::SideBySideView(GuiHost& host) : host_(host) {}

SideBySideView::~SideBySideView() = default;

// The static empty vector gives the returned reference something to refer to while there is no
// table.
const std::vector<ContrastRow>& SideBySideView::shown_rows() {
  static const std::vector<ContrastRow> none;
  flush_render();
  return table_ ? table_->contrast_model()->rows() : none;
}

QString SideBySideView::cell_text(int row, int column) {
  flush_render();
  return table_ ? table_->contrast_model()->cell_text(row, column) : QString();
}

QColor SideBySideView::cell_background(int row, int column) {
  flush_render();
  return table_ ? table_->contrast_model()->background(row, column) : QColor();
}

QString SideBySideView::count_text() {
  flush_render();
  return count_text_;
}

// Flushing first matters on a hidden page, where the kept text may still belong to the previous
// render.
QString SideBySideView::metrics_text() {
  flush_render();
  return metrics_text_;
}

int SideBySideView::contrast_jump_index() const { return host_.view_state().contrast_jump_index; }

// Without a table the width 1 leads to the lower limit of 180.
int SideBySideView::wrap_width() const { return table_ ? table_->wrap_width() : contrast_wrap_width(1); }

// Resets what belongs to the previous rows, while the stored search and filter survive and are put
// back into the new controls. The review text must be set before build_controls(), which selects
// the box entry from it.
void SideBySideView::build(QWidget* parent) {
  count_text_.clear();
  metrics_text_.clear();
  pending_ = false;
  host_.view_state().contrast_jump_index = -1;
  host_.set_review_text(review_to_display(QStringLiteral("unreviewed"), host_.lang()));

  auto* page = new ShownPage(parent);
  // Carries out a render that was put off while the page was hidden.
  page->shown = [this] { flush_render(); };
  page_ = page;
  auto* grid = new QVBoxLayout(page);
  grid->setContentsMargins(6, 6, 6, 6);
  grid->setSpacing(0);
  grid->addWidget(build_legend(page));
  grid->addSpacing(4);
  grid->addWidget(build_controls(page));
  grid->addSpacing(3);
  auto* metrics = new QLabel(page);
  metrics->setTextFormat(Qt::PlainText);
  metrics->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  metrics->setAutoFillBackground(true);
  metrics->setMargin(2);
  metrics->setWordWrap(true);
  metrics->setPalette(colored_palette(QStringLiteral("#ffffff")));
  QSizePolicy metrics_policy = metrics->sizePolicy();  // keeps the height-for-width of the wrap
  // The long metrics text would otherwise impose its width on the tab; ignored, it wraps to the
  // width available.
  metrics_policy.setHorizontalPolicy(QSizePolicy::Ignored);
  metrics->setSizePolicy(metrics_policy);
  metrics_label_ = metrics;
  grid->addWidget(metrics);
  grid->addSpacing(3);
  grid->addWidget(build_table(page), 1);

  host_.add_visible_tab(page, QStringLiteral("Gegenüberstellen"), QStringLiteral("Side by side"));
}

QWidget* SideBySideView::build_legend(QWidget* parent) {
  auto* legend = new QWidget(parent);
  auto* row = new QHBoxLayout(legend);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  struct Entry {
    const char* de;
    const char* en;
    const char* status;
  };
  // The third value is a status key for _contrast_bg(), not a text for the user.
  static constexpr std::array<Entry, 4> entries{{{"sinngleich", "same meaning", "equal"},
                                                 {"umformuliert", "reworded", "reworded"},
                                                 {"nur in meiner MD", "only in my MD", "left-only"},
                                                 {"nur in neuer MD", "only in new MD", "right-only"}}};
  for (const Entry& e : entries) {
    const QString text = host_.tr(QString::fromUtf8(e.de), QString::fromUtf8(e.en));
    row->addWidget(boxed_label(text, legend, colored_palette(_contrast_bg(QString::fromLatin1(e.status))), 6, 2));
  }
  row->addStretch(1);
  return legend;
}

QWidget* SideBySideView::build_controls(QWidget* parent) {
  // The controls wrap onto further lines when the tab is narrow, like the toolbar: every
  // control keeps the width its text needs.
  auto* controls = new QWidget(parent);
  controls->setObjectName(QStringLiteral("contrast_controls"));
  auto* row = new WrapRowLayout(controls, 4, 2);
  QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // Lets the surrounding layout ask how tall the controls are at a given width, which changes as
  // they wrap onto more lines.
  policy.setHeightForWidth(true);
  controls->setSizePolicy(policy);
  controls->setMinimumWidth(1);
  controls_ = controls;
  const LanguageSource lang = host_.language_source();
  const auto add = [row](QWidget* w, int gap_before = 0) { row->add_widget(w, gap_before); };

  add(new QLabel(host_.tr(QStringLiteral("Eintragssuche:"), QStringLiteral("Entry search:")), controls));
  auto* search = new QLineEdit(controls);
  search->setText(host_.view_state().contrast_search);
  // In a wrapping row the entry cannot stretch; it is wide enough for a few search words.
  search->setFixedWidth(std::max(180, search->fontMetrics().averageCharWidth() * 28));
  search_ = search;
  add(search);

  add(new QLabel(QStringLiteral("Filter:"), controls));
  auto* filter = new QComboBox(controls);
  filter->addItems(contrast_filter_values());
  filter->setMinimumContentsLength(18);
  filter->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  const int filter_index = filter->findText(host_.view_state().contrast_filter);
  // A stored filter that is not in the list selects the first entry, "all".
  filter->setCurrentIndex(filter_index < 0 ? 0 : filter_index);
  filter_ = filter;
  add(filter);

  auto* clear = button(controls, QStringLiteral("Leeren"), QStringLiteral("Clear"), [this] { _clear_contrast_search(); },
                       QStringLiteral("Leert die Eintragssuche und zeigt wieder alle Zeilen des aktuellen Filters."),
                       QStringLiteral("Clears entry search and shows all rows for the current filter again."), lang,
                       ButtonPlacement{0, 0});
  auto* previous = button(
      controls, QStringLiteral("Voriger"), QStringLiteral("Previous"), [this] { jump_contrast_match(-1); },
      QStringLiteral("Springt zum vorherigen sichtbaren Treffer oder zur vorherigen Vergleichszeile. "
                     "Tastenkürzel: Shift+F3."),
      QStringLiteral("Jumps to the previous visible hit or comparison row. Shortcut: Shift+F3."), lang,
      ButtonPlacement{0, 0});
  auto* next = button(
      controls, QStringLiteral("Nächster"), QStringLiteral("Next"), [this] { jump_contrast_match(1); },
      QStringLiteral("Springt zum nächsten sichtbaren Treffer oder zur nächsten Vergleichszeile. Tastenkürzel: F3."),
      QStringLiteral("Jumps to the next visible hit or comparison row. Shortcut: F3."), lang,
      ButtonPlacement{0, 0});
  (void)clear;
  (void)previous;
  (void)next;

  auto* count = new QLabel(controls);
  count->setTextFormat(Qt::PlainText);
  count->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  count_label_ = count;
  add(count);

  add(new QLabel(QStringLiteral("Review:"), controls), 6);  // 10 pixels with the usual gap
  auto* review = new QComboBox(controls);
  review->addItems(review_display_texts(host_.lang()));
  review->setMinimumContentsLength(12);
  review->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  review_box_ = review;
  add(review);
  show_review_text();

  // Only changes by the user re-render: the program sets the boxes with signals blocked.
  QObject::connect(search, &QLineEdit::textChanged, this, [this](const QString& text) {
    // The text must be stored before rendering, because render_now() reads the search from the
    // view state and not from the field.
    host_.view_state().contrast_search = text;
    render_contrast();
  });
  // Every pick renders, also a pick of the value already shown.
  QObject::connect(filter, &QComboBox::activated, this, [this](int index) {
    if (!filter_) return;
    host_.view_state().contrast_filter = filter_->itemText(index);
    render_contrast();
  });
  // activated is sent for picks by the user only, so showing a loaded status in the box cannot
  // trigger a write. set_review_status() reads the choice back from the host, which is why it is
  // set there first.
  QObject::connect(review, &QComboBox::activated, this, [this](int index) {
    if (!review_box_) return;
    host_.set_review_text(review_box_->itemText(index));
    set_review_status();
  });
  return controls;
}

QWidget* SideBySideView::build_table(QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setFrameShape(QFrame::Panel);
  frame->setFrameShadow(QFrame::Sunken);
  frame->setLineWidth(1);
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(1, 1, 1, 1);
  column->setSpacing(0);

  // The header is a widget of its own above the table, so it stays in place while the rows scroll.
  auto* header = new QWidget(frame);
  header->setAutoFillBackground(true);
  header->setPalette(colored_palette(QStringLiteral("#d6d3ce")));
  auto* header_grid = new QGridLayout(header);
  header_grid->setContentsMargins(0, 0, 0, 0);
  header_grid->setSpacing(0);
  const std::array<QString, 2> titles{host_.tr(QStringLiteral("Meine MD"), QStringLiteral("My MD")),
                                      host_.tr(QStringLiteral("Neue MD für Codex"), QStringLiteral("New MD for Codex"))};
  for (int c = 0; c < 2; ++c) {
    header_grid->addWidget(table_header_label(titles[static_cast<size_t>(c)], header, QColor(0xd6, 0xd3, 0xce)), 0, c);
    // Equal stretch gives both titles the same width.
    header_grid->setColumnStretch(c, 1);
  }
  column->addWidget(header);

  auto* table = new ContrastTable(
      host_.tr(QStringLiteral("… %1 weitere Zeichen, vollständig im Editor"),
               QStringLiteral("… %1 more characters, in full in the editor")),
      frame);
  // The header columns stand over the body columns, which end at the scrollbar.
  header_grid->setContentsMargins(0, 0, table->verticalScrollBar()->sizeHint().width(), 0);
  QObject::connect(table, &ContrastTable::left_cell_clicked, this,
                   [this](const QString& span) { jump_to_editor_line(span); });
  table_ = table;
  column->addWidget(table, 1);
  return frame;
}

// Makes the box follow the host's review text without sending signals. A text that is not among
// the entries leaves the box without a selection.
void SideBySideView::show_review_text() {
  if (!review_box_) return;
  const QSignalBlocker block(review_box_);
  review_box_->setCurrentIndex(review_box_->findText(host_.review_text()));
}

// Only the host's text changes here. The review box and the metrics line take it over with the
// next render_contrast().
void SideBySideView::record_loading(Record& record) { host_.set_review_text(review_status_for(host_, &record)); }

void SideBySideView::render_contrast() {
  if (!table_) return;
  // A marked row belongs to the old rows, so the mark is dropped even when the render itself is
  // put off.
  host_.view_state().contrast_jump_index = -1;
  // A big file takes a while to align; nobody sees the rows of a hidden tab.
  if (page_ && !page_->isVisible()) {
    show_review_text();
    // Several requests on a hidden page collapse into this one flag and cost a single render
    // later.
    pending_ = true;
    return;
  }
  render_now();
}

void SideBySideView::flush_render() {
  if (pending_) render_now();
}

void SideBySideView::render_now() {
  // Cleared before the work starts, so a flush_render() reached during the render does not start
  // another one.
  pending_ = false;
  if (!table_) return;
  host_.view_state().contrast_jump_index = -1;

  std::vector<ContrastRow> rows;
  if (Record* record = host_.current())
    rows = semantic_contrast_rows(*record);
  else
    rows.push_back(placeholder_contrast_row(QStringLiteral("Keine Datei ausgewaehlt.")));

  // Computed from all rows before filter and search, so narrowing the view leaves the metrics and
  // their colour unchanged.
  const ContrastMetrics metrics = contrast_metrics(rows);
  const AmpelColors colors = ampel_colors(metrics.ampel);
  metrics_text_ = contrast_metrics_text(metrics, host_.review_text());
  if (metrics_label_) {
    metrics_label_->setPalette(colored_palette(colors.background, colors.foreground));
    metrics_label_->setText(metrics_text_);
  }
  show_review_text();

  ContrastSelection shown =
      select_contrast_rows(rows, host_.view_state().contrast_filter, host_.view_state().contrast_search);
  // The selection holds its own copies, so the full list can be dropped before the table takes
  // over the shown rows.
  rows.clear();
  count_text_ = shown.count_text;
  if (count_label_) {
    count_label_->setText(count_text_);
  }
  // New rows, from the top, without a marked row.
  table_->set_rows(std::move(shown.rows));
}

void SideBySideView::jump_contrast_match(int step) {
  if (!table_) return;
  // The flush must come before the count and the index are read: it can replace the rows and sets
  // the index back to -1.
  flush_render();
  const int count = table_->contrast_model()->rowCount();
  if (count == 0) return;
  // A reference, so the new position is stored in the view state for the next jump.
  int& index = host_.view_state().contrast_jump_index;
  index = next_jump_index(index, step, count);
  table_->jump_to_row(index);
}

void SideBySideView::jump_to_editor_line(const QString& span) {
  const std::optional<int> line = editor_line_of_span(span);
  // A span without a usable number ends the jump before the tab, cursor or highlight changes.
  if (!line) return;
  QPlainTextEdit* editor = host_.editor();
  if (!editor) return;
  // A big text may still wait to go into the editor; the jump needs its lines.
  fill_editor_now(editor);
  host_.select_visible_tab(editor);

  // setExtraSelections() replaces the whole list, so highlights set by others are carried over.
  // Leaving out those with the property removes the mark of the previous jump.
  QList<QTextEdit::ExtraSelection> kept;
  for (const QTextEdit::ExtraSelection& s : editor->extraSelections())
    if (!s.format.hasProperty(LINE_JUMP_PROPERTY)) kept.push_back(s);

  QTextDocument* doc = editor->document();
  const int block_number = std::clamp(*line, 1, std::max(1, doc->blockCount())) - 1;
  const QTextBlock block = doc->findBlockByNumber(block_number);
  QTextCursor start(block);
  editor->setTextCursor(start);
  editor->ensureCursorVisible();

  QTextEdit::ExtraSelection highlight;
  highlight.cursor = QTextCursor(block);
  // The selection covers the text of this one block, without the line break after it.
  highlight.cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  highlight.format.setBackground(QColor(QStringLiteral("#fff08a")));
  highlight.format.setProperty(LINE_JUMP_PROPERTY, true);
  kept.push_back(highlight);
  editor->setExtraSelections(kept);
  editor->setFocus(Qt::OtherFocusReason);

  host_.set_status(QStringLiteral("Zu Originalzeile %1 gesprungen.").arg(span));
}

// A filled field is emptied through its own signal, and the early return avoids a second render.
// An empty field sends no textChanged, so in that case the stored search is cleared and the rows
// are rendered directly.
void SideBySideView::_clear_contrast_search() {
  if (search_ && !search_->text().isEmpty()) {
    search_->setText(QString());  // textChanged stores the text and renders
    return;
  }
  host_.view_state().contrast_search.clear();
  render_contrast();
}

void SideBySideView::set_review_status() {
  if (!host_.current()) return;
  // Read before storing, because the host's review text already holds the new pick and the old one
  // is needed if the store fails. After a successful store the render brings the new status into
  // the metrics line.
  const QString previous = review_status_for(host_, host_.current());
  if (!store_review_status(host_, host_.review_text())) {
    // The file is unchanged, so the box goes back to what it holds.
    host_.set_review_text(previous);
    show_review_text();
    return;
  }
  // The store has set the status bar text.
  render_contrast();
}

// The qualified name is needed because the member function hides the free function of the same
// name.
void SideBySideView::export_audit_report(const QString& format) { tesmara::export_audit_report(host_, format); }

}  // namespace tesmara
