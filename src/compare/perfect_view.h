#pragma once
// The perfect version tab "Perfekte Anweisungen" / "Perfect instructions": the perfect version
// of the current record in a read-only text area, with copy, export as Markdown or text, and a
// preview window from which the perfect version can be staged in the correction store.
#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

#include "corpus/gui_host.h"

#include <QPlainTextEdit>

namespace tesmara {

// The name the export proposes: slugify of the title ("codex-anweisung" without one), limit 60,
// then ".perfect" and the suffix.
QString perfect_export_file_name(const QString& title, const QString& suffix);

// The preview text: the stored text under "ORIGINAL", the perfect version under "PERFEKTE FASSUNG".
QString perfect_preview_text(const QString& original, const QString& perfect);

class PerfectView : public QObject, public PerfectTabView {
  Q_OBJECT
 public:
  explicit PerfectView(GuiHost& host);
  ~PerfectView() override;

  void build(QWidget* parent) override;
  // render_perfect: replaces the text area's content by the current record's perfect version.
  // While the tab is hidden it only marks the text area as out of date; the text is put in
  // when the tab is shown, or at once when a caller asks for the text area.
  void render() override { render_perfect(); }
  void render_perfect();

  // The perfect version of the current record; empty without one.
  QString current_perfect_text();
  void copy_perfect_text();
  // suffix ".md" or ".txt": asks for a file and writes the perfect version there.
  void export_perfect_text(const QString& suffix) override;
  // Opens a preview window with original and perfect version and a button to stage it.
  void preview_stage_perfect();
  // Stages the current record's perfect version (the preview's "Vormerken").
  void stage_current();

  QWidget* page() const { return page_; }
  // The text area, holding the current perfect version (a render that waits is done first).
  QPlainTextEdit* text_area();
  // Whether a render waits for the tab to be shown.
  bool render_pending() const { return pending_; }
  // The preview windows still open, oldest first.
  std::vector<QWidget*> preview_windows() const;

 private:
  void render_now();
  void flush_render();

  GuiHost& host_;
  QPointer<QWidget> page_;
  QPointer<QPlainTextEdit> text_;
  std::vector<QPointer<QWidget>> previews_;
  bool pending_ = false;
};

}  // namespace tesmara
