#pragma once
// The controllers of the tabs that other folders build, and an empty page for a tab whose view
// is not there yet.
#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "corpus/gui_host.h"

namespace tesmara {

// The factories the program uses.
TabViewFactories default_tab_view_factories();

// Empty pages with these titles (German, English), registered in this order.
template <class Base = TabView>
std::unique_ptr<Base> make_placeholder_view(GuiHost& host, std::vector<std::pair<QString, QString>> titles);

}  // namespace tesmara
