#pragma once
// The memory proposals tab "Erinnerungs-Vorschläge" / "Memory proposals" (a sortable table of
// the six proposals whose column widths follow header drags, beside a detail pane with the
// accept button) and the proposal instruction tab "Vorschlags-Anweisung" / "Proposal
// instruction".
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "common/environment.h"
#include "corpus/gui_host.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextEdit>

#include <QPushButton>

namespace tesmara {

using ProposalWeights = std::array<double, 3>;

// The text shown when the proposal instruction file is missing or unreadable.
extern const QString PROPOSAL_FALLBACK_INSTRUCTION;
// internal/vorschlags-anweisung.md in the folder that holds the program's own files.
QString proposal_instruction_path(const Environment& env);
// The text of that file, or the fallback when it is missing or cannot be read.
QString read_proposal_instruction(const Environment& env);

// ---- View logic without widgets ----

// The catalogue indices in display order: by area ("area"), target ("target") or title
// (anything else) in the UI language, lower-cased and compared by code point; descending when
// `reverse`; equal keys keep their catalogue order in both directions.
std::vector<int> proposal_sorted_indices(const QString& lang, const QString& key, bool reverse);
// The sort state after a click on the header with `key`: the same key flips the direction,
// another key sorts ascending by it.
std::pair<QString, bool> proposal_next_sort(const QString& current_key, bool current_reverse, const QString& key);
// The column weights after dragging the header of `column` by `delta` pixels from the weights
// at the press; none when the drag is ignored (the last column, or less than 3 pixels).
std::optional<ProposalWeights> proposal_drag_weights(const ProposalWeights& at_press, int column, int delta);
// The whole-number grid weights: each weight times 100, fraction dropped, at least 1.
std::array<int, 3> proposal_grid_weights(const ProposalWeights& weights);
// Wrap widths of the cells of the three columns for a table width.
std::array<int, 3> proposal_wrap_widths(const ProposalWeights& weights, int width);

// One styled piece of the detail text.
struct ProposalPiece {
  QString style;  // proposal_title, proposal_meta, proposal_heading, proposal_warning, proposal_body
  QString text;
};
// The pieces of the detail text of an entry in the UI language.
std::vector<ProposalPiece> proposal_detail_pieces(int index, const QString& lang);

// ---- The tabs ----

class ProposalsView : public QObject, public TabView {
  Q_OBJECT
 public:
  // Reads the proposal instruction text once, into the host's view state.
  explicit ProposalsView(GuiHost& host);
  ~ProposalsView() override;

  void build(QWidget* parent) override;
  void render() override { render_proposals(); }

  void render_proposals();
  std::vector<int> proposal_sorted_indices() const;
  void sort_proposals(const QString& key);
  // The header mouse handlers; x is the pointer's x on the screen.
  void proposal_header_press(int column, int x);
  void proposal_header_drag_motion(int column, int x);
  void proposal_header_release(const QString& key);
  void apply_proposal_column_layout();
  void select_proposal(int index);
  void show_proposal_detail(int index);
  // Gives the cells their wrap widths for the table width `width` (0: the canvas's width).
  void _resize_proposal_table(int width = 0);
  void apply_selected_proposal();
  // "Letzte Korrektur rückgängig", as in the contradictions tab.
  void undo_last_correction();

  // Widgets and state of the current build, for tests (null before a build).
  QWidget* page() const { return page_; }
  QWidget* instruction_page() const { return instruction_; }
  QScrollArea* canvas() const { return canvas_; }
  QTextEdit* detail_text() const { return detail_; }
  QPushButton* accept_button() const { return accept_; }
  QPushButton* undo_button() const { return undo_; }
  // The "ausgeführt {Zeit}" marks of accepted proposals, with their catalogue index, in row order.
  const std::vector<std::pair<int, QPointer<QLabel>>>& carried_out_marks() const { return marks_; }
  QString proposal_status_var() const { return status_var_; }
  const std::array<QPointer<QLabel>, 3>& header_labels() const { return headers_; }
  // Row frames in display order with their catalogue index.
  const std::vector<std::pair<int, QPointer<QFrame>>>& proposal_row_frames() const { return row_frames_; }
  // Every cell label with its column.
  const std::vector<std::pair<QPointer<QLabel>, int>>& proposal_cell_labels() const { return cell_labels_; }
  std::array<int, 3> wrap_widths() const { return wrap_; }
  bool drag_in_progress() const { return drag_.has_value(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct HeaderDrag {
    int column = 0;
    int x = 0;
    ProposalWeights weights{};
    bool moved = false;
  };

  QWidget* build_list_pane(QWidget* parent);
  QWidget* build_detail_pane(QWidget* parent);

  GuiHost& host_;
  std::optional<HeaderDrag> drag_;
  QString status_var_;
  QPointer<QWidget> page_;
  QPointer<QWidget> instruction_;
  QPointer<QWidget> header_;
  QPointer<QScrollArea> canvas_;
  // The canvas's viewport as the event filter sees it: compared only, so it is kept as an object.
  QPointer<QObject> canvas_viewport_;
  QPointer<QTextEdit> detail_;
  QPointer<QPushButton> accept_;
  QPointer<QPushButton> undo_;
  QPointer<QLabel> status_label_;
  std::array<QPointer<QLabel>, 3> headers_;
  std::vector<std::pair<int, QPointer<QFrame>>> row_frames_;
  std::vector<std::pair<QPointer<QLabel>, int>> cell_labels_;
  std::vector<std::pair<int, QPointer<QLabel>>> marks_;
  std::array<int, 3> wrap_{160, 160, 160};
};

}  // namespace tesmara
