#pragma once
// The controllers of the tabs that other folders build, and an empty page for a tab whose view
// is not there yet.
#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "corpus/gui_host.h"

class QFrame;
class QSplitter;
class QStackedWidget;

namespace tesmara {

// The minimum widths of the two panes of the window's split: the tab area (the notebook, whose
// pages are all built) is never narrower than its widest page and its widest tab button need,
// so nothing is cut off at the right wherever the divider stands; within the window's minimum
// width the file pane keeps 300 pixels, and dragged it keeps 180.
void set_pane_minimums(QSplitter* split, QWidget* file_pane, QStackedWidget* notebook, QFrame* tab_bar,
                       int window_min_width);

// The factories the program uses.
TabViewFactories default_tab_view_factories();

// Empty pages with these titles (German, English), registered in this order.
template <class Base = TabView>
std::unique_ptr<Base> make_placeholder_view(GuiHost& host, std::vector<std::pair<QString, QString>> titles);

}  // namespace tesmara
