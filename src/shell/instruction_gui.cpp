/*
 * Runs the editor's main window and moves text between the disk, the loaded records and the editor
 * widget. The constructor settles language, window, dialogs, views, folder and records before
 * _build_ui, since each step reads what the earlier ones set. Selecting a file, reloading, an
 * outside change and a language switch all go through load_record, which makes a record current,
 * clears dirty_ and redraws the comparison views. A record's text is the content last read or
 * written, so saving and the disk check compare the file with it. A language switch rebuilds the
 * window content, so signal handlers first check that their widget is still the current one.
 */
#include "shell/instruction_gui.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleFactory>
#include <QTextCursor>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/instruction_root.h"
#include "common/fs_util.h"
#include "common/os_error.h"
#include "common/path_text.h"
#include "common/text.h"
#include "common/text_io.h"
#include "common/time_stamps.h"
#include "corpus/central_index.h"
#include "corpus/differences_view.h"
#include "corpus/editor_view.h"
#include "corpus/file_tree_view.h"
#include "corpus/loader.h"
#include "corrections/contradictions_view.h"
#include "widgets/about_dialog.h"
#include "widgets/flow_frame.h"
#include "shell/qt_dialogs.h"
#include "shell/tab_views.h"
#include "widgets/tooltip.h"
#include "widgets/wrap_label.h"

namespace tesmara {

namespace {

const QColor PANEL(0xec, 0xe9, 0xd8);
const QColor TITLE(0x00, 0x3c, 0x74);
const QColor SECONDARY(0x33, 0x33, 0x33);

// Both styles use the same border width and padding, so a button keeps its size when its tab
// becomes active and the wrapped rows do not shift.
const char* const ACTIVE_TAB_STYLE =
    "QPushButton { background: #ffffff; color: #003c74; border: 2px inset #c8c5b8; padding: 2px 8px; }";
const char* const INACTIVE_TAB_STYLE =
    "QPushButton { background: #ece9d8; color: #000000; border: 2px outset #f4f2e8; padding: 2px 8px; }";

// The palette is changed on a copy and set back. Without setAutoFillBackground a child widget
// would not paint the Window colour and its parent would show through.
void set_background(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, c);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

void set_text_colour(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, c);
  w->setPalette(p);
}


// Puts the editor's cursor at `position`, or at the end when the text has become shorter.
void place_cursor(QPlainTextEdit* editor, int position) {
  QTextCursor c(editor->document());
  // characterCount includes the closing paragraph separator, so the last valid position is one
  // less. For "abc" the count is 4 and a position of 10 becomes 3; for an empty text the count is
  // 1 and the result is 0.
  c.setPosition(std::clamp(position, 0, editor->document()->characterCount() - 1));
  editor->setTextCursor(c);
}

// Copies a file to a target that must not exist yet, with its time stamps and permission bits,
// through a temporary file renamed into place. Throws FileError with the operating system's message.
void copy_with_time(const QString& from, const QString& to) { copy_file_atomic(from, to, CopyOverwrite::Refuse); }

// A frame with a margin layout around one widget.
QWidget* padded(QWidget* parent, QWidget* child, int left, int top, int right, int bottom) {
  auto* box = new QWidget(parent);
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(left, top, right, bottom);
  l->setSpacing(0);
  // The box becomes the child's owner. The caller has to place the returned box in its layout, not
  // the child.
  child->setParent(box);
  l->addWidget(child);
  return box;
}

}  // namespace

// Only supplies the default view factories; the whole start-up sequence is in the other
// constructor.
InstructionGui::InstructionGui(RootState& state, const Environment& env, const Clock& clock, Dialogs* dialogs,
                               const QString& lang)
    : InstructionGui(state, env, clock, dialogs, lang, default_tab_view_factories()) {}

InstructionGui::InstructionGui(RootState& state, const Environment& env, const Clock& clock, Dialogs* dialogs,
                               const QString& lang, TabViewFactories factories)
    : state_(state), env_(env), clock_(clock), factories_(std::move(factories)) {
  // 1. Language.
  lang_ = lang == QStringLiteral("de") ? QStringLiteral("de") : QStringLiteral("en");
  // 2. The main window; it is the parent of the start-up dialogs.
  _create_window();
  // Dialogs passed in stay the caller's property and must outlive this object, because only the
  // pointer is kept. Qt's own translations are loaded only when this object makes its own dialogs.
  if (dialogs) {
    dialogs_ = dialogs;
  } else {
    // The language is read through the function at each call, so the dialogs follow a later
    // language switch without being created again.
    own_dialogs_ = std::make_unique<QtDialogs>(window_.get(), [this] { return lang_; });
    dialogs_ = own_dialogs_.get();
    use_qt_translations(lang_);
  }
  // 3. Application state and the view controllers (which read their own start data).
  language_var_ = lang_;
  review_text_ = tr(QStringLiteral("ungeprüft"), QStringLiteral("unreviewed"));
  const TabViewFactories defaults = default_tab_view_factories();
  // Each empty factory falls back to its default separately, so a caller can replace one view and
  // keep the others. The views receive this object, so language and dialogs must be set by now.
  contradictions_view_ = (factories_.contradictions ? factories_.contradictions : defaults.contradictions)(*this);
  perfect_view_ = (factories_.perfect ? factories_.perfect : defaults.perfect)(*this);
  proposals_view_ = (factories_.proposals ? factories_.proposals : defaults.proposals)(*this);
  help_view_ = (factories_.help ? factories_.help : defaults.help)(*this);
  side_by_side_view_ = (factories_.side_by_side ? factories_.side_by_side : defaults.side_by_side)(*this);
  // Changes that other programs (the coding agent itself) make to the open file. Several
  // notifications of one write (truncate, write, rename) are looked at once, a moment later.
  watcher_ = new QFileSystemWatcher(this);
  disk_timer_ = new QTimer(this);
  disk_timer_->setSingleShot(true);
  // start() on a running timer begins the interval again, so the check comes 100 ms after the last
  // notification. Notifications at 0, 30 and 60 ms lead to one check at about 160 ms.
  disk_timer_->setInterval(100);
  connect(disk_timer_, &QTimer::timeout, this, [this] { _check_disk(); });
  connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this](const QString&) { disk_timer_->start(); });
  connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this](const QString&) { disk_timer_->start(); });
  // 4. Instruction folder (may ask through the dialogs).
  settings_error_ = ensure_instruction_root_selected(state_, env_, clock_, *dialogs_, lang_);
  // 5. Folder line.
  root_path_var_ = root_path_text(state_, lang_);
  // 6. Records.
  _build_data(state_, records_, central_index_, &unnamed_files_);
  // 7. Window content.
  _build_ui();
  // 8. First record.
  _load_first();
  // Shown only now because _build_ui and _load_first write to the status line themselves and would
  // replace the message.
  if (settings_error_)
    set_status(tr(QStringLiteral("Anweisungsordner für diesen Start gesetzt, Einstellungen nicht gespeichert: "),
                  QStringLiteral("Instruction folder set for this run, settings not saved: ")) +
               *settings_error_);
  _report_unnamed();
}

InstructionGui::~InstructionGui() {
  // The filter sits on the application object, which would keep calling it after this object is
  // gone. qApp is null when the application has already been destroyed.
  if (ctrl_e_filter_ && qApp) qApp->removeEventFilter(this);
  // No widget may call back into this object while the window is torn down.
  if (window_)
    for (QObject* o : window_->findChildren<QObject*>()) QObject::disconnect(o, nullptr, this, nullptr);
  content_ = nullptr;
  // The window goes here rather than with the other members, so its widgets are destroyed while
  // the views and records still exist.
  window_.reset();
}

// An index into records_ wins over the detached copy, and null means that nothing is loaded. The
// pointer leads into records_ or detached_, so it must be fetched again after either has been
// refilled.
Record* InstructionGui::current() {
  if (current_ >= 0 && current_ < static_cast<int>(records_.size())) return &records_[static_cast<size_t>(current_)];
  if (detached_) return &*detached_;
  return nullptr;
}

QWidget* InstructionGui::main_window() { return window_.get(); }

QString logo_path(const Environment& env) {
  return path_join(env.app_dir(), QStringList{QStringLiteral("assets"), QStringLiteral("codex-tesmara-logo.png")});
}

QString header_logo_path(const Environment& env) {
  return path_join(env.app_dir(), QStringList{QStringLiteral("assets"), QStringLiteral("codex-tesmara-logo-64.png")});
}

QString InstructionGui::_window_title() const {
  // " *" while the editor holds unsaved changes.
  return tr(QStringLiteral("Codex-Tesmara Anweisungen - Editor"), QStringLiteral("Codex Tesmara Instructions - Editor")) +
         (dirty_ ? QStringLiteral(" *") : QString());
}

// The returned function holds this object, so whatever keeps it must not outlive the window
// object.
std::function<QString(const QString&, const QString&)> InstructionGui::_tr_fn() const {
  return [this](const QString& de, const QString& en) { return tr(de, en); };
}

void InstructionGui::_create_window() {
  window_ = std::make_unique<QMainWindow>();
  window_->setWindowTitle(_window_title());
  window_->resize(1180, 760);
  window_->setMinimumSize(920, 560);
  const QString icon_file = logo_path(env_);
  if (QFileInfo(icon_file).isFile() && logo_image_.load(icon_file)) {
    window_->setWindowIcon(QIcon(logo_image_));
    QApplication::setWindowIcon(QIcon(logo_image_));
  } else {
    // A failed load leaves a null pixmap, and the icons stay as they were. Missing image files do
    // not stop the start.
    logo_image_ = QPixmap();
  }
  const QString header_file = header_logo_path(env_);
  // A null pixmap is the sign for _build_header to leave the logo out.
  if (!(QFileInfo(header_file).isFile() && logo_header_image_.load(header_file))) logo_header_image_ = QPixmap();
  // Classic look first, then the native Windows look, then the toolkit default.
  const QStringList available = QStyleFactory::keys();
  // The first name that is available and can be created wins; a style that fails to be created
  // lets the loop go on. With only windowsvista and Fusion available, "Windows" is skipped and
  // windowsvista is used.
  for (const QString& name : {QStringLiteral("Windows"), QStringLiteral("windowsvista"), QStringLiteral("Fusion")}) {
    if (!available.contains(name, Qt::CaseInsensitive)) continue;
    // The preferred style is already running, so nothing is created and the later names are not
    // tried.
    if (QApplication::style() && QApplication::style()->name().compare(name, Qt::CaseInsensitive) == 0) break;
    if (QStyle* style = QStyleFactory::create(name)) {
      QApplication::setStyle(style);
      break;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// UI build

void InstructionGui::_build_ui() {
  // Until the new notebook exists, add_visible_tab and sync_visible_tabs must do nothing, as
  // notebook_ may still point to the previous one. _build_split sets the flag again once the
  // button bar and the notebook are in place.
  tab_registry_ = false;
  visible_tabs_.clear();
  path_var_.clear();
  language_var_ = lang_;
  // Search text, filter, jump position and chosen proposal start afresh with each build, so a
  // language switch resets them too.
  view_state_.contrast_search.clear();
  view_state_.contrast_filter = QStringLiteral("all");
  view_state_.contrast_jump_index = -1;
  view_state_.selected_proposal = 0;

  // 1. Menu bar (the previous one is deleted by the window).
  _build_menu();

  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Set before the rest is built, because _bind_shortcuts makes the shortcuts children of this
  // widget and eventFilter tests it.
  content_ = content;
  // 2. Header, 3. toolbar, 4. split area.
  column->addWidget(_build_header(content));
  toolbar_ = _build_toolbar(content);
  column->addWidget(toolbar_);
  // Only the split area has a stretch factor, so it takes the spare height while header, toolbar
  // and status bar keep their own.
  column->addWidget(_build_split(content), 1);
  // 6. Status bar.
  auto* status = new WrapLabel(content);
  status->setFrameShape(QFrame::Panel);
  status->setFrameShadow(QFrame::Sunken);
  status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Status texts contain file names and system messages, which must not be read as rich text when
  // they contain characters such as "<".
  status->setTextFormat(Qt::PlainText);
  status_label_ = status;
  column->addWidget(status);
  set_status(tr(QStringLiteral("Bereit."), QStringLiteral("Ready.")));

  // The previous content is hidden at once and deleted when control returns to the event loop,
  // so a rebuild may start from a handler of one of its own widgets.
  window_->setCentralWidget(content);

  // 7. Keyboard shortcuts.
  _bind_shortcuts();

  // 8. First renderings.
  _fill_tree();
  // These two do not depend on load_record, which draws the comparison, perfect and side-by-side
  // views when a record is shown.
  render_proposals();
  render_contradictions();
  notebook_->setCurrentIndex(0);
  // Called directly because setCurrentIndex(0) sends no signal when page 0 is already current. The
  // signal from adding the first page came before its button was registered, so no button has been
  // marked active yet.
  sync_visible_tabs();
}

void InstructionGui::_build_menu() {
  // Created without a parent; setMenuBar at the end hands it to the window.
  auto* bar = new QMenuBar;
  QMenu* file = bar->addMenu(tr(QStringLiteral("Datei"), QStringLiteral("File")));
  file->setTearOffEnabled(false);
  file->addAction(tr(QStringLiteral("Speichern"), QStringLiteral("Save")), this, [this] { save_current(); });
  file->addAction(tr(QStringLiteral("Neu laden"), QStringLiteral("Reload")), this, [this] { reload_current(); });
  file->addAction(tr(QStringLiteral("Anweisungsordner wählen"), QStringLiteral("Choose instruction folder")), this,
                  [this] { choose_instruction_root(); });
  file->addSeparator();
  file->addAction(tr(QStringLiteral("Beenden"), QStringLiteral("Exit")), this, [this] { window_->close(); });
  QMenu* help = bar->addMenu(tr(QStringLiteral("Hilfe"), QStringLiteral("Help")));
  help->addAction(tr(QStringLiteral("Ausführliche Hilfe"), QStringLiteral("Detailed help")), this,
                  [this] { show_help(); });
  help->addAction(tr(QStringLiteral("Info"), QStringLiteral("About")), this, [this] { show_info(); });
  window_->setMenuBar(bar);
}

QWidget* InstructionGui::_build_header(QWidget* parent) {
  auto* header = new QFrame(parent);
  header->setFrameShape(QFrame::Box);
  header->setFrameShadow(QFrame::Sunken);
  header->setLineWidth(1);
  set_background(header, PANEL);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(0);
  if (!logo_header_image_.isNull()) {
    auto* logo = new QLabel(header);
    logo->setPixmap(logo_header_image_);
    logo->setContentsMargins(8, 6, 8, 6);
    row->addWidget(logo, 0, Qt::AlignVCenter);
  }
  auto* text = new QWidget(header);
  auto* lines = new QVBoxLayout(text);
  lines->setContentsMargins(0, 6, 0, 6);
  lines->setSpacing(0);
  auto* title = new QLabel(tr(QStringLiteral("Codex-Tesmara Anweisungen"), QStringLiteral("Codex Tesmara Instructions")), text);
  QFont title_font(QStringLiteral("Tahoma"), 13);
  title_font.setBold(true);
  title->setFont(title_font);
  set_text_colour(title, TITLE);
  auto* subtitle = new QLabel(tr(QStringLiteral("Root-Regeln, projektlokale Regeln und Unterschiede zur Tesmara bearbeiten"),
                                 QStringLiteral("Edit root rules, project-local rules, and differences to the central baseline")),
                              text);
  set_text_colour(subtitle, SECONDARY);
  auto* folder = new WrapLabel(root_path_var_, text);
  folder->setTextFormat(Qt::PlainText);
  set_text_colour(folder, SECONDARY);
  // A long folder path must not widen the window.
  folder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // Kept so that _set_folder_line can change the text after another folder is chosen, without
  // rebuilding the header.
  root_label_ = folder;
  // The element type is spelled out because the list mixes QLabel and WrapLabel pointers, from
  // which no common type can be deduced.
  for (QLabel* l : std::initializer_list<QLabel*>{title, subtitle, folder}) {
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lines->addWidget(l);
  }
  lines->addStretch(1);
  row->addWidget(text, 1);
  return header;
}

FlowFrame* InstructionGui::_build_toolbar(QWidget* parent) {
  auto* bar = new FlowFrame(parent);
  bar->setFrameShape(QFrame::Panel);
  bar->setFrameShadow(QFrame::Raised);
  bar->setLineWidth(1);
  set_background(bar, PANEL);
  // The bar takes the window's width and wraps; it never asks for more.
  bar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  bar->setMinimumWidth(1);
  const LanguageSource ls = language_source();
  button(bar, QStringLiteral("Speichern"), QStringLiteral("Save"), [this] { save_current(); },
         QStringLiteral("Speichert die aktuell geöffnete Anweisungsdatei. Vor dem Schreiben wird eine Sicherung im "
                        "passenden Versionierungsordner angelegt."),
         QStringLiteral("Saves the currently opened instruction file. A backup is created in the appropriate "
                        "versioning folder before writing."),
         ls);
  button(bar, QStringLiteral("Ordner"), QStringLiteral("Folder"), [this] { choose_instruction_root(); },
         QStringLiteral("Öffnet die Ordnerauswahl für den Anweisungsordner. Die Auswahl wird unter "
                        "%APPDATA%\\CodexTesmaraAnweisungen gespeichert."),
         QStringLiteral("Opens the folder picker for the instruction folder. The selection is stored under "
                        "%APPDATA%\\CodexTesmaraAnweisungen."),
         ls);
  button(bar, QStringLiteral("Neu laden"), QStringLiteral("Reload"), [this] { reload_current(); },
         QStringLiteral("Lädt die ausgewählte Datei erneut von der Platte. Ungespeicherte Editoränderungen müssen "
                        "vorher bestätigt oder verworfen werden."),
         QStringLiteral("Reloads the selected file from disk. Unsaved editor changes must be confirmed or "
                        "discarded first."),
         ls);
  button(bar, QStringLiteral("Vergleich aktualisieren"), QStringLiteral("Refresh comparison"), [this] { render_compare(); },
         QStringLiteral("Berechnet die Vergleichsansicht für die aktuell geöffnete Datei erneut und zeigt gleiche "
                        "sowie abweichende Regelzeilen."),
         QStringLiteral("Recalculates the comparison view for the current file and shows equal and differing rule "
                        "lines."),
         ls);
  button(bar, QStringLiteral("Prüfbericht JSON"), QStringLiteral("Audit JSON"),
         [this] { side_by_side_view_->export_audit_report(QStringLiteral("json")); },
         QStringLiteral("Exportiert einen maschinenlesbaren Prüfbericht mit Ampel, Review-Status, Abdeckung, Lücken "
                        "und Zusatzregeln für alle eingelesenen Dateien."),
         QStringLiteral("Exports a machine-readable audit report with traffic light, review status, coverage, gaps, "
                        "and added rules for all loaded files."),
         ls);
  button(bar, QStringLiteral("CSV"), QStringLiteral("CSV"),
         [this] { side_by_side_view_->export_audit_report(QStringLiteral("csv")); },
         QStringLiteral("Exportiert den Prüfbericht als Semikolon-CSV für Tabellenprogramme oder weitere Auswertung."),
         QStringLiteral("Exports the audit report as semicolon-separated CSV for spreadsheets or further analysis."),
         ls);
  button(bar, QStringLiteral("HTML"), QStringLiteral("HTML"),
         [this] { side_by_side_view_->export_audit_report(QStringLiteral("html")); },
         QStringLiteral("Exportiert den Prüfbericht als eigenständige HTML-Tabelle mit sichtbarem Tabellenkopf und "
                        "umbrechenden Zellen."),
         QStringLiteral("Exports the audit report as a standalone HTML table with a visible header and wrapping "
                        "cells."),
         ls);
  auto* label = new QLabel(tr(QStringLiteral("Sprache:"), QStringLiteral("Language:")), bar);
  set_background(label, PANEL);
  bar->flow_add(label, 12, 3);
  auto* box = new QComboBox(bar);
  box->setEditable(false);
  box->addItems({QStringLiteral("de"), QStringLiteral("en")});
  box->setCurrentText(language_var_);
  box->setMinimumContentsLength(10);
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // activated comes only from a choice by the user, so preselecting the current language in code
  // does not start a switch.
  connect(box, &QComboBox::activated, this, [this, box](int) {
    // After a rebuild the old box lives until the event loop deletes it, and it must not switch
    // the language any more. set_language itself replaces this box, so nothing may follow that
    // call here.
    if (box != language_box_) return;
    language_var_ = box->currentText();
    set_language(language_var_);
  });
  tip(box, QStringLiteral("Schaltet die GUI-Beschriftungen zwischen Deutsch und Englisch um. Beim Start wird Deutsch nur "
                          "auf deutschem Windows gewählt, sonst Englisch."),
      QStringLiteral("Switches the GUI chrome between German and English. At startup, German is selected only on a "
                     "German Windows UI, otherwise English."),
      ls);
  bar->flow_add(box, 3, 3);
  language_box_ = box;
  return bar;
}

QWidget* InstructionGui::_build_split(QWidget* parent) {
  auto* split = new QSplitter(Qt::Horizontal, parent);
  split->setHandleWidth(5);
  split->setChildrenCollapsible(false);

  // Left pane: title and file tree.
  auto* left = new QFrame(split);
  left->setFrameShape(QFrame::Panel);
  left->setFrameShadow(QFrame::Sunken);
  left->setLineWidth(2);
  auto* left_column = new QVBoxLayout(left);
  left_column->setContentsMargins(0, 0, 0, 0);
  left_column->setSpacing(0);
  auto* pane_title = new QLabel(tr(QStringLiteral("Anweisungsdateien"), QStringLiteral("Instruction files")), left);
  pane_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  pane_title->setContentsMargins(6, 6, 6, 2);
  left_column->addWidget(pane_title);
  QTreeWidget* tree = make_file_tree(left);
  left_column->addWidget(padded(left, tree, 6, 6, 6, 6), 1);
  tree_ = tree;
  // The previous tree is still alive for a moment after a rebuild. Comparing it with tree_ keeps
  // its last selection changes from loading a record.
  connect(tree, &QTreeWidget::itemSelectionChanged, this, [this, tree] {
    if (tree == tree_) on_select();
  });

  // Right pane: path line, tab button bar, notebook.
  auto* right = new QWidget(split);
  auto* right_column = new QVBoxLayout(right);
  right_column->setContentsMargins(0, 0, 0, 0);
  right_column->setSpacing(0);
  auto* path = new WrapLabel(path_var_, right);
  path->setFrameShape(QFrame::Panel);
  path->setFrameShadow(QFrame::Sunken);
  path->setLineWidth(1);
  path->setTextFormat(Qt::PlainText);
  path->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  path_label_ = path;
  right_column->addWidget(padded(right, path, 6, 6, 6, 6));
  auto* tab_bar = new FlowFrame(right);
  tab_bar->setFrameShape(QFrame::Panel);
  tab_bar->setFrameShadow(QFrame::Raised);
  tab_bar->setLineWidth(1);
  set_background(tab_bar, PANEL);
  tab_bar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  tab_bar->setMinimumWidth(1);
  tab_button_bar_ = tab_bar;
  right_column->addWidget(padded(right, tab_bar, 6, 0, 6, 0));
  auto* notebook = new QStackedWidget(right);
  // A wide page is cut off at the right rather than pushing the file pane or the window's
  // minimum size.
  notebook->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
  notebook->setMinimumWidth(1);
  notebook_ = notebook;
  right_column->addWidget(padded(right, notebook, 6, 0, 6, 6), 1);
  // Covers page changes that do not come through select_visible_tab, so the buttons always follow
  // the notebook. A notebook from before a rebuild is ignored.
  connect(notebook, &QStackedWidget::currentChanged, this, [this, notebook](int) {
    if (notebook == notebook_) sync_visible_tabs();
  });
  // From here add_visible_tab accepts pages; it needs both tab_button_bar_ and notebook_, which
  // were set just above.
  tab_registry_ = true;

  // 5. The nine tabs in their order.
  // The Edit page: the editor with its find bar under it.
  auto* edit_page = new QWidget(notebook);
  auto* edit_column = new QVBoxLayout(edit_page);
  edit_column->setContentsMargins(0, 0, 0, 0);
  edit_column->setSpacing(0);
  QPlainTextEdit* editor = make_editor(edit_page);
  editor_ = editor;
  edit_column->addWidget(editor, 1);
  find_bar_ = make_find_bar(edit_page, editor, _tr_fn(), language_source(), [this](const QString& t) { set_status(t); });
  edit_column->addWidget(find_bar_.bar);
  edit_page_ = edit_page;
  // The signal comes when the modified state flips, not at each keystroke. That is why the
  // document must be unmodified after a load or save, or the next edit would go unnoticed.
  connect(editor, &QPlainTextEdit::modificationChanged, this, [this, editor](bool modified) {
    if (editor == editor_) _mark_dirty(modified);
  });
  // Must be the first page added: _build_ui selects index 0 at the end, which is meant to be the
  // editor.
  add_visible_tab(edit_page, QStringLiteral("Bearbeiten"), QStringLiteral("Edit"));
  QTreeWidget* table = make_differences_table(notebook, _tr_fn());
  compare_table_ = table;
  add_visible_tab(table, QStringLiteral("Unterschiede"), QStringLiteral("Differences"));
  contradictions_view_->build(notebook);
  perfect_view_->build(notebook);
  proposals_view_->build(notebook);
  help_view_->build(notebook);
  side_by_side_view_->build(notebook);
  set_pane_minimums(split, left, notebook, tab_bar, window_->minimumWidth());

  split->addWidget(left);
  split->addWidget(right);
  // Width gained by enlarging the window goes to the right pane; the file pane keeps its width
  // until the user drags the handle.
  split->setStretchFactor(0, 0);
  split->setStretchFactor(1, 1);
  // Gives 320 pixels to the files and 860 to the notebook. 1180 is the start width set in
  // _create_window, so the two numbers belong together.
  split->setSizes({320, 1180 - 320});
  return split;
}

void InstructionGui::_bind_shortcuts() {
  // Children of the content, so a rebuild replaces them; window-wide, so they act while any
  // widget of the window (the editor too) has the focus.
  auto bind = [this](const QKeySequence& keys, std::function<void()> action) {
    auto* s = new QShortcut(keys, content_);
    s->setContext(Qt::WindowShortcut);
    // Holding a key down triggers the action once, so a held Ctrl+S does not write a series of
    // backups.
    s->setAutoRepeat(false);
    connect(s, &QShortcut::activated, this, std::move(action));
  };
  bind(QKeySequence(Qt::Key_F3), [this] { jump_contrast_match(1); });
  bind(QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { jump_contrast_match(-1); });
  bind(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { save_current(); });
  bind(QKeySequence(Qt::CTRL | Qt::Key_F), [this] { open_find_bar(); });
  bind(QKeySequence(Qt::CTRL | Qt::Key_Tab), [this] { step_visible_tab(1); });
  // Shift+Tab arrives as Backtab.
  bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), [this] { step_visible_tab(-1); });
  // Ctrl+E is taken by eventFilter, which can tell the lower-case letter from the upper-case one.
  if (!ctrl_e_filter_) {
    // Installed on the application to see the key before the focused widget does. The flag keeps a
    // language rebuild, which runs this method again, from repeating the step, and tells the
    // destructor to remove the filter.
    qApp->installEventFilter(this);
    ctrl_e_filter_ = true;
  }
}

// Qt reports the same key code for "e" and "E", so the case has to be worked out from the
// modifiers and the Caps Lock state.
bool InstructionGui::is_lower_case_ctrl_e(const QKeyEvent& event) {
  if (event.key() != Qt::Key_E) return false;
  // The keypad flag is masked out first, then Control must be the only modifier left. Ctrl+Shift+E
  // leaves two flags and is refused.
  if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier) return false;  // no Shift, Alt, Meta
  // With Caps Lock on the key gives an upper-case E, which is not the shortcut. The lock state
  // is in the native modifiers: bit 0x100 on Windows, the X11 lock mask elsewhere.
#ifdef _WIN32
  constexpr quint32 CAPS_LOCK = 0x100;
#else
  constexpr quint32 CAPS_LOCK = 0x2;
#endif
  return (event.nativeModifiers() & CAPS_LOCK) == 0;
}

bool InstructionGui::eventFilter(QObject* watched, QEvent* event) {
  // One key press can arrive twice: first as ShortcutOverride, asking whether a widget claims the
  // key, then as KeyPress. The first is only accepted and the export runs on the second, so it
  // happens once per press.
  if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // The filter sees the events of the whole application. Only widgets of this window count, and
    // none while a modal dialog is open. isWidgetType has to come before the cast, since windows
    // and other objects that are not widgets pass through here too.
    if (key->key() == Qt::Key_E && watched->isWidgetType() && window_ && content_ &&
        static_cast<QWidget*>(watched)->window() == window_.get() && QApplication::activeModalWidget() == nullptr &&
        is_lower_case_ctrl_e(*key)) {
      if (event->type() == QEvent::ShortcutOverride) {
        // Keeps the focused widget from taking the key for itself.
        event->accept();
        return true;
      }
      export_perfect_text(QStringLiteral(".md"));
      // The key is used up here, so the focused editor does not handle it as well.
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Tab registry

void InstructionGui::add_visible_tab(QWidget* page, const QString& de, const QString& en) {
  // A view may call this at any time; without an open registry, a notebook or a page, nothing is
  // added.
  if (!tab_registry_ || !notebook_ || !page) return;
  const QString title = tr(de, en);
  notebook_->addWidget(page);
  auto* b = new QPushButton(title, tab_button_bar_);
  // The button can be reached with the Tab key, but a mouse click on it does not pull the focus to
  // it.
  b->setFocusPolicy(Qt::TabFocus);
  b->setStyleSheet(QString::fromLatin1(INACTIVE_TAB_STYLE));
  // The property records which style the button carries, so sync_visible_tabs can tell whether it
  // has to change anything.
  b->setProperty("active", false);
  // A guarded pointer, because the page may be deleted while its button can still be clicked; the
  // click then does nothing.
  QPointer<QWidget> target(page);
  connect(b, &QPushButton::clicked, this, [this, target] {
    if (target) select_visible_tab(target);
  });
  tab_button_bar_->flow_add(b, 0, 2);
  visible_tabs_.emplace_back(page, b);
  tip(b,
      QStringLiteral("Wechselt zum Bereich \"%1\". Die Tab-Schaltflächen brechen automatisch in weitere Zeilen um und "
                     "bleiben vollständig sichtbar.")
          .arg(title),
      QStringLiteral("Switches to \"%1\". Tab buttons wrap into additional rows and remain fully visible.").arg(title),
      language_source());
}

void InstructionGui::select_visible_tab(QWidget* page) {
  if (!notebook_) return;
  // A widget inside a page (the editor inside the Edit page) stands for its page.
  while (page && notebook_->indexOf(page) < 0) page = page->parentWidget();
  // The walk up the parents ended without meeting a page, so the widget does not belong to the
  // notebook and the current tab stays.
  if (!page) return;
  notebook_->setCurrentWidget(page);
  // Needed when the page was already current, as setCurrentWidget then sends no signal. After a
  // real change this second pass finds nothing left to do.
  sync_visible_tabs();
}

void InstructionGui::step_visible_tab(int step) {
  std::vector<QWidget*> pages;
  // Pages that have been deleted are left out, so stepping passes over them.
  for (auto& [page, b] : visible_tabs_)
    if (page) pages.push_back(page);
  if (pages.empty() || !notebook_) return;
  const auto at = std::find(pages.begin(), pages.end(), notebook_->currentWidget());
  const int n = static_cast<int>(pages.size());
  const int i = at == pages.end() ? 0 : static_cast<int>(at - pages.begin());
  // The remainder is taken twice because in C++ it keeps the sign of a negative number. With 9
  // pages, going back from page 0 gives (-1 % 9 + 9) % 9 = 8, and going on from page 8 gives 0.
  select_visible_tab(pages[static_cast<size_t>(((i + step) % n + n) % n)]);
}

void InstructionGui::open_find_bar() {
  if (!editor_) return;
  select_visible_tab(editor_);
  ::tesmara::open_find_bar(find_bar_, editor_);
}

void InstructionGui::sync_visible_tabs() {
  if (!tab_registry_ || !notebook_) return;
  QWidget* selected = notebook_->currentWidget();
  for (auto& [page, b] : visible_tabs_) {
    if (!b) continue;
    const bool active = page && page == selected;
    // Buttons that already look right are skipped, which spares Qt the cost of applying a style
    // sheet again and makes repeated calls cheap.
    if (b->property("active").toBool() == active && !b->styleSheet().isEmpty()) continue;
    b->setProperty("active", active);
    b->setStyleSheet(QString::fromLatin1(active ? ACTIVE_TAB_STYLE : INACTIVE_TAB_STYLE));
  }
}

// ---------------------------------------------------------------------------------------------
// Renderings

void InstructionGui::render_compare() {
  if (!compare_table_) return;
  // The table is filled from the record, not from the editor, so unsaved typing does not show up
  // here until it is saved. A null record is passed on as well.
  Record* r = current();
  fill_differences_table(compare_table_, r);
}

void InstructionGui::render_contradictions() { contradictions_view_->render(); }

void InstructionGui::render_history() {
  // Placeholder views (in tests) have no history list; they redraw whole.
  if (auto* view = dynamic_cast<ContradictionsView*>(contradictions_view_.get()))
    view->render_history();
  else
    render_contradictions();
}
void InstructionGui::render_proposals() { proposals_view_->render(); }
void InstructionGui::render_perfect() { perfect_view_->render(); }
void InstructionGui::render_side_by_side() { side_by_side_view_->render(); }

void InstructionGui::set_status(const QString& text) {
  // The text is kept apart from the label so that _report_unnamed can add to the message on show.
  status_var_ = text;
  if (status_label_) status_label_->setText(text);
}

void InstructionGui::_set_folder_line(const QString& text) {
  // The stored text is what _build_header puts into a new label; the existing label is changed
  // directly.
  root_path_var_ = text;
  if (root_label_) root_label_->setText(text);
}

// ---------------------------------------------------------------------------------------------
// File tree and editor

void InstructionGui::_fill_tree() {
  if (tree_) fill_file_tree(tree_, records_);
}

void InstructionGui::_load_first() {
  // With no records the editor is not touched; only the status line reports the missing folder.
  if (records_.empty()) {
    set_status(tr(QStringLiteral("Kein Anweisungsordner gewählt."), QStringLiteral("No instruction folder selected.")));
    return;
  }
  Record& first = records_.front();
  if (tree_) {
    if (QTreeWidgetItem* item = file_tree_item(tree_, first.node)) {
      // Selecting the row in code would otherwise reach on_select and load the record there, with
      // its question about unsaved changes. The load below is the only one.
      const QSignalBlocker block(tree_);
      tree_->clearSelection();
      tree_->setCurrentItem(item);
      item->setSelected(true);
    }
    tree_->setFocus();
  }
  load_record(first);
}

void InstructionGui::on_select() {
  if (!tree_) return;
  const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
  if (selected.isEmpty()) return;
  const QString node = file_tree_node(selected.first());
  // A row with an empty node, or with a node that no record has, loads nothing and leaves the
  // editor as it is.
  if (node.isEmpty()) return;
  Record* target = nullptr;
  for (auto& r : records_)
    if (r.node == node) {
      target = &r;
      break;
    }
  if (!target) return;
  if (dirty_ && !dialogs_->ask_yes_no(QStringLiteral("Ungespeichert"), QStringLiteral("Aenderungen verwerfen?"))) {
    // The editor keeps the previous file, and the tree shows that file again.
    Record* shown = current();
    // A detached record has no index and no row, so the tree is then left without a selection.
    select_file_tree_item(tree_, shown && current_ >= 0 ? file_tree_item(tree_, shown->node) : nullptr);
    return;
  }
  load_record(*target);
}

// Compares the paths exactly and returns the first match, or -1. An empty path counts as not
// found, so callers may pass the remembered path even when nothing was loaded.
int InstructionGui::_index_of_path(const QString& path) const {
  if (path.isEmpty()) return -1;
  for (size_t i = 0; i < records_.size(); ++i)
    if (records_[i].path == path) return static_cast<int>(i);
  return -1;
}

void InstructionGui::load_record(Record& record) {
  // 1. Current record.
  const Record* base = records_.data();
  // The address range shows whether the reference is an element of records_. If so, its index is
  // stored instead of a copy, so later changes to the text reach the list itself.
  if (!records_.empty() && &record >= base && &record < base + records_.size()) {
    current_ = static_cast<int>(&record - base);
    detached_.reset();
  } else if (!(detached_ && &record == &*detached_)) {
    current_ = -1;
    // A record from elsewhere is copied, because the caller's object may not live as long as it is
    // shown. When the detached record itself is passed, this branch is skipped and it stays in
    // place.
    detached_ = record;
  }
  // From here on r is used and not the parameter: for a record from elsewhere the two are
  // different objects, and only r is the one that current() returns.
  Record& r = *current();
  // 2. Path line.
  path_var_ = r.path;
  if (path_label_) path_label_->setText(path_var_);
  // 3. Review text and whatever else the views take from the record before it is shown.
  side_by_side_view_->record_loading(r);
  // The casts give the list a single element type. side_by_side_view_ is not in it, having been
  // told just above.
  for (TabView* v : {static_cast<TabView*>(contradictions_view_.get()), static_cast<TabView*>(perfect_view_.get()),
                     proposals_view_.get(), help_view_.get()})
    v->record_loading(r);
  // 4. Editor content, without undo history and unmodified. A text with a character that the
  // editor would turn into a line break is shown read-only, so no save can change it.
  const std::optional<UnkeptCharacter> unkept = first_unkept_character(r.text);
  if (editor_) set_editor_text(editor_, r.text, unkept.has_value());
  // Cleared after the text is set, so a change notification raised by setting it cannot leave a
  // freshly loaded file marked as unsaved.
  dirty_ = false;
  // The tree shows the file that is in the editor.
  if (tree_) select_file_tree_item(tree_, current_ >= 0 ? file_tree_item(tree_, r.node) : nullptr);
  _update_dirty_marks();
  // 5. Renderings.
  render_compare();
  render_perfect();
  render_side_by_side();
  _watch_current();
  // 6. Status.
  if (unkept)
    set_status(tr(QStringLiteral("%1 geladen, nur zum Lesen geöffnet: das Zeichen %2 in Zeile %3 bliebe beim "
                                 "Speichern nicht erhalten."),
                  QStringLiteral("%1 loaded read-only: the character %2 in line %3 would not survive saving."))
                   .arg(r.title, unkept->name(), QString::number(unkept->line)));
  else
    set_status(r.title + QStringLiteral(" geladen."));
}

void InstructionGui::_update_dirty_marks() {
  if (window_) window_->setWindowTitle(_window_title());
  if (!tree_) return;
  Record* r = current();
  QTreeWidgetItem* item = r && current_ >= 0 ? file_tree_item(tree_, r->node) : nullptr;
  // marked_node_ names the one row that carries the mark. If file A was marked and B is now
  // current, A loses the mark here before B gets its own state below. Testing item first also
  // keeps r from being used when it is null.
  if (!marked_node_.isEmpty() && (!item || marked_node_ != r->node))
    set_file_tree_mark(file_tree_item(tree_, marked_node_), false);
  set_file_tree_mark(item, dirty_);
  // Stays empty while the file is unmodified or has no row, so the next call has nothing to take
  // back.
  marked_node_ = dirty_ && item ? r->node : QString();
}

void InstructionGui::_mark_dirty(bool modified) {
  // The return to unmodified is ignored here, because save_current and load_record clear dirty_
  // and the marks themselves.
  if (!modified) return;
  dirty_ = true;
  _update_dirty_marks();
  set_status(tr(QStringLiteral("Geändert, noch nicht gespeichert."), QStringLiteral("Changed, not saved yet.")));
}

QString InstructionGui::backup_path(const QString& path) {
  const QString versioning = QStringLiteral("versionierung");
  QString folder;
  // The first folder below the root decides the place. With root R, a file R/a/b/x.md is backed up
  // in R/a/versionierung and R/x.md in R/versionierung. A file outside the root gets a
  // versionierung folder beside it.
  const auto below = path_relative_parts(path, state_.root);
  if (below && below->size() > 1)
    folder = path_join(state_.root, QStringList{below->front(), versioning});
  else if (below && below->size() == 1)
    folder = path_join(state_.root, versioning);
  else
    folder = path_join(path_parent(path), versioning);
  // The folder comes from an instruction folder that may have been cloned from anywhere: a
  // "versionierung" that is a link could send the copy of the file to any place on the disk.
  const QFileInfo folder_info(folder);
  if (folder_info.isSymLink() || folder_info.isJunction())
    throw FileError(tr(QStringLiteral("Der Sicherungsordner %1 ist ein Verweis (symbolischer Link) und wird nicht "
                                      "benutzt: die Sicherung könnte sonst an einer ganz anderen Stelle landen."),
                       QStringLiteral("The backup folder %1 is a link (symbolic link) and is not used: the backup "
                                      "could otherwise end up somewhere else entirely."))
                        .arg(folder));
  // Runs only after the link check, so nothing is created through a linked folder. A FileError
  // from this method is caught in save_current, which then writes nothing.
  make_folders(folder);
  const QString stem = path_stem(path);
  const QString ext = path_suffix(path);
  const QString stamp = compact_stamp(clock_.now());
  // For x.md this gives x-STAMP.md.bak, then x-STAMP-2.md.bak, x-STAMP-3.md.bak and so on. The
  // loop tests for links as well because exists() follows a link and reports false when its target
  // is missing, although the name is taken.
  QString candidate = path_join(folder, stem + QLatin1Char('-') + stamp + ext + QStringLiteral(".bak"));
  // A second save within the same second must not replace the first backup.
  for (int n = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n)
    candidate = path_join(folder, stem + QLatin1Char('-') + stamp + QLatin1Char('-') + QString::number(n) + ext +
                                      QStringLiteral(".bak"));
  return candidate;
}

void InstructionGui::save_current() {
  Record* r = current();
  if (!r || !editor_) return;
  // The editor is read-only for such a file, but the menu, the toolbar and Ctrl+S still lead here,
  // so the save has to be refused as well.
  if (const std::optional<UnkeptCharacter> unkept = first_unkept_character(r->text)) {
    dialogs_->error(tr(QStringLiteral("Speichern fehlgeschlagen"), QStringLiteral("Save failed")),
                    tr(QStringLiteral("%1 ist nur zum Lesen geöffnet: das Zeichen %2 in Zeile %3 bliebe beim "
                                      "Speichern nicht erhalten."),
                       QStringLiteral("%1 is open read-only: the character %2 in line %3 would not survive saving."))
                        .arg(r->title, unkept->name(), QString::number(unkept->line)));
    return;
  }
  // Another program may have changed the file since it was loaded: overwriting that asks
  // first (the box's default is No).
  if (QFileInfo(r->path).isFile()) {
    // Stays empty when the file cannot be read. The question is then skipped, and a failure of the
    // backup or the write further down is reported there.
    std::optional<QString> on_disk;
    try {
      on_disk = read_text(r->path);
    } catch (const FileError&) {
    }
    // The comparison is with the text as last loaded or saved, not with the editor, so the user's
    // own edits do not raise the question.
    if (on_disk && *on_disk != r->text &&
        !dialogs_->ask_yes_no(tr(QStringLiteral("Datei außerhalb geändert"), QStringLiteral("File changed outside")),
                              tr(QStringLiteral("%1 wurde seit dem Laden außerhalb des Editors geändert. Trotzdem "
                                                "speichern und diese Änderungen überschreiben? Vorher wird eine "
                                                "Sicherung angelegt."),
                                 QStringLiteral("%1 was changed outside the editor since it was loaded. Save anyway "
                                                "and overwrite those changes? A backup is made first."))
                                  .arg(r->path)))
      return;
  }
  QString text = editor_text(editor_);
  while (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  text += QLatin1Char('\n');
  QString backup;
  try {
    backup = backup_path(r->path);
    // The backup comes before the write, and a failed copy jumps to the handler, so the old
    // content is not overwritten without a copy. A file that does not exist yet has nothing to
    // back up.
    if (QFileInfo::exists(r->path)) copy_with_time(r->path, backup);
    write_text(r->path, text);
  } catch (const FileError& e) {
    dialogs_->error(tr(QStringLiteral("Speichern fehlgeschlagen"), QStringLiteral("Save failed")), e.message());
    // Record, editor and dirty_ are still unchanged at this point, so the user can correct the
    // cause and save again.
    return;
  }
  // Updated only after the write succeeded. _check_disk compares the file with this text and so
  // recognises the notification about this very save as nothing new.
  r->text = text;
  r->compare = _compare_lines(text, central_index_);
  _watch_current();  // the write replaced the file
  // Without this the document would stay modified, the next edit would send no modificationChanged
  // signal and dirty_ would remain false.
  editor_->document()->setModified(false);
  dirty_ = false;
  _update_dirty_marks();
  render_compare();
  render_perfect();
  render_side_by_side();
  render_contradictions();
  set_status(tr(QStringLiteral("Gespeichert. Backup: "), QStringLiteral("Saved. Backup: ")) + backup);
}

void InstructionGui::_watch_current() {
  if (!watcher_) return;
  const QStringList watched = watcher_->files() + watcher_->directories();
  // Only the file and folder of the current record are watched, so the paths of the record shown
  // before are dropped first.
  if (!watched.isEmpty()) watcher_->removePaths(watched);
  Record* r = current();
  if (!r) return;
  // The folder too: a file that is replaced by a rename or deleted and written again is seen
  // through its folder.
  const QString folder = path_parent(r->path);
  if (QFileInfo(folder).isDir()) watcher_->addPath(folder);
  if (QFileInfo(r->path).isFile()) watcher_->addPath(r->path);
}

void InstructionGui::_check_disk() {
  Record* r = current();
  if (!r) return;
  // The watcher stops following a file that was deleted or replaced by a rename, so the paths are
  // set again before anything else, whatever the check finds.
  _watch_current();
  if (!QFileInfo(r->path).isFile()) {
    set_status(tr(QStringLiteral("%1 wurde außerhalb des Editors gelöscht."),
                  QStringLiteral("%1 was deleted outside the editor."))
                   .arg(r->title));
    // Record and editor keep the text, so the user can still save it and so write the file again.
    return;
  }
  QString on_disk;
  try {
    on_disk = read_text(r->path);
  } catch (const FileError&) {
    return;  // unreadable for now; the next change is looked at again
  }
  if (on_disk == r->text) return;  // this program's own save, or a write that changed nothing
  if (dirty_) {
    set_status(tr(QStringLiteral("%1 wurde außerhalb des Editors geändert. Die ungespeicherten Änderungen bleiben im "
                                 "Editor; Speichern fragt vor dem Überschreiben."),
                  QStringLiteral("%1 was changed outside the editor. The unsaved changes stay in the editor; saving "
                                 "asks before overwriting."))
                   .arg(r->title));
    return;
  }
  // Taken before load_record replaces the text. It is a plain character position, so after an
  // insertion further up it may point to different text; place_cursor limits it to the new length.
  const int cursor = editor_ ? editor_->textCursor().position() : 0;
  // The record is updated first, because load_record fills the editor and the views from it and
  // does not read the disk.
  r->text = on_disk;
  r->compare = _compare_lines(on_disk, central_index_);
  load_record(*r);
  if (editor_) place_cursor(editor_, cursor);
  // load_record leaves the contradictions view alone, so it is redrawn separately wherever a
  // record's text has changed.
  render_contradictions();
  // Comes last, as load_record has just written its own message to the status line.
  set_status(tr(QStringLiteral("%1 wurde außerhalb des Editors geändert und neu geladen."),
                QStringLiteral("%1 was changed outside the editor and has been reloaded."))
                 .arg(r->title));
}

void InstructionGui::reload_current() {
  Record* r = current();
  if (!r) return;
  if (dirty_ && !dialogs_->ask_yes_no(tr(QStringLiteral("Ungespeichert"), QStringLiteral("Unsaved")),
                                      tr(QStringLiteral("Änderungen verwerfen?"), QStringLiteral("Discard changes?"))))
    return;
  // Read into a local first, so a failed read leaves the record, the editor and the unsaved edits
  // as they were.
  QString text;
  try {
    text = read_text(r->path);
  } catch (const FileError& e) {
    dialogs_->error(tr(QStringLiteral("Neu laden fehlgeschlagen"), QStringLiteral("Reload failed")), e.message());
    return;
  }
  r->text = text;
  r->compare = _compare_lines(text, central_index_);
  load_record(*r);
  render_contradictions();
}

void InstructionGui::refresh_all_data() {
  const Record* old = current();
  const QString remembered = old ? old->path : QString();
  // A copy, because old points into records_ or detached_, and both are emptied below; old must
  // not be used after that.
  std::optional<Record> previous;
  if (old) previous = *old;
  records_.clear();
  central_index_.clear();
  current_ = -1;
  detached_.reset();
  _build_data(state_, records_, central_index_, &unnamed_files_);
  // The tree keeps its open groups; the file in the editor is selected again by load_record.
  const QHash<QString, bool> groups = tree_ ? file_tree_groups(tree_) : QHash<QString, bool>();
  // The rows are about to be deleted, so the remembered mark no longer belongs to any row.
  marked_node_.clear();
  if (tree_) {
    // Emptying the tree is not a choice by the user, so the selection change must not reach
    // on_select.
    const QSignalBlocker block(tree_);
    tree_->clear();
  }
  _fill_tree();
  if (tree_) restore_file_tree_groups(tree_, groups);
  // Looked up by path, since the same file may have a different index after the records are read
  // again.
  const int found = _index_of_path(remembered);
  if (found >= 0) {
    load_record(records_[static_cast<size_t>(found)]);
  } else {
    // Without any new record the previous one stays current and on screen.
    if (records_.empty() && previous) {
      // current_ is -1 here, so current() now returns this copy. Save and reload then still act on
      // the file that the editor shows.
      detached_ = std::move(previous);
      // Reloading everything discards unsaved edits, also when no new record replaces the file.
      if (editor_ && dirty_) {
        set_editor_text(editor_, detached_->text);
        dirty_ = false;
        _update_dirty_marks();
      }
    }
    // Without records this only sets the status text. Otherwise the remembered file is gone and
    // the first record takes its place.
    _load_first();
  }
  render_contradictions();
  // Carrying out, accepting and undoing reload everything: the proposal rows show again which
  // proposals are carried out.
  render_proposals();
  _report_unnamed();
}

void InstructionGui::_report_unnamed() {
  if (unnamed_files_.isEmpty()) return;
  // Added to the message on show instead of replacing it, so callers run this after they have set
  // their own status.
  set_status(status_var_ + QLatin1Char(' ') +
             tr(QStringLiteral("Nicht geladen, weil der Dateiname kein gültiges UTF-8 ist: "),
                QStringLiteral("Not loaded because the file name is not valid UTF-8: ")) +
             unnamed_files_.join(QStringLiteral("; ")));
}

// ---------------------------------------------------------------------------------------------
// Window commands

void InstructionGui::set_language(const QString& value) {
  // Anything that starts with "de" or "ger" selects German, the rest English: "de" and "german"
  // give de, while "fr" or an empty text gives en.
  const QString v = lower(value);
  const QString next = (v.startsWith(QStringLiteral("de")) || v.startsWith(QStringLiteral("ger"))) ? QStringLiteral("de")
                                                                                                  : QStringLiteral("en");
  // The same language again would cost a full rebuild and lose the search and filter settings for
  // nothing.
  if (next == lang_) return;
  Record* old = current();
  const QString remembered = old ? old->path : QString();
  // A detached record is not in records_, so the lookup by path after the rebuild cannot find it;
  // this remembers to show it again.
  const bool was_detached = old && current_ < 0;
  // Unsaved editor text outlives the rebuild, still marked unsaved, with the cursor where it was.
  std::optional<QString> unsaved;
  int cursor = 0;
  // Text, cursor and open groups must be read before _build_ui, which replaces the editor and the
  // tree.
  if (dirty_ && editor_) {
    unsaved = editor_text(editor_);
    cursor = editor_->textCursor().position();
  }
  const QHash<QString, bool> groups = tree_ ? file_tree_groups(tree_) : QHash<QString, bool>();
  lang_ = next;
  if (own_dialogs_) use_qt_translations(lang_);  // Qt's own texts (context menus, file dialogs)
  // Before the rebuild, because the new header takes its folder line from the stored text.
  _set_folder_line(root_path_text(state_, lang_));
  window_->setWindowTitle(_window_title());
  marked_node_.clear();
  _build_ui();
  if (tree_) restore_file_tree_groups(tree_, groups);
  const int found = _index_of_path(remembered);
  if (found >= 0)
    load_record(records_[static_cast<size_t>(found)]);
  else if (was_detached && detached_)
    load_record(*detached_);  // the editor must show the file that Save would write
  else
    _load_first();
  // The text goes back only if the same file is open again; otherwise a later save would write it
  // into another file.
  if (unsaved && editor_ && current() && current()->path == remembered) {
    // Only the editor gets the unsaved text. The record keeps the content known from the disk, so
    // the check for outside changes still works at the next save.
    set_editor_text(editor_, *unsaved);
    place_cursor(editor_, cursor);
    editor_->document()->setModified(true);  // sets dirty through the change notification
  }
  // Set after the record is loaded, which writes a status message of its own.
  set_status(tr(QStringLiteral("Sprache umgeschaltet."), QStringLiteral("Language switched.")));
}

void InstructionGui::choose_instruction_root() {
  // The folder line is updated through a callback that reads state_ when it is called, so it shows
  // the folder that is set at that moment.
  tesmara::choose_instruction_root(*this, [this] { _set_folder_line(root_path_text(state_, lang_)); });
}

void InstructionGui::show_help() {
  const QString title = tr(QStringLiteral("Hilfe"), QStringLiteral("Help"));
  for (auto& [page, b] : visible_tabs_)
    if (page && b && b->text() == title) {
      select_visible_tab(page);
      return;
    }
}

void InstructionGui::show_info() { ::tesmara::show_info(window_.get(), lang_); }

// F3 passes 1 and Shift+F3 passes -1; the search itself is up to the view.
void InstructionGui::jump_contrast_match(int step) { side_by_side_view_->jump_contrast_match(step); }

void InstructionGui::export_perfect_text(const QString& extension) { perfect_view_->export_perfect_text(extension); }

}  // namespace tesmara
