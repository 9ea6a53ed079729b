/*
 * Turns a request to close the main window into hiding it.
 */
#include "tray.hpp"

#include "core/log.hpp"
#include "shell/app.hpp"
#include "window_privacy.hpp"

namespace brevanto::app_lib {

void on_main_window_close_requested(shell::App& app, shell::WindowEvent& event) {
  if (event.kind != shell::WindowEvent::Kind::CloseRequested) return;
  // Refused before hiding is tried, so the window stays open even if hiding fails.
  event.prevent_close();
  if (auto error = hide_main_window_to_tray(app)) {
    log::warn("app_lib::tray", "Failed to send main window to tray: " + *error);
  }
}

void handle_window_close_requested(shell::App& app) {
  if (shell::Window* window = app.get_window("main")) {
    // The handler keeps a reference to app, which must outlive the window.
    window->on_window_event([&app](shell::WindowEvent& event) { on_main_window_close_requested(app, event); });
  }
}

}  // namespace brevanto::app_lib
