#pragma once
// The side-by-side tab "Gegenüberstellen" / "Side by side": the contrast rows of the current
// record as a two-column grid (the file as stored on the left, its perfect version on the
// right) under a legend, a search entry, a filter, jump buttons, a row count, the review box
// and the metrics line coloured by the traffic light.
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

#include "compare/contrast.h"
#include "corpus/gui_host.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "compare/contrast_table.h"

namespace tesmara {

// ---- View logic without widgets ----

// The filter values of the filter box, in their order.
const QStringList& contrast_filter_values();

// Whether a row passes the filter ("all", "reworded", "left-only", "right-only", "code", "gaps").
// An unknown filter value keeps every row.
bool _contrast_filter_match(const ContrastRow& row, const QString& filter);

// The text of one cell: side "left" or "right". Empty when that side has no text; otherwise the
// side's text under a prefix line of "Zeile {span}" and, on the right, the row's check.
QString _cell_text(const ContrastRow& row, const QString& side);

// Background of a row by its status ("#f7fbf7" ...); "#ffffff" for anything else.
QString _contrast_bg(const QString& status);
// Background of a cell without text.
inline constexpr const char* EMPTY_CELL_BG = "#f8f8f8";

// Background and text colour of the metrics line for a traffic light value.
struct AmpelColors {
  QString background;
  QString foreground;
};
AmpelColors ampel_colors(const QString& ampel);

// The metrics line, German in both languages.
QString contrast_metrics_text(const ContrastMetrics& metrics, const QString& review);

// A row with only a left text and the status "left-only" (the "no file" and "no match" rows).
ContrastRow placeholder_contrast_row(const QString& left);

// The lower-cased text a search looks through: the row's texts, status, check and line spans.
QString contrast_search_text(const ContrastRow& row);

// The rows a render shows and the count text above them.
struct ContrastSelection {
  std::vector<ContrastRow> rows;  // never empty: a "no match" row stands in for none
  QString count_text;             // "{kept}/{filtered} Treffer" or "{filtered}/{all} Eintraege"
};
ContrastSelection select_contrast_rows(const std::vector<ContrastRow>& rows, const QString& filter,
                                       const QString& search);

// Wrap width of the cells for a canvas width: the larger of 180 and (width - 48) / 2.
int contrast_wrap_width(int canvas_width);

// The jump position after one step (+1 or -1) through `count` targets, cyclic; -1 without targets.
int next_jump_index(int index, int step, int count);

// The editor line a line span ("12", "12-18") points at, or none when it does not start with
// a whole number.
std::optional<int> editor_line_of_span(const QString& span);

// ---- The tab ----

class SideBySideView : public QObject, public ContrastTabView {
  Q_OBJECT
 public:
  explicit SideBySideView(GuiHost& host);
  ~SideBySideView() override;

  void build(QWidget* parent) override;
  // render_contrast: rebuilds metrics line, count and grid for the current record.
  void render() override { render_contrast(); }
  // Sets the review text to the stored status of the record being loaded.
  void record_loading(Record& record) override;
  void jump_contrast_match(int step) override;
  // The toolbar's audit buttons: asks for a file and writes the report ("json", "csv", "html").
  void export_audit_report(const QString& format) override;

  // While the tab is hidden, a render only marks the grid as out of date; it is drawn when the
  // tab is shown, or at once when a jump or a caller needs its rows.
  void render_contrast();
  // Shows the line a span starts at in the editor and highlights it.
  void jump_to_editor_line(const QString& span);
  void _clear_contrast_search();
  // The review box's selection handler: stores the chosen status, then renders again.
  void set_review_status();

  // Widgets and figures of the current build, for the window and for tests (null before a build).
  QWidget* page() const { return page_; }
  QLineEdit* search_entry() const { return search_; }
  QComboBox* filter_box() const { return filter_; }
  QComboBox* review_box() const { return review_box_; }
  QLabel* count_label() const { return count_label_; }
  QLabel* metrics_label() const { return metrics_label_; }
  // The row of controls between the legend and the metrics line; it wraps onto further lines.
  QWidget* controls() const { return controls_; }
  // The grid: a table over the displayed rows, one row per contrast row.
  ContrastTable* table() const { return table_; }
  // These draw a render that waits for the tab to be shown first.
  QString count_text();
  QString metrics_text();
  // The displayed rows, top to bottom (the jump targets); empty before the first render.
  const std::vector<ContrastRow>& shown_rows();
  // Text and background of a displayed cell (column 0 left, 1 right).
  QString cell_text(int row, int column);
  QColor cell_background(int row, int column);
  // Whether a render waits for the tab to be shown.
  bool render_pending() const { return pending_; }
  int contrast_jump_index() const;
  // The wrap width of the cells for the grid's current width.
  int wrap_width() const;

 private:
  QWidget* build_legend(QWidget* parent);
  QWidget* build_controls(QWidget* parent);
  QWidget* build_table(QWidget* parent);
  void show_review_text();
  void render_now();
  void flush_render();

  GuiHost& host_;
  QPointer<QWidget> page_;
  QPointer<QLineEdit> search_;
  QPointer<QComboBox> filter_;
  QPointer<QComboBox> review_box_;
  QPointer<QLabel> count_label_;
  QPointer<QLabel> metrics_label_;
  QPointer<QWidget> controls_;
  QPointer<ContrastTable> table_;
  QString count_text_;
  QString metrics_text_;
  bool pending_ = false;
};

}  // namespace tesmara
