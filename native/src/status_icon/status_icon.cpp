/*
 * Holds the program's single status icon and connects its lazy creation to the AppIndicator
 * implementation.
 */
#include "status_icon/status_icon.hpp"

#include <memory>

#include "status_icon/appindicator_area.hpp"

namespace brevanto::status_icon {
namespace {

// Process-wide: the icon lives as long as the program.
std::unique_ptr<StatusIcon>& the_icon() {
  // The holder is never deleted, so no GTK object is released by static destruction at exit.
  static auto* icon = new std::unique_ptr<StatusIcon>();
  return *icon;
}

}  // namespace

void install(const Identity& identity, Actions actions) {
  auto& icon = the_icon();
  icon = std::make_unique<StatusIcon>(
      [identity](std::function<void(MenuAction)> on_action) { return open_appindicator_area(identity, std::move(on_action)); },
      std::move(actions));
  // Showing at once calls the factory, which reads the identity's icon pointer here.
  icon->set_visible(true);
}

core::VoidResult set_tray_visible(bool visible) {
  if (auto& icon = the_icon()) icon->set_visible(visible);
  return core::ok();
}

}  // namespace brevanto::status_icon
