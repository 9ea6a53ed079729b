#include "window_privacy.hpp"

#include "shell/app.hpp"

namespace brevanto::app_lib {

void initialize_window_privacy(shell::App& app) {
  // Capture protection itself is applied by the overlay window module; at start-up there is
  // nothing to apply beyond the window as created.
  (void)app;
}

VoidResult restore_main_window(shell::App& app) {
  shell::Window* window = app.get_window("main");
  if (!window) return "Main window not found";
  if (window->is_minimized()) window->unminimize();
  window->show();
  window->set_focus();
  return std::nullopt;
}

VoidResult hide_main_window_to_tray(shell::App& app) {
  shell::Window* window = app.get_window("main");
  if (!window) return "Main window not found";
  window->hide();
  return std::nullopt;
}

}  // namespace brevanto::app_lib
