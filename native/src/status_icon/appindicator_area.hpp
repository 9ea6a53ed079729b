#pragma once
// The status area on a Linux desktop: a StatusNotifierItem made with libayatana-appindicator3
// (which shows a GTK status icon instead where no item host runs), with the menu as a GtkMenu.
// Main thread.
#include <functional>
#include <memory>

#include "status_icon/status_area.hpp"
#include "status_icon/status_icon.hpp"

namespace brevanto::status_icon {

std::unique_ptr<StatusArea> open_appindicator_area(const Identity& identity, std::function<void(MenuAction)> on_action);

}  // namespace brevanto::status_icon
