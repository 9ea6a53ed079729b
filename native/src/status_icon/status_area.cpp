/*
 * Creates the desktop icon on the first request to show it and routes each menu choice to the
 * matching operation.
 */
#include "status_icon/status_area.hpp"

namespace brevanto::status_icon {

const std::vector<MenuEntry>& menu() {
  static const std::vector<MenuEntry> entries = {
      {MenuAction::Show, "Show"},
      {MenuAction::Hide, "Hide"},
      {MenuAction::Quit, "Quit", true},
  };
  return entries;
}

void StatusIcon::set_visible(bool visible) {
  if (!area_) {
    if (!visible) {
      visible_ = false;
      return;
    }
    // The callback captures this, so the StatusIcon must not move or die before its area.
    area_ = open_([this](MenuAction action) { activate(action); });
  }
  area_->set_visible(visible);
  visible_ = visible;
}

void StatusIcon::activate(MenuAction action) {
  const auto& run = action == MenuAction::Show ? actions_.show : action == MenuAction::Hide ? actions_.hide : actions_.quit;
  // An operation left unset makes its menu item do nothing.
  if (run) run();
}

}  // namespace brevanto::status_icon
