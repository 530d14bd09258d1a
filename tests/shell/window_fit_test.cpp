// The whole window with the program's own views over the demo instruction folder: at the
// smallest and the default size, with the file pane divider at both ends, in both languages,
// every button, label, tab button, table cell and list entry shows its whole text (the tables
// and lists of every file of the folder, long lines and a long stored correction among them;
// the side-by-side cells as their delegate lays them out). Also the window's parts
// that tie the views together: the empty differences table, the carried-out marks across an
// undo in another tab, and Qt's own texts following the language.
//
// With TESMARA_WINDOW_SHOTS set to a folder, every tab is also saved there as a PNG.
#include <gtest/gtest.h>

#include "common/qt_print.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTreeWidget>
#include <cmath>
#include <string>

#include "common/path_text.h"
#include "compare/contrast_table.h"
#include "gui_fixture.h"
#include "shell/qt_dialogs.h"
#include "widgets/wrap_label.h"

using namespace tesmara;
using namespace tesmara::testing;

namespace {

void settle() {
  for (int i = 0; i < 8; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

void copy_tree(const QString& from, const QString& to) {
  QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString src = it.next();
    const QString rel = QDir(from).relativeFilePath(src);
    const QString dst = QDir(to).filePath(rel);
    if (it.fileInfo().isDir())
      QDir().mkpath(dst);
    else {
      QDir().mkpath(QFileInfo(dst).path());
      QFile::copy(src, dst);
    }
  }
}

// The part of `w` that its ancestors up to the window leave visible, in the window's
// coordinates. Inside a scrolled area only the horizontal extent counts: rows scrolled out of
// sight are reached with the scroll bar.
QRect visible_part(QWidget* w) {
  QRect r(w->mapTo(w->window(), QPoint(0, 0)), w->size());
  QRect visible = r;
  bool scrolled = false;
  for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
    const QRect pr(p->mapTo(w->window(), QPoint(0, 0)), p->size());
    auto* area = p->parentWidget() ? qobject_cast<QAbstractScrollArea*>(p->parentWidget()) : nullptr;
    if (area && area->viewport() == p) scrolled = true;
    if (scrolled) {
      visible.setLeft(std::max(visible.left(), pr.left()));
      visible.setRight(std::min(visible.right(), pr.right()));
    } else {
      visible = visible.intersected(pr);
    }
    if (p->isWindow()) break;
  }
  return visible;
}

// The longest run without a break opportunity (a word) of a QLabel's text, in pixels.
int widest_word(const QLabel* label) {
  int widest = 0;
  for (const QString& word : label->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
    widest = std::max(widest, label->fontMetrics().horizontalAdvance(word));
  return widest;
}

QString describe(QWidget* w, const QString& text) {
  return QStringLiteral("%1 \"%2\" %3x%4").arg(QString::fromLatin1(w->metaObject()->className()), text).arg(w->width()).arg(w->height());
}

// Every widget under `root` (outside `skip`) that shows less than its whole text.
QStringList cut_off(QWidget* root, QWidget* skip) {
  QStringList faults;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(root) || w->isWindow()) continue;
    if (skip && (w == skip || skip->isAncestorOf(w))) continue;
    QString text;
    QSize needed;
    bool fits = true;
    if (auto* wrap = qobject_cast<QLabel*>(w); wrap && dynamic_cast<WrapLabel*>(w)) {
      const auto* label = static_cast<WrapLabel*>(w);
      text = label->text();
      if (text.isEmpty()) continue;
      const QRect rect = label->text_rect();
      needed = label->text_size(rect.width());
      // Every line no wider than the text rectangle, all lines inside its height.
      fits = needed.width() <= rect.width() && needed.height() <= rect.height();
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      text = label->text();
      if (text.isEmpty() || label->pixmap().toImage().width() > 0) continue;
      if (label->wordWrap()) {
        const int inner = label->contentsRect().width() - 2 * label->margin();
        fits = widest_word(label) <= inner && label->heightForWidth(label->width()) <= label->height();
      } else {
        needed = label->sizeHint();
        fits = needed.width() <= label->width() && label->minimumSizeHint().height() <= label->height();
      }
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      text = b->text();
      if (text.isEmpty()) continue;
      needed = b->sizeHint();
      fits = needed.width() <= b->width() && needed.height() <= b->height();
    } else if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)) {
      text = qobject_cast<QComboBox*>(w) ? qobject_cast<QComboBox*>(w)->currentText()
                                         : qobject_cast<QAbstractSpinBox*>(w)->text();
      needed = w->minimumSizeHint();
      fits = needed.width() <= w->width();
    } else {
      continue;
    }
    const QRect whole(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    const QRect visible = visible_part(w);
    if (!fits) faults << describe(w, text) + QStringLiteral(" needs %1x%2").arg(needed.width()).arg(needed.height());
    if (visible != whole)
      faults << describe(w, text) +
                    QStringLiteral(" cut by its parents to %1x%2").arg(visible.width()).arg(visible.height());
  }
  return faults;
}

// Every cell of the side-by-side tables under `root` whose text does not fit its rectangle, or
// whose rectangle runs past the table's visible width. The delegate paints the cells, so each
// cell's text is laid out as the delegate lays it out and compared with the rectangle the view
// gives it.
QStringList cells_cut_off(QWidget* root) {
  QStringList faults;
  for (ContrastTable* table : root->findChildren<ContrastTable*>()) {
    if (!table->isVisibleTo(root)) continue;
    const ContrastTableModel* model = table->contrast_model();
    const ContrastCellDelegate* delegate = table->cell_delegate();
    const int view_width = table->viewport()->width();
    for (int row = 0; row < model->rowCount(); ++row) {
      for (int column = 0; column < 2; ++column) {
        const QRect cell = table->cell_rect(row, column);
        const QString text = model->display_text(row, column);
        const QString name = QStringLiteral("cell %1/%2 \"%3\" %4x%5")
                                 .arg(row)
                                 .arg(column)
                                 .arg(text.left(40))
                                 .arg(cell.width())
                                 .arg(cell.height());
        if (cell.isEmpty()) {
          faults << name + QStringLiteral(" has no room");
          continue;
        }
        if (cell.left() < 0 || cell.right() >= view_width)
          faults << name + QStringLiteral(" runs past the table's width %1").arg(view_width);
        if (text.isEmpty()) continue;
        const QRect area = ContrastCellDelegate::text_rect(cell);
        QTextLayout layout(text, table->font());
        ContrastCellDelegate::lay_out(layout, delegate->text_width());
        qreal widest = 0;
        for (int i = 0; i < layout.lineCount(); ++i) widest = std::max(widest, layout.lineAt(i).naturalTextWidth());
        const qreal height = layout.boundingRect().height();
        if (widest > area.width() || height > area.height())
          faults << name + QStringLiteral(" needs %1x%2 for its text, has %3x%4")
                               .arg(std::ceil(widest))
                               .arg(std::ceil(height))
                               .arg(area.width())
                               .arg(area.height());
      }
    }
  }
  return faults;
}

// Every entry of the list and tree views under `root` that shows less than its whole text: its
// delegate, asked at the width the view gives it, needs more room than the entry's rectangle,
// or the rectangle reaches past what the horizontal scroll bar can bring into sight; and a first
// entry that does not fit the view's height. Entries of closed groups count too (the caller
// opens them).
QStringList entries_cut_off(QWidget* root) {
  QStringList faults;
  for (QTreeView* view : root->findChildren<QTreeView*>()) {
    if (!view->isVisibleTo(root) || !view->model()) continue;
    QScrollBar* hbar = view->horizontalScrollBar();
    const bool scrolls = view->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    const int reach = view->viewport()->width() + (scrolls ? hbar->maximum() : 0);
    // The first entry (the newest correction, the first line) is whole at the top of the view.
    if (const QModelIndex first = view->model()->index(0, 0); first.isValid() && view->verticalScrollBar()->value() == 0) {
      const QRect rect = view->visualRect(first);
      if (rect.bottom() >= view->viewport()->height())
        faults << QStringLiteral("%1 first entry \"%2\" %3 px high in a view %4 px high")
                      .arg(QString::fromLatin1(view->metaObject()->className()), first.data().toString().left(60))
                      .arg(rect.height())
                      .arg(view->viewport()->height() - rect.top());
    }
    for (QModelIndex i = view->model()->index(0, 0); i.isValid(); i = view->indexBelow(i)) {
      for (int c = 0; c < view->model()->columnCount(i.parent()); ++c) {
        const QModelIndex index = i.siblingAtColumn(c);
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty() || view->isColumnHidden(c)) continue;
        const QRect rect = view->visualRect(index);
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.font = view->font();
        option.fontMetrics = view->fontMetrics();
        option.rect = rect;
        option.features |= QStyleOptionViewItem::HasDisplay;
        if (view->wordWrap()) option.features |= QStyleOptionViewItem::WrapText;
        const QSize needed = view->itemDelegateForIndex(index)->sizeHint(option, index);
        const QString name = QStringLiteral("%1 entry \"%2\" %3x%4")
                                 .arg(QString::fromLatin1(view->metaObject()->className()), text.left(60))
                                 .arg(rect.width())
                                 .arg(rect.height());
        if (needed.width() > rect.width() || needed.height() > rect.height())
          faults << name + QStringLiteral(" needs %1x%2").arg(needed.width()).arg(needed.height());
        if (rect.right() + (scrolls ? hbar->value() : 0) >= reach)
          faults << name + QStringLiteral(" reaches past what scrolls into sight (%1)").arg(reach);
      }
    }
  }
  return faults;
}

QPushButton* button_in(QWidget* root, const QString& text) {
  for (auto* b : root->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

QWidget* page_of(InstructionGui& gui, const QString& title) {
  for (const auto& [page, b] : gui.visible_tabs())
    if (b->text() == title) return page;
  return nullptr;
}

class WindowFit : public ::testing::Test {
 protected:
  void SetUp() override {
    copy_tree(QStringLiteral(TESMARA_SOURCE_DIR "/examples/instructions"), f.root);
    // Entries longer than any column: a project rule with a long sentence and a long path, and a
    // stored correction with a long title.
    f.put(QStringLiteral("Langzeilen/AGENTS.md"),
          "# Langzeilen\n\n"
          "- Schreibe jede Auswertung der Kassenbuecher nach "
          "E:\\Codex\\Projekte\\Kassenbuch\\auswertungen\\csv\\ausgabe\\tabellen\\monatsabschluss\\"
          "vorlaeufig\\2026\\entwuerfe\\nicht_freigegeben\\bericht.csv und pruefe vor jeder Freigabe, ob die "
          "Summen der Monatsblaetter mit dem Jahresblatt uebereinstimmen und ob jede Buchung einen Beleg hat.\n");
    f.put(QStringLiteral("versionierung/tesmara-korrekturen/korrekturen.json"),
          R"([{"id": "lang", "created_at": "2026-06-05T10:00:00", "status": "applied",
               "title": "Speicherort-Regel vs. App-Runtime: Codex-Artefakte nach E: und App-Runtime nach %LOCALAPPDATA% trennen und in allen zentralen und projektlokalen Anweisungen gleich benennen",
               "backup_dir": "", "operations": [], "created_files": []}])");
    shots = qEnvironmentVariable("TESMARA_WINDOW_SHOTS");
  }

  // The split between the file pane and the tab area.
  QSplitter* file_split() const {
    for (QWidget* p = f.gui->tree(); p; p = p->parentWidget())
      if (auto* s = qobject_cast<QSplitter*>(p)) return s;
    return nullptr;
  }

  QWidget* side_by_side_page() const {
    for (const auto& [page, b] : f.gui->visible_tabs())
      if (b->text() == f.gui->tr(QStringLiteral("Gegenüberstellen"), QStringLiteral("Side by side"))) return page;
    return nullptr;
  }

  void walk(const QString& lang, QSize size) {
    InstructionGui& gui = *f.gui;
    QMainWindow* window = gui.window();
    window->resize(size);
    window->show();
    settle();
    ASSERT_EQ(window->size(), size) << "the window cannot take " << size.width() << "x" << size.height();
    QSplitter* split = file_split();
    ASSERT_NE(split, nullptr);
    const QList<int> start = split->sizes();
    gui.tree()->expandAll();  // the entries of every group
    const struct {
      const char* name;
      QList<int> sizes;
    } dividers[] = {{"start", start}, {"far left", {0, 10000}}, {"far right", {10000, 0}}};
    for (const auto& d : dividers) {
      split->setSizes(d.sizes);
      settle();
      int index = 0;
      for (const auto& [page, b] : gui.visible_tabs()) {
        ++index;
        gui.select_visible_tab(page);
        settle();
        const auto where = [&] {
          return lang.toStdString() + " " + std::to_string(size.width()) + "x" + std::to_string(size.height()) +
                 ", divider " + d.name + ", tab \"" + b->text().toStdString() + "\"";
        };
        const auto check = [&](const std::string& what) {
          QStringList faults = cut_off(window, nullptr);
          faults << entries_cut_off(window) << cells_cut_off(window);
          EXPECT_TRUE(faults.isEmpty()) << where() << what << ":\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
        };
        check("");
        if (page == side_by_side_page() || page == gui.compare_table()) {
          // The rows of every file of the folder, the long lines and paths among them.
          Record* shown = gui.current();
          for (Record& r : gui.records()) {
            gui.load_record(r);
            settle();
            check(", " + r.path.toStdString());
          }
          if (shown) gui.load_record(*shown);
          settle();
        }
        if (!shots.isEmpty() && QString::fromLatin1(d.name) == QStringLiteral("start") && size.width() != 1024) {
          QDir().mkpath(shots);
          window->grab().save(QDir(shots).filePath(
              QStringLiteral("%1-%2x%3-%4.png").arg(lang).arg(size.width()).arg(size.height()).arg(index)));
        }
      }
    }
    split->setSizes(start);
  }

  GuiFixture f;
  QString shots;
};

TEST_F(WindowFit, EveryTabShowsWholeTextsFromTheSmallestToTheDefaultSize) {
  for (const QString& lang : {QStringLiteral("de"), QStringLiteral("en")}) {
    f.start_with_program_views(lang);
    if (lang == QStringLiteral("de")) {
      // A carried-out recommendation and an accepted proposal, so their marks are walked too.
      f.dialogs.yes_no_answers = {true, true};
      button_in(page_of(*f.gui, QString::fromUtf8("Widersprüche")), QString::fromUtf8("Empfehlung ausführen"))->click();
      button_in(page_of(*f.gui, QString::fromUtf8("Erinnerungs-Vorschläge")),
                QString::fromUtf8("In Ziel-Datei übernehmen"))->click();
      settle();
      ASSERT_TRUE(f.dialogs.yes_no_answers.empty());
      // The stored correction with the long title becomes the newest, shown at the top.
      const QString store = path_join(f.root, QStringLiteral("versionierung/tesmara-korrekturen/korrekturen.json"));
      QJsonArray records = QJsonDocument::fromJson(f.bytes(store)).array();
      ASSERT_EQ(records.first().toObject().value(QStringLiteral("id")).toString(), QStringLiteral("lang"));
      records.append(records.takeAt(0));
      f.put(QStringLiteral("versionierung/tesmara-korrekturen/korrekturen.json"), QJsonDocument(records).toJson());
      button_in(page_of(*f.gui, QString::fromUtf8("Widersprüche")), QStringLiteral("Aktualisieren"))->click();
      settle();
    }
    for (const QSize& size : {QSize(920, 560), QSize(1024, 640), QSize(1180, 760)}) walk(lang, size);
    f.gui.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace

namespace {

QStringList table_rows(QTreeWidget* table) {
  QStringList out;
  for (int i = 0; i < table->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = table->topLevelItem(i);
    out << item->text(0) + QLatin1Char('|') + item->text(1) + QLatin1Char('|') + item->text(2);
  }
  return out;
}

}  // namespace

TEST(DifferencesTab, EmptyTableSaysWhyInTheInterfaceLanguage) {
  GuiFixture f;
  f.put_corpus();
  f.put(QStringLiteral("gamma/AGENTS.md"), "# Kurz\n");  // a project file without rule lines
  InstructionGui& gui = f.start();
  const auto load = [&](const QString& rel) {
    for (auto& r : gui.records())
      if (r.path == path_join(f.root, rel)) gui.load_record(r);
    return table_rows(gui.compare_table());
  };
  const QString central_de = QStringLiteral(
      "Zentrale Datei: Hier werden nur Projektdateien mit den zentralen Dateien verglichen.||");
  EXPECT_EQ(load(QStringLiteral("AGENTS.md")), QStringList{central_de});
  EXPECT_EQ(load(QStringLiteral("beta/AGENTS.md")),
            QStringList({QStringLiteral("gleich|1|## Globale Arbeitsregeln"),
                         QStringLiteral("lokal|2|- Beta hat eine eigene lokale Regel.")}));
  EXPECT_EQ(load(QStringLiteral("gamma/AGENTS.md")),
            QStringList{QStringLiteral(
                "Keine Regelzeilen in dieser Datei, die mit den zentralen Dateien verglichen werden.||")});
  // The placeholder row is no line of the file: it cannot be selected, and it reads across the
  // whole table.
  EXPECT_FALSE(gui.compare_table()->topLevelItem(0)->flags() & Qt::ItemIsSelectable);
  EXPECT_TRUE(gui.compare_table()->topLevelItem(0)->isFirstColumnSpanned());

  f.switch_language(QStringLiteral("en"));
  EXPECT_EQ(load(QStringLiteral("FUERALLE.MD")),
            QStringList{QStringLiteral("Central file: only project files are compared with the central files here.||")});
  EXPECT_EQ(load(QStringLiteral("gamma/AGENTS.md")),
            QStringList{QStringLiteral("This file holds no rule lines to compare with the central files.||")});
}

namespace {

QStringList marks_in(QWidget* root) {
  QStringList out;
  for (auto* l : root->findChildren<QLabel*>())
    if (l->text().startsWith(QString::fromUtf8("ausgeführt "))) out << l->text();
  return out;
}

}  // namespace

TEST(CarriedOutMarks, AnUndoInTheContradictionsTabClearsTheProposalMark) {
  GuiFixture f;
  f.put_corpus();
  InstructionGui& gui = f.start_with_program_views();
  gui.window()->show();
  settle();
  QWidget* proposals = page_of(gui, QString::fromUtf8("Erinnerungs-Vorschläge"));
  QWidget* contradictions = page_of(gui, QString::fromUtf8("Widersprüche"));
  ASSERT_TRUE(proposals && contradictions);

  f.dialogs.yes_no_answers = {true};
  button_in(proposals, QString::fromUtf8("In Ziel-Datei übernehmen"))->click();  // entry 0, into AGENTS.md
  settle();
  EXPECT_EQ(marks_in(proposals), QStringList{QString::fromUtf8("ausgeführt 2026-06-05 14:03:09")});

  f.dialogs.yes_no_answers = {true};
  button_in(contradictions, QString::fromUtf8("Letzte Korrektur rückgängig"))->click();
  settle();
  EXPECT_TRUE(gui.status().startsWith(QStringLiteral("Korrektur rueckgaengig: "))) << gui.status().toStdString();
  EXPECT_EQ(marks_in(proposals), QStringList());
}

TEST(QtTranslations, FollowTheLanguageOfTheProgramsOwnDialogs) {
  GuiFixture f;
  f.put_corpus();
  f.state.root = f.root;
  f.state.root_selected = true;
  f.state.root_from_cli = true;
  f.state.update_root_dependent_paths();
  // Without scripted dialogs the window asks through Qt's own boxes and file dialogs.
  InstructionGui gui(f.state, f.env, f.clock, nullptr, QStringLiteral("de"));
  EXPECT_TRUE(qt_translations_installed());
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
  gui.set_language(QStringLiteral("en"));
  EXPECT_FALSE(qt_translations_installed());
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
  gui.set_language(QStringLiteral("de"));
  EXPECT_TRUE(qt_translations_installed());
}
