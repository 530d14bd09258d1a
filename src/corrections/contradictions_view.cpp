/*
 * Shows the found contradictions as a clickable table, the details of the selected one with its
 * recommendation as a link, and the stored corrections. render_contradictions recomputes the
 * issues, replaces the table body, restores the selection and then fills the history. Clicks
 * arrive in one event filter, which finds the issue through an identifier stored on the clicked
 * label or through the link in the details. The selected identifier lives in the host's view
 * state, so it outlasts the replaced rows. Saving, applying and undoing are passed on to free
 * functions with the same names as the view's methods.
 */
#include "corrections/contradictions_view.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>

#include "common/json_io.h"
#include "common/text.h"
#include "corrections/correction_actions.h"
#include "corrections/correction_store.h"
#include "widgets/tooltip.h"
#include "widgets/flow_frame.h"
#include "widgets/frame_table.h"
#include "widgets/wrap_item_delegate.h"

namespace tesmara {

// Fixed texts for the questions tab; they do not depend on the issues found.
const QStringList QUESTIONS{
    QStringLiteral("Speicherort-Regel vs. App-Runtime: Soll die Trennung Codex-Artefakte nach E: und App-Runtime "
                   "nach %LOCALAPPDATA% explizit stehen?"),
    QStringLiteral("ASCII-Umschreibungen vs. echte Umlaute: Sollen die zentralen Dateien selbst echte Umlaute "
                   "verwenden?"),
    QStringLiteral("Spezialregeln im Root: Soll die Feldrin-Regel dort bleiben, ins Projekt oder in APP-BAUEN.md?"),
};

namespace {

// Set on the labels of a row and read back in eventFilter; a watched object without it is not
// treated as part of a row.
const char* const ISSUE_ID_PROPERTY = "tesmara_issue_id";
// Serves only as a marker: it is written into the link's format and compared with what anchorAt
// returns.
const QString ACTION_LINK_HREF = QStringLiteral("#action_link");
const QString WHITE = QStringLiteral("#ffffff");
const QString SELECTED = QStringLiteral("#d9edf7");
const char* const WRAP_PROPERTY = "tesmara_wrap_width";

void fill(QWidget* w, const QString& colour) { fill_background(w, QColor(colour)); }

// Cells of the issue table: wrapping labels with cheap size hints.
using IssueCell = WrapCell;

// QColor::name() gives "#rrggbb" in lower case, the form in which WHITE and SELECTED are written.
// select_issue_row compares these strings, so a constant with capital letters would never match.
QString background_of(const QWidget* w) { return w->palette().color(QPalette::Window).name(); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Retention box

RetentionSpinBox::RetentionSpinBox(QWidget* parent) : QAbstractSpinBox(parent) {
  // Puts a number into the field from the start, so it is not empty before setRange or setValue is
  // called.
  setValue(minimum_);
}

// An upper bound below the lower one is raised to it, because std::clamp is undefined for a
// reversed range: setRange(10, 5) gives 10 to 10. The last set number is then fitted into the new
// range and replaces whatever was typed.
void RetentionSpinBox::setRange(int minimum, int maximum) {
  minimum_ = minimum;
  maximum_ = std::max(minimum, maximum);
  setValue(shown_);
}

// Keeps shown_ and the field in step. shown_ holds the last number set by code or by a step, and
// value() falls back to it while the typed text is no number.
void RetentionSpinBox::setValue(int value) {
  shown_ = std::clamp(value, minimum_, maximum_);
  lineEdit()->setText(QString::number(shown_));
}

// Reads the field as it stands. Empty text, letters or a number too large for long long give none;
// a number outside the range is still returned, so the caller has to clamp it.
std::optional<long long> RetentionSpinBox::typed() const {
  bool ok = false;
  const long long n = text().trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return n;
}

// Gives a usable number for any text: the last set one when the field is unreadable, else the
// typed one moved to the nearest bound. With a range of 1 to 30, "99" counts as 30. The field
// itself is left as typed.
int RetentionSpinBox::value() const {
  const auto n = typed();
  if (!n) return shown_;
  return static_cast<int>(std::clamp<long long>(*n, minimum_, maximum_));
}

// Steps from the number typed, not from the last one set. The sum is formed in long long and
// clamped before it is narrowed, so a large step count does not overflow int.
void RetentionSpinBox::stepBy(int steps) {
  const long long next = static_cast<long long>(value()) + static_cast<long long>(steps) * step_;
  setValue(static_cast<int>(std::clamp<long long>(next, minimum_, maximum_)));
  selectAll();
}

// Follows the typed text: once the maximum or more has been typed, only stepping down is offered.
QAbstractSpinBox::StepEnabled RetentionSpinBox::stepEnabled() const {
  if (isReadOnly()) return StepNone;
  StepEnabled out = StepNone;
  if (value() < maximum_) out |= StepUpEnabled;
  if (value() > minimum_) out |= StepDownEnabled;
  return out;
}

// ---------------------------------------------------------------------------------------------
// View logic

QString issue_art_text(const Issue& issue) {
  // Any kind other than "central" is shown as a project issue.
  return issue.kind == QStringLiteral("central") ? QStringLiteral("Tesmara") : QStringLiteral("Projekt");
}

// Returns the text in three parts, so that render_issue_details can give the middle one, the
// recommendation, the look and anchor of a link.
IssueDetails issue_details(const Issue& issue) {
  QStringList lines;
  // The underline is counted in code points, not UTF-16 units, so a character stored as a
  // surrogate pair gets one "=" and not two.
  lines << issue.title << QString(code_point_count(issue.title), QLatin1Char('=')) << QString()
        << QStringLiteral("Art: %1 / %2").arg(issue.scope, issue.kind) << QStringLiteral("Seite A: ") + issue.side_a
        << QStringLiteral("Seite B: ") + issue.side_b << QString() << QStringLiteral("Fundstellen:");
  if (issue.evidence.isEmpty()) lines << QStringLiteral("  - Keine konkrete Zeile erkannt.");
  for (const QString& e : issue.evidence) lines << QStringLiteral("  - ") + e;
  lines << QString() << QStringLiteral("Empfehlung anklicken, um sie nach Rueckfrage auszufuehren:");
  IssueDetails d;
  d.before = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
  d.link = issue.recommendation;
  d.after = QStringLiteral("\n\nZiel: ") + describe_issue_target(issue);
  return d;
}

// Maps issue identifiers to the time of their applied correction, from which render_contradictions
// makes the marks in the table.
std::map<QString, QString> applied_correction_times(const RootState& state) {
  std::map<QString, QString> times;
  if (!state.root_selected) return times;
  // File order is oldest first: a later applied record of the same identifier replaces the time.
  for (const ordered_json& record : load_history(state)) {
    // An entry that is no object or has another status is skipped, so it neither sets a mark nor
    // stops the others from being read.
    if (!record.is_object() || json_string(record, "status") != QStringLiteral("applied")) continue;
    const QString id = json_string(record, "issue_id");
    if (id.isEmpty()) continue;
    // Nineteen characters are the length of YYYY-MM-DDTHH:MM:SS, so fractions or a zone behind the
    // seconds fall away; the T then becomes a space.
    QString time = left_code_points(json_string(record, "created_at"), 19);
    time.replace(QLatin1Char('T'), QLatin1Char(' '));
    times[id] = time;
  }
  return times;
}

QString carried_out_text(AppHost& host, const QString& time) {
  return host.tr(QStringLiteral("ausgeführt "), QStringLiteral("carried out ")) + time;
}

void style_carried_out_mark(QLabel* mark) {
  // The row's colour fill sets the text colour of every label in it; the mark draws its text in
  // a role of its own, so it keeps its green on every background.
  QPalette p = mark->palette();
  p.setColor(QPalette::BrightText, QColor(0x2e, 0x6b, 0x1f));
  mark->setPalette(p);
  mark->setForegroundRole(QPalette::BrightText);
}

// Takes 36 pixels off and splits the rest 1 : 3 : 5, with a floor for each column. A canvas of 936
// leaves 900 and gives 100, 300 and 500. A canvas of 200 counts as 320 and gives the floors 70,
// 220 and 300, together more than the canvas is wide.
std::array<int, 3> issue_wrap_widths(int canvas_width) {
  const int total = std::max(320, canvas_width - 36);
  return {std::max(70, total / 9), std::max(220, total * 3 / 9), std::max(300, total * 5 / 9)};
}

// ---------------------------------------------------------------------------------------------
// Building

ContradictionsView::ContradictionsView(GuiHost& host) : host_(host) {}

ContradictionsView::~ContradictionsView() = default;

// Creates both tabs. The row, label and button lists are emptied first, as their entries belong to
// an earlier page. Table, details and history stay empty until render_contradictions runs.
void ContradictionsView::build(QWidget* parent) {
  row_frames_.clear();
  cell_labels_.clear();
  buttons_.clear();
  link_range_ = {0, 0};

  auto* page = new QWidget(parent);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(build_controls(page));

  auto* split = new QSplitter(Qt::Vertical, page);
  split->setHandleWidth(4);
  split->setChildrenCollapsible(false);
  split->addWidget(build_issue_pane(split));

  auto* details = new QTextEdit(split);
  details->setReadOnly(true);
  details->setLineWrapMode(QTextEdit::WidgetWidth);
  details->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Links are left out of the interaction flags: a click on the recommendation is recognised in
  // eventFilter instead.
  details->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // The filter sits on the viewport, because that is the widget which receives the mouse events of
  // a text edit.
  details->viewport()->installEventFilter(this);
  details_viewport_ = details->viewport();
  // Without tracking, a widget gets move events only while a button is held, and the cursor could
  // not change when the mouse merely passes over the link.
  details->viewport()->setMouseTracking(true);
  details->setMinimumHeight(QFontMetrics(details->font()).lineSpacing() * 3);
  details_ = details;
  split->addWidget(details);
  split->addWidget(build_history_pane(split));
  // Only the details pane has a stretch factor, so it takes the extra height when the window
  // grows.
  split->setStretchFactor(0, 0);
  split->setStretchFactor(1, 1);
  split->setStretchFactor(2, 0);
  // Nine text lines plus 8 pixels, so the starting height follows the font. The splitter treats
  // the three sizes as proportions and scales them to the height it really gets.
  const int details_height = QFontMetrics(details->font()).lineSpacing() * 9 + 8;
  split->setSizes({190, details_height, 130});

  auto* split_box = new QWidget(page);
  auto* split_layout = new QVBoxLayout(split_box);
  split_layout->setContentsMargins(4, 0, 4, 4);
  split_layout->addWidget(split);
  column->addWidget(split_box, 1);
  page_ = page;
  host_.add_visible_tab(page, QStringLiteral("Widersprüche"), QStringLiteral("Contradictions"));

  auto* questions = new QPlainTextEdit(parent);
  questions->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  questions->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  questions->setPlainText(QUESTIONS.join(QStringLiteral("\n\n")));
  questions->setReadOnly(true);
  questions_ = questions;
  host_.add_visible_tab(questions, QStringLiteral("Rückfragen"), QStringLiteral("Questions"));
}

QWidget* ContradictionsView::build_controls(QWidget* parent) {
  // The controls wrap onto further lines when the tab is too narrow for one; the label and its
  // spin box stay together as one item of the flow.
  auto* box = new QWidget(parent);
  auto* box_layout = new QVBoxLayout(box);
  box_layout->setContentsMargins(4, 4, 4, 4);
  auto* flow = new FlowFrame(box);
  // With an ignored width hint and a minimum of 1 pixel, the controls do not hold the tab at the
  // width of all buttons side by side; only then can the flow become narrow enough to wrap.
  flow->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  flow->setMinimumWidth(1);
  box_layout->addWidget(flow);
  auto* controls = new QWidget(flow);
  auto* row = new QHBoxLayout(controls);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(new QLabel(host_.tr(QStringLiteral("Speicherzeit (Tage):"), QStringLiteral("Retention (days):")),
                            controls));
  row->addSpacing(4);
  auto* spin = new RetentionSpinBox(controls);
  // The range has to be set before the stored value, because setValue clamps to the range in force
  // at that moment.
  spin->setRange(CORRECTION_MIN_RETENTION_DAYS, CORRECTION_MAX_RETENTION_DAYS);
  spin->setSingleStep(1);
  spin->setValue(load_retention_days(host_.root_state()));
  spin->setMinimumWidth(QFontMetrics(spin->font()).horizontalAdvance(QStringLiteral("00000")) + 28);
  tip(spin,
      QStringLiteral("Legt fest, wie viele Tage gespeicherte Korrekturvorschläge und Sicherungen für Rückgängig "
                     "erhalten bleiben."),
      QStringLiteral("Defines how many days stored correction suggestions and undo backups are retained."),
      host_.language_source());
  retention_ = spin;
  row->addWidget(spin);
  row->addSpacing(8);
  flow->flow_add(controls, 0, 1);

  const LanguageSource ls = host_.language_source();
  const ButtonPlacement place{3, 1};
  // The button actions capture `this`, so the view must still exist whenever one of these buttons
  // is clicked.
  buttons_.emplace_back(button(
      flow, QStringLiteral("Speicherzeit setzen"), QStringLiteral("Set retention"), [this] { save_retention_days(); },
      QStringLiteral("Speichert die eingestellte Aufbewahrungszeit für neue Korrektur- und Vormerkdatensätze."),
      QStringLiteral("Stores the configured retention period for new correction and staging records."), ls, place));
  buttons_.emplace_back(button(
      flow, QStringLiteral("Aktualisieren"), QStringLiteral("Refresh"), [this] { render_contradictions(); },
      QStringLiteral("Sucht die Widersprüche und Auslegungspunkte in den aktuell eingelesenen zentralen und "
                     "projektlokalen Anweisungen erneut."),
      QStringLiteral("Searches the currently loaded central and project-local instructions again for contradictions "
                     "and interpretation points."),
      ls, place));
  buttons_.emplace_back(button(
      flow, QStringLiteral("Empfehlung ausführen"), QStringLiteral("Run recommendation"),
      [this] { apply_selected_issue(); },
      QStringLiteral("Öffnet zuerst eine Bestätigung. Erst danach wird die ausgewählte Empfehlung mit Sicherung und "
                     "Rückgängig-Eintrag ausgeführt."),
      QStringLiteral("Opens a confirmation first. Only then is the selected recommendation executed with backup and "
                     "undo record."),
      ls, place));
  buttons_.emplace_back(button(
      flow, QStringLiteral("Letzte Korrektur rückgängig"), QStringLiteral("Undo last correction"),
      [this] { undo_last_correction(); },
      QStringLiteral("Stellt die letzte gespeicherte Korrektur aus ihrer Sicherung wieder her oder entfernt erzeugte "
                     "Prüfanmerkungen."),
      QStringLiteral("Restores the latest stored correction from its backup or removes generated review notes."), ls,
      place));
  return box;
}

QWidget* ContradictionsView::build_issue_pane(QWidget* parent) {
  auto* pane = new QWidget(parent);
  auto* column = new QVBoxLayout(pane);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* header = new QWidget(pane);
  fill(header, QStringLiteral("#d6d3ce"));
  auto* header_grid = new QGridLayout(header);
  header_grid->setSpacing(0);
  const std::array<QString, 3> titles{
      host_.tr(QStringLiteral("Art"), QStringLiteral("Type")),
      host_.tr(QStringLiteral("Widerspruch"), QStringLiteral("Contradiction")),
      host_.tr(QStringLiteral("Anklickbare Empfehlung"), QStringLiteral("Clickable recommendation"))};
  // The same weights stand in render_contradictions for the body rows. Header and body are
  // separate grids, so a change in one place only would shift the titles away from their columns.
  const std::array<int, 3> weights{1, 3, 5};
  for (int c = 0; c < 3; ++c) {
    header_grid->addWidget(table_header_label(titles[static_cast<size_t>(c)], header, QColor(0xd6, 0xd3, 0xce)), 0, c);
    header_grid->setColumnStretch(c, weights[static_cast<size_t>(c)]);
  }
  column->addWidget(header);

  auto* box = new QFrame(pane);
  box->setFrameShape(QFrame::Panel);
  box->setFrameShadow(QFrame::Sunken);
  box->setLineWidth(1);
  auto* box_layout = new QVBoxLayout(box);
  box_layout->setContentsMargins(1, 1, 1, 1);
  auto* canvas = table_canvas(box, QColor(WHITE));
  // Lets eventFilter see when the viewport is resized, which is when the wrap widths are worked
  // out again.
  canvas->viewport()->installEventFilter(this);
  canvas_viewport_ = canvas->viewport();
  // The header columns stand over the body columns, which end at the scroll bar.
  header_grid->setContentsMargins(2, 0, canvas->verticalScrollBar()->sizeHint().width() + 2, 0);
  // An empty white body until the first rendering replaces it. It has no parent here because
  // setWidget hands it over to the canvas.
  auto* body = new QWidget;
  fill(body, WHITE);
  canvas->setWidget(body);
  canvas_ = canvas;
  box_layout->addWidget(canvas);
  column->addWidget(box, 1);
  return pane;
}

namespace {

// However small the window, the newest correction (the first row, however many lines it wraps
// onto) stays whole above the scroll bar.
void keep_newest_row_whole(QTreeWidget* table) {
  // One text line plus 6 pixels is the height for an empty table. With rows, the tallest cell of
  // row 0 decides if it is higher.
  int row = QFontMetrics(table->font()).height() + 6;
  if (table->topLevelItemCount() > 0) {
    QStyleOptionViewItem option;
    option.initFrom(table);
    option.rect = QRect();  // the delegate takes each column's own width
    option.font = table->font();
    for (int c = 0; c < table->columnCount(); ++c)
      row = std::max(row, table->itemDelegate()->sizeHint(option, table->model()->index(0, c)).height());
  }
  // Adds what surrounds the row: the header, the horizontal scroll bar and the frame at top and
  // bottom.
  table->setMinimumHeight(table->header()->sizeHint().height() + row + table->horizontalScrollBar()->sizeHint().height() +
                          2 * table->frameWidth());
}

}  // namespace

QWidget* ContradictionsView::build_history_pane(QWidget* parent) {
  auto* pane = new QWidget(parent);
  auto* column = new QVBoxLayout(pane);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  auto* label = new QLabel(
      host_.tr(QStringLiteral("Gespeicherte Korrekturen für Rückgängig"), QStringLiteral("Stored corrections for undo")),
      pane);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  column->addWidget(label);
  auto* table = new QTreeWidget(pane);
  table->setColumnCount(3);
  table->setHeaderLabels({host_.tr(QStringLiteral("Zeit"), QStringLiteral("Time")),
                          host_.tr(QStringLiteral("Status"), QStringLiteral("Status")),
                          host_.tr(QStringLiteral("Korrektur"), QStringLiteral("Correction"))});
  table->setRootIsDecorated(false);
  table->setItemsExpandable(false);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->header()->setStretchLastSection(false);
  table->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  table->setColumnWidth(0, 150);
  table->setColumnWidth(1, 90);
  table->setColumnWidth(2, 760);
  // A correction longer than its column wraps inside it.
  wrap_view_entries(table);
  // Sets the height for the still empty table; render_history calls this again once there are
  // rows.
  keep_newest_row_whole(table);
  history_ = table;
  column->addWidget(table, 1);
  return pane;
}

// Returns the raw text and not value(), so that save_retention_days passes on exactly what was
// typed, without clamping. Empty while the controls are not built.
QString ContradictionsView::retention_var() const { return retention_ ? retention_->text() : QString(); }

// ---------------------------------------------------------------------------------------------
// Rendering

void ContradictionsView::render_contradictions() {
  const RootState& state = host_.root_state();
  // Without a chosen folder there is no store to purge (the derived paths would point into
  // the start folder).
  if (state.root_selected) cleanup_old_corrections(state, host_.clock());
  issue_index_ = build_contradiction_issues(host_);
  // Copied now, because select_issue_row overwrites the stored identifier further down.
  const QString previous = host_.view_state().selected_issue_id;

  // These entries refer to widgets of the old body, so they are dropped before that body is
  // replaced.
  row_frames_.clear();
  cell_labels_.clear();
  marks_.clear();
  // Without a built table the issue list and the stored selection are still brought up to date.
  if (canvas_) {
    const std::map<QString, QString> carried_out = applied_correction_times(state);
    // The previous body may hold the label whose click started this rendering: it goes when
    // control is back in the event loop.
    if (QWidget* old = canvas_->takeWidget()) {
      // takeWidget gives up the canvas's ownership, so the old body has to be deleted here; until
      // that happens it is kept out of sight.
      old->hide();
      old->deleteLater();
    }
    auto* body = new QWidget;
    fill(body, WHITE);
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->setColumnStretch(0, 1);
    const std::array<int, 3> weights{1, 3, 5};
    int row_index = 0;
    for (const Issue& issue : issue_index_) {
      // Every issue stands on a row of its own, also when its identifier repeats an earlier one.
      auto* frame = new QFrame(body);
      frame->setFrameShape(QFrame::Box);
      frame->setFrameShadow(QFrame::Sunken);
      frame->setLineWidth(1);
      frame->setMidLineWidth(0);
      fill(frame, WHITE);
      auto* cells = new QGridLayout(frame);
      cells->setContentsMargins(1, 1, 1, 1);
      cells->setSpacing(0);
      const std::array<QString, 3> texts{issue_art_text(issue), issue.title, issue.recommendation};
      for (int c = 0; c < 3; ++c) {
        cells->setColumnStretch(c, weights[static_cast<size_t>(c)]);
        auto* label = new IssueCell(frame);
        // Keeps characters such as < and > in a title or recommendation from being read as markup.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setText(texts[static_cast<size_t>(c)]);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setContentsMargins(6, 4, 6, 4);
        QSizePolicy policy = label->sizePolicy();
        // With the width hint ignored, the column weights alone divide the row; a long text would
        // otherwise claim more than its share.
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        label->setSizePolicy(policy);
        // The label paints no background of its own: it shows its row's colour.
        label->setProperty(ISSUE_ID_PROPERTY, issue.id);
        // The labels cover the row, so they receive the clicks, and the filter reads the issue
        // from the property set above.
        label->installEventFilter(this);
        cells->addWidget(label, 0, c);
        // Three labels per row in column order: apply_wrap_widths derives the column from the
        // position in this list. The carried-out mark is kept in marks_ instead, since a fourth
        // entry would shift all later rows.
        cell_labels_.emplace_back(label);
      }
      // A carried-out recommendation says so under itself until its correction is undone.
      if (const auto done = carried_out.find(issue.id); done != carried_out.end()) {
        auto* mark = new IssueCell(frame);
        mark->setText(carried_out_text(host_, done->second));
        mark->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        mark->setContentsMargins(6, 0, 6, 4);
        QSizePolicy policy = mark->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        mark->setSizePolicy(policy);
        style_carried_out_mark(mark);
        mark->setProperty(ISSUE_ID_PROPERTY, issue.id);
        mark->installEventFilter(this);
        // Second line, third column: directly under the recommendation.
        cells->addWidget(mark, 1, 2);
        marks_.emplace_back(issue.id, mark);
      }
      row_frames_.emplace_back(issue.id, frame);
      grid->addWidget(frame, row_index++, 0);
    }
    // The empty row behind the last issue takes up the spare height, so a few issues stay at the
    // top instead of being spread over the canvas.
    grid->setRowStretch(row_index, 1);
    canvas_->setWidget(body);
    // The new labels carry no wrap width yet, and replacing the body need not resize the viewport,
    // so the filter cannot be relied on to set it.
    apply_wrap_widths(canvas_->viewport()->width());
  }

  if (!issue_index_.empty()) {
    // The earlier selection is kept if its issue still exists; otherwise the first issue is
    // selected, so a filled table always has a selected row and details to show.
    bool found = false;
    for (const Issue& issue : issue_index_)
      if (!previous.isEmpty() && issue.id == previous) found = true;
    select_issue_row(found ? previous : issue_index_.front().id);
  } else {
    // select_issue_row is not called on this path, so the identifier, the link range and the
    // details are reset here.
    host_.view_state().selected_issue_id.clear();
    link_range_ = {0, 0};
    if (details_) details_->setPlainText(QStringLiteral("Keine Widersprueche gefunden."));
  }
  render_history();
}

// Stores one width per label, with i % 3 as the column: label 4 is the title in the second row.
void ContradictionsView::apply_wrap_widths(int canvas_width) {
  wrap_ = issue_wrap_widths(canvas_width);
  // A label wraps at the width its cell gets from the column weights 1 : 3 : 5; the widths are
  // not forced on the labels, so a narrow canvas wraps the text further instead of cutting it off.
  for (size_t i = 0; i < cell_labels_.size(); ++i)
    if (QLabel* label = cell_labels_[i]) label->setProperty(WRAP_PROPERTY, wrap_[i % 3]);
}

// Colours the rows and then shows the details. If several rows share an identifier, all of them
// are coloured, while the details show the first such issue.
void ContradictionsView::select_issue_row(const QString& id) {
  host_.view_state().selected_issue_id = id;
  // The labels show their row's background, so only the rows whose colour changes are touched.
  for (const auto& [row_id, frame] : row_frames_) {
    if (!frame) continue;
    const QString colour = row_id == id ? SELECTED : WHITE;
    if (background_of(frame) != colour) fill(frame, colour);
  }
  render_issue_details(id);
}

// The pointer leads into issue_index_ and is valid only until the next rendering replaces that
// list.
const Issue* ContradictionsView::selected_issue() const {
  return tesmara::selected_issue(issue_index_, host_.view_state().selected_issue_id);
}

void ContradictionsView::render_issue_details(const QString& id) {
  // Stored before the lookup, because selected_issue() goes by the view state and not by this
  // parameter.
  host_.view_state().selected_issue_id = id;
  // Reset first, so that link_at reports no link while the pane shows only a message.
  link_range_ = {0, 0};
  if (!details_) return;
  details_->clear();
  const Issue* issue = selected_issue();
  if (!issue) {
    details_->setPlainText(QStringLiteral("Kein Widerspruch ausgewaehlt."));
    return;
  }
  const IssueDetails d = issue_details(*issue);
  QTextCursor cursor(details_->document());
  // Passed explicitly for the text before and after the link; without it the last part would take
  // over the link's colour, underline and anchor.
  const QTextCharFormat plain;
  cursor.insertText(d.before, plain);
  QTextCharFormat link;
  link.setForeground(QColor(QStringLiteral("#003c74")));
  link.setFontUnderline(true);
  link.setAnchor(true);
  link.setAnchorHref(ACTION_LINK_HREF);
  const int start = cursor.position();
  cursor.insertText(d.link, link);
  // From the first character of the link to the position behind its last. An empty recommendation
  // gives two equal numbers, which link_at takes as no link.
  link_range_ = {start, cursor.position()};
  cursor.insertText(d.after, plain);
  // Puts the text cursor at the start, so the title is in view and not the end of the text.
  details_->moveCursor(QTextCursor::Start);
}

void ContradictionsView::render_history() {
  if (!history_) return;
  // Cleared before the folder check, so that no rows of an earlier folder remain when none is
  // chosen.
  history_->clear();
  const RootState& state = host_.root_state();
  if (!state.root_selected) return;
  QList<QTreeWidgetItem*> items;
  // Every record gets a row of its own, also records without an identifier or with a repeated one.
  for (const HistoryRow& row : history_rows(state)) {
    auto* item = new QTreeWidgetItem(QStringList{row.time, row.status, row.title});
    // The record's identifier travels with the row as hidden data; the three columns do not show
    // it.
    item->setData(0, Qt::UserRole, row.id);
    items.push_back(item);
  }
  history_->addTopLevelItems(items);
  // Repeated for the new rows, as the first one may wrap onto a different number of lines than the
  // one before.
  keep_newest_row_whole(history_);
}

// ---------------------------------------------------------------------------------------------
// Actions

bool folder_chosen(GuiHost& host) {
  // On false the reason already stands in the status line, so callers only have to return.
  if (host.root_state().root_selected) return true;
  // The derived paths point into the start folder then, which the user has not chosen.
  host.set_status(host.tr(QStringLiteral("Kein Anweisungsordner gewählt."), QStringLiteral("No instruction folder selected.")));
  return false;
}

void ContradictionsView::save_retention_days() {
  if (!folder_chosen(host_)) return;
  // The tesmara:: prefix is needed: inside the class the plain name would find this method and not
  // the free function.
  const std::optional<int> days = tesmara::save_retention_days(host_, retention_var(), [this] { render_history(); });
  // Shows the number that was saved in place of the typed text. Without a result the field keeps
  // what was typed.
  if (days && retention_) retention_->setValue(*days);
}

void ContradictionsView::apply_selected_issue() {
  // The reload at the end renders this view again, which replaces the issue list: the core
  // takes its own copy of the issue before that happens.
  const std::vector<Issue> issues = issue_index_;
  tesmara::apply_selected_issue(host_, issues, host_.view_state().selected_issue_id);
}

void ContradictionsView::undo_last_correction() {
  if (folder_chosen(host_)) tesmara::undo_last_correction(host_);
}

// An empty range stands for a message or an empty recommendation. Otherwise the text under the
// point must carry the link's own anchor.
bool ContradictionsView::link_at(const QPoint& viewport_pos) const {
  return details_ && link_range_.second > link_range_.first && details_->anchorAt(viewport_pos) == ACTION_LINK_HREF;
}

bool ContradictionsView::eventFilter(QObject* watched, QEvent* event) {
  // The event type is looked at first and the watched object only compared, never reached
  // through a pointer to its scroll area or text edit: while one of them is being destroyed,
  // its children still send events here, and by then it is no longer of its class.
  const QEvent::Type type = event->type();
  if (watched == canvas_viewport_) {
    if (type == QEvent::Resize) apply_wrap_widths(static_cast<QWidget*>(watched)->width());
    // False lets the canvas go on handling the event itself; the filter only listens here.
    return false;
  }
  if (watched == details_viewport_) {
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress) return false;
    if (!details_) return false;
    if (event->type() == QEvent::MouseMove) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // The text can be selected, so the I-beam is the normal shape and the hand appears only over
      // the link.
      details_->viewport()->setCursor(link_at(mouse->position().toPoint()) ? Qt::PointingHandCursor : Qt::IBeamCursor);
    } else if (event->type() == QEvent::MouseButtonPress) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton && link_at(mouse->position().toPoint())) {
        apply_selected_issue();
        // Consumes the click, so the text edit does not begin a selection on text that the action
        // may just have replaced.
        return true;
      }
    }
    return false;
  }
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick) return false;
  // An object without the property yields an invalid value and is left to the base class.
  const QVariant id = watched->property(ISSUE_ID_PROPERTY);
  if (id.isValid()) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Only the left button selects; other buttons pass on to the base class.
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
      select_issue_row(id.toString());
      return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton) {
      // The first click of the double click has selected this row already.
      select_issue_row(id.toString());
      apply_selected_issue();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tesmara
