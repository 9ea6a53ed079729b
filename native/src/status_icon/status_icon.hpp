#pragma once
// The status-area icon of the program: the Linux stand-in for the Dock icon, and the way back to
// a window closed to hide (its menu: "Show", "Hide", "Quit"). It is a StatusNotifierItem through
// libayatana-appindicator3, which falls back to a GTK status icon where no item host runs.
// Main thread.
#include <string>

#include "core/app_context.hpp"
#include "core/result.hpp"
#include "status_icon/status_area.hpp"

namespace brevanto::status_icon {

struct Identity {
  std::string id;     // the application identifier
  std::string title;  // the product name
  const core::WindowIcon* icon = nullptr;  // drawn in the status area; a theme icon without it
};

/** Sets the icon up with the program's operations and shows it. Called once, at start-up. */
void install(const Identity& identity, Actions actions);

/** Shows or hides the icon. Before install() there is no icon, and the call changes nothing. */
core::VoidResult set_tray_visible(bool visible);

}  // namespace brevanto::status_icon
