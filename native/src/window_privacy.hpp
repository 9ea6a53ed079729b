#pragma once
// The main window's protection against screen capture on this platform, and showing/hiding it.
#include "core/window_privacy.hpp"

namespace brevanto::shell {
class App;
}

namespace brevanto::app_lib {

using WindowError = std::optional<std::string>;  // an error text, or nothing on success

/** At start-up, applies the wanted protection again with the source "startup"; the result is dropped. */
void initialize_window_privacy(shell::App& app);
core::WindowContentProtectionStatus set_window_content_protected(shell::App& app, bool enabled);
core::WindowContentProtectionStatus get_window_content_protection_status(shell::App& app);

/** Shows, unminimizes and focuses the window "main". Main thread. */
WindowError restore_main_window(shell::App& app);
/** Hides the window "main"; the page keeps running. Main thread. */
WindowError hide_main_window_to_tray(shell::App& app);

}  // namespace brevanto::app_lib
