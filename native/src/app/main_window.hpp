#pragma once
// The one window "main": brought back, hidden, and kept alive when it is closed (a close request
// hides it; the page keeps running; the status icon and the recovery shortcut bring it back).
// Main thread.
#include <optional>
#include <string>

#include "shell/window.hpp"

namespace brevanto::shell {
class App;
}

namespace brevanto::app_lib {

using WindowError = std::optional<std::string>;  // an error text, or nothing on success

/** Shows, unminimizes and focuses the window "main". */
WindowError restore_main_window(shell::App& app);
/** Hides the window "main"; the page keeps running. */
WindowError hide_main_window_to_tray(shell::App& app);

/** Attaches the close-to-hide rule to the window "main" when it exists. Always succeeds. */
void handle_window_close_requested(shell::App& app);
/** A close request hides the window instead of closing it. */
void on_main_window_close_requested(shell::App& app, shell::WindowEvent& event);

/** Shows the status-area icon whose menu shows or hides the window "main" and quits. */
void install_status_icon(shell::App& app);

}  // namespace brevanto::app_lib
