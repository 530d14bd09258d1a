/*
 * Draws a fixed catalogue of proposals as a table beside a detail pane, and a read-only
 * instruction text in a second tab. Free functions without widgets work out row order, column
 * weights and detail text. The view class feeds them from the host's view state, which holds sort
 * key, direction, weights and selection, so these outlast a redraw. Building creates the panes
 * with an empty table, and rendering then creates the rows anew and restores the selection. Mouse
 * events from headers and rows arrive in one event filter, which changes the view state through
 * the sort, drag and select methods. Rows are identified by catalogue index, not by display
 * position.
 */
#include "proposals/proposals_view.h"

#include <QEvent>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>

#include "common/path_text.h"
#include "common/text.h"
#include "common/text_io.h"
#include "corrections/contradictions_view.h"
#include "corrections/correction_actions.h"
#include "proposals/proposal_acceptance.h"
#include "proposals/proposal_catalogue.h"
#include "widgets/frame_table.h"
#include "widgets/flow_frame.h"
#include "widgets/tooltip.h"
#include "widgets/wrap_label.h"

namespace tesmara {

const QString PROPOSAL_FALLBACK_INSTRUCTION = QStringLiteral(
    "# Instruction: Create proposals from memories\n"
    "\n"
    "Status: GUI-internal instruction. Use this only to create reviewable proposals. Do not change real "
    "instruction files without explicit confirmation.\n"
    "\n"
    "Create draft instruction proposals from stored memories, repeated user preferences, and current project "
    "instructions. Mark every result as a draft, cite the origin in plain words, and prefer current files over "
    "older memory when they conflict.\n");

namespace {

// Dynamic properties through which the event filter tells its watched widgets apart: header labels
// carry the column, while row frames, cells and marks carry the catalogue index. A widget with
// neither is ignored by the mouse handling.
const char* const COLUMN_PROPERTY = "tesmara_proposal_column";
const char* const INDEX_PROPERTY = "tesmara_proposal_index";
const QString WHITE = QStringLiteral("#ffffff");
const QString SELECTED = QStringLiteral("#d6d3ce");
const QString PANEL = QStringLiteral("#ece9d8");
// Indexed by column, so the order must match the header titles in build_list_pane and the cell
// texts in render_proposals. Otherwise a click would sort by a different column than the one
// clicked.
const std::array<QString, 3> SORT_KEYS{QStringLiteral("title"), QStringLiteral("area"), QStringLiteral("target")};
const char* const WRAP_PROPERTY = "tesmara_wrap_width";

void fill(QWidget* w, const QString& colour) { fill_background(w, QColor(colour)); }

// Signed on purpose: callers compare it with int indices that may be negative, and a negative
// index compared with the unsigned size() would turn into a huge number.
int catalogue_size() { return static_cast<int>(MEMORY_PROPOSAL_SETS.size()); }

// The target is the same text in both languages, so only the area and title keys depend on `lang`.
// An unknown key falls through to the title instead of failing.
QString sort_text(const MemoryProposal& entry, const QString& key, const QString& lang) {
  if (key == QStringLiteral("area")) return lower(proposal_label(entry, QStringLiteral("area"), lang));
  if (key == QStringLiteral("target")) return lower(entry.target);
  return lower(proposal_label(entry, QStringLiteral("title"), lang));
}

// Look of one detail piece: the font size is in points, the margins above and below belong to the
// text block and not to the characters.
struct PieceStyle {
  int size;
  bool bold;
  const char* colour;
  const char* background;  // nullptr: not set
  int above;
  int below;
};

// Maps the style names produced by proposal_detail_pieces to their look. "proposal_body" has no
// branch of its own and gets the last line, as does a misspelt name, so a new style stays plain
// body text until it has a branch here.
PieceStyle style_of(const QString& name) {
  if (name == QStringLiteral("proposal_title")) return {15, true, "#003c74", nullptr, 4, 8};
  if (name == QStringLiteral("proposal_meta")) return {9, false, "#555555", "#f4f1dd", 0, 4};
  if (name == QStringLiteral("proposal_heading")) return {11, true, "#003c74", nullptr, 8, 3};
  if (name == QStringLiteral("proposal_warning")) return {11, true, "#7a3e00", "#fff4c2", 8, 3};
  return {10, false, "#111111", nullptr, 3, 5};
}

}  // namespace

QString proposal_instruction_path(const Environment& env) {
  return path_join(env.app_dir(), QStringList{QStringLiteral("internal"), QStringLiteral("vorschlags-anweisung.md")});
}

QString read_proposal_instruction(const Environment& env) {
  const QString path = proposal_instruction_path(env);
  // A folder of that name also counts as missing, because isFile is false for it.
  if (!QFileInfo(path).isFile()) return PROPOSAL_FALLBACK_INSTRUCTION;
  try {
    return read_text(path);
  } catch (const std::exception&) {
    // A file that is there but cannot be read must not stop the start.
    return PROPOSAL_FALLBACK_INSTRUCTION;
  }
}

// ---------------------------------------------------------------------------------------------
// View logic

std::vector<int> proposal_sorted_indices(const QString& lang, const QString& key, bool reverse) {
  // `keys` is filled in catalogue order and stays that way. The comparison looks keys up by
  // catalogue index, so they remain correct while `order` is being rearranged.
  std::vector<int> order;
  std::vector<QString> keys;
  for (int i = 0; i < catalogue_size(); ++i) {
    order.push_back(i);
    keys.push_back(sort_text(MEMORY_PROPOSAL_SETS[static_cast<size_t>(i)], key, lang));
  }
  // Descending order swaps the operands instead of reversing the finished list. With two equal
  // areas at indices 1 and 4, 1 therefore comes before 4 in both directions, while reversing the
  // list would put 4 first.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const QString& ka = keys[static_cast<size_t>(a)];
    const QString& kb = keys[static_cast<size_t>(b)];
    return reverse ? code_point_less(kb, ka) : code_point_less(ka, kb);
  });
  return order;
}

std::pair<QString, bool> proposal_next_sort(const QString& current_key, bool current_reverse, const QString& key) {
  if (key == current_key) return {key, !current_reverse};
  return {key, false};
}

// Moves the boundary between `column` and its right neighbour; 140 pixels are worth a weight of 1.
// Both weights are held at 0.45 or more and then scaled so that their sum stays as it was, which
// leaves the third column's share untouched. From weights 2.0 and 1.0, a drag of 70 pixels gives
// 2.5 and 0.5.
std::optional<ProposalWeights> proposal_drag_weights(const ProposalWeights& at_press, int column, int delta) {
  if (column < 0 || column >= 2) return std::nullopt;
  // Small movements count as a click, so a slightly shaky press still sorts the column.
  if (std::abs(delta) < 3) return std::nullopt;
  const auto c = static_cast<size_t>(column);
  const double shift = delta / 140.0;
  double left = std::max(0.45, at_press[c] + shift);
  double right = std::max(0.45, at_press[c + 1] - shift);
  // The scale differs from 1 only when a minimum took effect. From 2.0 and 1.0, a drag of 140
  // pixels gives 3.0 and, instead of 0, 0.45; the factor 3.0 / 3.45 then yields about 2.61 and
  // 0.39. The result can thus end up a little below 0.45.
  const double scale = (at_press[c] + at_press[c + 1]) / (left + right);
  left *= scale;
  right *= scale;
  ProposalWeights out = at_press;
  out[c] = left;
  out[c + 1] = right;
  return out;
}

std::array<int, 3> proposal_grid_weights(const ProposalWeights& weights) {
  std::array<int, 3> out{};
  for (size_t i = 0; i < 3; ++i) {
    const double scaled = weights[i] * 100.0;
    // The range is checked before the cast because converting NaN, infinity or a too large double
    // to int is undefined. NaN fails the first comparison and becomes 1, as do zero and negative
    // weights. A weight of 0.39 becomes 39.
    out[i] = scaled >= 1.0 && std::isfinite(scaled) ? static_cast<int>(std::min(scaled, 1.0e6)) : 1;
  }
  return out;
}

// Shares the usable width out by weight, then takes off 18 pixels per cell. With weights 2, 1, 1
// and width 360, 328 pixels are usable: the first column gets 164 - 18 = 146, the others 82 - 18 =
// 64, raised to 70. Because of these minimums the widths can add up to more than the table has.
std::array<int, 3> proposal_wrap_widths(const ProposalWeights& weights, int width) {
  // Keeps the division below from dividing by zero when the weights add up to nothing.
  const double total = std::max(0.1, weights[0] + weights[1] + weights[2]);
  const int usable = std::max(180, width - 32);
  std::array<int, 3> out{};
  for (size_t i = 0; i < 3; ++i)
    out[i] = std::max(70, static_cast<int>(std::floor(usable * weights[i] / total)) - 18);
  return out;
}

// Pieces are in reading order and their line breaks are part of the text: show_proposal_detail
// turns each "\n" into a new paragraph, and a double one into a blank line. An index outside the
// catalogue gives an empty list. The three values go into a single arg() call, so a "%1" inside an
// area or source text is not replaced in turn.
std::vector<ProposalPiece> proposal_detail_pieces(int index, const QString& lang) {
  if (index < 0 || index >= catalogue_size()) return {};
  const MemoryProposal& e = MEMORY_PROPOSAL_SETS[static_cast<size_t>(index)];
  const QString title = QStringLiteral("proposal_title");
  const QString meta = QStringLiteral("proposal_meta");
  const QString heading = QStringLiteral("proposal_heading");
  const QString warning = QStringLiteral("proposal_warning");
  const QString body = QStringLiteral("proposal_body");
  if (lang == QStringLiteral("de")) {
    return {
        {title, e.title_de + QStringLiteral("\n")},
        {meta, QStringLiteral("Status: Entwurf aus Erinnerungen. Nicht verbindlich, bis ausdrücklich angenommen.\n")},
        {meta, QStringLiteral("Bereich: %1\nEmpfohlene Ziel-Datei: %2\nQuelle/Herkunft: %3\n\n")
                   .arg(e.area_de, e.target, e.source_de)},
        {heading, QStringLiteral("Warum\n")},
        {body, e.why_de + QStringLiteral("\n\n")},
        {heading, QStringLiteral("Vorgeschlagene Anweisung\n")},
        {body, e.rule_de + QStringLiteral("\n\n")},
        {warning, QStringLiteral("Risiko, falls falsch übernommen\n")},
        {body, e.risk_de + QStringLiteral("\n")},
    };
  }
  // Any language other than "de" gets the English text.
  return {
      {title, e.title_en + QStringLiteral("\n")},
      {meta, QStringLiteral("Status: Draft from memories. Not binding until explicitly accepted.\n")},
      {meta, QStringLiteral("Area: %1\nSuggested target file: %2\nSource/origin: %3\n\n")
                 .arg(e.area_en, e.target, e.source_en)},
      {heading, QStringLiteral("Why\n")},
      {body, e.why_en + QStringLiteral("\n\n")},
      {heading, QStringLiteral("Proposed instruction\n")},
      {body, e.rule_en + QStringLiteral("\n\n")},
      {warning, QStringLiteral("Risk if accepted incorrectly\n")},
      {body, e.risk_en + QStringLiteral("\n")},
  };
}

// ---------------------------------------------------------------------------------------------
// Building

ProposalsView::ProposalsView(GuiHost& host) : host_(host) {
  // Has to happen before build, which takes the text of the instruction tab from the view state
  // and does not read the file again.
  host_.view_state().proposal_instruction_text = read_proposal_instruction(host_.environment());
}

ProposalsView::~ProposalsView() = default;

void ProposalsView::build(QWidget* parent) {
  // Drops what refers to an earlier build, including a drag begun on a header that is being
  // replaced. No rows are made here; they appear with the next render_proposals.
  row_frames_.clear();
  cell_labels_.clear();
  drag_.reset();
  status_var_.clear();

  auto* page = new QWidget(parent);
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(0, 0, 0, 0);
  auto* split = new QSplitter(Qt::Horizontal, page);
  split->setHandleWidth(5);
  split->setChildrenCollapsible(false);
  QWidget* list = build_list_pane(split);
  list->setMinimumWidth(220);
  QWidget* detail = build_detail_pane(split);
  detail->setMinimumWidth(360);
  split->addWidget(list);
  split->addWidget(detail);
  // The list keeps its 360 pixels while the tab is narrower or wider than both panes; the
  // detail pane takes the difference (down to its minimum). The paned window fills the whole
  // tab, so no blank space shows to the right of the detail pane.
  split->setStretchFactor(0, 0);
  // Stretch factors and sizes go by pane position, so they can only be set after both panes have
  // been added, list first.
  split->setStretchFactor(1, 1);
  split->setSizes({360, 720});
  grid->addWidget(split, 0, 0);
  grid->setRowStretch(0, 1);
  grid->setColumnStretch(0, 1);
  page_ = page;
  host_.add_visible_tab(page, QStringLiteral("Erinnerungs-Vorschläge"), QStringLiteral("Memory proposals"));

  auto* instruction = new QPlainTextEdit(parent);
  instruction->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  instruction->setPlainText(host_.view_state().proposal_instruction_text);
  instruction->setReadOnly(true);
  instruction_ = instruction;
  host_.add_visible_tab(instruction, QStringLiteral("Vorschlags-Anweisung"), QStringLiteral("Proposal instruction"));
}

QWidget* ProposalsView::build_list_pane(QWidget* parent) {
  auto* pane = new QFrame(parent);
  pane->setFrameShape(QFrame::Panel);
  pane->setFrameShadow(QFrame::Sunken);
  pane->setLineWidth(1);
  auto* column = new QVBoxLayout(pane);
  column->setContentsMargins(1, 1, 1, 1);
  column->setSpacing(0);

  auto* header = new QWidget(pane);
  fill(header, SELECTED);
  auto* header_grid = new QGridLayout(header);
  header_grid->setSpacing(0);
  const std::array<QString, 3> titles{host_.tr(QStringLiteral("Vorschlag"), QStringLiteral("Proposal")),
                                      host_.tr(QStringLiteral("Bereich"), QStringLiteral("Area")),
                                      host_.tr(QStringLiteral("Ziel"), QStringLiteral("Target"))};
  for (int c = 0; c < 3; ++c) {
    QLabel* label = table_header_label(titles[static_cast<size_t>(c)], header, QColor(SELECTED));
    label->setProperty(COLUMN_PROPERTY, c);
    // The labels have no click handling of their own; presses, moves and releases reach the header
    // handlers through eventFilter.
    label->installEventFilter(this);
    tip(label, QStringLiteral("Klicken sortiert diese Spalte. Ziehen am Kopf verändert die Spaltenbreite."),
        QStringLiteral("Click to sort this column. Drag the header to resize the column."), host_.language_source());
    header_grid->addWidget(label, 0, c);
    headers_[static_cast<size_t>(c)] = label;
  }
  header_ = header;
  column->addWidget(header);

  auto* canvas = table_canvas(pane, QColor(WHITE));
  // Resizes of the viewport are watched so that the wrap widths follow the splitter and the
  // window.
  canvas->viewport()->installEventFilter(this);
  canvas_viewport_ = canvas->viewport();
  // Leaves the scroll bar's width free on the right, so that the header columns divide the same
  // width as the cells beside the bar and their edges line up.
  header_grid->setContentsMargins(0, 0, canvas->verticalScrollBar()->sizeHint().width(), 0);
  auto* body = new QWidget;
  fill(body, WHITE);
  canvas->setWidget(body);
  canvas_ = canvas;
  column->addWidget(canvas, 1);
  return pane;
}

QWidget* ProposalsView::build_detail_pane(QWidget* parent) {
  auto* pane = new QWidget(parent);
  auto* column = new QVBoxLayout(pane);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* bar = new FlowFrame(pane);
  bar->setFrameShape(QFrame::Panel);
  bar->setFrameShadow(QFrame::Raised);
  bar->setLineWidth(1);
  fill(bar, PANEL);
  // With the horizontal size hint ignored and a minimum of 1, the buttons' widths put no lower
  // limit on the pane; the 360 pixels set in build decide.
  bar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  bar->setMinimumWidth(1);
  accept_ = button(
      bar, QStringLiteral("In Ziel-Datei übernehmen"), QStringLiteral("Add to target file"),
      [this] { apply_selected_proposal(); },
      QStringLiteral("Übernimmt den ausgewählten Erinnerungsvorschlag nach Rückfrage in die empfohlene Ziel-Datei. Vor "
                     "jeder Änderung wird ein Backup gespeichert, das nach 7 Tagen automatisch entfernt werden kann."),
      QStringLiteral("After confirmation, adds the selected memory proposal to the suggested target file. A backup is "
                     "stored before each change and can be removed automatically after 7 days."),
      host_.language_source(), ButtonPlacement{3, 3});
  undo_ = button(
      bar, QStringLiteral("Letzte Korrektur rückgängig"), QStringLiteral("Undo last correction"),
      [this] { undo_last_correction(); },
      QStringLiteral("Stellt die letzte gespeicherte Korrektur aus ihrer Sicherung wieder her oder entfernt erzeugte "
                     "Prüfanmerkungen."),
      QStringLiteral("Restores the latest stored correction from its backup or removes generated review notes."),
      host_.language_source(), ButtonPlacement{3, 3});
  auto* status = new WrapLabel(bar);
  // Shows a proposal title as written, even if it contains characters that Qt would otherwise
  // detect as rich text.
  status->setTextFormat(Qt::PlainText);
  status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  fill(status, PANEL);
  bar->flow_add(status, 8, 3);
  status_label_ = status;
  column->addWidget(bar);

  auto* text = new QTextEdit(pane);
  text->setReadOnly(true);
  text->setLineWrapMode(QTextEdit::WidgetWidth);
  text->setFont(QFont(QStringLiteral("Tahoma"), 10));
  text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Room for four text lines, measured with the font set above, so setFont has to come first.
  text->setMinimumHeight(QFontMetrics(text->font()).lineSpacing() * 4);
  detail_ = text;
  column->addWidget(text, 1);
  return pane;
}

// ---------------------------------------------------------------------------------------------
// Table

std::vector<int> ProposalsView::proposal_sorted_indices() const {
  const ViewState& s = host_.view_state();
  // The qualifier is needed: the member of the same name hides the free function inside the class.
  return tesmara::proposal_sorted_indices(host_.lang(), s.proposal_sort_key, s.proposal_sort_reverse);
}

void ProposalsView::render_proposals() {
  // The lists are emptied before the old body goes, so that no later step walks over labels
  // awaiting deletion. This also happens when there is no canvas yet and nothing is drawn.
  row_frames_.clear();
  cell_labels_.clear();
  marks_.clear();
  if (!canvas_) return;
  const std::map<QString, QString> carried_out = applied_correction_times(host_.root_state());
  // takeWidget hands ownership back to the caller. The old body is hidden at once but deleted only
  // from the event loop, since a redraw can be started by an event that is still being handled.
  if (QWidget* old = canvas_->takeWidget()) {
    old->hide();
    old->deleteLater();
  }
  auto* body = new QWidget;
  fill(body, WHITE);
  auto* grid = new QGridLayout(body);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  grid->setColumnStretch(0, 1);
  const std::array<int, 3> weights = proposal_grid_weights(host_.view_state().proposal_column_weights);
  const QString lang = host_.lang();
  int p = 0;
  for (const int index : proposal_sorted_indices()) {
    const MemoryProposal& entry = MEMORY_PROPOSAL_SETS[static_cast<size_t>(index)];
    auto* frame = new QFrame(body);
    frame->setFrameShape(QFrame::NoFrame);
    fill(frame, WHITE);
    frame->setProperty(INDEX_PROPERTY, index);
    frame->installEventFilter(this);
    auto* cells = new QGridLayout(frame);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(0);
    const std::array<QString, 3> texts{proposal_label(entry, QStringLiteral("title"), lang),
                                       proposal_label(entry, QStringLiteral("area"), lang), entry.target};
    for (int c = 0; c < 3; ++c) {
      cells->setColumnStretch(c, weights[static_cast<size_t>(c)]);
      // Long words (paths, file names) wrap inside the word rather than being cut off.
      auto* label = new WrapCell(frame);
      label->setText(texts[static_cast<size_t>(c)]);
      label->setWordWrap(true);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      label->setFrameShape(QFrame::Box);
      label->setFrameShadow(QFrame::Sunken);
      label->setLineWidth(1);
      label->setMidLineWidth(0);
      label->setMargin(4);
      label->setIndent(2);
      QSizePolicy policy = label->sizePolicy();
      // Column widths then come from the stretch weights alone; otherwise a long path would widen
      // its column and pull it out of line with the header. The label's existing policy is changed
      // rather than replaced, which keeps the height-for-width flag that word wrap has set.
      policy.setHorizontalPolicy(QSizePolicy::Ignored);
      label->setSizePolicy(policy);
      fill(label, WHITE);
      label->setProperty(INDEX_PROPERTY, index);
      label->installEventFilter(this);
      cells->addWidget(label, 0, c);
      cell_labels_.emplace_back(label, c);
    }
    // An accepted proposal says so under its row until its correction is undone.
    const auto done = carried_out.find(QStringLiteral("memory-proposal:") + QString::number(index));
    // The lookup key holds the catalogue index, for example "memory-proposal:2", so sorting does
    // not affect it. Reordering the catalogue itself would attach recorded corrections to other
    // entries.
    if (done != carried_out.end()) {
      auto* mark = new WrapCell(frame);
      mark->setText(carried_out_text(host_, done->second));
      mark->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      mark->setFrameShape(QFrame::Box);
      mark->setFrameShadow(QFrame::Sunken);
      mark->setLineWidth(1);
      mark->setMidLineWidth(0);
      mark->setMargin(4);
      mark->setIndent(2);
      QSizePolicy policy = mark->sizePolicy();
      policy.setHorizontalPolicy(QSizePolicy::Ignored);
      mark->setSizePolicy(policy);
      fill(mark, WHITE);
      style_carried_out_mark(mark);
      mark->setProperty(INDEX_PROPERTY, index);
      mark->installEventFilter(this);
      // Second line of the row, across all three columns. The mark is not added to cell_labels_
      // because it belongs to no single column and so has no wrap width.
      cells->addWidget(mark, 1, 0, 1, 3);
      marks_.emplace_back(index, mark);
    }
    row_frames_.emplace_back(index, frame);
    grid->addWidget(frame, p++, 0);
  }
  // `p` is now one past the last row. The empty row there takes the spare height, so the proposals
  // stay at the top instead of spreading out.
  grid->setRowStretch(p, 1);
  canvas_->setWidget(body);
  apply_proposal_column_layout();
  // Comes last because it colours the frames collected above. A stored selection beyond the end is
  // pulled back to the last entry, for example 9 to 5 with six entries; a negative one stays
  // negative and selects nothing.
  select_proposal(std::min(host_.view_state().selected_proposal, catalogue_size() - 1));
}

void ProposalsView::sort_proposals(const QString& key) {
  // The new pair is computed completely before std::tie assigns it, so the direction is decided on
  // the old key. Both values must be stored before the redraw, which reads them back from the view
  // state.
  ViewState& s = host_.view_state();
  std::tie(s.proposal_sort_key, s.proposal_sort_reverse) =
      proposal_next_sort(s.proposal_sort_key, s.proposal_sort_reverse, key);
  render_proposals();
}

void ProposalsView::proposal_header_press(int column, int x) {
  // Keeps the weights as they were at the press. Each motion is calculated from these and the
  // total distance, so rounding and minimums do not add up over many small moves.
  drag_ = HeaderDrag{column, x, host_.view_state().proposal_column_weights, false};
}

void ProposalsView::proposal_header_drag_motion(int column, int x) {
  if (!drag_) return;
  (void)column;  // the press decides which boundary moves
  const std::optional<ProposalWeights> next = proposal_drag_weights(drag_->weights, drag_->column, x - drag_->x);
  // An ignored motion changes nothing: a pointer that returns to within 3 pixels of the press
  // keeps the last accepted weights. The last column gets no weights at all, so dragging it ends
  // in a sort like a click.
  if (!next) return;
  drag_->moved = true;
  host_.view_state().proposal_column_weights = *next;
  apply_proposal_column_layout();
}

void ProposalsView::proposal_header_release(const QString& key) {
  // Read before the reset, which discards it. Once a motion has counted as a drag, the release
  // does not sort, even if the pointer is back where it started.
  const bool moved = drag_ && drag_->moved;
  drag_.reset();
  if (!moved) sort_proposals(key);
}

// Gives header and rows the same stretch weights, which keeps their columns aligned without
// rebuilding the table. Dragging therefore leaves the row widgets and the selection in place.
void ProposalsView::apply_proposal_column_layout() {
  if (!page_) return;
  const std::array<int, 3> weights = proposal_grid_weights(host_.view_state().proposal_column_weights);
  const auto set_stretch = [&](QWidget* w) {
    // Copes with a header or frame that has been destroyed, whose QPointer is null, and with a
    // widget that has no grid layout.
    if (auto* g = w ? qobject_cast<QGridLayout*>(w->layout()) : nullptr)
      for (int c = 0; c < 3; ++c) g->setColumnStretch(c, weights[static_cast<size_t>(c)]);
  };
  set_stretch(header_);
  for (const auto& [index, frame] : row_frames_) set_stretch(frame);
  _resize_proposal_table();
}

void ProposalsView::_resize_proposal_table(int width) {
  if (cell_labels_.empty()) return;
  // Only the width looked up here is raised to 240; one passed in by a resize is used as it is,
  // and proposal_wrap_widths applies its own minimum.
  if (width <= 0) width = std::max(240, canvas_ ? canvas_->viewport()->width() : 0);
  wrap_ = proposal_wrap_widths(host_.view_state().proposal_column_weights, width);
  // A label wraps at the width its cell gets from the column weights, so the widths are not
  // forced on the labels: a narrow pane then wraps the text further instead of cutting it off.
  for (const auto& [label, c] : cell_labels_)
    if (label) label->setProperty(WRAP_PROPERTY, wrap_[static_cast<size_t>(c)]);
}

void ProposalsView::select_proposal(int index) {
  // Stored without a range check. An index that matches no row turns all rows white and leaves the
  // detail pane as it was.
  host_.view_state().selected_proposal = index;
  for (const auto& [row_index, frame] : row_frames_) {
    if (!frame) continue;
    const QString colour = row_index == index ? SELECTED : WHITE;
    // Cells and mark are coloured one by one because each has its own background, which would
    // cover a colour set on the frame.
    for (QLabel* label : frame->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) fill(label, colour);
  }
  show_proposal_detail(index);
}

void ProposalsView::show_proposal_detail(int index) {
  if (accept_) accept_->setEnabled(true);
  if (index < 0 || index >= catalogue_size()) return;
  const MemoryProposal& e = MEMORY_PROPOSAL_SETS[static_cast<size_t>(index)];
  status_var_ = host_.tr(QStringLiteral("Ausgewählt: ") + e.title_de, QStringLiteral("Selected: ") + e.title_en);
  if (status_label_) status_label_->setText(status_var_);
  if (!detail_) return;
  detail_->clear();
  QTextCursor cursor(detail_->document());
  for (const ProposalPiece& piece : proposal_detail_pieces(index, host_.lang())) {
    const PieceStyle st = style_of(piece.style);
    QTextCharFormat chars;
    QFont font(QStringLiteral("Tahoma"), st.size);
    font.setBold(st.bold);
    chars.setFont(font);
    chars.setForeground(QColor(QString::fromLatin1(st.colour)));
    if (st.background) chars.setBackground(QColor(QString::fromLatin1(st.background)));
    QTextBlockFormat block;
    block.setTopMargin(st.above);
    block.setBottomMargin(st.below);
    // A piece that ends in "\n" yields an empty last segment. "Why\n" becomes "Why" and "": the
    // first is written, the second only opens the paragraph in which the next piece starts.
    const QStringList segments = piece.text.split(QLatin1Char('\n'));
    for (qsizetype k = 0; k < segments.size(); ++k) {
      if (k > 0) cursor.insertBlock();
      const bool last = k == segments.size() - 1;
      // A line belongs to this piece when the piece writes text into it or ends it.
      if (!segments[k].isEmpty() || !last) {
        // Set for each line because insertBlock carries over the format of the paragraph before
        // it, which may belong to the previous piece.
        cursor.setBlockFormat(block);
        // An empty paragraph has no characters to take its height from, so the font goes into the
        // block itself. This gives the blank line after a "\n\n" the height of its own piece.
        if (segments[k].isEmpty()) cursor.setBlockCharFormat(chars);
        cursor.insertText(segments[k], chars);
      }
    }
  }
  // Writing the text moves the widget's own cursor along to the end; this brings the view back to
  // the title.
  detail_->moveCursor(QTextCursor::Start);
}

void ProposalsView::apply_selected_proposal() {
  if (!folder_chosen(host_)) return;
  // The reload at the end of an acceptance redraws the contradictions view with its history.
  tesmara::apply_selected_proposal(host_, host_.view_state().selected_proposal, [this] { render_proposals(); });
}

void ProposalsView::undo_last_correction() {
  // Undo reloads everything, which redraws this table with the marks that are still true.
  if (folder_chosen(host_)) tesmara::undo_last_correction(host_);
}

bool ProposalsView::eventFilter(QObject* watched, QEvent* event) {
  // The event type is looked at first and the watched object only compared, never reached
  // through a pointer to its scroll area: while a scroll area is being destroyed, its children
  // still send events here, and by then it is no longer a scroll area.
  const QEvent::Type type = event->type();
  if (watched == canvas_viewport_) {
    // By the time the resize event arrives the viewport already has its new width. Returning false
    // lets the scroll area handle the resize as well.
    if (type == QEvent::Resize) _resize_proposal_table(static_cast<QWidget*>(watched)->width());
    return false;
  }
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) return false;
  // Checked before the row index. The events are passed on afterwards, so the label still gets its
  // normal handling.
  const QVariant column = watched->property(COLUMN_PROPERTY);
  if (column.isValid()) {
    const int c = column.toInt();
    const auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        // Screen coordinates are used because dragging changes the labels' geometry, and positions
        // relative to a label would shift with it.
        if (mouse->button() == Qt::LeftButton) proposal_header_press(c, qRound(mouse->globalPosition().x()));
        break;
      case QEvent::MouseMove:
        // A move event names no button that caused it, so the buttons being held are tested
        // instead.
        if (mouse->buttons() & Qt::LeftButton) proposal_header_drag_motion(c, qRound(mouse->globalPosition().x()));
        break;
      case QEvent::MouseButtonRelease:
        // The range check protects the access to SORT_KEYS; the column comes from a property and
        // not from a typed value.
        if (mouse->button() == Qt::LeftButton && c >= 0 && c < 3) proposal_header_release(SORT_KEYS[static_cast<size_t>(c)]);
        break;
      default:
        break;
    }
    return false;
  }
  const QVariant index = watched->property(INDEX_PROPERTY);
  if (index.isValid() && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    select_proposal(index.toInt());
    // Consumes the press. A label would otherwise pass it up to its row frame, which has the same
    // filter and index, and the proposal would be selected twice.
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tesmara
