#pragma once
// The main window's protection against screen capture on X11: the window side of the portable
// rules in core/content_protection.hpp, and the host commands over them. Main thread.
#include "core/content_protection.hpp"

namespace brevanto::shell {
class App;
}

namespace brevanto::app_lib {

/** At start-up, applies the wanted protection again with the source "startup"; the result is dropped. */
void initialize_window_privacy(shell::App& app);
core::WindowContentProtectionStatus set_window_content_protected(shell::App& app, bool enabled);
core::WindowContentProtectionStatus get_window_content_protection_status(shell::App& app);

}  // namespace brevanto::app_lib
