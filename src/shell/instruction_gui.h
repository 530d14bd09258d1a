#pragma once
// The application object: owns the main window, the records, the current record and every
// view, builds the whole window content and builds it again on a language switch.
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "corpus/editor_view.h"
#include "corpus/gui_host.h"

#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

#include "widgets/flow_frame.h"

class QFileSystemWatcher;
class QKeyEvent;
class QLineEdit;
class QTimer;

namespace tesmara {

// The window icon and the header logo among the program's own files.
QString logo_path(const Environment& env);
QString header_logo_path(const Environment& env);

class InstructionGui : public QObject, public GuiHost {
  Q_OBJECT
 public:
  // The bilingual choice of the interface texts (not Qt's translation lookup).
  using AppHost::tr;
  // Runs the whole start-up: window, folder check (which may ask through `dialogs`), load of
  // all records, UI build and the first record. `dialogs` null: message boxes and file
  // dialogs parented to the main window. `factories` empty slots get placeholder tabs.
  InstructionGui(RootState& state, const Environment& env, const Clock& clock, Dialogs* dialogs,
                 const QString& lang, TabViewFactories factories);
  InstructionGui(RootState& state, const Environment& env, const Clock& clock, Dialogs* dialogs,
                 const QString& lang);
  ~InstructionGui() override;

  // AppHost
  RootState& root_state() override { return state_; }
  Dialogs& dialogs() override { return *dialogs_; }
  const Clock& clock() const override { return clock_; }
  const Environment& environment() const override { return env_; }
  QString lang() const override { return lang_; }
  std::vector<Record>& records() override { return records_; }
  CentralIndex& central_index() override { return central_index_; }
  Record* current() override;
  bool dirty() const override { return dirty_; }
  void set_status(const QString& text) override;
  QString status() const override { return status_var_; }
  void refresh_all_data() override;
  void render_contradictions() override;
  void render_history() override;

  // GuiHost
  QWidget* main_window() override;
  void add_visible_tab(QWidget* page, const QString& de, const QString& en) override;
  void select_visible_tab(QWidget* page) override;
  void sync_visible_tabs() override;
  void load_record(Record& record) override;
  void render_compare() override;
  void render_proposals() override;
  void render_perfect() override;
  void render_side_by_side() override;
  QPlainTextEdit* editor() override { return editor_; }
  void set_review_text(const QString& text) override { review_text_ = text; }
  QString review_text() const override { return review_text_; }
  QString path_line() const override { return path_var_; }
  ViewState& view_state() override { return view_state_; }

  // File tree and editor.
  void _fill_tree();
  void _load_first();
  void on_select();
  void _mark_dirty(bool modified);
  void save_current();
  void reload_current();
  // The backup path for a save of `path` now; creates the backup folder. A name already taken
  // (a second save within one second) gets "-2", "-3", ... after the time stamp. Throws FileError.
  QString backup_path(const QString& path);

  // Window commands.
  void set_language(const QString& value);
  void choose_instruction_root();
  void show_help();
  void show_info();
  void jump_contrast_match(int step);
  // Ctrl+Tab (+1) and Ctrl+Shift+Tab (-1): the next or previous tab, going round.
  void step_visible_tab(int step);
  // Ctrl+F: shows the Edit tab and its find bar with the focus in the search field.
  void open_find_bar();
  void export_perfect_text(const QString& extension);

  // Ctrl+E with the lower-case letter: no Shift, no Caps Lock.
  static bool is_lower_case_ctrl_e(const QKeyEvent& event);

  // Whether the window icon and the header logo were loaded at start.
  bool logo_loaded() const { return !logo_image_.isNull(); }
  bool header_logo_loaded() const { return !logo_header_image_.isNull(); }

  // The folder line of the header.
  QString root_path_var() const { return root_path_var_; }
  QString language_var() const { return language_var_; }

  // Widgets of the current build (null between builds), for the views and for tests.
  QMainWindow* window() const { return window_.get(); }
  QTreeWidget* tree() const { return tree_; }
  QTreeWidget* compare_table() const { return compare_table_; }
  // The Edit page (the editor and its find bar) and the find bar's parts.
  QWidget* edit_page() const { return edit_page_; }
  QWidget* find_bar() const { return find_bar_.bar; }
  QLineEdit* find_field() const { return find_bar_.field; }
  QStackedWidget* notebook() const { return notebook_; }
  FlowFrame* toolbar() const { return toolbar_; }
  FlowFrame* tab_button_bar() const { return tab_button_bar_; }
  QComboBox* language_box() const { return language_box_; }
  const std::vector<std::pair<QPointer<QWidget>, QPointer<QPushButton>>>& visible_tabs() const {
    return visible_tabs_;
  }

 private:
  void _create_window();
  void _build_ui();
  void _build_menu();
  QWidget* _build_header(QWidget* parent);
  FlowFrame* _build_toolbar(QWidget* parent);
  QWidget* _build_split(QWidget* parent);
  void _bind_shortcuts();
  bool eventFilter(QObject* watched, QEvent* event) override;
  void _set_folder_line(const QString& text);
  // " *" after the window title and on the current file's tree entry while `dirty`.
  void _update_dirty_marks();
  // Watches the current file and its folder for changes made by other programs.
  void _watch_current();
  // Adds to the status bar the files that the load could not open because no path text can
  // spell their names.
  void _report_unnamed();
  // Runs shortly after such a change: reloads a clean editor, or says that the file changed.
  void _check_disk();
  QString _window_title() const;
  int _index_of_path(const QString& path) const;
  std::function<QString(const QString&, const QString&)> _tr_fn() const;

  RootState& state_;
  const Environment& env_;
  const Clock& clock_;
  std::unique_ptr<Dialogs> own_dialogs_;
  Dialogs* dialogs_ = nullptr;
  TabViewFactories factories_;

  QString lang_;
  std::vector<Record> records_;
  CentralIndex central_index_;
  int current_ = -1;
  // The current record when a reload found no records at all: it stays current and on screen.
  std::optional<Record> detached_;
  bool dirty_ = false;
  QString language_var_;
  QString root_path_var_;
  QString path_var_;
  QString status_var_;
  QString review_text_;
  ViewState view_state_;
  std::optional<QString> settings_error_;

  std::unique_ptr<QMainWindow> window_;
  QPixmap logo_image_;
  QPixmap logo_header_image_;

  // Views that other folders own; created once, built again by every UI build.
  std::unique_ptr<TabView> contradictions_view_;
  std::unique_ptr<PerfectTabView> perfect_view_;
  std::unique_ptr<TabView> proposals_view_;
  std::unique_ptr<TabView> help_view_;
  std::unique_ptr<ContrastTabView> side_by_side_view_;

  // Widgets of the current build.
  QPointer<QWidget> content_;
  QPointer<QLabel> root_label_;
  QPointer<QLabel> path_label_;
  QPointer<QLabel> status_label_;
  QPointer<FlowFrame> toolbar_;
  QPointer<QComboBox> language_box_;
  QPointer<QTreeWidget> tree_;
  QPointer<QPlainTextEdit> editor_;
  QPointer<QWidget> edit_page_;
  FindBar find_bar_;
  QString marked_node_;  // the tree entry that carries the unsaved mark
  QPointer<QTreeWidget> compare_table_;
  QPointer<QStackedWidget> notebook_;
  QPointer<FlowFrame> tab_button_bar_;
  std::vector<std::pair<QPointer<QWidget>, QPointer<QPushButton>>> visible_tabs_;
  QStringList unnamed_files_;
  QFileSystemWatcher* watcher_ = nullptr;
  QTimer* disk_timer_ = nullptr;
  bool tab_registry_ = false;
  bool ctrl_e_filter_ = false;
};

}  // namespace tesmara
