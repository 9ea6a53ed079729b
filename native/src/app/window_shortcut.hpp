#pragma once
// The recovery shortcut: one accelerator, registered in the shared hot-key registry, that hides
// or brings back the window "main" from anywhere.
#include <optional>
#include <string>

#include "core/commands.hpp"

namespace brevanto::shell {
class App;
}

namespace brevanto::app_lib {

core::JsonResult configure_main_window_shortcut(shell::App& app, const std::optional<std::string>& shortcut);
core::JsonResult is_main_window_shortcut_ready(shell::App& app);
/** Hides a window that is visible, focused and not minimized; brings it back otherwise. Main thread. */
void toggle_main_window(shell::App& app);

}  // namespace brevanto::app_lib
