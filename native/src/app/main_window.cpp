#include "app/main_window.hpp"

#include "core/log.hpp"
#include "shell/app.hpp"
#include "status_icon/status_icon.hpp"

namespace brevanto::app_lib {

WindowError restore_main_window(shell::App& app) {
  shell::Window* window = app.get_window("main");
  if (!window) return "Main window not found";
  if (window->is_minimized()) window->unminimize();
  window->show();
  window->set_focus();
  return std::nullopt;
}

WindowError hide_main_window_to_tray(shell::App& app) {
  shell::Window* window = app.get_window("main");
  if (!window) return "Main window not found";
  window->hide();
  return std::nullopt;
}

void on_main_window_close_requested(shell::App& app, shell::WindowEvent& event) {
  if (event.kind != shell::WindowEvent::Kind::CloseRequested) return;
  event.prevent_close();
  if (auto error = hide_main_window_to_tray(app)) {
    log::warn("app_lib::tray", "Failed to send main window to tray: " + *error);
  }
}

void handle_window_close_requested(shell::App& app) {
  if (shell::Window* window = app.get_window("main")) {
    window->on_window_event([&app](shell::WindowEvent& event) { on_main_window_close_requested(app, event); });
  }
}

void install_status_icon(shell::App& app) {
  const auto& package = app.context().package;
  status_icon::install({.id = package.identifier, .title = package.product_name, .icon = &app.context().default_icon},
                       {.show =
                            [&app] {
                              if (auto error = restore_main_window(app)) {
                                log::warn("app_lib::tray", "Failed to restore main window from the status icon: " + *error);
                              }
                            },
                        .hide =
                            [&app] {
                              if (auto error = hide_main_window_to_tray(app)) {
                                log::warn("app_lib::tray", "Failed to send main window to tray: " + *error);
                              }
                            },
                        .quit = [&app] { app.quit(); }});
}

}  // namespace brevanto::app_lib
