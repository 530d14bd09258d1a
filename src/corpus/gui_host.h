#pragma once
// What the tab views see of the main window. InstructionGui implements it; a view never talks
// to the window's widgets directly except through these calls.
//
// How a view plugs in
// -------------------
// 1. Write a controller class derived from TabView (or from ContrastTabView / PerfectTabView
//    for the side-by-side and perfect version tabs) in your folder's `*_view.{h,cpp}`, in your
//    folder's views library (linked into tesmara_gui). The controller is a plain object that
//    lives for the whole run; it is created once, right after the window, before the
//    instruction folder is ensured (so the proposal instruction text is read there).
// 2. `build(parent)` runs in every UI build (at start and after every language switch). Make
//    the page widget(s) there, choose every text with `host.tr(de, en)` and register each page
//    with `host.add_visible_tab(page, de, en)`, in tab order. The previous build's widgets are
//    already scheduled for deletion: keep widget pointers in QPointer and never reuse them.
// 3. State that must outlive a language switch lives in `host.view_state()` or in plain
//    members of the controller, never in a widget. `view_state()` fields marked "reset" are
//    reset by the window before your build runs.
// 4. `render()` redraws from the host's state; the window calls it through render_contradictions,
//    render_proposals, render_perfect and render_side_by_side.
// 5. `record_loading(record)` runs inside load_record after the path line is set and before
//    the editor is filled (the side-by-side view sets the review text there).
// 6. Hook the controller into the window by replacing its placeholder factory in
//    src/shell/tab_views.cpp with `std::make_unique<YourView>(host)`.
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "corpus/app_host.h"

class QPlainTextEdit;
class QWidget;

namespace tesmara {

class GuiHost;

// The state the views keep in the window, across language switches unless marked "reset".
struct ViewState {
  // Side by side: search text and filter (reset), jump position (reset).
  QString contrast_search;
  QString contrast_filter = QStringLiteral("all");
  int contrast_jump_index = -1;
  // Contradictions: the selected issue's id, kept; chosen again when the rebuilt list holds it.
  QString selected_issue_id;
  // Proposals: sort key, direction and column weights kept; selected proposal (reset to 0).
  QString proposal_sort_key = QStringLiteral("title");
  bool proposal_sort_reverse = false;
  std::array<double, 3> proposal_column_weights{2.0, 1.0, 1.0};
  int selected_proposal = 0;
  // The proposal instruction text, read once at start.
  QString proposal_instruction_text;
};

class TabView {
 public:
  virtual ~TabView() = default;
  // Makes the page(s) inside `parent` and registers them with add_visible_tab.
  virtual void build(QWidget* parent) = 0;
  // Redraws the view from the host's state.
  virtual void render() {}
  // Called by load_record before the editor is filled.
  virtual void record_loading(Record& record) { (void)record; }
};

// The side-by-side tab: F3 (+1) and Shift+F3 (-1) step through its displayed rows; the
// toolbar's audit buttons export the report ("json", "csv", "html").
class ContrastTabView : public TabView {
 public:
  virtual void jump_contrast_match(int step) { (void)step; }
  virtual void export_audit_report(const QString& format) { (void)format; }
};

// The perfect version tab: Ctrl+E exports the perfect text as ".md".
class PerfectTabView : public TabView {
 public:
  virtual void export_perfect_text(const QString& extension) { (void)extension; }
};

// The controllers of the tabs that other folders own, one factory per slot.
struct TabViewFactories {
  // Tabs 3 and 4: "Widersprüche" / "Contradictions", "Rückfragen" / "Questions".
  std::function<std::unique_ptr<TabView>(GuiHost&)> contradictions;
  // Tab 5: "Perfekte Anweisungen" / "Perfect instructions".
  std::function<std::unique_ptr<PerfectTabView>(GuiHost&)> perfect;
  // Tabs 6 and 7: "Erinnerungs-Vorschläge" / "Memory proposals",
  // "Vorschlags-Anweisung" / "Proposal instruction".
  std::function<std::unique_ptr<TabView>(GuiHost&)> proposals;
  // Tab 8: "Hilfe" / "Help".
  std::function<std::unique_ptr<TabView>(GuiHost&)> help;
  // Tab 9: "Gegenüberstellen" / "Side by side".
  std::function<std::unique_ptr<ContrastTabView>(GuiHost&)> side_by_side;
};

class GuiHost : public AppHost {
 public:
  // The main window: parent of every dialog the views open.
  virtual QWidget* main_window() = 0;

  // Tab registry: adds the page to the notebook and a button to the tab bar.
  virtual void add_visible_tab(QWidget* page, const QString& de, const QString& en) = 0;
  // Shows the page and marks its tab button active.
  virtual void select_visible_tab(QWidget* page) = 0;
  virtual void sync_visible_tabs() = 0;

  // Makes the record current and shows it everywhere (editor, differences, perfect version,
  // side by side).
  virtual void load_record(Record& record) = 0;
  virtual void render_compare() = 0;
  virtual void render_proposals() = 0;
  virtual void render_perfect() = 0;
  virtual void render_side_by_side() = 0;
  // Redraws only the correction history list of the contradictions view. Hosts without that
  // view redraw the whole contradictions view instead.
  virtual void render_history() { render_contradictions(); }

  // The editor of the Edit tab, for jumps into a line; select_visible_tab(editor()) shows its
  // page. Null between builds.
  virtual QPlainTextEdit* editor() = 0;
  // The review box text of the side-by-side view; load_record sets it.
  virtual void set_review_text(const QString& text) = 0;
  virtual QString review_text() const = 0;
  // The path line above the tab bar.
  virtual QString path_line() const = 0;
  virtual ViewState& view_state() = 0;

  // The current language as a source for tooltips that choose their text when they open.
  std::function<QString()> language_source() {
    return [this] { return lang(); };
  }
};

}  // namespace tesmara
