#pragma once
// The contradictions tab "Widersprüche" / "Contradictions" (retention control, the correction
// buttons, the issue table, the details of the selected issue with its clickable
// recommendation and the history of stored corrections) and the questions tab "Rückfragen" /
// "Questions".
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "corpus/gui_host.h"
#include "corrections/contradiction_rules.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QAbstractSpinBox>
#include <QTextEdit>
#include <QTreeWidget>

#include <QPushButton>

namespace tesmara {

// The three open questions of the questions tab, German in both languages.
extern const QStringList QUESTIONS;

// ---- View logic without widgets ----

// The type column of a row: "Tesmara" for central issues, "Projekt" otherwise.
QString issue_art_text(const Issue& issue);

// The details text of an issue in three parts: the lines before the recommendation, the
// recommendation (shown as the clickable link) and the lines after it.
struct IssueDetails {
  QString before;
  QString link;
  QString after;
  QString text() const { return before + link + after; }
};
IssueDetails issue_details(const Issue& issue);

// Wrap widths of the three issue columns for a canvas width.
std::array<int, 3> issue_wrap_widths(int canvas_width);

// For every identifier with applied corrections in the history, the time of the newest one
// that is still applied ("YYYY-MM-DD HH:MM:SS"); undone records do not count. Empty without a
// chosen folder. Issues use their own identifier, memory proposals "memory-proposal:{index}".
std::map<QString, QString> applied_correction_times(const RootState& state);
// The mark of a row whose correction was carried out: "ausgeführt {Zeit}" / "carried out {time}".
QString carried_out_text(AppHost& host, const QString& time);
// Shows the mark in the carried-out colour, also when the row's colours change.
void style_carried_out_mark(QLabel* mark);

// True when an instruction folder is chosen; otherwise sets the status bar to "Kein
// Anweisungsordner gewählt." / "No instruction folder selected." and returns false. The store
// actions refuse to work on the start folder the user has not chosen.
bool folder_chosen(GuiHost& host);

// ---- The tabs ----

// The retention box. Its text is exactly what the user typed: "Speicherzeit setzen" reads it,
// clamps a whole number into the range and answers anything else with the error box. A
// QSpinBox would rewrite the text when it loses the focus, on Enter and when its page is
// hidden (an out-of-range number to the minimum, "12.5" to "125"), and would swallow keys that
// do not fit a number. The arrow keys, the arrow buttons and the wheel step from the typed
// number, clamped into the range.
class RetentionSpinBox final : public QAbstractSpinBox {
 public:
  explicit RetentionSpinBox(QWidget* parent = nullptr);
  void setRange(int minimum, int maximum);
  void setSingleStep(int step) { step_ = step; }
  // Shows the number, clamped into the range.
  void setValue(int value);
  // The whole number the text holds, clamped into the range; the number shown last when the
  // text holds none.
  int value() const;
  void stepBy(int steps) override;

 protected:
  StepEnabled stepEnabled() const override;

 private:
  std::optional<long long> typed() const;

  int minimum_ = 1;
  int maximum_ = 365;
  int step_ = 1;
  int shown_ = 1;
};

class ContradictionsView : public QObject, public TabView {
  Q_OBJECT
 public:
  explicit ContradictionsView(GuiHost& host);
  ~ContradictionsView() override;

  void build(QWidget* parent) override;
  void render() override { render_contradictions(); }

  // Cleanup of expired corrections, rules, table, selection, details and history.
  void render_contradictions();
  // Highlights the rows of the issue and shows its details.
  void select_issue_row(const QString& id);
  // The first issue with the selected identifier, or none.
  const Issue* selected_issue() const;
  // Makes `id` the selected identifier and fills the details text.
  void render_issue_details(const QString& id);
  // Redraws the history table from the history file.
  void render_history();
  // The button actions.
  void save_retention_days();
  void apply_selected_issue();
  void undo_last_correction();

  // State and widgets of the current build, for the window and for tests.
  const std::vector<Issue>& issue_index() const { return issue_index_; }
  QString selected_issue_id() const { return host_.view_state().selected_issue_id; }
  QWidget* page() const { return page_; }
  QWidget* questions_page() const { return questions_; }
  RetentionSpinBox* retention_box() const { return retention_; }
  QString retention_var() const;
  QTextEdit* details() const { return details_; }
  QTreeWidget* history_table() const { return history_; }
  QScrollArea* canvas() const { return canvas_; }
  // The buttons "Speicherzeit setzen", "Aktualisieren", "Empfehlung ausführen",
  // "Letzte Korrektur rückgängig", in that order.
  const std::vector<QPointer<QPushButton>>& buttons() const { return buttons_; }
  // One row frame per issue, in row order, with the issue's identifier.
  const std::vector<std::pair<QString, QPointer<QFrame>>>& issue_row_frames() const { return row_frames_; }
  // Every cell label in creation order, three per row (type, title, recommendation).
  const std::vector<QPointer<QLabel>>& issue_cell_labels() const { return cell_labels_; }
  // The "ausgeführt {Zeit}" marks under the recommendations of carried-out issues, with the
  // issue's identifier, in row order.
  const std::vector<std::pair<QString, QPointer<QLabel>>>& carried_out_marks() const { return marks_; }
  // The wrap widths the cells got last.
  std::array<int, 3> wrap_widths() const { return wrap_; }
  // Character position range of the recommendation link in the details text (empty when none).
  std::pair<int, int> link_range() const { return link_range_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* build_controls(QWidget* parent);
  QWidget* build_issue_pane(QWidget* parent);
  QWidget* build_history_pane(QWidget* parent);
  void apply_wrap_widths(int canvas_width);
  bool link_at(const QPoint& viewport_pos) const;

  GuiHost& host_;
  std::vector<Issue> issue_index_;
  QPointer<QWidget> page_;
  QPointer<QWidget> questions_;
  QPointer<RetentionSpinBox> retention_;
  QPointer<QTextEdit> details_;
  QPointer<QTreeWidget> history_;
  QPointer<QScrollArea> canvas_;
  // The viewports as the event filter sees them: compared only, so they are kept as objects.
  QPointer<QObject> canvas_viewport_;
  QPointer<QObject> details_viewport_;
  std::vector<QPointer<QPushButton>> buttons_;
  std::vector<std::pair<QString, QPointer<QFrame>>> row_frames_;
  std::vector<QPointer<QLabel>> cell_labels_;
  std::vector<std::pair<QString, QPointer<QLabel>>> marks_;
  std::array<int, 3> wrap_{70, 220, 300};
  std::pair<int, int> link_range_{0, 0};
};

}  // namespace tesmara
