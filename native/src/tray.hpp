#pragma once
#include "shell/window.hpp"

namespace brevanto::shell {
class App;
}

namespace brevanto::app_lib {

/** Attaches the close-to-hide rule to the window "main" when it exists. Always succeeds. */
void handle_window_close_requested(shell::App& app);
/** A close request hides the window instead of closing it. */
void on_main_window_close_requested(shell::App& app, shell::WindowEvent& event);

}  // namespace brevanto::app_lib
