/*
 * Connects the toggle shortcut rules in core with the process's X11 hot-key registry and the main
 * window. Configuring stores a callback that posts the toggle to the main thread; the toggle then
 * reads the window's state, lets core decide, and hides or restores.
 */
#include "app/window_shortcut.hpp"

#include "app/main_window.hpp"
#include "core/log.hpp"
#include "core/toggle_shortcut.hpp"
#include "shell/app.hpp"
#include "shell/hotkeys.hpp"
#include "shell/main_thread.hpp"

namespace brevanto::app_lib {

core::JsonResult configure_main_window_shortcut(shell::App& app, const std::optional<std::string>& shortcut) {
  // The callback keeps a reference to app, so app must outlive the registration and any toggle
  // already posted.
  auto result = core::configure_toggle_shortcut(app.state<core::WindowShortcutState>(), shell::X11HotkeyRegistry::instance(),
                                                shortcut, [&app] {
                                                  // Out of the key handler: the window work runs on its own turn.
                                                  shell::post_to_main([&app] { toggle_main_window(app); });
                                                });
  if (!result) return core::Error{result.error()};
  return nullptr;
}

core::JsonResult is_main_window_shortcut_ready(shell::App& app) {
  return core::is_toggle_shortcut_ready(app.state<core::WindowShortcutState>(), shell::X11HotkeyRegistry::instance());
}

void toggle_main_window(shell::App& app) {
  shell::Window* window = app.get_window("main");
  if (!window) {
    log::warn("app_lib::window_shortcut", "Failed to toggle main window: Main window not found");
    return;
  }
  const auto action = core::decide_toggle(window->is_visible(), window->is_minimized(), window->is_focused());
  // Any action other than Hide restores the window. Both calls return an optional message that is
  // empty on success; failures are only logged, as a key press has no caller to answer.
  const auto error = action == core::ToggleAction::Hide ? hide_main_window_to_tray(app) : restore_main_window(app);
  if (error) log::warn("app_lib::window_shortcut", "Failed to toggle main window: " + *error);
}

}  // namespace brevanto::app_lib
