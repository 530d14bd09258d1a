// Where each tab view plugs into the window: replace a placeholder factory by the view's own.
#include "shell/tab_views.h"

#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

#include "compare/perfect_view.h"
#include "compare/side_by_side_view.h"
#include "corrections/contradictions_view.h"
#include "proposals/proposals_view.h"
#include "widgets/help_pages.h"

namespace tesmara {

namespace {

// Base must be default-constructible and leave nothing but build() to implement, because
// make_unique further down creates this class directly.
template <class Base>
class PlaceholderView : public Base {
 public:
  // The host is kept by reference and so must outlive the view; the titles are the view's own
  // copy.
  PlaceholderView(GuiHost& host, std::vector<std::pair<QString, QString>> titles)
      : host_(host), titles_(std::move(titles)) {}
  // Each title pair gives one tab, in list order. The label's language is picked here, at build
  // time, while the host gets both titles for the tab.
  void build(QWidget* parent) override {
    for (const auto& [de, en] : titles_) {
      auto* page = new QWidget(parent);
      auto* layout = new QVBoxLayout(page);
      layout->addWidget(new QLabel(host_.tr(de, en), page), 0, Qt::AlignTop | Qt::AlignLeft);
      host_.add_visible_tab(page, de, en);
    }
  }

 private:
  GuiHost& host_;
  std::vector<std::pair<QString, QString>> titles_;
};

}  // namespace

template <class Base>
std::unique_ptr<Base> make_placeholder_view(GuiHost& host, std::vector<std::pair<QString, QString>> titles) {
  return std::make_unique<PlaceholderView<Base>>(host, std::move(titles));
}

// The template body is visible in this source only, so each Base in use needs an instantiation
// here; a further one without its line compiles in the caller but fails to link.
template std::unique_ptr<TabView> make_placeholder_view<TabView>(GuiHost&, std::vector<std::pair<QString, QString>>);
template std::unique_ptr<PerfectTabView> make_placeholder_view<PerfectTabView>(
    GuiHost&, std::vector<std::pair<QString, QString>>);
template std::unique_ptr<ContrastTabView> make_placeholder_view<ContrastTabView>(
    GuiHost&, std::vector<std::pair<QString, QString>>);

// Measures the pages and tab buttons that exist at the time of the call, so it has to run after
// they are created; later additions do not count.
void set_pane_minimums(QSplitter* split, QWidget* file_pane, QStackedWidget* notebook, QFrame* tab_bar,
                       int window_min_width) {
  constexpr int FILE_PANE_MIN = 180;
  constexpr int FILE_PANE_KEPT = 300;
  constexpr int NOTEBOOK_PADDING = 2 * 6;  // left and right of the notebook and the tab bar
  // This is the hard limit while dragging. The 300 pixels only enter the budget below.
  file_pane->setMinimumWidth(FILE_PANE_MIN);
  int need = 0;
  for (int i = 0; i < notebook->count(); ++i) need = std::max(need, notebook->widget(i)->minimumSizeHint().width());
  // The frame's border takes room on both sides of a button, hence twice the frame width.
  for (const QPushButton* b : tab_bar->findChildren<QPushButton*>())
    need = std::max(need, b->sizeHint().width() + 2 * tab_bar->frameWidth());
  // With a window minimum of 1000 and a handle of 5 the budget is 1000 - 300 - 5 - 12 - 2 = 681. A
  // need of 600 is then used as it is, and a need of 720 is cut to 681.
  const int budget = window_min_width - FILE_PANE_KEPT - split->handleWidth() - NOTEBOOK_PADDING - 2;
  notebook->setMinimumWidth(std::min(need, budget));
}

// Only fills in the factories; no view exists until one of them is called with its host.
TabViewFactories default_tab_view_factories() {
  TabViewFactories f;
  // Contradictions view: tabs 3 and 4.
  f.contradictions = [](GuiHost& host) -> std::unique_ptr<TabView> {
    return std::make_unique<ContradictionsView>(host);
  };
  // Perfect version tab: tab 5.
  f.perfect = [](GuiHost& host) -> std::unique_ptr<PerfectTabView> { return std::make_unique<PerfectView>(host); };
  // Proposals view: tabs 6 and 7.
  f.proposals = [](GuiHost& host) -> std::unique_ptr<TabView> { return std::make_unique<ProposalsView>(host); };
  // Help page: tab 8.
  f.help = [](GuiHost& host) { return make_help_view(host); };
  // Side-by-side view: tab 9.
  f.side_by_side = [](GuiHost& host) -> std::unique_ptr<ContrastTabView> {
    return std::make_unique<SideBySideView>(host);
  };
  return f;
}

}  // namespace tesmara
