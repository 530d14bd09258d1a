#pragma once
// A yellow hover window attached to a widget. It opens at once when the pointer enters the
// widget, closes when it leaves and on any mouse button press, and asks its text source for
// the text each time it opens, so the text follows the current language.
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QPushButton;
class QWidget;

namespace tesmara {

class FlowFrame;

// Returns the current UI language, "de" or "en".
using LanguageSource = std::function<QString()>;

class Tooltip : public QObject {
  Q_OBJECT
 public:
  // The tooltip is owned by `widget` and disappears with it. Its event handling is added to
  // the widget's own; nothing of the widget's behaviour is replaced.
  Tooltip(QWidget* widget, std::function<QString()> text_getter);
  ~Tooltip() override;

  // Opens the window below the widget (18 px right of its left edge, 8 px under its bottom
  // edge) unless the text is empty after stripping or the window is already open.
  void show();
  // Closes the window if it is open.
  void hide();

  QWidget* widget() const { return widget_; }
  // The open tooltip window, or nullptr while closed.
  QLabel* tip_window() const { return tip_window_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> widget_;
  std::function<QString()> text_getter_;
  QPointer<QLabel> tip_window_;
};

// The German text when `lang` is "de", the English text otherwise.
QString pick_language(const QString& lang, const QString& de, const QString& en);

// Attaches a tooltip with an arbitrary text source.
Tooltip* tip(QWidget* w, std::function<QString()> text_getter);
// Attaches a tooltip whose text is the German or English text, chosen when it opens.
Tooltip* tip(QWidget* w, const QString& de, const QString& en, LanguageSource lang);

// Outer spacing of a button made by `button`. In a FlowFrame only padx and pady count
// (3 when not given); in an ordinary row both are applied exactly as given (0 when not given).
struct ButtonPlacement {
  int padx = -1;  // -1: not given
  int pady = -1;
};

// Makes a labelled button with a tooltip. Into a FlowFrame it goes through flow_add, aligned
// left; into any other parent it is appended to the parent's box layout (a horizontal one is
// created when the parent has no layout). `command` runs on every click.
QPushButton* button(QWidget* parent, const QString& de, const QString& en, std::function<void()> command,
                    const QString& tip_de, const QString& tip_en, LanguageSource lang,
                    ButtonPlacement placement = {});

}  // namespace tesmara
